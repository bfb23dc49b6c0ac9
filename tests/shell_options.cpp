#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "app/start.h"
#include "tests/log_capture.h"
#include "tests/shell_support.h"

namespace {

std::vector<std::string> log_lines;

// The returned values point into the words, which stay alive until the next call. *status is
// parse_options' answer; what it logged is in log_lines.
Options parse(std::vector<std::string> words, int* status = nullptr) {
    static std::vector<std::string> kept;
    kept = std::move(words);
    std::vector<char*> argv;
    static char program[] = "quillmarsh";
    argv.push_back(program);
    for (std::string& w : kept) argv.push_back(w.data());
    Options options;
    const LogCapture log;
    const int parsed = parse_options(static_cast<int>(argv.size()), argv.data(), &options);
    log_lines = log.lines;
    if (status) *status = parsed;
    return options;
}

std::string text(const char* value) {
    return value ? value : "<none>";
}

TEST(ShellOptions, DefaultsWithNoArguments) {
    const Options o = parse({});
    EXPECT_EQ(o.shot, nullptr);
    EXPECT_EQ(o.screen, nullptr);
    EXPECT_EQ(o.saves, nullptr);
    EXPECT_EQ(o.clicks, nullptr);
    EXPECT_EQ(o.keys, nullptr);
    EXPECT_EQ(o.demo, 0);
    EXPECT_EQ(o.lesson, 0);
    EXPECT_EQ(o.wait, 0);
    EXPECT_EQ(o.anim, -1);
    EXPECT_EQ(o.after, -1);
    EXPECT_EQ(o.mouse_x, -1.0f);
    EXPECT_EQ(o.mouse_y, -1.0f);
}

TEST(ShellOptions, ArgumentsAreTakenStrictlyInPairs) {
    struct Case {
        std::vector<std::string> args;
        std::string shot;
        int status;
    } cases[] = {
        {{"--shot", "a.png"}, "a.png", 1},
        // A known name as the last word, without its value, is refused (next test).
        {{"--shot"}, "<none>", 0},
        {{"--wait", "5", "--shot"}, "<none>", 0},
        // An unknown last word is ignored.
        {{"--shot", "a.png", "--bogus"}, "a.png", 1},
        // An unknown name skips its whole pair, so "--shot" here is a value, "x.png" a name.
        {{"--bogus", "--shot", "x.png", "y.png"}, "<none>", 1},
        {{"--bogus", "1", "--shot", "x.png"}, "x.png", 1},
        // The later of two equal names wins.
        {{"--shot", "first.png", "--shot", "second.png"}, "second.png", 1},
        // A value that looks like a name is still a value.
        {{"--screen", "--shot", "--moves", "c3-c4"}, "<none>", 1},
    };
    for (const Case& c : cases) {
        int status = -1;
        EXPECT_EQ(text(parse(c.args, &status).shot), c.shot) << c.args.size() << " arguments";
        EXPECT_EQ(status, c.status) << c.args.size() << " arguments";
    }
}

// Each option that is the last word, with no value, says what it needs, and nothing else.
TEST(ShellOptions, LastOptionWithoutItsValueSaysWhatItNeeds) {
    struct Case {
        const char* name;
        const char* line;
    } cases[] = {
        {"--shot", "--shot needs a file name"},
        {"--screen", "--screen needs a screen name"},
        {"--saves", "--saves needs a folder"},
        {"--moves", "--moves needs a move list"},
        {"--clicks", "--clicks needs a click list"},
        {"--keys", "--keys needs a key list"},
        {"--variant", "--variant needs a variant id"},
        {"--players", "--players needs two letters"},
        {"--demo", "--demo needs a number"},
        {"--lesson", "--lesson needs a number"},
        {"--wait", "--wait needs a number of milliseconds"},
        {"--anim", "--anim needs a number of milliseconds"},
        {"--after", "--after needs a number of milliseconds"},
        {"--mouse", "--mouse needs a point X,Y"},
    };
    for (const Case& c : cases) {
        int status = -1;
        parse({"--variant", "winter", c.name}, &status);
        EXPECT_EQ(status, 0) << c.name;
        ASSERT_EQ(log_lines.size(), 1u) << c.name;
        EXPECT_EQ(log_lines[0], c.line);
        // With its value it is taken quietly.
        parse({c.name, "1"}, &status);
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_TRUE(log_lines.empty()) << c.name;
    }
}

TEST(ShellOptions, EveryOptionIsStored) {
    const Options o = parse(
        {"--screen", "menu",      "--saves",  "/tmp/s",    "--moves", "c3-c4 d5-d4", "--clicks",
         "d5>d4",    "--variant", "winter",   "--players", "cc",      "--demo",      "1",
         "--lesson", "3",         "--wait",   "250",       "--anim",  "100",         "--mouse",
         "960,540",  "--keys",    "up enter", "--after",   "60"});
    EXPECT_EQ(text(o.screen), "menu");
    EXPECT_EQ(text(o.saves), "/tmp/s");
    EXPECT_EQ(text(o.moves), "c3-c4 d5-d4");
    EXPECT_EQ(text(o.clicks), "d5>d4");
    EXPECT_EQ(text(o.variant), "winter");
    EXPECT_EQ(text(o.players), "cc");
    EXPECT_EQ(o.demo, 1);
    EXPECT_EQ(o.lesson, 3);
    EXPECT_EQ(o.wait, 250);
    EXPECT_EQ(o.anim, 100);
    EXPECT_EQ(text(o.keys), "up enter");
    EXPECT_EQ(o.after, 60);
    EXPECT_EQ(o.mouse_x, 960.0f);
    EXPECT_EQ(o.mouse_y, 540.0f);
}

TEST(ShellOptions, NumbersReadAsAtoiButSaturate) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"abc", 0},
        {"12x", 12},
        {"-7", -7},
        {"", 0},
        {" 42", 42},
        // Past the ends of the int range a number stops there instead of overflowing.
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999", INT32_MAX},
        {"-99999999999999999999999x", INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse({"--wait", c.value}).wait, c.expected) << c.value;
        EXPECT_EQ(parse({"--anim", c.value}).anim, c.expected) << c.value;
        EXPECT_EQ(parse({"--demo", c.value}).demo, c.expected) << c.value;
        EXPECT_EQ(parse({"--lesson", c.value}).lesson, c.expected) << c.value;
    }
    // A given "--anim" that is not a number is 0, not the default -1.
    EXPECT_EQ(parse({"--anim", "none"}).anim, 0);
}

