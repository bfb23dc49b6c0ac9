// The coach: the hint (exact from the meadow's tables, else the node-bounded search on its
// worker, cancelled when its question goes), the analysis of a whole game, and the engine's
// build of the tables as a child process.
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ai/review.h"
#include "draw/palette.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "play/analysis.h"
#include "play/coach.h"
#include "play/hint.h"
#include "play/move_list.h"
#include "play/panels.h"
#include "play/review.h"
#include "play/solve_run.h"
#include "play/tables.h"
#include "play/turn.h"
#include "solve/query.h"
#include "tests/play_support.h"
#include "tests/scratch.h"

namespace {

// The full meadow tables, where the environment names them (as for the solver's own tests).
const char* full_tables() {
    const char* dir = std::getenv("QM_SOLVE_TABLES");
    return dir && *dir ? dir : nullptr;
}

class PlayCoach : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        // No tables unless a test asks for them: the scratch folder has none.
        game_tables_use_dir(folder.c_str());
    }
    void TearDown() override {
        solve_run_cancel();
        analysis_free();
        PlayTest::TearDown();
        game_tables_use_dir(nullptr);
    }
    void wait_for_hint() {
        for (int i = 0; i < 60000 && hint_thinking(); i++) {
            SDL_Delay(5);
            frame();
        }
        ASSERT_FALSE(hint_thinking());
    }
    // The hint's turn as the board shows it: the piece, then each landing.
    std::string marked() {
        const HintMarks& h = g_app.play.hint;
        if (h.ply != position().move_count) return "";
        std::string out = std::to_string(h.piece);
        for (int32_t i = 0; i < h.landing_count; i++) out += " " + std::to_string(h.landings[i]);
        return out;
    }
    static std::string points_of(const Turn& t) {
        std::string out = std::to_string(t.points[0]);
        for (int32_t i = 1; i < t.point_count; i++) out += " " + std::to_string(t.points[i]);
        return out;
    }
    static std::string text_of(const Turn& t) {
        char text[kTurnTextSize];
        turn_text(t, text, sizeof text);
        return text;
    }
};

TEST_F(PlayCoach, TheHintIsTheBoundedSearchsTurn) {
    struct Case {
        int variant;
        const char* moves;
        int chain; // the hint is a capture chain, hinted whole
    };
    const Case cases[] = {
        {1, "", 0},
        {2, "", 0},
        {0, "e3-e4 d4-d5", 0}, // the meadow without tables
        // An officer must take twice: e6xe4xg4.
        {2, "a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5", 1},
    };
    for (const Case& c : cases) {
        start(c.variant, "hh", c.moves);
        const Side mover = position().side_to_move;
        key('h');
        EXPECT_TRUE(hint_thinking()) << c.variant << " " << c.moves;
        EXPECT_EQ(status(mover), "Thinking...");
        wait_for_hint();
        SearchReview review;
        ASSERT_TRUE(search_review(position(), kHintNodes, nullptr, &review));
        Turn best;
        turn_of_moves(mover, position().move_count, review.moves, review.move_count, &best);
        EXPECT_EQ(marked(), points_of(best)) << c.variant << " " << c.moves;
        EXPECT_EQ(status(mover), "Hint: " + text_of(best));
        if (c.chain) {
            EXPECT_GE(g_app.play.hint.landing_count, 2);
        }
        // The same question gets the same answer: the budget is nodes, not time.
        stop_hint(&g_app);
        key('h');
        wait_for_hint();
        EXPECT_EQ(marked(), points_of(best));
    }
}

TEST_F(PlayCoach, TheHintIsCancelledWhenItsQuestionGoes) {
    const char* const cases[] = {"a move", "undo", "the menu"};
    for (const std::string what : cases) {
        start(1, "hh", "c3-c4");
        key('h');
        ASSERT_TRUE(hint_thinking());
        if (what == "a move") {
            Move list[kMaxLegalMoves];
            legal_moves(g_app.position, list);
            play_and_follow(&g_app, list[0]);
        } else if (what == "undo") {
            click(121.0f, 1022.0f);
        } else {
            key(SDLK_ESCAPE);
        }
        frame();
        EXPECT_FALSE(hint_thinking()) << what;
        EXPECT_EQ(marked(), "") << what;
        EXPECT_NE(status(position().side_to_move), "Thinking...") << what;
    }
    // A shown hint goes with the next move.
    start(1, "hh", "c3-c4");
    key('h');
    wait_for_hint();
    ASSERT_NE(marked(), "");
    Move list[kMaxLegalMoves];
    legal_moves(position(), list);
    play_and_follow(&g_app, list[0]);
    frame();
    EXPECT_EQ(marked(), "");
}

