// When the frame loop draws again without an event: the time that each screen state asks for in
// its frame, and how long the loop may then wait.
#include <gtest/gtest.h>

#include "app/app.h"
#include "play/anim.h"
#include "play/setup.h"
#include "play/turn.h"
#include "play/worker.h"
#include "screens/tutorial_screen.h"
#include "store/settings.h"
#include "tests/shell_support.h"

namespace {

constexpr uint64_t kT = 100000;

class ShellRedraw : public ::testing::Test {
  protected:
    void SetUp() override {
        g_app = App{};
        g_app.renderer = canvas.renderer;
        std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "%s/", scratch.path.c_str());
        g_app.pref_read_only = 1;
        g_settings = kDefaultSettings;
        setup_defaults(&g_app.setup);
        new_game(g_app.position, 0);
        g_app.play.hover = -1;
        g_app.play.selected = -1;
        g_app.input.mouse_x = -1.0f;
        g_app.input.mouse_y = -1.0f;
        g_app.now = kT;
        tutorial_state() = TutorialState{};
        SDL_FlushEvents(SDL_EVENT_USER, SDL_EVENT_USER);
    }
    void TearDown() override {
        stop_worker(&g_app);
        g_app = App{};
        g_settings = kDefaultSettings;
        tutorial_state() = TutorialState{};
    }
    // A game with players such as "hc" (a person for the hunter, the computer for the flock),
    // on the play screen at kT.
    void start(const char* players) {
        g_app.setup.slots[0].computer = players[0] == 'c';
        g_app.setup.slots[1].computer = players[1] == 'c';
        for (PlayerSlot& slot : g_app.setup.slots) slot.level = 0;
        start_game(&g_app);
        g_app.toast_start = 0;
        enter_play(&g_app);
    }
    // The time the frame at now asked to be drawn again.
    uint64_t next_after_frame_at(uint64_t now) {
        g_app.now = now;
        run_frame();
        return g_app.next_redraw;
    }

    Canvas canvas;
    ScratchFolder scratch;
};

TEST_F(ShellRedraw, StillScreensWaitForAnEvent) {
    struct Case {
        const char* name;
        int32_t screen;
        const char* players; // a game first, or nullptr
        int menu_open;
    } cases[] = {
        {"title", screen_title, nullptr, 0},
        {"settings", screen_settings, nullptr, 0},
        {"how to play", screen_rules, nullptr, 0},
        {"saved games", screen_saves, nullptr, 0},
        {"setup, no name edited", screen_setup, nullptr, 0},
        {"play, a person to move, nothing selected", screen_play, "hh", 0},
        {"play, the in-game menu", screen_play, "hh", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.players) start(c.players);
        g_app.screen = c.screen;
        g_app.play.menu_open = c.menu_open;
        next_after_frame_at(kT); // the frame that enters the screen asks for the next one
        EXPECT_EQ(next_after_frame_at(kT + 16), kNoRedraw);
        EXPECT_EQ(frame_wait_ms(&g_app, kT + 20), -1);
    }
}

