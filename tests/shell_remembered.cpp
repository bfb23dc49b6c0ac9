// What the settings keep between runs besides the settings: where the window opens, and the
// setup that comes back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/window_state.h"
#include "play/setup.h"
#include "store/settings.h"
#include "tests/screen_harness.h"
#include "tests/shell_support.h"

namespace {

// Window cases are built by hand as Settings records and go straight to window_place, while the
// setup cases travel through settings.txt. There load_settings fills g_settings from the file, and
// restore_setup lays those values over what setup_defaults put into g_app.setup. The last test
// first goes the other way, from the setup screen into g_settings and the file, then reads the
// file back. g_settings and g_app outlive a single case, so each case sets them up again before it
// relies on them.
Settings window_at(int w, int h, int placed, int x, int y) {
    Settings s = kDefaultSettings;
    s.window_w = w;
    s.window_h = h;
    s.window_placed = placed;
    s.window_x = x;
    s.window_y = y;
    return s;
}

// One 1920x1080 display, or that one with a 1280x1024 one to its left.
TEST(WindowPlace, ClampedToItsDisplayOrDroppedWhenOffEveryOne) {
    const SDL_Rect one[] = {{0, 0, 1920, 1080}};
    // The second display covers x from -1280 up to 0, so a window with a negative x can lie wholly
    // on it. The window at -1200 is tried with both lists: it keeps its place here and loses it
    // with the single display.
    const SDL_Rect two[] = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
    struct Case {
        const char* what;
        Settings kept;
        const SDL_Rect* displays;
        int count;
        // Size is cut first, then the place is moved until the window fits. On 1920x1080 a
        // 1600x900 window can start at most at 1920 - 1600 = 320 and 1080 - 900 = 180, so 1000,500
        // becomes 320,180. The window at x 1900 shows only 20 pixels and loses its place instead.
        // With a count of 0 there is nothing to fit to, and size and place stay as kept.
        WindowPlace expected;
    } cases[] = {
        {"as it was", window_at(1600, 900, 1, 100, 50), one, 1, {1600, 900, 1, 100, 50, 0}},
        {"never placed", window_at(1600, 900, 0, 0, 0), one, 1, {1600, 900, 0, 0, 0, 0}},
        {"larger than the display",
         window_at(4000, 3000, 0, 0, 0),
         one,
         1,
         {1920, 1080, 0, 0, 0, 0}},
        {"half off the right edge comes back whole",
         window_at(1600, 900, 1, 1000, 500),
         one,
         1,
         {1600, 900, 1, 320, 180, 0}},
        {"off every display",
         window_at(1600, 900, 1, 5000, 100),
         one,
         1,
         {1600, 900, 0, 5000, 100, 0}},
        {"a sliver on the display is off it",
         window_at(1600, 900, 1, 1900, 100),
         one,
         1,
         {1600, 900, 0, 1900, 100, 0}},
        {"on the second display",
         window_at(1000, 700, 1, -1200, 100),
         two,
         2,
         {1000, 700, 1, -1200, 100, 0}},
        {"cut to the second display it is on",
         window_at(1600, 1050, 1, -1300, 0),
         two,
         2,
         {1280, 1024, 1, -1280, 0, 0}},
        {"that display gone",
         window_at(1000, 700, 1, -1200, 100),
         one,
         1,
         {1000, 700, 0, -1200, 100, 0}},
        {"no displays known",
         window_at(4000, 3000, 1, 9000, 0),
         one,
         0,
         {4000, 3000, 1, 9000, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlace got = window_place(c.kept, c.displays, c.count);
        EXPECT_EQ(got.w, c.expected.w);
        EXPECT_EQ(got.h, c.expected.h);
        EXPECT_EQ(got.placed, c.expected.placed);
        // Without a place the coordinates mean nothing, so the x and y in those rows are not
        // compared.
        if (got.placed) {
            EXPECT_EQ(got.x, c.expected.x);
            EXPECT_EQ(got.y, c.expected.y);
        }
    }
    // The loop compares size and place only; the maximized flag is checked here, on a window that
    // needs no clamping.
    Settings maximized = window_at(1600, 900, 1, 10, 10);
    maximized.window_maximized = 1;
    EXPECT_EQ(window_place(maximized, one, 1).maximized, 1);
}

class RememberedSetup : public ScreenTest {};

// The kept setup over the defaults; names never typed follow who plays, as on the setup screen.
TEST_F(RememberedSetup, ComesBackWithDefaultNamesThatFollowThePairing) {
    struct Case {
        const char* file;
        const char* hunter;
        const char* flock;
        // Slot 0 is the hunter and slot 1 the flock. A lone computer is "Computer" and two are
        // numbered, while a lone person is "Player 1" in either slot.
        int32_t variant, hunter_computer, flock_computer, hunter_level, flock_look;
    } cases[] = {
        {"", "Player 1", "Computer", 0, 0, 1, 1, 0},
        {"flock_computer 0\n", "Player 1", "Player 2", 0, 0, 0, 1, 0},
        {"hunter_computer 1\nflock_computer 0\n", "Computer", "Player 1", 0, 1, 0, 1, 0},
        {"hunter_computer 1\n", "Computer 1", "Computer 2", 0, 1, 1, 1, 0},
        {"setup_variant 2\nhunter_level 3\nflock_look 2\nhunter_name \"Reynard\"\n", "Reynard",
         "Computer", 2, 0, 1, 3, 2},
        {"flock_computer 0\nflock_name \"Ma Goose\"\n", "Player 1", "Ma Goose", 0, 0, 0, 1, 0},
        // Damaged values keep the defaults.
        {"setup_variant 7\nhunter_level 9\nflock_look -1\nflock_computer 2\n", "Player 1",
         "Computer", 0, 0, 1, 1, 0},
        {"hunter_name \"abcdefghijklmnopqrstuvwxyz\"\n", "Player 1", "Computer", 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_file(folder + "/settings.txt", c.file);
        // Keys that a file leaves out must not show the case before: the "Reynard" file names no
        // hunter_computer and expects 0, right after a case that set it to 1.
        g_settings = kDefaultSettings;
        load_settings(g_app.pref_dir);
        setup_defaults(&g_app.setup);
        // Comes after setup_defaults, which would otherwise overwrite the restored values.
        restore_setup(&g_app);
        const GameSetup& setup = g_app.setup;
        EXPECT_STREQ(setup.slots[0].name, c.hunter);
        EXPECT_STREQ(setup.slots[1].name, c.flock);
        EXPECT_EQ(setup.variant, c.variant);
        EXPECT_EQ(setup.slots[0].computer, c.hunter_computer);
        EXPECT_EQ(setup.slots[1].computer, c.flock_computer);
        EXPECT_EQ(setup.slots[0].level, c.hunter_level);
        EXPECT_EQ(setup.slots[1].look, c.flock_look);
    }
}

// Leaving the setup screen keeps it, typed names as typed and default names as never typed; a
// run that may not write to its folder keeps it for the run only.
TEST_F(RememberedSetup, KeptWhenTheSetupIsLeftAndWrittenUnlessReadOnly) {
    const std::string path = folder + "/settings.txt";
    for (int read_only : {0, 1}) {
        SCOPED_TRACE(read_only);
        reset_app();
        // The writable pass leaves its file behind, which would make the read-only pass find one.
        // On a pass with no file the failed removal does no harm.
        std::remove(path.c_str());
        g_app.pref_read_only = read_only;
        g_app.screen = screen_setup;
        copy_player_name(&g_app.setup.slots[0], "Reynard");
        g_app.setup.slots[1].computer = 1;
        g_app.setup.slots[1].level = 3;
        g_app.setup.slots[1].look = 2;
        g_app.setup.variant = 1;
        key(SDLK_ESCAPE); // "Back"
        EXPECT_EQ(g_app.screen, screen_title);
        // Checked in both passes, since g_settings takes the setup whether or not the file may be
        // written.
        EXPECT_STREQ(g_settings.hunter_name, "Reynard");
        EXPECT_STREQ(g_settings.flock_name, "");
        EXPECT_EQ(g_settings.setup_variant, 1);
        EXPECT_EQ(g_settings.flock_level, 3);
        EXPECT_EQ(g_settings.flock_look, 2);
        if (read_only) {
            EXPECT_EQ(read_file(path), "<missing>");
            continue;
        }
        const std::string file = read_file(path);
        // The newline in the searched text ends the value, so 1 cannot match the start of 10; the
        // order of the lines in the file does not matter.
        EXPECT_NE(file.find("setup_variant 1\n"), std::string::npos) << file;
        EXPECT_NE(file.find("flock_level 3\n"), std::string::npos) << file;
        EXPECT_NE(file.find("hunter_name \"Reynard\"\n"), std::string::npos) << file;
        EXPECT_NE(file.find("flock_name \"\"\n"), std::string::npos) << file;
        // The next run's setup.
        g_settings = kDefaultSettings;
        load_settings(g_app.pref_dir);
        setup_defaults(&g_app.setup);
        restore_setup(&g_app);
        EXPECT_STREQ(g_app.setup.slots[0].name, "Reynard");
        // Worked out again from the pairing, as the flock is the only computer.
        EXPECT_STREQ(g_app.setup.slots[1].name, "Computer");
        EXPECT_EQ(g_app.setup.variant, 1);
    }
}

} // namespace