TEST_F(PlayCoach, TheHintWaitsForAPersonsTurn) {
    struct Case {
        const char* what;
        const char* players;
        const char* moves;
        void (*set)();
        int allowed;
    };
    const Case cases[] = {
        {"a person on turn", "ch", "", [] {}, 1},
        {"the computer on turn", "hc", "", [] {}, 0},
        {"the menu open", "ch", "", [] { g_app.play.menu_open = 1; }, 0},
        {"a lesson", "ch", "", [] { g_app.play.lesson_mode = 1; }, 0},
        {"a move sliding", "hh", "e3-e4", [] { g_app.play.anim_start = g_app.now; }, 0},
        {"the game over", "hh", "", [] { g_app.position.winner = kHunter; }, 0},
    };
    for (const Case& c : cases) {
        start(0, c.players, c.moves);
        c.set();
        EXPECT_EQ(hint_allowed(&g_app), c.allowed) << c.what;
        key('h');
        EXPECT_EQ(hint_thinking() || marked() != "", c.allowed == 1) << c.what;
        stop_hint(&g_app);
    }
}

TEST_F(PlayCoach, TheMeadowHintIsThePerfectTurnWithItsVerdict) {
    const char* dir = full_tables();
    if (!dir) GTEST_SKIP() << "QM_SOLVE_TABLES names no folder with the full tables";
    game_tables_use_dir(dir);
    const char* chain =
        "e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3 c4-b4 d3-e3 d2-e2 e3-f3 d1-d2 f3-f4 c2-c3 f4-g4 "
        "c1-c2 g4-f4 e1-d1 f4-f3 d1-e1 f3-e3 d2-d3 e3-e4 c3-b3 e4-f4 c2-c3 f4-f5 c3-c4 f5-g5 "
        "b3-a3 g5-g4 c4-c5 g4-g5 a3-a4 g5-g4 b4-c4 g4-g5 c5-c6 g5-g4 e2-e3 g4-g5 e1-e2 g5-f5 "
        "a4-a5 f5-e5 c4-c5 e5-f5 a5-b5 f5-g5 c6-d6 g5-f5 d3-c3 f5-f4 e3-d3 f4-g4 d6-d7 g4-g5 "
        "c3-c4 g5-g4 c5-d5 g4-g5 c4-c5 g5-f5 e2-e3 f5-e5 d3-d4 e5-e6 e3-f3 e6-e7 c5-c6";
    struct Case {
        const char* players;
        const char* moves;
        const char* expect; // the whole status line
    };
    const Case cases[] = {
        {"ch", "", "Hint: c3-d3 (holds the draw)"},
        {"hc", "e3-e4", nullptr},
        {"hc", chain, "Hint: e7xc7xc5 (keeps the win)"},
    };
    for (const Case& c : cases) {
        start(0, c.players, c.moves);
        key('h');
        EXPECT_FALSE(hint_thinking()) << c.moves; // at once, from the tables
        SolveReader* reader = game_tables_reader();
        ASSERT_NE(reader, nullptr);
        const Move perfect = perfect_move(*reader, position(), 0);
        ASSERT_GT(g_app.play.hint.landing_count, 0);
        EXPECT_EQ(g_app.play.hint.piece, move_from(perfect));
        EXPECT_EQ(g_app.play.hint.landings[0], move_to(perfect));
        const std::string line = status(position().side_to_move);
        if (c.expect) {
            EXPECT_EQ(line, c.expect);
        } else {
            EXPECT_NE(line.find(" ("), std::string::npos) << line;
        }
    }
    EXPECT_GT(game_tables_open_ms(), 0.0);
}

// Each turn as the analysis judges it: "ok", or the verdict and the better turn.
std::string judged_turns(int32_t count) {
    std::string out;
    for (int32_t k = 0; k < count; k++) {
        int32_t verdict = 0;
        char better[kTurnTextSize];
        if (!analysis_turn(k, &verdict, better, sizeof better)) return out + "unjudged";
        static const char* const words[] = {"ok", "?", "??"};
        out += words[verdict];
        if (verdict) out += std::string(" ") + better;
        out += k + 1 < count ? "," : "";
    }
    return out;
}

