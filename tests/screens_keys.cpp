// The menus by keyboard alone: Tab, Shift+Tab and the arrows move the focus ring, Enter and Space
// act on the control under it, each screen as a table of key sequences.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "play/leave_question.h"
#include "play/setup.h"
#include "play/worker.h"
#include "screens/tutorial_screen.h"
#include "store/saves_screen.h"
#include "store/settings.h"
#include "tests/screen_harness.h"
#include "tests/store_support.h"

namespace {

// Every frame through the shell's own frame function, with a hidden window for the name field's
// text input.
class KeyScreens : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        window = SDL_CreateWindow("text input", 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr);
        g_app.window = window;
        g_app.input.mouse_x = -1.0f;
        g_app.input.mouse_y = -1.0f;
        g_app.now = 10000;
    }
    void TearDown() override {
        SDL_StopTextInput(window);
        stop_worker(&g_app);
        g_app.play.lesson_mode = 0;
        ScreenTest::TearDown();
        SDL_DestroyWindow(window);
    }
    // A fresh App on the screen (back to the title), as the first frame there.
    void open(int32_t screen) {
        reset_app();
        g_app.window = window;
        g_app.input.mouse_x = -1.0f;
        g_app.input.mouse_y = -1.0f;
        g_app.now = 10000;
        g_app.screen = screen;
        g_app.back_screen = screen_title;
        idle();
    }
    // A game between two people after these moves, on the play screen.
    void game(const char* moves) {
        g_app.setup.slots[0].computer = 0;
        g_app.setup.slots[1].computer = 0;
        start_game(&g_app);
        play_words(moves);
        enter_play(&g_app);
        g_app.toast_start = 0;
        idle();
    }

    void end_text_input() {
        SDL_StopTextInput(window);
        g_app.setup.editing_name = 0;
    }

    SDL_Window* window = nullptr;
};

struct KeyCase {
    const char* keys;
    int32_t screen;                  // where the keys end
    int32_t Settings::*field;        // a setting they change, or none
    int32_t value;                   // its value then
    int32_t (*seen)(const App* app); // something else they change, or none
    int32_t expected;
};

int32_t quit(const App* app) {
    return app->quit;
}
int32_t editing(const App* app) {
    return app->setup.editing_name;
}
int32_t left_computer(const App* app) {
    return app->setup.slots[0].computer;
}
int32_t left_level(const App* app) {
    return app->setup.slots[0].level;
}
int32_t left_look(const App* app) {
    return app->setup.slots[0].look;
}
int32_t variant(const App* app) {
    return app->setup.variant;
}
int32_t menu_open(const App* app) {
    return app->play.menu_open;
}
int32_t moves(const App* app) {
    return app->position.move_count;
}

void check(const KeyCase& c) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(g_app.screen, c.screen);
    if (c.field) {
        EXPECT_EQ(g_settings.*c.field, c.value);
    }
    if (c.seen) {
        EXPECT_EQ(c.seen(&g_app), c.expected);
    }
}

// Without a saved game the column is New game, Tutorial, Load game, Settings, How to play, Quit.
TEST_F(KeyScreens, TitleColumn) {
    const KeyCase cases[] = {
        {"enter", screen_title, nullptr, 0, quit, 0}, // no ring yet: Enter is nobody's
        {"tab enter", screen_setup, nullptr, 0, quit, 0},
        {"tab space", screen_setup, nullptr, 0, nullptr, 0},
        {"shift+tab enter", screen_title, nullptr, 0, quit, 1},
        {"down down enter", screen_tutorial, nullptr, 0, nullptr, 0},
        {"tab tab tab tab enter", screen_settings, nullptr, 0, nullptr, 0},
        {"up up enter", screen_rules, nullptr, 0, nullptr, 0},
        {"tab tab tab tab tab tab tab enter", screen_setup, nullptr, 0, nullptr, 0}, // round
        {"tab down shift+tab up up enter", screen_rules, nullptr, 0, nullptr, 0},
        {"escape", screen_title, nullptr, 0, quit, 1},
    };
    for (const KeyCase& c : cases) {
        open(screen_title);
        keys(c.keys);
        check(c);
    }
}