TEST_F(ShellRedraw, TimedChangesAskForTheirFrame) {
    g_app.screen = screen_title;
    next_after_frame_at(kT);

    // The Toast: steady, then fading frame by frame, then gone.
    show_toast(&g_app, "Game saved");
    EXPECT_EQ(next_after_frame_at(kT + 100), kT + kToastFullMs + 1);
    EXPECT_EQ(frame_wait_ms(&g_app, kT + 120), static_cast<int32_t>(kToastFullMs + 1 - 120));
    EXPECT_EQ(next_after_frame_at(kT + kToastFullMs + 1), kT + kToastFullMs + 1);
    EXPECT_EQ(next_after_frame_at(kT + kToastMs + 1), kNoRedraw);

    // The caret blinks every 500 ms.
    g_app.screen = screen_setup;
    g_app.setup.editing_name = 1;
    next_after_frame_at(kT);
    EXPECT_EQ(next_after_frame_at(kT + 1), kT + 500);
    EXPECT_EQ(next_after_frame_at(kT + 500), kT + 1000);
    EXPECT_EQ(next_after_frame_at(kT + 999), kT + 1000);
    g_app.setup.editing_name = 0;

    // A selected piece's targets throb while hints are on.
    start("hh");
    next_after_frame_at(kT);
    const char* c3 = "c3";
    g_app.play.selected = parse_point(&c3);
    EXPECT_EQ(next_after_frame_at(kT + 16), kT + 16);
    g_settings.hints = 0;
    EXPECT_EQ(next_after_frame_at(kT + 32), kNoRedraw);
    g_settings.hints = 1;
    g_app.play.selected = -1;

    // A move travels for 420 ms; then nothing moves.
    Move move = 0;
    ASSERT_TRUE(parse_move("c3-c4", &move));
    g_app.now = kT;
    ASSERT_TRUE(play_and_follow(&g_app, move));
    EXPECT_EQ(g_app.next_redraw, kT) << "a move made after the board was drawn";
    EXPECT_EQ(next_after_frame_at(kT + 100), kT + 100);
    EXPECT_EQ(next_after_frame_at(kT + kMoveAnimMs), kNoRedraw);

    // The result shows 1440 ms after the last move.
    g_app.position.winner = kHunter;
    g_app.play.result_at = kT + 2000;
    EXPECT_EQ(next_after_frame_at(kT + 1000), kT + 2000);
    EXPECT_EQ(next_after_frame_at(kT + 2000), kNoRedraw);
}

TEST_F(ShellRedraw, TheComputerWakesTheLoopAndWaitsOutItsShortestTurn) {
    start("hc"); // the computer's geese move first
    g_app.screen = screen_play;
    g_app.play.turn_start = kT;
    EXPECT_EQ(next_after_frame_at(kT), kNoRedraw) << "the search started: its end is an event";
    ASSERT_NE(g_app.play.worker, nullptr);
    bool woken = false;
    for (int i = 0; i < 2000 && !woken; i++) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) woken = woken || event.type == SDL_EVENT_USER;
        if (!woken) SDL_Delay(5);
    }
    EXPECT_TRUE(woken);
    ASSERT_EQ(g_app.play.worker_done.value.load(), 1);
    EXPECT_EQ(next_after_frame_at(kT + 100), kT + 450) << "the shortest turn against a person";
    EXPECT_EQ(g_app.position.move_count, 0);
    EXPECT_EQ(next_after_frame_at(kT + 450), kT + 450) << "the reply travels";
    EXPECT_EQ(g_app.position.move_count, 1);
}

TEST_F(ShellRedraw, LessonsThrobAndRetryOnTime) {
    start_tutorial(&g_app, 0, 0);
    EXPECT_EQ(next_after_frame_at(kT), kT) << "the lesson's rings throb";
    TutorialState& t = tutorial_state();
    t.result = -1;
    t.result_time = kT;
    EXPECT_EQ(next_after_frame_at(kT + 100), kT + 1501) << "a miss is shown for 1.5 s";
    EXPECT_EQ(next_after_frame_at(kT + 1501), kT + 1501) << "the lesson starts again";
    EXPECT_EQ(t.result, 0);
}

// The wait for the next event: none after a frame asked for nothing, at most until the time
// asked for, and none past it.
TEST_F(ShellRedraw, TheWaitEndsAtTheTimeAskedFor) {
    g_app.next_redraw = kNoRedraw;
    EXPECT_EQ(frame_wait_ms(&g_app, kT), -1);
    g_app.next_redraw = kT + 250;
    EXPECT_EQ(frame_wait_ms(&g_app, kT), 250);
    EXPECT_EQ(frame_wait_ms(&g_app, kT + 250), 0);
    EXPECT_EQ(frame_wait_ms(&g_app, kT + 900), 0);
    g_app.next_redraw = kT + (1ull << 40);
    EXPECT_EQ(frame_wait_ms(&g_app, kT), INT32_MAX);
}

} // namespace