// The analyses below search with a smaller budget than the hint's, which the sanitizer builds
// would take minutes over.
constexpr uint64_t kTestNodes = 200000;

// Waits in real time for the analysis threads to be done.
int32_t wait_for_analysis(const Position& game) {
    for (int i = 0; i < 120000 && analysis_state(game) == analysis_running; i++) SDL_Delay(5);
    return analysis_state(game);
}

TEST_F(PlayCoach, TheSearchAnalysisJudgesEveryTurnAsTheSearchDoes) {
    start(1, "hh", "a4-b4 d4-e4 b4-b5 e4-f4 b5-a5 f4-f5 a5-a4 f5-e5");
    analysis_start(position(), 3, kTestNodes);
    EXPECT_EQ(analysis_state(position()), analysis_running);
    ASSERT_EQ(wait_for_analysis(position()), analysis_done);
    Turn turns[16];
    const int32_t count = game_turns(position(), turns, 16);
    int32_t done = 0, total = 0;
    analysis_progress(&done, &total);
    EXPECT_EQ(done, count);
    EXPECT_EQ(total, count);
    // The same judgement, one position after another on this thread.
    std::string expect;
    SearchReview before;
    Position* replay = static_cast<Position*>(std::malloc(sizeof(Position)));
    copy_live_position(*replay, position());
    undo_moves(*replay, position().move_count);
    ASSERT_TRUE(search_review(*replay, kTestNodes, nullptr, &before));
    for (int32_t k = 0; k < count; k++) {
        for (int32_t i = 0; i < turns[k].ply_count; i++) {
            play_move(*replay, position().moves[turns[k].first_ply + i]);
        }
        SearchReview after;
        ASSERT_TRUE(search_review(*replay, kTestNodes, nullptr, &after));
        const int32_t v = search_verdict(turns[k].side, before, after,
                                         position().moves + turns[k].first_ply, turns[k].ply_count);
        static const char* const words[] = {"ok", "?", "??"};
        expect += words[v];
        if (v) {
            Turn b;
            turn_of_moves(turns[k].side, turns[k].first_ply, before.moves, before.move_count, &b);
            expect += " " + text_of(b);
        }
        expect += k + 1 < count ? "," : "";
        before = after;
    }
    std::free(replay);
    EXPECT_EQ(judged_turns(count), expect);
    char start_text[64];
    EXPECT_FALSE(analysis_start_text(start_text, sizeof start_text)); // only the tables know it

    // Kept for the game until it changes.
    Move list[kMaxLegalMoves];
    legal_moves(position(), list);
    Position* later = static_cast<Position*>(std::malloc(sizeof(Position)));
    copy_live_position(*later, position());
    play_move(*later, list[0]);
    EXPECT_EQ(analysis_state(*later), analysis_none);
    EXPECT_EQ(analysis_state(position()), analysis_done);
    std::free(later);
}

TEST_F(PlayCoach, ACancelledAnalysisGoesOnWhereItStopped) {
    start(2, "hh", "a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5");
    analysis_start(position(), 2, kTestNodes);
    analysis_cancel();
    EXPECT_NE(analysis_state(position()), analysis_running);
    analysis_start(position(), 2, kTestNodes);
    ASSERT_EQ(wait_for_analysis(position()), analysis_done);
    Turn turns[16];
    const int32_t count = game_turns(position(), turns, 16);
    EXPECT_EQ(judged_turns(count).find("unjudged"), std::string::npos);
    // The review leaving the game (undo, a new game) stops the threads.
    analysis_free();
    analysis_start(position(), 2, kTestNodes);
    undo_turn(&g_app);
    EXPECT_EQ(analysis_state(position()), analysis_none);
}

