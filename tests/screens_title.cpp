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
#include "tests/screen_harness.h"

namespace {

// Nineteen moves of a meadow game; the fox's e3-e1 then takes the fifth goose and wins.
constexpr const char* kAlmostOver = "d2-d3 d4-d2 e3-e4 d2-d3 e2-d2 d3-b3 e4-e5 b3-a3 c2-c3 a3-b3 "
                                    "d2-e2 b3-d3 e5-e6 d3-d2 c1-c2 d2-d3 e2-d2 d3-e3 e1-e2";

// Each frame 16 ms on.
class TitleScreen : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_app.now = 1000;
        frame_ms = 16;
    }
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
    void click_new_game() { click(1460.0f, continue_shown() ? 495.0f : 411.0f); }
};

TEST_F(TitleScreen, AfterAFinishedGameNewGameOpensTheSetup) {
    // The title has offered "Continue" for the game in play, whose autosave is unfinished too...
    start_two_people(kAlmostOver);
    g_app.screen = screen_title;
    idle();
    ASSERT_TRUE(continue_shown());
    click(1460.0f, 411.0f); // Continue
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
    click(1100.0f, 600.0f);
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
