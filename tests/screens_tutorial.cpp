// The tutorial screen: judging the learner's moves, the feedback, "Show me" frame by frame, the
// done marks, the rings, choosing lessons, leaving with the kept game, and "--lesson".
#include <SDL3/SDL.h>
#include <climits>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "app/shot.h"
#include "app/sound.h"
#include "app/start.h"
#include "board/view.h"
#include "draw/text.h"
#include "play/anim.h"
#include "play/setup.h"
#include "play/turn.h"
#include "play/worker.h"
#include "screens/tutorial_screen.h"
#include "store/settings.h"
#include "tests/screen_harness.h"
#include "tests/shell_support.h"
#include "tests/sound_probes.h"

namespace {

// The centre of the button of that x in the bottom row (182 by 64 at y 990).
constexpr float kButtonCentreY = 1022.0f;
constexpr float kBackX = 30.0f + 91.0f;
constexpr float kShowMeX = 228.0f + 91.0f;
constexpr float kNextX = 1510.0f + 91.0f;
constexpr float kMainMenuX = 1708.0f + 91.0f;

float row_y(int i) {
    return 268.0f + 54.0f * static_cast<float>(i);
}

class Tutorial : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        new_game(g_app.position, 0);
        g_app.now = 1000;
        g_app.input.mouse_x = -1.0f;
        g_app.input.mouse_y = -1.0f;
        tutorial_state() = TutorialState{};
    }
    void TearDown() override {
        ScreenTest::TearDown();
        tutorial_state() = TutorialState{};
    }

    // One frame at that time, the pointer parked off the screen.
    void idle_at(uint64_t now) {
        g_app.now = now;
        idle();
    }

    TutorialFeedback feedback() const { return tutorial_feedback(&g_app, move_animating(&g_app)); }
    std::string heading() const {
        const TutorialFeedback f = feedback();
        return f.heading ? f.heading : f.body ? f.body : "";
    }
    SDL_Color pixel(float x, float y) {
        return canvas.pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    static bool near(SDL_Color c, int r, int g, int b) {
        return std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 8 && std::abs(c.b - b) <= 8;
    }
    // Pixels of exactly this colour (within a small margin) in a box of the last frame.
    int count_colour(int x, int y, int w, int h, int r, int g, int b) {
        SDL_FlushRenderer(canvas.renderer);
        int n = 0;
        for (int yy = y; yy < y + h; yy++) {
            for (int xx = x; xx < x + w; xx++) {
                SDL_Color c{};
                SDL_ReadSurfacePixel(canvas.surface, xx, yy, &c.r, &c.g, &c.b, &c.a);
                if (near(c, r, g, b)) n++;
            }
        }
        return n;
    }
    // The done check of lesson row i and the glow behind the next button, in the last frame.
    bool done_mark_drawn(int i) { return near(pixel(1857.0f, row_y(i) + 23.0f), 140, 235, 145); }
    bool glow_drawn() { return near(pixel(1507.0f, 1022.0f), 246, 190, 80); }
};

TEST_F(Tutorial, AMissSaysNotQuiteRestartsAfterItsPauseAndThenHints) {
    start_tutorial(&g_app, 0, 0);
    ASSERT_EQ(g_app.screen, screen_tutorial);
    clicks("d4 d6"); // not a legal target: the fox stays selected and nothing is judged
    EXPECT_EQ(g_app.play.selected, point_of("d4"));
    EXPECT_EQ(g_app.position.move_count, 0);
    EXPECT_EQ(tutorial_state().result, 0);
    EXPECT_EQ(feedback().kind, feedback_none);
    clicks("d4"); // put back
    ASSERT_EQ(g_app.play.selected, -1);
    clicks("d4 e4"); // the fox steps sideways instead of up to d5
    const TutorialState& t = tutorial_state();
    ASSERT_EQ(t.result, -1);
    EXPECT_EQ(t.tries, 1);
    EXPECT_EQ(heading(), "Not quite");
    EXPECT_STREQ(feedback().body, "Let's put it back and try again.");
    idle();
    EXPECT_GT(count_colour(54, 200, 330, 200, 255, 160, 120), 20) << "no orange \"Not quite\"";

    // The board takes nothing while the miss is shown.
    float x = 0.0f;
    float y = 0.0f;
    board_point_position(play_board_placement(0), point_of("e4"), &x, &y);
    tap(x, y);
    EXPECT_EQ(g_app.play.selected, -1);

    const uint64_t missed_at = t.result_time;
    idle_at(missed_at + 1500);
    EXPECT_EQ(t.result, -1) << "restarted before 1.5 s were over";
    idle_at(missed_at + 1501);
    EXPECT_EQ(t.result, 0);
    EXPECT_EQ(g_app.position.move_count, 0);
    EXPECT_EQ(g_app.position.points[point_of("d4")], hunter_piece);
    EXPECT_EQ(t.tries, 1) << "the same lesson again keeps its tries";
    idle();
    EXPECT_EQ(feedback().kind, feedback_try_another);
    EXPECT_EQ(heading(), "Try another move, or press Show me.");

    // A second miss counts on; another lesson starts from no tries.
    clicks("d4 e4");
    EXPECT_EQ(t.tries, 2);
    click(kNextX, kButtonCentreY);
    EXPECT_EQ(t.lesson, 1);
    EXPECT_EQ(t.tries, 0);
    EXPECT_EQ(feedback().kind, feedback_none);
}

