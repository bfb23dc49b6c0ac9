// The title's column must not move under a click: whether "Continue" is offered is read when the
// title is entered, never in the frame that handles the click.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "play/setup.h"
#include "play/turn.h"
#include "play/worker.h"
#include "store/settings.h"
#include "tests/shell_support.h"

namespace {

void quiet_log(void*, int, SDL_LogPriority, const char*) {}

// Nineteen moves of a meadow game; the fox's e3-e1 then takes the fifth goose and wins.
constexpr const char* kAlmostOver = "d2-d3 d4-d2 e3-e4 d2-d3 e2-d2 d3-b3 e4-e5 b3-a3 c2-c3 a3-b3 "
                                    "d2-e2 b3-d3 e5-e6 d3-d2 c1-c2 d2-d3 e2-d2 d3-e3 e1-e2";

class TitleScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetLogOutputFunction(quiet_log, nullptr);
        g_app = App{};
        g_app.renderer = canvas.renderer;
        folder = make_scratch_folder();
        std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "%s/", folder.c_str());
        setup_defaults(&g_app.setup);
        g_settings = kDefaultSettings;
        g_app.play.hover = -1;
        g_app.play.selected = -1;
        g_app.now = 1000;
    }
    void TearDown() override {
        stop_worker(&g_app);
        g_app = App{};
        SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
    }
    // One frame of whatever screen is current, released at (x, y) when click is set.
    void frame(float x, float y, int click) {
        g_app.input.mouse_x = x;
        g_app.input.mouse_y = y;
        g_app.input.released = click;
        run_frame();
        g_app.now += 16;
    }
    void idle() { frame(-1.0f, -1.0f, 0); }
    // Whether the column drawn in the last frame begins with "Continue": then it reaches down
    // to "Quit" at y 880.
    bool continue_shown() {
        const Rgba face = canvas.at(1230, 900);
        return face.r == 84 && face.g == 94 && face.b == 52;
    }
    // Moves of five characters with one space between, each played as a person plays it.
    void play_moves(const std::string& list) {
        for (size_t at = 0; at < list.size(); at += 6) {
            Move move = 0;
            ASSERT_TRUE(parse_move(list.substr(at, 5).c_str(), &move)) << at;
            ASSERT_TRUE(play_and_follow(&g_app, move)) << list.substr(at, 5);
        }
    }
    void start_two_people(const char* moves) {
        g_app.setup.slots[0].computer = 0;
        g_app.setup.slots[1].computer = 0;
        start_game(&g_app);
        play_moves(moves);
    }
    // A click on "New game" where the last frame drew it.
    void click_new_game() { frame(1460.0f, continue_shown() ? 495.0f : 411.0f, 1); }

    Canvas canvas;
    std::string folder;
};

TEST_F(TitleScreen, AfterAFinishedGameNewGameOpensTheSetup) {
    // The title has offered "Continue" for the game in play, whose autosave is unfinished too...
    start_two_people(kAlmostOver);
    g_app.screen = screen_title;
    idle();
    ASSERT_TRUE(continue_shown());
    frame(1460.0f, 411.0f, 1); // Continue
    ASSERT_EQ(g_app.screen, screen_play);

    // ...then the game is played to its end, and "Main menu" leads back.
    play_moves("e3-e1");
    ASSERT_EQ(g_app.position.winner, 0);
    g_app.screen = screen_title;
    idle();
    EXPECT_FALSE(continue_shown());
    click_new_game();
    EXPECT_EQ(g_app.screen, screen_setup);
}

TEST_F(TitleScreen, AClickNeverRereadsTheAutosave) {
    start_two_people("d2-d3");
    g_app.play.game_active = 0;
    g_app.screen = screen_title;
    idle();
    ASSERT_TRUE(continue_shown());

    // The file goes while the title shows; clicks beside the buttons leave the column as seen.
    std::filesystem::remove(folder + "/autosave.json");
    frame(1100.0f, 600.0f, 1);
    idle();
    EXPECT_TRUE(continue_shown());
    click_new_game();
    EXPECT_EQ(g_app.screen, screen_setup);

    // Coming back reads it again: nothing to continue now.
    idle();
    g_app.screen = screen_title;
    idle();
    EXPECT_FALSE(continue_shown());
    click_new_game();
    EXPECT_EQ(g_app.screen, screen_setup);
}

} // namespace