// Name, Plays as, (Level while a computer plays), four looks; the right panel likewise; the
// three variants, Swap sides, Back, Start game.
TEST_F(KeyScreens, SetupForm) {
    const KeyCase cases[] = {
        {"tab enter", screen_setup, nullptr, 0, editing, 1},
        {"tab enter tab", screen_setup, nullptr, 0, editing, 0}, // Tab ends the editing only
        {"tab enter enter tab right", screen_setup, nullptr, 0, left_computer, 1},
        {"tab tab right", screen_setup, nullptr, 0, left_computer, 1},
        {"tab tab enter", screen_setup, nullptr, 0, left_computer, 1},
        {"tab tab right tab right", screen_setup, nullptr, 0, left_level, 2},
        {"tab tab right tab left left left", screen_setup, nullptr, 0, left_level, 0},
        {"tab tab tab right enter", screen_setup, nullptr, 0, left_look, 1},
        {"tab tab tab down down enter", screen_setup, nullptr, 0, left_look, 2},
        {"shift+tab shift+tab shift+tab shift+tab enter", screen_setup, nullptr, 0, variant, 2},
        {"shift+tab shift+tab shift+tab enter", screen_setup, nullptr, 0, left_computer, 1},
        {"shift+tab shift+tab enter", screen_title, nullptr, 0, nullptr, 0},
        {"shift+tab enter", screen_play, nullptr, 0, moves, 0},
    };
    for (const KeyCase& c : cases) {
        open(screen_setup);
        keys(c.keys);
        check(c);
        end_text_input();
    }
}

// A row is one stop: Left and Right step its choice, Enter takes the next one; the Volume row is
// no stop while the sound is off.
TEST_F(KeyScreens, SettingsRows) {
    const KeyCase cases[] = {
        {"tab left", screen_settings, &Settings::sound, 0, nullptr, 0},
        {"tab right", screen_settings, &Settings::sound, 1, nullptr, 0},
        {"tab enter", screen_settings, &Settings::sound, 0, nullptr, 0},
        {"tab tab left left", screen_settings, &Settings::volume, 5, nullptr, 0},
        {"tab tab enter", screen_settings, &Settings::volume, 8, nullptr, 0},
        {"tab tab right right right right", screen_settings, &Settings::volume, 10, nullptr, 0},
        {"tab down left", screen_settings, &Settings::volume, 6, nullptr, 0},
        {"tab left down left", screen_settings, &Settings::undo, 0, nullptr, 0},
        {"tab left down left", screen_settings, &Settings::volume, 7, nullptr, 0},
        {"shift+tab shift+tab enter", screen_settings, &Settings::fullscreen, 1, nullptr, 0},
        {"shift+tab enter", screen_title, nullptr, 0, nullptr, 0},
        {"escape", screen_title, nullptr, 0, nullptr, 0},
    };
    for (const KeyCase& c : cases) {
        g_settings = kDefaultSettings;
        open(screen_settings);
        keys(c.keys);
        check(c);
    }
    // What the keys chose was written as any choice is.
    g_settings = kDefaultSettings;
    open(screen_settings);
    keys("tab tab left");
    g_settings = kDefaultSettings;
    load_settings(g_app.pref_dir);
    EXPECT_EQ(g_settings.volume, 6);
}

// The in-game menu is a column of its own: the play screen's buttons behind it are not stops.
TEST_F(KeyScreens, InGameMenu) {
    const KeyCase cases[] = {
        {"down enter", screen_play, nullptr, 0, menu_open, 0},
        {"up enter", screen_play, nullptr, 0, quit, 1},
        {"down down down down enter", screen_saves, nullptr, 0, menu_open, 0},
        {"down down down down down down down enter", screen_rules, nullptr, 0, nullptr, 0},
        {"escape", screen_play, nullptr, 0, menu_open, 0},
        {"tab escape", screen_play, nullptr, 0, menu_open, 0},
    };
    for (const KeyCase& c : cases) {
        open(screen_play);
        game("c3-c4 d4-b4");
        g_app.play.menu_open = 1;
        idle();
        keys(c.keys);
        check(c);
    }
}

// In the middle of the fox's jumps Space is End turn, unless Tab put the ring on a button.
TEST_F(KeyScreens, SpaceIsTheGamesUntilTabRingsAButton) {
    open(screen_play);
    game("c3-c4 d4-d5 c4-d4 d5-d3");
    ASSERT_NE(g_app.position.jumping_piece, -1);
    const int32_t before = g_app.position.move_count;
    keys("space");
    EXPECT_EQ(g_app.position.jumping_piece, -1);
    EXPECT_EQ(g_app.position.move_count, before + 1); // the stop move

    open(screen_play);
    game("c3-c4 d4-d5 c4-d4 d5-d3");
    keys("tab space"); // the ring on Undo
    EXPECT_EQ(g_app.position.move_count, before - 1);
    EXPECT_EQ(g_app.screen, screen_play);
}

// One ring at a time on the play screen: the arrows put the board's up and the buttons' down,
// Tab the other way round.
TEST_F(KeyScreens, BoardRingAndButtonRingTakeTurns) {
    open(screen_play);
    game("c3-c4");
    keys("tab left");
    EXPECT_EQ(g_app.play.focus_shown, 1);
    EXPECT_EQ(focus_takes_enter(&g_app), 0);
    keys("tab");
    idle();
    EXPECT_EQ(g_app.play.focus_shown, 0);
    EXPECT_EQ(focus_takes_enter(&g_app), 1);
}