TEST_F(PlayCoach, TheExactAnalysisFindsTheSlipsOfBothSides) {
    const char* dir = full_tables();
    if (!dir) GTEST_SKIP() << "QM_SOLVE_TABLES names no folder with the full tables";
    game_tables_use_dir(dir);
    // After two geese taken the fox steps where the geese can trap it (d2-c2), and the geese let
    // it out again (e2-d2).
    start(0, "hh", "e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3 d2-e2 d3-d2 c2-c3 d2-c2 e2-d2");
    analysis_start(position(), 0);
    ASSERT_EQ(analysis_state(position()), analysis_done); // at once
    EXPECT_TRUE(analysis_exact());
    EXPECT_EQ(judged_turns(11), "ok,ok,ok,ok,ok,ok,ok,ok,ok,?? d2-d3,?? d1-d2");
    char text[160];
    ASSERT_TRUE(analysis_banner(9, text, sizeof text));
    EXPECT_STREQ(text, "This let the geese win. Better: d2-d3 (holds the draw)");
    ASSERT_TRUE(analysis_banner(10, text, sizeof text));
    EXPECT_STREQ(text, "This let the fox win. Better: d1-d2 (keeps the win)");
    EXPECT_FALSE(analysis_banner(8, text, sizeof text));
    ASSERT_TRUE(analysis_start_text(text, sizeof text));
    EXPECT_STREQ(text, "Start: a win for the fox");
}

// The review's coach, by frames and clicks as a player makes them.
class ReviewCoach : public PlayCoach {
  protected:
    // The first row under the list, where "Analyse" stands.
    void click_analyse() {
        const MoveListBox box = move_list_box(coach_rows(&g_app));
        click(box.x + box.w / 2.0f, box.y + box.h + 16.0f + 32.0f);
    }
    std::string marks(int32_t count) {
        std::string out;
        for (int32_t t = 1; t <= count; t++) out += std::to_string(turn_mark(t));
        return out;
    }
};

TEST_F(ReviewCoach, RowsComeUnderTheListOnlyInAReview) {
    struct Case {
        int variant;
        const char* moves;
        int review;
        int32_t rows;
    };
    const Case cases[] = {
        {1, "c3-c4 d4-c5", 0, 0}, // no review
        {1, "c3-c4 d4-c5", 1, 1}, // Analyse
        {0, "e3-e4 d4-f4", 1, 2}, // and the meadow's tables to be solved
    };
    for (const Case& c : cases) {
        start(c.variant, "hh", c.moves);
        if (c.review) open_review(&g_app, 1);
        frame();
        EXPECT_EQ(coach_rows(&g_app), c.rows) << c.variant << " " << c.review;
        EXPECT_EQ(move_list_button_rows(), c.rows);
        // Nothing is hinted while a turn is reviewed.
        EXPECT_EQ(hint_allowed(&g_app), !c.review);
    }
}

TEST_F(ReviewCoach, AnalyseMarksTheTurnsAndTheBannerSaysWhatWasBetter) {
    // The geese give a goose away (d3-d4); the fox takes it and stops short of a second.
    start(1, "hh", "a4-b4 d4-e4 d3-d4 e4-c4 c4-c4");
    open_review(&g_app, 3);
    frame();
    click_analyse();
    EXPECT_EQ(analysis_state(position()), analysis_running);
    ASSERT_EQ(wait_for_analysis(position()), analysis_done);
    frame();
    EXPECT_EQ(marks(4), "0011");
    char text[160];
    ASSERT_TRUE(analysis_banner(2, text, sizeof text));
    EXPECT_STREQ(text, "A weaker turn. Better: c3-c4");
    // Under the review's banner, in its mistake's colour.
    const Rgba edge = canvas.at(960, 69);
    EXPECT_EQ(edge.r, 246);
    EXPECT_EQ(edge.g, 190);
    // A turn without a mistake has no second line.
    open_review(&g_app, 1);
    frame();
    EXPECT_NE(canvas.at(960, 69).g, 190);
}

TEST_F(ReviewCoach, LeavingTheReviewStopsTheAnalysisAndKeepsWhatItFound) {
    start(1, "hh", "a4-b4 d4-e4 b4-b5 e4-f4 b5-a5 f4-f5 a5-a4 f5-e5");
    open_review(&g_app, 2);
    frame();
    click_analyse();
    ASSERT_EQ(analysis_state(position()), analysis_running);
    key(SDLK_ESCAPE); // ends the review
    frame();
    EXPECT_EQ(reviewed_turn(&g_app), 0);
    EXPECT_NE(analysis_state(position()), analysis_running);
    EXPECT_EQ(coach_rows(&g_app), 0);
    // Analysed again, it goes on and comes to the end.
    open_review(&g_app, 2);
    frame();
    click_analyse();
    ASSERT_EQ(wait_for_analysis(position()), analysis_done);
}

