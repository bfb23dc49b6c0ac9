// Every text of every screen stays in its box, in the debug font as in the real fonts: inside the
// screen, inside the panel it starts in, inside its control when it is a label, and clear of
// every control and every other text otherwise. The screens are reached as the screenshot runs
// reach them, and the layout probe reports what the last frame drew where.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/start.h"
#include "draw/backdrop.h"
#include "draw/layout_probe.h"
#include "draw/text.h"
#include "play/analysis.h"
#include "play/tables.h"
#include "tests/screen_harness.h"
#include "tests/store_fixtures.h"

namespace {

// Whole games and lines, from the start of their variant.
const char* const kMeadowFoxWins = "d2-d3 d4-d2 e3-e4 d2-d3 e2-d2 d3-b3 e4-e5 b3-a3 c2-c3 a3-b3 "
                                   "d2-e2 b3-d3 e5-e6 d3-d2 c1-c2 d2-d3 e2-d2 d3-e3 e1-e2 e3-e1";
const char* const kWinterGeeseWin =
    "g4-g5 d4-e4 b3-b4 e4-f4 c3-c4 f4-e5 c2-c3 e5-e4 d3-d4 e4-f4 a4-a5 f4-e5 d2-d3 e5-d5 e3-e4 "
    "d5-e5 e2-e3 e5-f4 d1-d2 f4-e5 c4-c5 e5-f4 a5-b5 f4-e5 c1-c2 e5-f4 c3-c4 f4-e5 c2-c3 e5-f4 "
    "c5-d5 f4-e5 b5-c5 e5-d6 f3-f4 d6-c6 e4-e5 c6-d6 e3-e4 d6-e6 c5-c6 e6-d6 c4-c5 d6-c7 d5-d6 "
    "c7-d7 d4-d5 d7-c7 b4-b5 c7-d7 e5-e6 d7-c7 e4-e5 c7-d7 e6-e7 d7-c7 f4-f5 c7-d7 c6-c7";
const char* const kAsaltoSoldiersWin =
    "f4-e5 e6-d6 f3-f4 c6-c7 e5-d5 c7-d7 e4-e5 d7-c7 c4-c5 c7-d7 e3-e4 d7-e7 c3-c4 e7-d7 d2-c3 "
    "d7-e7 g4-g5 e7-d7 d1-d2 d7-e7 e2-e3 e7-d7 e1-e2 d7-e7 g3-g4 e7-d7 a4-a5 d7-e7 c5-c6 e7-d7 "
    "c4-c5 d6-c7 e5-e6 c7-d6 e4-e5 d7-e7 c6-c7 e7-d7 e6-e7 d6-c6 c3-c4 c6-d6 e3-e4 d6-c6 e5-e6 "
    "c6-d6 e4-e5 d6-c6 e5-d6";
const char* const kMeadowDoubleChain = "c3-c4 d4-b4 c2-c3 b4-b3 c1-c2 b3-d3 d3-f3";

struct Case {
    const char* name;
    std::vector<const char*> args; // the command line's options
    int saves = 0;                 // 1: saved games with long names in the folder first
    int tables = 0;                // 1: the meadow's solved tables, from QM_SOLVE_TABLES
};

// The screens and the situations with the longest texts. Clicks at X,Y as in tests/pictures.sh:
// 1700,547 on the move list's first line, 1700,611 its third, 1700,864 "Analyse".
std::vector<Case> cases() {
    std::vector<Case> all = {
        {"title", {"--screen", "title"}},
        {"setup", {"--screen", "setup"}},
        {"setup_winter", {"--variant", "winter", "--screen", "setup"}},
        {"setup_asalto", {"--variant", "asalto", "--screen", "setup"}},
        {"settings", {"--screen", "settings"}},
        {"rules", {"--screen", "rules"}},
        {"saves_empty", {"--screen", "saves"}},
        {"saves", {"--screen", "saves"}, 1},
        {"meadow", {"--players", "hh"}},
        {"winter_computers", {"--variant", "winter", "--players", "cc", "--moves", "a4-b4"}},
        {"asalto", {"--variant", "asalto", "--players", "hc"}},
        {"meadow_refused", {"--players", "hh", "--clicks", "c1", "--after", "31"}},
        {"winter_slant_refused",
         {"--variant", "winter", "--players", "hh", "--moves", "c3-c4 d4-d5", "--clicks", "e3 d4"}},
        {"asalto_other_officer",
         {"--variant", "asalto", "--players", "hh", "--moves", "a4-a5 e6-e7 c4-c5", "--clicks",
          "e7"}},
        {"winter_hint",
         {"--variant", "winter", "--players", "hc", "--moves", "a4-b4", "--keys", "h"}},
        {"meadow_review",
         {"--players", "hh", "--moves", kMeadowDoubleChain, "--clicks", "1700,547"}},
        {"meadow_analysed_exactly",
         {"--players", "hh", "--moves", kMeadowDoubleChain, "--clicks", "1700,547 1700,864"},
         0,
         1},
        {"winter_analysed",
         {"--variant", "winter", "--players", "hh", "--moves", "a4-b4 d4-e4 d3-d4 e4-c4 c4-c4",
          "--clicks", "1700,611 1700,864"}},
        {"meadow_result", {"--moves", kMeadowFoxWins}},
        {"winter_result", {"--variant", "winter", "--players", "hh", "--moves", kWinterGeeseWin}},
        {"asalto_result",
         {"--variant", "asalto", "--players", "cc", "--moves", kAsaltoSoldiersWin}},
        {"menu", {"--players", "hh", "--moves", "c3-c4 d4-b4", "--screen", "menu"}},
        {"leave_question",
         {"--players", "hh", "--moves", "c3-c4 d4-b4", "--screen", "setup", "--keys",
          "shift+tab enter"}},
        {"meadow_lesson_3_half", {"--lesson", "3", "--clicks", "d5>d3"}},
        {"meadow_lesson_2_wrong", {"--lesson", "2", "--clicks", "d4>e4"}},
        {"asalto_lesson_5_done", {"--variant", "asalto", "--lesson", "5", "--clicks", "d3>d4"}},
    };
    // Every lesson as it starts.
    static const char* const kVariants[] = {"meadow", "winter", "asalto"};
    static const char* const kNumbers[] = {"1", "2", "3", "4", "5", "6"};
    static std::string names[18];
    for (int v = 0; v < 3; v++) {
        for (int n = 0; n < 6; n++) {
            std::string& name = names[v * 6 + n];
            name = std::string(kVariants[v]) + "_lesson_" + kNumbers[n];
            all.push_back({name.c_str(), {"--variant", kVariants[v], "--lesson", kNumbers[n]}});
        }
    }
    return all;
}

enum Fonts { debug_font, real_fonts };

struct Param {
    Case c;
    Fonts fonts;
};

void PrintTo(const Param& param, std::ostream* out) {
    *out << param.c.name << (param.fonts == debug_font ? " in the debug font" : " in the fonts");
}

std::vector<Param> params() {
    std::vector<Param> all;
    for (const Case& c : cases()) {
        all.push_back({c, debug_font});
        all.push_back({c, real_fonts});
    }
    return all;
}

struct Rect {
    float x0, y0, x1, y1;
};

Rect rect_of(const ProbeBox& b) {
    return Rect{b.x, b.y, b.x + b.w, b.y + b.h};
}

// Half a unit of slack for rounding.
constexpr float kSlack = 0.5f;

bool inside(const Rect& a, const Rect& box) {
    return a.x0 >= box.x0 - kSlack && a.y0 >= box.y0 - kSlack && a.x1 <= box.x1 + kSlack &&
           a.y1 <= box.y1 + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 - kSlack && b.x0 < a.x1 - kSlack && a.y0 < b.y1 - kSlack &&
           b.y0 < a.y1 - kSlack;
}

bool holds(const Rect& box, float x, float y) {
    return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
}

std::string describe(const ProbeBox& b) {
    char line[160];
    std::snprintf(line, sizeof line, "\"%s\" at %.0f,%.0f %.0fx%.0f", b.text, b.x, b.y, b.w, b.h);
    return line;
}

class TextsStayInTheirBoxes : public ScreenTest, public testing::WithParamInterface<Param> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (GetParam().fonts == real_fonts) {
            if (text_init(QM_BUILD_ASSET_ROOT) != 1) {
                GTEST_SKIP() << "the build has no fonts";
            }
        } else {
            ASSERT_EQ(text_init(no_fonts.path.c_str()), 0);
        }
    }
    void TearDown() override {
        layout_probe_stop();
        game_tables_use_dir(nullptr);
        ScreenTest::TearDown();
        text_shutdown();
    }
    // Saved games whose players have the longest names a save may hold.
    void write_saves() {
        const std::string players =
            R"([{"name": "Wilhelmina Fotheringay", "computer": false, "level": "Hard", "look": 1},)"
            R"( {"name": "Bartholomew Winterbot", "computer": true, "level": "Expert", "look": 2}])";
        write_file(folder + "/save-20240501-093000.json", save_json(players));
        write_file(folder + "/save-20240502-120500.json",
                   save_json(players, R"("winter")", R"(["a4-b4"])", R"("moves_played": 1)"));
        write_file(folder + "/save-20240430-071500.json", "not a save");
    }
    ScratchFolder no_fonts;
};