// The pointer moving onto a control takes the focus there and hides the ring; the next Tab goes
// on from it. The ring is drawn 9 units outside the button, 3 wide, in the light text colour.
TEST_F(KeyScreens, PointerMovesTheFocusAndHidesTheRing) {
    open(screen_title);
    hover(1460.0f, 411.0f + 252.0f); // Settings (New game at 376, 84 apart)
    keys("tab enter");
    EXPECT_EQ(g_app.screen, screen_rules);

    open(screen_title);
    keys("tab");
    idle();
    const Rgba ring = canvas.at(1220 - 8, 411);
    EXPECT_TRUE(ring.r == 246 && ring.g == 240 && ring.b == 222)
        << int(ring.r) << "," << int(ring.g) << "," << int(ring.b);
    const Rgba beside = canvas.at(1220 - 8, 411 + 84);
    EXPECT_FALSE(beside.r == 246 && beside.g == 240 && beside.b == 222);
    hover(100.0f, 100.0f);
    idle();
    const Rgba gone = canvas.at(1220 - 8, 411);
    EXPECT_FALSE(gone.r == 246 && gone.g == 240 && gone.b == 222);
    keys("enter"); // the ring is hidden: Enter does nothing
    EXPECT_EQ(g_app.screen, screen_title);
}

// Start game over a game in progress asks; the question's two buttons are the only stops.
TEST_F(KeyScreens, LeaveQuestionByKeys) {
    for (const char* answer : {"tab enter", "shift+tab enter", "escape"}) {
        SCOPED_TRACE(answer);
        open(screen_setup);
        game("c3-c4 d4-b4");
        g_app.screen = screen_setup;
        idle();
        keys("shift+tab enter");
        ASSERT_EQ(leave_question_state().screen, screen_setup);
        keys(answer);
        EXPECT_EQ(g_app.screen, screen_play);
        // "Leave it" is the second: a new game, no move made.
        EXPECT_EQ(g_app.position.move_count, std::string(answer) == "shift+tab enter" ? 0 : 2);
        leave_question_state().screen = -1;
    }
}

// The variant squares, the lesson rows, then the buttons along the bottom ("Back" is off on the
// first lesson).
TEST_F(KeyScreens, TutorialPanel) {
    struct Case {
        const char* keys;
        int32_t screen;
        int32_t variant;
        int32_t lesson;
    } cases[] = {
        {"tab tab enter", screen_tutorial, 1, 0},
        {"tab tab tab tab tab enter", screen_tutorial, 0, 1},
        {"shift+tab shift+tab enter", screen_tutorial, 0, 1}, // Next
        {"shift+tab enter", screen_title, -1, -1},            // Main menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        open(screen_title);
        start_tutorial(&g_app, 0, 0);
        idle();
        keys(c.keys);
        EXPECT_EQ(g_app.screen, c.screen);
        if (c.variant >= 0) {
            EXPECT_EQ(tutorial_state().variant, c.variant);
            EXPECT_EQ(tutorial_state().lesson, c.lesson);
        }
    }
}

// Tab reaches the rows out of sight, and the list scrolls to show the focused row whole.
TEST_F(KeyScreens, SavedGamesScrollToTheFocus) {
    for (int i = 0; i < 10; i++) {
        auto saved = random_game(0, 4, 3);
        PlayerSlot players[2];
        make_players(players, "Ann", "Bob");
        char name[64];
        std::snprintf(name, sizeof name, "save-202405%02d-120000.json", 20 - i);
        ASSERT_EQ(write_save_file((folder + "/" + name).c_str(), *saved, players,
                                  "2024-05-01 12:00:00", nullptr, 0),
                  1);
    }
    open(screen_saves);
    SavesScreen& saves = saves_screen_state();
    saves.list_stale = 1;
    saves.scroll = 0.0f;
    idle();
    ASSERT_EQ(saves.entry_count, 10);
    keys("shift+tab shift+tab"); // Back, then the last row's Delete
    idle();
    EXPECT_FLOAT_EQ(saves.scroll, 240.0f);
    keys("tab tab"); // Back, then round to the first row's Load
    idle();
    EXPECT_FLOAT_EQ(saves.scroll, 0.0f);
    // Delete by keys asks, with the ring on "No"; Enter there keeps the file.
    keys("tab enter");
    EXPECT_STRNE(saves.pending_delete, "");
    keys("enter");
    EXPECT_STREQ(saves.pending_delete, "");
    EXPECT_EQ(saves.entry_count, 10);
    keys("escape");
    EXPECT_EQ(g_app.screen, screen_title);
}

} // namespace