TEST_F(Tutorial, MidChainAsksForTheNextJumpWithTheJumperSelected) {
    const struct Case {
        int variant;
        int lesson;
        const char* first;
        const char* jumper;
        const char* second;
    } cases[] = {
        {0, 2, "d5 d3", "d3", "b3"},
        {1, 2, "c5 e3", "e3", "e5"},
        {2, 2, "c5 e3", "e3", "e5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << variant_table[c.variant].id << " " << c.lesson + 1);
        tutorial_state() = TutorialState{};
        start_tutorial(&g_app, c.variant, c.lesson);
        clicks(c.first);
        EXPECT_EQ(tutorial_state().result, 0);
        EXPECT_EQ(feedback().kind, feedback_jump_again);
        EXPECT_EQ(heading(), "Good! Now jump again.");
        EXPECT_EQ(g_app.play.selected, point_of(c.jumper));
        clicks(c.second); // the selected jumper goes on with one click
        EXPECT_EQ(tutorial_state().result, 1);
        EXPECT_EQ(heading(), "Well done!");
        EXPECT_EQ(tutorial_state().done[c.variant][c.lesson], 1);
    }
}

// Show me plays one solution move per animation; each is judged once its animations end.
TEST_F(Tutorial, ShowMePlaysTheSolutionMoveByMoveAndMarksNothing) {
    start_tutorial(&g_app, 1, 2); // winter "Two in one turn": two jumps
    idle();
    click(kShowMeX, kButtonCentreY);
    ASSERT_EQ(tutorial_state().show_me, 1);
    EXPECT_EQ(g_app.position.move_count, 0) << "the click's own frame plays nothing yet";

    // A jump's taken piece flies for 520 ms from 210 ms in; only then may the next move come.
    const uint64_t busy_ms = kCaptureDelayMs + kCaptureAnimMs;
    const uint64_t first = g_app.now + 1;
    const struct Step {
        uint64_t now;
        int moves;
        int result;
    } steps[] = {
        {first, 1, 0},
        {first + busy_ms - 1, 1, 0},
        {first + busy_ms, 2, 0}, // judged 0 mid-chain, then the second jump in the same frame
        {first + 2 * busy_ms - 1, 2, 0},
        {first + 2 * busy_ms, 2, 1},
    };
    for (const Step& s : steps) {
        idle_at(s.now);
        EXPECT_EQ(g_app.position.move_count, s.moves) << "at " << s.now - first;
        EXPECT_EQ(tutorial_state().result, s.result) << "at " << s.now - first;
        EXPECT_EQ(g_app.play.hover, -1) << "the board took input during Show me";
    }
    EXPECT_EQ(heading(), "Like this");
    EXPECT_STREQ(feedback().body, lesson_at(1, 2).success);
    EXPECT_EQ(tutorial_state().done[1][2], 0);
    EXPECT_FALSE(done_mark_drawn(2));
}

// The check in the lesson list is the learner's own; the next button glows on any solve.
TEST_F(Tutorial, DoneMarkOnlyForTheLearnersOwnSolve) {
    const struct Case {
        const char* how; // clicks, or "show" for Show me
        int result;
        bool mark;
        bool glow;
    } cases[] = {
        {"", 0, false, false},       // untouched
        {"c3 b3", -1, false, false}, // missed
        {"show", 1, false, true},    // shown
        {"c3 c4", 1, true, true},    // meadow "The geese move", solved (kept for the end)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        tutorial_state() = TutorialState{};
        start_tutorial(&g_app, 0, 3);
        if (std::strcmp(c.how, "show") == 0) {
            idle();
            click(kShowMeX, kButtonCentreY);
            for (int i = 0; i < 4 && tutorial_state().result == 0; i++) idle_at(g_app.now + 1000);
        } else {
            clicks(c.how);
        }
        idle();
        EXPECT_EQ(tutorial_state().result, c.result);
        EXPECT_EQ(tutorial_state().done[0][3] != 0, c.mark);
        EXPECT_EQ(done_mark_drawn(3), c.mark);
        EXPECT_EQ(glow_drawn(), c.glow);
    }
    // The mark stays with its lesson while others are taken.
    click(1600.0f, row_y(0) + 24.0f);
    idle();
    EXPECT_TRUE(done_mark_drawn(3));
    EXPECT_FALSE(done_mark_drawn(0));
}

// The rings at the top of their throb (alpha 255 at now = 314 ms into the wave).
TEST_F(Tutorial, RingsMarkTheTargetOrThePieceUntilAPieceIsSelected) {
    const struct Case {
        int variant;
        int lesson;
        const char* point;
        bool raised; // a red ring around a standing piece, else a gold one on the point
    } cases[] = {
        {0, 0, "d5", false}, // "The fox moves": gold on the empty target
        {0, 4, "d3", true},  // "Guard your geese": red around the goose
        {2, 5, "c5", false}, // "Take the fortress": the last fortress point
        {0, 5, "c7", true},  // "Trap the fox": the fox
    };
    const BoardPlacement placement = play_board_placement(0);
    const float d = board_piece_size(placement);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        tutorial_state() = TutorialState{};
        start_tutorial(&g_app, c.variant, c.lesson);
        float x = 0.0f;
        float y = 0.0f;
        board_point_position(placement, point_of(c.point), &x, &y);
        const float ring_x = x + (c.raised ? 0.6f : 0.42f) * d;
        const float ring_y = c.raised ? y - 0.28f * d : y;
        idle_at(62832 + 314);
        const SDL_Color ring = pixel(ring_x, ring_y);
        if (c.raised) {
            EXPECT_TRUE(near(ring, 255, 70, 50)) << int(ring.r) << "," << int(ring.g);
        } else {
            EXPECT_TRUE(near(ring, 255, 214, 90)) << int(ring.r) << "," << int(ring.g);
        }
        // Selecting the learner's first piece takes the rings away.
        Move first = 0;
        ASSERT_TRUE(lesson_solution_move(c.variant, c.lesson, 0, &first));
        board_point_position(placement, move_from(first), &x, &y);
        tap(x, y);
        ASSERT_EQ(g_app.play.selected, move_from(first));
        idle();
        const SDL_Color after = pixel(ring_x, ring_y);
        EXPECT_FALSE(near(after, ring.r, ring.g, ring.b)) << "the ring stayed";
    }
}

