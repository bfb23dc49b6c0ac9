// The setup screen: default names that follow who plays, typing a name, ending the edit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app.h"
#include "play/leave_question.h"
#include "play/setup.h"
#include "play/worker.h"
#include "screens/setup_screen.h"
#include "store/settings.h"
#include "tests/screen_harness.h"
#include "tests/store_support.h"

namespace {

// The setup screen with a hidden window for its text input; each frame 16 ms on.
class SetupScreen : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        frame_ms = 16;
        window = SDL_CreateWindow("text input", 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr);
        g_app.window = window;
        g_app.screen = screen_setup;
    }
    void TearDown() override {
        SDL_StopTextInput(window);
        SDL_DestroyWindow(window);
        ScreenTest::TearDown();
    }
    // "Plays as" for a side: Human (0) or Computer (1).
    void plays_as(int side, int computer) {
        const float x = (side == 0 ? 80.0f : 1040.0f) + 190.0f + (computer ? 310.0f : 0.0f);
        click(x + 100.0f, 330.0f);
    }
    const char* name(int side) const { return g_app.setup.slots[side].name; }
    bool typing() const { return SDL_TextInputActive(window); }

    SDL_Window* window = nullptr;
};

TEST_F(SetupScreen, DefaultNamesFollowWhoPlays) {
    idle();
    EXPECT_STREQ(name(0), "Player 1");
    EXPECT_STREQ(name(1), "Computer");
    plays_as(0, 1);
    idle();
    EXPECT_STREQ(name(0), "Computer 1");
    EXPECT_STREQ(name(1), "Computer 2");
    plays_as(0, 0);
    plays_as(1, 0);
    idle();
    EXPECT_STREQ(name(0), "Player 1");
    EXPECT_STREQ(name(1), "Player 2");
    plays_as(0, 1);
    idle();
    EXPECT_STREQ(name(0), "Computer");
    EXPECT_STREQ(name(1), "Player 1");
    // Swap sides: a person against the computer still reads "Player 1" against "Computer".
    click(1500.0f, 930.0f);
    idle();
    EXPECT_STREQ(name(0), "Player 1");
    EXPECT_STREQ(name(1), "Computer");
    EXPECT_EQ(g_app.setup.slots[1].computer, 1);
    // A typed name is never changed.
    std::snprintf(g_app.setup.slots[0].name, sizeof g_app.setup.slots[0].name, "Ada");
    plays_as(1, 0);
    idle();
    EXPECT_STREQ(name(0), "Ada");
    EXPECT_STREQ(name(1), "Player 2");
}

TEST_F(SetupScreen, TypingANameKeepsWholeCharactersWithinTwentyFourBytes) {
    click(400.0f, 250.0f); // the left field: a default name is cleared
    EXPECT_EQ(g_app.setup.editing_name, 1);
    EXPECT_STREQ(name(0), "");
    EXPECT_TRUE(typing());
    type("abcdefghijklmnopqrstuvwxyz1234");
    EXPECT_STREQ(name(0), "abcdefghijklmnopqrstuvwx");
    // Backspace removes a whole character; a character that does not fit whole is dropped.
    type("", 2);
    type("\xc3\xa9");
    EXPECT_STREQ(name(0), "abcdefghijklmnopqrstuv\xc3\xa9");
    type("\xc3\xa9");
    EXPECT_STREQ(name(0), "abcdefghijklmnopqrstuv\xc3\xa9");
    type("", 1);
    EXPECT_STREQ(name(0), "abcdefghijklmnopqrstuv");
    // Escape ends the editing only; the second Escape leaves the screen.
    key(SDLK_ESCAPE);
    EXPECT_EQ(g_app.setup.editing_name, 0);
    EXPECT_FALSE(typing());
    EXPECT_EQ(g_app.screen, screen_setup);
    key(SDLK_ESCAPE);
    EXPECT_EQ(g_app.screen, screen_title);
}