TEST_F(ReviewCoach, TheMeadowIsJudgedExactlyInTheReview) {
    const char* dir = full_tables();
    if (!dir) GTEST_SKIP() << "QM_SOLVE_TABLES names no folder with the full tables";
    game_tables_use_dir(dir);
    start(0, "hh", "e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3 d2-e2 d3-d2 c2-c3 d2-c2 e2-d2");
    open_review(&g_app, 10);
    frame();
    EXPECT_EQ(coach_rows(&g_app), 1); // no offer: the tables are there
    click_analyse();
    EXPECT_EQ(analysis_state(position()), analysis_done); // at once
    frame();
    EXPECT_EQ(marks(11), "00000000022");
    const Rgba edge = canvas.at(960, 69); // the blunder's red under the banner
    EXPECT_EQ(edge.r, 255);
    EXPECT_EQ(edge.g, 110);
}

// Tables of every layer with every state a draw: small and quick to write, for the game's
// handling of the files. Written once for the test program; each test takes a copy.
std::string blank_tables(const std::string& copy_to) {
    static const std::string written = [] {
        const std::string dir = make_scratch_folder();
        for (int g = kSolveMinGeese; g <= kSolveMaxGeese; g++) {
            char name[64], error[1400];
            table_file_name(g, name, sizeof name);
            SolveCounts counts = {};
            counts.draws[0] = counts.draws[1] = layer_states(g);
            if (!table_write((dir + "/" + name).c_str(), g, SolveLayer{}, counts, 4, error,
                             sizeof error)) {
                ADD_FAILURE() << error;
            }
        }
        return dir;
    }();
    std::filesystem::create_directories(copy_to);
    for (const auto& e : std::filesystem::directory_iterator(written)) {
        std::filesystem::copy_file(e.path(), copy_to + "/" + e.path().filename().string());
    }
    return copy_to;
}