// Choosing: the squares and rows click once here, the buttons once through the button itself.
TEST_F(Tutorial, ChoicesStartTheirLessonWithOneClickSound) {
    char assets[1100];
    std::snprintf(assets, sizeof assets, "%s", QM_BUILD_ASSET_ROOT);
    sound_init(assets);
    const int sounds_heard = sound_device_open();
    sound_configure(1, 10);
    const struct Case {
        const char* what;
        float x, y;
        int variant, lesson, moves, sounds;
    } cases[] = {
        {"own variant square", 1584.0f, 150.0f, 0, 2, 1, 0},
        {"winter square", 1700.0f, 150.0f, 1, 0, 0, 1},
        {"current row", 1700.0f, row_y(2) + 24.0f, 0, 2, 0, 1},
        {"row 5", 1700.0f, row_y(4) + 24.0f, 0, 4, 0, 1},
        {"Back", kBackX, kButtonCentreY, 0, 1, 0, 1},
        {"Again", kShowMeX, kButtonCentreY, 0, 2, 0, 1},
        {"Next", kNextX, kButtonCentreY, 0, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_tutorial(&g_app, 0, 2);
        clicks("d5 d3"); // one jump made: the lesson is under way
        ASSERT_EQ(g_app.position.move_count, 1);
        const int track = sound_next_track();
        click(c.x, c.y);
        EXPECT_EQ(tutorial_state().variant, c.variant);
        EXPECT_EQ(tutorial_state().lesson, c.lesson);
        EXPECT_EQ(g_app.position.move_count, c.moves);
        if (sounds_heard) {
            EXPECT_EQ((sound_next_track() - track + kTrackCount) % kTrackCount, c.sounds);
        }
        if (c.moves == 0) {
            EXPECT_EQ(g_app.play.selected, -1);
        }
    }
    sound_shutdown();
}

// The variant squares, the lesson rows and the board take a release only after a press on the
// same one; a lesson of the meadow with the goose on d5 selected, d3 its jump's target.
TEST_F(Tutorial, AReleaseActsOnlyWhereItsPressBegan) {
    float d3_x = 0.0f;
    float d3_y = 0.0f;
    board_point_position(play_board_placement(0), point_of("d3"), &d3_x, &d3_y);
    struct Case {
        const char* what;
        float press_x, press_y, release_x, release_y;
        int variant, lesson, moves;
    };
    const Case cases[] = {
        {"the winter square", 1700, 150, 1720, 160, 1, 0, 0},
        {"the winter square to the asalto one", 1700, 150, 1816, 150, 0, 2, 0},
        {"row 5", 1700, row_y(4) + 24, 1600, row_y(4) + 30, 0, 4, 0},
        {"row 5 to row 4", 1700, row_y(4) + 24, 1700, row_y(3) + 24, 0, 2, 0},
        {"the board to row 5", d3_x, d3_y, 1700, row_y(4) + 24, 0, 2, 0},
        {"the target on the board", d3_x, d3_y, d3_x, d3_y, 0, 2, 1},
        {"row 5 to the target on the board", 1700, row_y(4) + 24, d3_x, d3_y, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_tutorial(&g_app, 0, 2);
        clicks("d5");
        ASSERT_EQ(g_app.play.selected, point_of("d5"));
        press(c.press_x, c.press_y);
        hover(c.release_x, c.release_y);
        release(c.release_x, c.release_y);
        EXPECT_EQ(tutorial_state().variant, c.variant);
        EXPECT_EQ(tutorial_state().lesson, c.lesson);
        EXPECT_EQ(g_app.position.move_count, c.moves);
    }
}

TEST_F(Tutorial, PlayOnTheLastLessonOpensTheSetupWithItsVariant) {
    for (int variant = 1; variant < kVariantCount; variant++) {
        SCOPED_TRACE(variant_table[variant].id);
        g_app.setup.variant = 0;
        start_tutorial(&g_app, variant, 4);
        click(kNextX, kButtonCentreY); // "Next" from lesson 5
        ASSERT_EQ(tutorial_state().lesson, 5);
        click(kNextX, kButtonCentreY); // now "Play"
        EXPECT_EQ(g_app.screen, screen_setup);
        EXPECT_EQ(g_app.setup.variant, variant);
        EXPECT_EQ(g_app.play.lesson_mode, 0);
        EXPECT_EQ(g_app.play.game_active, 0) << "no game was in play before";
    }
}

// Entered from the title's button during a game, left by Main menu or Escape: the game is back
// byte for byte and Continue resumes it.
TEST_F(Tutorial, LeavingBringsBackTheKeptGameAndContinueResumesIt) {
    const float kTitleX = 1460.0f;
    for (int by_escape = 0; by_escape < 2; by_escape++) {
        SCOPED_TRACE(by_escape ? "Escape" : "Main menu");
        setup_defaults(&g_app.setup);
        g_app.setup.variant = 1;
        g_app.setup.slots[0].computer = 0;
        g_app.setup.slots[1].computer = 0;
        copy_player_name(&g_app.setup.slots[0], "Ann");
        copy_player_name(&g_app.setup.slots[1], "Bob");
        g_app.setup.slots[0].look = 2;
        start_game(&g_app);
        for (const char* m : {"c3-c4", "d4-d5", "e3-e4"}) {
            ASSERT_TRUE(play_move(g_app.position, move_of(m))) << m;
        }
        auto kept = std::make_unique<Position>(g_app.position);
        PlayerSlot kept_players[2] = {g_app.play.players[0], g_app.play.players[1]};

        g_app.screen = screen_title;
        idle();
        click(kTitleX, 460.0f + 84.0f + 35.0f); // "Tutorial" under "Continue"
        ASSERT_EQ(g_app.screen, screen_tutorial);
        EXPECT_EQ(tutorial_state().variant, 1);
        EXPECT_EQ(tutorial_state().lesson, 0);
        EXPECT_EQ(g_app.play.lesson_mode, 1);
        EXPECT_STREQ(g_app.play.players[0].name, "");
        clicks("d4 e5");
        ASSERT_EQ(tutorial_state().result, 1);
        click(kNextX, kButtonCentreY);

        if (by_escape) {
            key(SDLK_ESCAPE);
        } else {
            click(kMainMenuX, kButtonCentreY);
        }
        EXPECT_EQ(g_app.screen, screen_title);
        EXPECT_EQ(std::memcmp(&g_app.position, kept.get(), sizeof(Position)), 0);
        EXPECT_EQ(std::memcmp(g_app.play.players, kept_players, sizeof kept_players), 0);
        EXPECT_EQ(g_app.play.game_active, 1);
        EXPECT_EQ(g_app.play.lesson_mode, 0);
        EXPECT_EQ(g_app.play.win_sound_done, 1);
        EXPECT_EQ(g_app.play.selected, -1);
        EXPECT_EQ(g_app.play.anim_start, 0u);

        idle();
        click(kTitleX, 376.0f + 35.0f); // "Continue"
        EXPECT_EQ(g_app.screen, screen_play);
        EXPECT_EQ(std::memcmp(&g_app.position, kept.get(), sizeof(Position)), 0);
        EXPECT_EQ(g_app.position.move_count, 3);
    }
}

// "--lesson" comes after "--screen"; out of range gives the nearest lesson, 0 gives none.
TEST_F(Tutorial, LessonOptionStartsTheTutorialAtTheNearestLesson) {
    const struct Case {
        std::vector<std::string> args;
        int32_t screen;
        int variant;
        int lesson;
    } cases[] = {
        {{"--lesson", "3"}, screen_tutorial, 0, 2},
        {{"--lesson", "9"}, screen_tutorial, 0, 5},
        {{"--lesson", "0"}, screen_title, -1, -1},
        {{"--lesson", "-1"}, screen_tutorial, 0, 0},
        {{"--lesson", "-2147483648"}, screen_tutorial, 0, 0},
        {{"--lesson", "-99999999999999999999"}, screen_tutorial, 0, 0},
        {{"--lesson", "2147483647"}, screen_tutorial, 0, 5},
        {{"--lesson", "99999999999"}, screen_tutorial, 0, 5},
        {{"--lesson", "2", "--screen", "settings", "--variant", "asalto"}, screen_tutorial, 2, 1},
        {{"--screen", "menu", "--lesson", "1"}, screen_tutorial, 0, 0},
    };
    for (const Case& c : cases) {
        std::string all;
        for (const std::string& a : c.args) all += a + " ";
        SCOPED_TRACE(all);
        reset_app();
        tutorial_state() = TutorialState{};
        tutorial_state().lesson = -1;
        std::vector<std::string> words = c.args;
        std::vector<char*> argv;
        static char program[] = "quillmarsh";
        argv.push_back(program);
        for (std::string& w : words) argv.push_back(w.data());
        Options options;
        parse_options(static_cast<int>(argv.size()), argv.data(), &options);
        apply_command_line(&g_app, &options);
        EXPECT_EQ(g_app.screen, c.screen);
        EXPECT_EQ(g_app.play.lesson_mode, c.screen == screen_tutorial);
        EXPECT_EQ(g_app.play.menu_open, 0);
        if (c.screen == screen_tutorial) {
            EXPECT_EQ(tutorial_state().variant, c.variant);
            EXPECT_EQ(tutorial_state().lesson, c.lesson);
            auto expected = std::make_unique<Position>();
            load_lesson_position(*expected, c.variant, c.lesson);
            EXPECT_EQ(std::memcmp(g_app.position.points, expected->points, kPointCount), 0);
        } else {
            EXPECT_EQ(tutorial_state().lesson, -1) << "a lesson started";
        }
    }
}

TEST_F(Tutorial, WrappedTextBreaksAtTheWidthAndReturnsTheNextLine) {
    // Debug text: 8 x 2.1 = 16.8 units a character, so 19 characters fit in 332.
    const float step = text_line_height(2.1f) * 1.12f;
    const struct Case {
        const char* text;
        int lines;
    } cases[] = {
        {"", 1},
        {"one", 1},
        {"nineteen chars here", 1},
        {"nineteen chars here x", 2},
        {"aaaa bbbb cccc dddd eeee ffff gggg", 2},
        {"   spaced    words   ", 1},
        // A word wider than a line stands alone on its own line.
        {"abcdefghijklmnopqrstuvwxyz", 1},
        {"a abcdefghijklmnopqrstuvwxyz b", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(draw_wrapped_text(&g_app, 100.0f, 0xffffffffu, c.text),
                        100.0f + step * static_cast<float>(c.lines));
    }
}

} // namespace