// Control bytes in typed text (a pasted tab or line break) never reach the name.
TEST_F(SetupScreen, TypedControlBytesAreDropped) {
    click(400.0f, 250.0f);
    type("Re\tyn\x01");
    type("a\x7fr\x1b"
         "d\n\r");
    EXPECT_STREQ(name(0), "Reynard");
    type(std::string(30, '\n').c_str());
    type("\x1f abcdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ(name(0), "Reynard abcdefghijklmnop");
}

// Bytes of no whole UTF-8 character would draw as boxes: they never reach the name either.
TEST_F(SetupScreen, TypedBrokenCharactersAreDropped) {
    click(400.0f, 250.0f);
    type("R\xff"
         "e\x80y\xc3");
    type("n\xed\xa0\x80\xc3\xa9");
    EXPECT_STREQ(name(0), "Reyn\xc3\xa9");
}

// "Start game" asks before it throws away a game with a move and no winner; not for a game
// without a move, a finished one, or a lesson. While it asks the screen takes no clicks;
// "Keep playing" (or Escape) goes back to the game, "Leave it" starts the new one.
TEST_F(SetupScreen, StartGameAsksBeforeLeavingAGameInProgress) {
    const auto in_progress = random_game(1, 5, 2);
    const auto no_move = random_game(1, 0, 2);
    const auto finished = random_game(2, kMaxHistory, 8);
    ASSERT_EQ(in_progress->winner, -1);
    ASSERT_NE(finished->winner, -1);
    const struct {
        const char* label;
        const Position* game;
        int lesson;
        int answer; // 0 not asked; else the click: 1 "Keep playing", 2 Escape, 3 "Leave it"
    } cases[] = {
        {"keep playing", in_progress.get(), 0, 1}, {"Escape", in_progress.get(), 0, 2},
        {"leave it", in_progress.get(), 0, 3},     {"no move yet", no_move.get(), 0, 0},
        {"finished", finished.get(), 0, 0},        {"a lesson", in_progress.get(), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        g_app.position = *c.game;
        g_app.play.game_active = 1;
        g_app.play.lesson_mode = c.lesson;
        g_app.screen = screen_setup;
        g_app.toast_start = 0;
        g_app.setup.variant = 0;
        const int32_t moves = c.game->move_count;
        click(1600.0f, 1020.0f); // "Start game"
        if (!c.answer) {
            EXPECT_EQ(g_app.screen, screen_play);
            EXPECT_EQ(g_app.position.move_count, 0);
            EXPECT_EQ(g_app.position.variant, 0);
            continue;
        }
        EXPECT_EQ(g_app.screen, screen_setup);
        EXPECT_EQ(g_app.position.move_count, moves);
        idle();
        const Rgba frame_colour = canvas.at(559, 520); // the question's accent frame
        EXPECT_TRUE(frame_colour.r == 246 && frame_colour.g == 190 && frame_colour.b == 80);
        click(170.0f + 184.0f * 2 + 80.0f, 970.0f); // a variant card under the question
        click(1300.0f, 1020.0f);                    // "Back"
        click(1600.0f, 1020.0f);                    // "Start game"
        EXPECT_EQ(g_app.setup.variant, 0);
        EXPECT_EQ(g_app.screen, screen_setup);
        EXPECT_EQ(g_app.toast_start, 0u);
        if (c.answer == 1) click(780.0f, 585.0f);
        if (c.answer == 2) key(SDLK_ESCAPE);
        if (c.answer == 3) click(1140.0f, 585.0f);
        EXPECT_EQ(g_app.screen, screen_play);
        EXPECT_EQ(leave_question_state().screen, -1);
        if (c.answer == 3) {
            EXPECT_EQ(g_app.position.move_count, 0);
            EXPECT_EQ(g_app.position.variant, 0);
            EXPECT_NE(g_app.toast_start, 0u); // "%s moves first"
        } else {
            EXPECT_EQ(g_app.position.move_count, moves);
            EXPECT_EQ(g_app.position.variant, 1);
            EXPECT_EQ(g_app.input.key, 0);
        }
    }
    g_app.play.lesson_mode = 0;
    stop_worker(&g_app);
}

TEST_F(SetupScreen, ClicksEndOrMoveTheEditing) {
    std::snprintf(g_app.setup.slots[0].name, sizeof g_app.setup.slots[0].name, "Ada");
    click(400.0f, 250.0f);
    EXPECT_STREQ(name(0), "Ada"); // a typed name stays
    click(500.0f, 250.0f);        // inside the field being edited: nothing
    EXPECT_EQ(g_app.setup.editing_name, 1);
    click(1400.0f, 250.0f); // the other field: the editing moves there in the same frame
    EXPECT_EQ(g_app.setup.editing_name, 2);
    EXPECT_STREQ(name(1), "");
    EXPECT_TRUE(typing());
    // A click outside ends it and still acts: here on a look card.
    click(1040.0f + 205.0f * 2 + 90.0f, 600.0f);
    EXPECT_EQ(g_app.setup.editing_name, 0);
    EXPECT_FALSE(typing());
    EXPECT_EQ(g_app.setup.slots[1].look, 2);
    idle();
    EXPECT_STREQ(name(1), "Computer"); // the emptied default name comes back
    // Tab, Return and keypad Enter end it too.
    for (int32_t code : {static_cast<int32_t>(SDLK_TAB), static_cast<int32_t>(SDLK_RETURN),
                         static_cast<int32_t>(SDLK_KP_ENTER)}) {
        click(400.0f, 250.0f);
        ASSERT_EQ(g_app.setup.editing_name, 1);
        key(code);
        EXPECT_EQ(g_app.setup.editing_name, 0) << code;
        EXPECT_EQ(g_app.input.key, 0);
    }
}

// The name fields, the look cards and the game tiles take a release only after a press on the
// same one; so does ending the editing: a press in the field dragged out of it keeps it.
TEST_F(SetupScreen, ControlsTakeOnlyAReleaseAfterAPressOnThem) {
    constexpr float kFlockCard2 = 1040.0f + 205.0f * 2 + 90.0f;
    constexpr float kFlockCard1 = 1040.0f + 205.0f + 90.0f;
    constexpr float kWinterTile = 170.0f + 184.0f + 80.0f;
    constexpr float kAsaltoTile = 170.0f + 184.0f * 2 + 80.0f;
    struct Case {
        const char* what;
        int editing; // the field being edited before the press, 0 none
        float press_x, press_y, release_x, release_y;
        int editing_after, look, variant;
    };
    const Case cases[] = {
        {"a look card", 0, kFlockCard2, 600, kFlockCard2, 700, 0, 2, 0},
        {"one look card to another", 0, kFlockCard2, 600, kFlockCard1, 600, 0, 0, 0},
        {"a game tile", 0, kWinterTile, 970, kWinterTile, 940, 0, 0, 1},
        {"one game tile to another", 0, kWinterTile, 970, kAsaltoTile, 970, 0, 0, 0},
        {"a name field", 0, 1400, 250, 1500, 260, 2, 0, 0},
        {"one name field to the other", 0, 400, 250, 1400, 250, 0, 0, 0},
        {"a card to a name field", 0, kFlockCard2, 600, 1400, 250, 0, 0, 0},
        {"the edited field to empty table", 1, 400, 250, 960, 120, 1, 0, 0},
        {"empty table to empty table", 1, 960, 100, 960, 120, 0, 0, 0},
        {"the edited field to a card", 1, 400, 250, kFlockCard2, 600, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_app();
        g_app.window = window;
        g_app.screen = screen_setup;
        if (c.editing) click(400.0f, 250.0f);
        ASSERT_EQ(g_app.setup.editing_name, c.editing);
        press(c.press_x, c.press_y);
        hover(c.release_x, c.release_y);
        release(c.release_x, c.release_y);
        EXPECT_EQ(g_app.setup.editing_name, c.editing_after);
        EXPECT_EQ(g_app.setup.slots[1].look, c.look);
        EXPECT_EQ(g_app.setup.variant, c.variant);
        SDL_StopTextInput(window);
    }
}

TEST_F(SetupScreen, LevelWaitsForAComputerAndBackGoesWhereTheGameIs) {
    // A person's level row is disabled and keeps its value.
    g_app.setup.slots[0].level = 3;
    click(80.0f + 190.0f + 20.0f, 400.0f);
    EXPECT_EQ(g_app.setup.slots[0].level, 3);
    click(1040.0f + 190.0f + 20.0f, 400.0f);
    EXPECT_EQ(g_app.setup.slots[1].level, 0);
    // The variant cards.
    click(170.0f + 184.0f * 2 + 80.0f, 970.0f);
    EXPECT_EQ(g_app.setup.variant, 2);
    click(1300.0f, 1020.0f); // Back with no game: the title
    EXPECT_EQ(g_app.screen, screen_title);
    g_app.screen = screen_setup;
    g_app.play.game_active = 1;
    click(1300.0f, 1020.0f);
    EXPECT_EQ(g_app.screen, screen_play);
    // Start game plays asalto with the chosen players.
    g_app.screen = screen_setup;
    click(1600.0f, 1020.0f);
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(g_app.position.variant, 2);
    EXPECT_EQ(g_app.play.players[1].level, 0);
    stop_worker(&g_app);
}

} // namespace