TEST(ShellOptions, MousePairAndMalformedValues) {
    Options o = parse({"--mouse", "12.5,-3"});
    EXPECT_EQ(o.mouse_x, 12.5f);
    EXPECT_EQ(o.mouse_y, -3.0f);
    o = parse({"--mouse", "junk"});
    EXPECT_EQ(o.mouse_x, -1.0f);
    EXPECT_EQ(o.mouse_y, -1.0f);
    o = parse({"--mouse", "960,540", "--mouse", "10,20"});
    EXPECT_EQ(o.mouse_x, 10.0f);
    EXPECT_EQ(o.mouse_y, 20.0f);
}

TEST(ShellOptions, ScreenNames) {
    struct Case {
        const char* name;
        int32_t screen;
    } cases[] = {
        {"title", screen_title}, {"setup", screen_setup},
        {"play", screen_play},   {"menu", screen_play},
        {"saves", screen_saves}, {"settings", screen_settings},
        {"rules", screen_rules}, {"tutorial", -1},
        {"Title", -1},           {"", -1},
        {"play ", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(screen_by_name(c.name), c.screen) << c.name;
}

// The frame calls a screen's row by its value: a row out of place would draw another screen.
TEST(ShellOptions, ScreenRowsStandAtTheirValues) {
    for (int32_t i = 0; i < kScreenCount; i++) {
        EXPECT_EQ(screen_table[i].screen, i);
        EXPECT_NE(screen_table[i].function, nullptr) << i;
    }
}

TEST(ShellOptions, SavesFolderGetsASeparator) {
    App* app = &g_app;
    EXPECT_EQ(find_pref_dir(app, "/tmp/qm-saves"), 1);
    EXPECT_STREQ(app->pref_dir, "/tmp/qm-saves/");
    EXPECT_EQ(find_pref_dir(app, "/tmp/qm-saves/"), 1);
    EXPECT_STREQ(app->pref_dir, "/tmp/qm-saves//");
    // An empty value is the working folder, not the root of the file system.
    EXPECT_EQ(find_pref_dir(app, ""), 1);
    EXPECT_STREQ(app->pref_dir, "");
    // The longest folder that fits with its separator.
    const std::string longest(sizeof app->pref_dir - 2, 'x');
    EXPECT_EQ(find_pref_dir(app, longest.c_str()), 1);
    EXPECT_EQ(std::string(app->pref_dir), longest + "/");
}

// A folder too long for pref_dir is refused with one line: cut, it would name another folder.
TEST(ShellOptions, SavesFolderTooLongIsRefused) {
    App* app = &g_app;
    const LogCapture log;
    const std::string one_more(sizeof app->pref_dir - 1, 'y');
    const std::string far_too_long = "/data/" + std::string(2000, 'z');
    const int fits_one_more = find_pref_dir(app, one_more.c_str());
    const int fits_far_too_long = find_pref_dir(app, far_too_long.c_str());
    EXPECT_EQ(fits_one_more, 0);
    EXPECT_EQ(fits_far_too_long, 0);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "saves folder name too long: " + std::string(60, 'y') + "...");
    EXPECT_EQ(log.lines[1], "saves folder name too long: /data/" + std::string(54, 'z') + "...");
}

// The per-user folder, named by the platform under XDG_DATA_HOME, is used while its name fits
// pref_dir. One byte more is refused, never cut: a cut name is a folder beside it, with files
// such as "Quillmasettings.txt" in it. The run then has no folder and writes nothing.
TEST(ShellOptions, PerUserFolderTooLongIsRefused) {
    App* app = &g_app;
    const ScratchFolder scratch;
    const ScopedEnv home("HOME", scratch.path);
    const std::string platform_tail = "/Quillmarsh/Quillmarsh/";
    const size_t most = sizeof app->pref_dir - 1;
    for (size_t length : {most, most + 1, most + 40}) {
        SCOPED_TRACE(length);
        const std::string data = long_folder_name(scratch.path, length - platform_tail.size());
        const ScopedEnv xdg("XDG_DATA_HOME", data);
        const LogCapture log;
        app->pref_read_only = 0;
        char refused[32] = "x";
        const int fits = find_pref_dir(app, nullptr, refused, sizeof refused);
        char path[1000];
        pref_file_path(app, "settings.txt", path, sizeof path);
        if (length <= most) {
            EXPECT_EQ(fits, 1);
            EXPECT_EQ(std::string(app->pref_dir), data + platform_tail);
            EXPECT_EQ(std::string(path), data + platform_tail + "settings.txt");
            EXPECT_EQ(app->no_pref_folder, 0);
            EXPECT_EQ(app->pref_read_only, 0);
            EXPECT_STREQ(refused, "");
            EXPECT_TRUE(log.lines.empty());
            continue;
        }
        EXPECT_EQ(fits, 0);
        EXPECT_STREQ(app->pref_dir, "");
        EXPECT_STREQ(path, ""); // nothing is read from the working folder instead
        EXPECT_EQ(app->no_pref_folder, 1);
        EXPECT_EQ(app->pref_read_only, 1);
        EXPECT_EQ(std::string(refused), data.substr(0, sizeof refused - 1));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0],
                  "the per-user folder name is too long: " + data.substr(0, 60) + "...");
    }
    app->no_pref_folder = 0;
    app->pref_read_only = 0;
    app->pref_dir[0] = 0;
}