TEST_P(TextsStayInTheirBoxes, OnTheirScreen) {
    const Case& c = GetParam().c;
    if (c.saves) write_saves();
    if (c.tables) {
        const char* tables = std::getenv("QM_SOLVE_TABLES");
        if (!tables || !*tables) GTEST_SKIP() << "QM_SOLVE_TABLES names no solved tables";
        game_tables_use_dir(tables);
    }
    std::vector<char*> argv;
    static char program[] = "quillmarsh";
    argv.push_back(program);
    std::vector<std::string> words(c.args.begin(), c.args.end());
    for (std::string& w : words) argv.push_back(w.data());
    Options options;
    ASSERT_TRUE(parse_options(static_cast<int>(argv.size()), argv.data(), &options));
    g_app.now = kShotClockStart;
    apply_command_line(&g_app, &options);
    frame();
    g_app.now += 5000;
    if (options.clicks) {
        ASSERT_TRUE(run_click_list(options.clicks));
    }
    if (options.keys) {
        ASSERT_TRUE(run_key_list(options.keys, 2000));
    }
    // The analysis the clicks started ends before the frame looked at.
    for (int i = 0; i < 24000 && analysis_state(g_app.position) == analysis_running; i++) {
        SDL_Delay(5);
        frame();
    }
    g_app.now += 3000;
    frame();
    g_app.toast_start = 0;
    invalidate_backdrop(); // its still part is drawn again, texts and all
    layout_probe_start();
    frame();
    layout_probe_stop();

    const int count = layout_probe_count();
    ASSERT_GT(count, 0);
    const Rect screen{0, 0, 1920, 1080};
    int texts = 0;
    for (int i = 0; i < count; i++) {
        const ProbeBox& t = *layout_probe_box(i);
        if (t.kind != probe_text) continue;
        texts++;
        const Rect r = rect_of(t);
        SCOPED_TRACE(describe(t));
        EXPECT_TRUE(inside(r, screen)) << "off the screen";
        // The panel it starts in: the last one drawn before it that holds its left middle.
        for (int p = i - 1; p >= 0; p--) {
            const ProbeBox& panel = *layout_probe_box(p);
            if (panel.kind != probe_panel || !holds(rect_of(panel), r.x0, (r.y0 + r.y1) / 2)) {
                continue;
            }
            EXPECT_TRUE(inside(r, rect_of(panel))) << "out of its panel " << describe(panel);
            break;
        }
        // A label right after its control's box, inside it; any other text clear of all of them.
        const bool label = i > 0 && layout_probe_box(i - 1)->kind == probe_label_box;
        for (int b = 0; b < count; b++) {
            const ProbeBox& box = *layout_probe_box(b);
            if (box.kind != probe_label_box) continue;
            if (label && b == i - 1) {
                EXPECT_TRUE(inside(r, rect_of(box))) << "out of its control";
            } else {
                EXPECT_FALSE(overlap(r, rect_of(box))) << "over the control " << describe(box);
            }
        }
        for (int o = i + 1; o < count; o++) {
            const ProbeBox& other = *layout_probe_box(o);
            if (other.kind != probe_text) continue;
            EXPECT_FALSE(overlap(r, rect_of(other))) << "over the text " << describe(other);
        }
    }
    EXPECT_GT(texts, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, TextsStayInTheirBoxes, testing::ValuesIn(params()),
                         [](const testing::TestParamInfo<Param>& param) {
                             return std::string(param.param.c.name) +
                                    (param.param.fonts == debug_font ? "_debug" : "_fonts");
                         });

} // namespace