// Ways a table file goes bad while the game has it open.
struct Damage {
    const char* what;
    void (*apply)(const std::string& path);
};
const Damage kDamages[] = {
    {"emptied", [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
    {"cut to half",
     [](const std::string& path) {
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     }},
    {"written over with noise",
     [](const std::string& path) {
         std::string bytes = read_file(path);
         uint32_t x = 12345;
         for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
         write_file(path, bytes);
     }},
    {"its blocks zeroed behind a whole header and index",
     [](const std::string& path) {
         SolveFile file = {};
         int missing = 0;
         char error[1400];
         ASSERT_TRUE(table_read(path.c_str(), kSolveMaxGeese, file, &missing, error, sizeof error));
         const size_t at = file.blocks_at;
         table_release(file);
         std::string bytes = read_file(path);
         std::fill(bytes.begin() + static_cast<long>(at), bytes.end(), '\0');
         write_file(path, bytes);
     }},
};

constexpr char kDamagedToast[] =
    "The solved tables are damaged: solve the Summer Meadow again from the review";

// Damaged tables are said to be so once, closed, and offered to be built again; the hint and the
// analysis go on by the search.
TEST_F(ReviewCoach, DamagedTablesAreReportedOnceAndOfferedAgain) {
    int row = 0;
    for (const Damage& d : kDamages) {
        for (const int by_analysis : {0, 1}) {
            const std::string what = std::string(d.what) + (by_analysis ? ", Analyse" : ", H");
            const std::string dir = blank_tables(folder + "/tables-" + std::to_string(row++));
            game_tables_use_dir(dir.c_str());
            start(0, "hh", "c3-c4");
            ASSERT_NE(game_tables(), nullptr) << what;
            d.apply(dir + "/meadow-8.solve");
            auto ask = [&] {
                g_app.toast_start = 0;
                if (by_analysis) {
                    open_review(&g_app, 1);
                    frame();
                    click_analyse();
                    frame();
                } else {
                    key('h');
                }
            };
            ask();
            EXPECT_NE(g_app.toast_start, 0u) << what;
            EXPECT_STREQ(g_app.toast_text, kDamagedToast) << what;
            EXPECT_EQ(game_tables(), nullptr) << what;
            if (by_analysis) {
                const int32_t state = analysis_state(position());
                EXPECT_TRUE(state == analysis_running || state == analysis_done) << what;
                EXPECT_EQ(analysis_exact(), 0) << what;
                analysis_free();
                close_review(&g_app);
            } else {
                EXPECT_TRUE(hint_thinking()) << what;
                stop_hint(&g_app);
            }
            // Once: asked again, the search answers without a word.
            ask();
            EXPECT_EQ(g_app.toast_start, 0u) << what;
            open_review(&g_app, 1);
            frame();
            EXPECT_EQ(coach_rows(&g_app), 2) << what;
            stop_hint(&g_app);
            analysis_free();
        }
    }
}

class SolveRun : public PlayCoach {
  protected:
    // An engine stand-in: a script whose body is given.
    std::string engine(const char* name, const std::string& body) {
        const std::string path = folder + "/" + name;
        write_file(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
        return path;
    }
    int32_t wait_end() {
        for (int i = 0; i < 6000 && solve_run_frame(&g_app) == solve_running; i++) SDL_Delay(5);
        return solve_run_state();
    }
};

TEST_F(SolveRun, TheBuildsProgressIsReadAndItsTablesUsed) {
    const std::string tables = folder + "/tables";
    // With the real tables at hand the stand-in "builds" them by linking them in.
    std::string link;
    if (const char* dir = full_tables()) {
        link = std::string("mkdir -p \"$5\"; for n in 5 6 7 8; do ln -s ") + dir +
               "/meadow-$n.solve \"$5\"/; done\n";
    }
    const std::string path = engine("engine", "echo progress 0\necho progress 40\n" + link +
                                                  "echo 'solve: built the tables'\n"
                                                  "echo progress 100\necho value draw\n");
    game_tables_use_dir(tables.c_str());
    EXPECT_EQ(game_tables(), nullptr);
    ASSERT_TRUE(solve_run_start(path.c_str(), tables.c_str()));
    EXPECT_EQ(wait_end(), solve_finished);
    EXPECT_EQ(solve_run_percent(), 100);
    EXPECT_STREQ(solve_run_message(), "The Summer Meadow is solved");
    if (!link.empty()) {
        EXPECT_NE(game_tables(), nullptr);
    }
}

TEST_F(SolveRun, ACancelledBuildEndsTheChildAndRemovesItsTemporaries) {
    const std::string tables = folder + "/tables";
    const std::string path =
        engine("engine", "mkdir -p \"$5\"; echo $$ > \"$5/pid\"; : > \"$5/meadow-8.solve.$$.tmp\"\n"
                         "echo progress 12\nexec sleep 60\n");
    ASSERT_TRUE(solve_run_start(path.c_str(), tables.c_str()));
    for (int i = 0; i < 4000 && solve_run_percent() != 12; i++) SDL_Delay(5);
    ASSERT_EQ(solve_run_percent(), 12);
    const int pid = std::atoi(read_file(tables + "/pid").c_str());
    ASSERT_GT(pid, 0);
    solve_run_cancel();
    EXPECT_EQ(solve_run_state(), solve_cancelled);
    EXPECT_STREQ(solve_run_message(), "Solving the Summer Meadow was cancelled");
    EXPECT_NE(kill(pid, 0), 0); // ended and reaped
    struct stat info;
    EXPECT_NE(stat((tables + "/meadow-8.solve." + std::to_string(pid) + ".tmp").c_str(), &info), 0);
}

TEST_F(SolveRun, AFailedBuildSaysWhyInOneLine) {
    // A folder that cannot be made: a file stands where its parent should be.
    write_file(folder + "/file", "");
    const std::string unwritable = folder + "/file/tables";
    const std::string missing = folder + "/no-engine";
    struct Case {
        std::string engine;
        std::string start; // how the message begins
        int started;
    };
    const Case cases[] = {
        {missing, "Could not solve the Summer Meadow: no engine at " + missing, 0},
        {QM_ENGINE_PATH, "Could not solve the Summer Meadow: cannot make " + unwritable, 1},
        {engine("fails", "exit 3\n"),
         "Could not solve the Summer Meadow: the engine stopped with status 3", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solve_run_start(c.engine.c_str(), unwritable.c_str()), c.started) << c.engine;
        EXPECT_EQ(wait_end(), solve_failed) << c.engine;
        const std::string message = solve_run_message();
        EXPECT_EQ(message.substr(0, c.start.size()), c.start);
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// The build's end is said in a Toast, with the review open too; a failure keeps its start and
// its reason however long the folder's name is, and fits the screen.
TEST_F(SolveRun, TheBuildsEndIsShownWithOrWithoutTheReview) {
    const std::string tables = folder + "/" + std::string(120, 't') + "/tables";
    const std::string args = folder + "/args";
    const std::string finishes = engine("finishes", "echo \"$*\" > " + args + "\n");
    const std::string fails = engine(
        "fails", "echo \"solve: cannot write $5/meadow-8.solve.123.tmp: No space left on device\"\n"
                 "exit 1\n");
    const std::string failure = "Could not solve the Summer Meadow: cannot write /";
    const std::string reason = ": No space left on device";
    for (const int review : {0, 1}) {
        for (const bool ok : {true, false}) {
            start(0, "hh", "c3-c4 d4-d5");
            if (review) open_review(&g_app, 1);
            frame();
            g_app.toast_start = 0;
            ASSERT_TRUE(solve_run_start((ok ? finishes : fails).c_str(), tables.c_str()));
            for (int i = 0; i < 6000 && g_app.toast_start == 0; i++) {
                SDL_Delay(5);
                frame();
            }
            const std::string toast = g_app.toast_text;
            const std::string what =
                std::string(ok ? "finished" : "failed") + (review ? ", review" : "") + ": " + toast;
            ASSERT_NE(g_app.toast_start, 0u) << what;
            if (ok) {
                EXPECT_EQ(toast, "The Summer Meadow is solved") << what;
            } else {
                EXPECT_EQ(toast.substr(0, failure.size()), failure) << what;
                ASSERT_GE(toast.size(), reason.size()) << what;
                EXPECT_EQ(toast.substr(toast.size() - reason.size()), reason) << what;
                EXPECT_NE(toast.find("..."), std::string::npos) << what;
            }
            EXPECT_LE(measure_text(g_app.toast_text, 2.4f) + 60.0f, 1920.0f) << what;
            close_review(&g_app);
        }
    }
    // The build the game asks for checks every block, so that it mends damaged tables.
    EXPECT_EQ(read_file(args), "solve meadow --progress --tables " + tables + " --check\n");
}

// An engine that leaves a process behind holding its output is ended with everything it
// started, and Cancel returns.
TEST_F(SolveRun, CancelEndsAnEngineThatLeftAProcessHoldingItsOutput) {
    const std::string tables = folder + "/tables";
    const std::string path = engine("engine", "mkdir -p \"$5\"; echo $$ > \"$5/pid\"\n"
                                              "sleep 1000 & echo $! > \"$5/left\"\n"
                                              "echo progress 3\nsleep 1000\n");
    ASSERT_TRUE(solve_run_start(path.c_str(), tables.c_str()));
    for (int i = 0; i < 4000 && solve_run_percent() != 3; i++) SDL_Delay(5);
    ASSERT_EQ(solve_run_percent(), 3);
    solve_run_cancel();
    EXPECT_EQ(solve_run_state(), solve_cancelled);
    // Gone, or a zombie waiting for whoever adopted it.
    auto ended = [](const std::string& pid_file) {
        std::string pid = read_file(pid_file);
        pid = pid.substr(0, pid.find('\n'));
        for (int i = 0; i < 1000; i++) {
            std::ifstream stat("/proc/" + pid + "/stat");
            std::string word, state;
            if (!(stat >> word >> word >> state) || state == "Z") return true;
            SDL_Delay(5);
        }
        return false;
    };
    EXPECT_TRUE(ended(tables + "/pid"));
    EXPECT_TRUE(ended(tables + "/left"));
}

TEST_F(PlayCoach, TheProgressBarFillsFromTheLeft) {
    canvas.clear();
    ui_progress_bar(&g_app, 100.0f, 100.0f, 400.0f, 24.0f, 0.5f);
    const ColourChannels accent = colour_channels(kAccent);
    const Rgba filled = canvas.at(200, 112);
    const Rgba empty = canvas.at(400, 112);
    EXPECT_EQ(filled.r, accent.r);
    EXPECT_EQ(filled.g, accent.g);
    EXPECT_NE(empty.g, accent.g);
    EXPECT_TRUE(canvas.changed(400, 112)); // the track
    EXPECT_FALSE(canvas.changed(100 + 400 + 4, 112));
}

} // namespace