// A missing "--saves" folder is made with the folders above it, private to the player; one that
// cannot be a folder is refused with one line.
TEST(ShellOptions, SavesFolderIsMadeOrRefused) {
    const ScratchFolder scratch;
    write_file(scratch.file("plain"), "a file");
    struct Case {
        std::string folder;
        int usable;
        std::string reason; // after "cannot use the saves folder FOLDER: "
    } cases[] = {
        {scratch.file("new/deeper/saves"), 1, ""},
        {scratch.file("new/deeper/saves"), 1, ""}, // there now
        {scratch.file("slash/"), 1, ""},
        {scratch.path, 1, ""},
        {"", 1, ""}, // the working folder
        {scratch.file("plain"), 0, "Not a directory"},
        {scratch.file("plain/saves"), 0, "Not a directory"},
        {"/proc/no-such-folder", 0, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const LogCapture log;
        const int usable = make_saves_folder(c.folder.c_str());
        EXPECT_EQ(usable, c.usable) << c.folder;
        if (c.usable) {
            EXPECT_TRUE(log.lines.empty()) << c.folder;
            continue;
        }
        ASSERT_EQ(log.lines.size(), 1u) << c.folder;
        EXPECT_EQ(log.lines[0], "cannot use the saves folder " + c.folder + ": " + c.reason);
    }
    for (const char* made : {"new", "new/deeper", "new/deeper/saves", "slash"}) {
        struct stat info {};
        ASSERT_EQ(stat(scratch.file(made).c_str(), &info), 0) << made;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_EQ(read_file(scratch.file("plain")), "a file");
}

TEST(ShellOptions, PrefFilePathJoinsAndTruncates) {
    App* app = &g_app;
    std::snprintf(app->pref_dir, sizeof app->pref_dir, "/data/q/");
    char out[32];
    pref_file_path(app, "settings.txt", out, sizeof out);
    EXPECT_STREQ(out, "/data/q/settings.txt");
    char small[10];
    pref_file_path(app, "settings.txt", small, sizeof small);
    EXPECT_STREQ(small, "/data/q/s");
    app->pref_dir[0] = 0;
    pref_file_path(app, "autosave.json", out, sizeof out);
    EXPECT_STREQ(out, "autosave.json");
}

} // namespace

// "--help" and "--version" end the program only where a name stands, never as a value.
TEST(ShellOptions, HelpAndVersionOnlyInANamesPlace) {
    struct Case {
        std::vector<std::string> args;
        int handled;
        const char* starts;
    } cases[] = {
        {{"--version"}, 1, "Quillmarsh 0.1.0\n"},
        {{"--help"}, 1, "Usage: quillmarsh"},
        {{"--bogus", "1", "--version"}, 1, "Quillmarsh 0.1.0\n"},
        {{"--saves", "--help"}, 0, ""},
        {{"--shot", "a.png", "--help-me", "x"}, 0, ""},
        {{}, 0, ""},
    };
    for (Case& c : cases) {
        std::vector<char*> argv;
        static char program[] = "quillmarsh";
        argv.push_back(program);
        for (std::string& w : c.args) argv.push_back(w.data());
        testing::internal::CaptureStdout();
        const int handled = print_info_option(static_cast<int>(argv.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(handled, c.handled) << c.args.size() << " arguments";
        EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
        if (!c.handled) {
            EXPECT_EQ(out, "");
        }
    }
}
