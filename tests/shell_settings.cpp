#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "store/settings.h"
#include "tests/log_capture.h"
#include "tests/shell_support.h"

namespace {

class ShellSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = scratch.path;
        pref_dir = folder + "/";
        path = folder + "/settings.txt";
        g_settings = kDefaultSettings;
    }
    void TearDown() override { g_settings = kDefaultSettings; }

    Settings load_text(const std::string& text) {
        g_settings = kDefaultSettings;
        write_file(path, text);
        load_settings(pref_dir.c_str());
        return g_settings;
    }

    ScratchFolder scratch;
    std::string folder;
    std::string pref_dir;
    std::string path;
};

Settings with(int32_t Settings::*field, int32_t value) {
    Settings s = kDefaultSettings;
    s.*field = value;
    return s;
}

Settings named(char (Settings::*field)[kSettingTextBytes], const char* name) {
    Settings s = kDefaultSettings;
    std::snprintf(s.*field, kSettingTextBytes, "%s", name);
    return s;
}

bool same(const Settings& a, const Settings& b) {
    for (const SettingRow& row : settings_table) {
        if (a.*row.field != b.*row.field) return false;
    }
    for (const SettingText& row : setting_texts) {
        if (std::strcmp(a.*row.field, b.*row.field) != 0) return false;
    }
    return true;
}

std::string show(const Settings& s) {
    std::string text;
    for (const SettingRow& row : settings_table) {
        text += std::string(row.key) + " " + std::to_string(s.*row.field) + " ";
    }
    for (const SettingText& row : setting_texts) {
        text += std::string(row.key) + " [" + s.*row.field + "] ";
    }
    return text;
}

// Every field of the record has one row, so the file and the screen miss none of them.
TEST(SettingRows, OneRowEachWithItsDefaultInRange) {
    EXPECT_EQ(sizeof(Settings),
              kSettingCount * sizeof(int32_t) + kSettingTextCount * kSettingTextBytes);
    for (int i = 0; i < kSettingCount; i++) {
        const SettingRow& row = settings_table[i];
        SCOPED_TRACE(row.key);
        for (int j = 0; j < i; j++) {
            EXPECT_NE(row.field, settings_table[j].field);
            EXPECT_STRNE(row.key, settings_table[j].key);
        }
        // The reader takes a word of up to 63 bytes.
        EXPECT_LE(std::strlen(row.key), 63u);
        EXPECT_EQ(std::strcspn(row.key, " \t\n"), std::strlen(row.key));
        EXPECT_GE(row.default_value, row.lowest);
        EXPECT_LE(row.default_value, row.highest);
        EXPECT_EQ(kDefaultSettings.*row.field, row.default_value);
    }
}

// The shown rows fill the screen's places from the top, and each option stands for a value that
// the file keeps; a row that needs another setting comes after that setting's row.
TEST(SettingRows, ScreenRowsOfferOnlyValuesTheFileKeeps) {
    int shown = 0;
    for (const SettingRow& row : settings_table) shown += row.label != nullptr;
    for (int32_t place = 0; place < shown; place++) {
        const SettingRow* found = nullptr;
        for (const SettingRow& row : settings_table) {
            if (!row.label || row.place != place) continue;
            EXPECT_EQ(found, nullptr) << "two rows in place " << place;
            found = &row;
        }
        ASSERT_NE(found, nullptr) << "no row in place " << place;
        SCOPED_TRACE(found->key);
        EXPECT_GE(found->options.count, 2);
        EXPECT_GT(found->width, 0.0f);
        EXPECT_GE(found->first_value, 0);
        EXPECT_LE(found->first_value + found->options.count - 1, found->highest);
        if (found->needs) {
            int needed_place = -1;
            for (const SettingRow& row : settings_table) {
                if (row.field == found->needs && row.label) needed_place = row.place;
            }
            EXPECT_GE(needed_place, 0);
            EXPECT_LT(needed_place, place);
        }
    }
}

TEST_F(ShellSettings, FileCases) {
    Settings one_line = kDefaultSettings;
    one_line.coords = 0;
    one_line.volume = 4;
    one_line.sound = 0;
    Settings stops = kDefaultSettings;
    stops.volume = 3;
    Settings stops_and_after = stops;
    stops_and_after.hints = 0;
    struct Case {
        const char* text;
        Settings expected;
    } cases[] = {
        {"volume 3\n", with(&Settings::volume, 3)},
        {"volume 11\n", kDefaultSettings},
        {"volume -1\n", kDefaultSettings},
        // Below the quietest the settings screen offers: the quietest.
        {"volume 0\n", with(&Settings::volume, 1)},
        {"volume 10", with(&Settings::volume, 10)},
        {"ai_delay 7\n", kDefaultSettings},
        {"ai_delay 0\n", with(&Settings::ai_delay, 0)},
        {"ai_delay 6\n", with(&Settings::ai_delay, 6)},
        {"fullscreen 2\n", kDefaultSettings},
        {"fullscreen 1\n", with(&Settings::fullscreen, 1)},
        // A comment first is passed over, and the lines after it are read.
        {"# Quillmarsh settings\nvolume 3\n", with(&Settings::volume, 3)},
        {"coords 0 volume 4 sound 0", one_line},
        {"sound 0\n\n\t volume 4\r\ncoords 0\n", one_line},
        {"Sound 0\nVOLUME 3\n", kDefaultSettings},
        {"volume 3\nvolume 5\n", with(&Settings::volume, 5)},
        {"volume 5\nvolume 11\n", with(&Settings::volume, 5)},
        {"unknown 5\nhints 0\n", with(&Settings::hints, 0)},
        // An unreadable line is passed over; what comes before and after it stays.
        {"volume 3\nundo x\nhints 0\n", stops_and_after},
        {"volume 3\nundo\n", stops},
        // A word longer than 63 bytes is no key.
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx 1\nvolume 3\n",
         with(&Settings::volume, 3)},
        // Numbers wider than 32 bits are out of range, not wrapped; the reading goes on.
        {"volume 4294967299\n", kDefaultSettings},
        {"volume -4294967295\n", kDefaultSettings},
        {"volume 4294967299\nhints 0\n", with(&Settings::hints, 0)},
        {"volume 99999999999999999999999999 hints 0", with(&Settings::hints, 0)},
        {"volume +3\n", with(&Settings::volume, 3)},
        {"volume -0\n", with(&Settings::volume, 1)},
        {"volume - 3\nhints 0\n", with(&Settings::hints, 0)},
        {"", kDefaultSettings},
    };
    for (const Case& c : cases) {
        const Settings got = load_text(c.text);
        EXPECT_TRUE(same(got, c.expected)) << '"' << c.text << "\" gave " << show(got);
    }
}

// The window and the setup: their ranges, and names in quotes with their escapes. A damaged
// value is passed over as any out-of-range number is; so is a line whose text never ends.
TEST_F(ShellSettings, RememberedWindowAndSetupCases) {
    Settings both = named(&Settings::hunter_name, "Reynard");
    std::snprintf(both.flock_name, sizeof both.flock_name, "Ma \"Goose\" \\o/");
    Settings after_name = named(&Settings::flock_name, "Ann");
    after_name.volume = 3;
    struct Case {
        const char* text;
        Settings expected;
    } cases[] = {
        {"window_w 960\n", with(&Settings::window_w, 960)},
        {"window_w 959\n", kDefaultSettings},
        {"window_h 539\nwindow_h 540\n", with(&Settings::window_h, 540)},
        {"window_w 16385\n", kDefaultSettings},
        {"window_x -1200\n", with(&Settings::window_x, -1200)},
        {"window_x -32769\n", kDefaultSettings},
        {"window_y 32767\n", with(&Settings::window_y, 32767)},
        {"window_maximized 2\n", kDefaultSettings},
        {"setup_variant 2\n", with(&Settings::setup_variant, 2)},
        {"setup_variant 3\n", kDefaultSettings},
        {"hunter_look 4\nflock_level -1\n", kDefaultSettings},
        {"flock_computer 0\n", with(&Settings::flock_computer, 0)},
        {"hunter_name \"Reynard\"\n", named(&Settings::hunter_name, "Reynard")},
        {"hunter_name \"Reynard\" flock_name \"Ma \\\"Goose\\\" \\\\o/\"", both},
        {"flock_name \"\xc3\xa9l\xc3\xa9onore\"\n",
         named(&Settings::flock_name, "\xc3\xa9l\xc3\xa9onore")},
        {"flock_name \"Ann\"\nvolume 3\n", after_name},
        // 24 bytes are a name, 25 are not; a control byte or an unknown escape is no name.
        {"hunter_name \"abcdefghijklmnopqrstuvwx\"\n",
         named(&Settings::hunter_name, "abcdefghijklmnopqrstuvwx")},
        {"hunter_name \"abcdefghijklmnopqrstuvwxy\"\nvolume 3\n", with(&Settings::volume, 3)},
        {"hunter_name \"a\\x01b\"\nvolume 3\n", with(&Settings::volume, 3)},
        {"hunter_name \"a\\x00b\"\nvolume 3\n", with(&Settings::volume, 3)},
        {"hunter_name \"a\\qb\"\nvolume 3\n", with(&Settings::volume, 3)},
        // Unended, or broken by a line end: that line is passed over.
        {"hunter_name \"Reynard\nvolume 3\n", with(&Settings::volume, 3)},
        {"hunter_name \"Reynard", kDefaultSettings},
        {"hunter_name Reynard\nvolume 3\n", with(&Settings::volume, 3)},
        // Bytes that are no whole UTF-8 character would draw as boxes: they are dropped.
        {"flock_name \"A\xffnn\"\n", named(&Settings::flock_name, "Ann")},
        {"flock_name \"A\\xffnn\\xc3\"\n", named(&Settings::flock_name, "Ann")},
        {"hunter_name \"\xc0\xaf\xc3\xa9\xed\xa0\x80\"\n",
         named(&Settings::hunter_name, "\xc3\xa9")},
        {"hunter_name 5\nvolume 3\n", with(&Settings::volume, 3)},
        // A text setting this version does not know is passed over.
        {"nickname \"Foxy\"\nvolume 3\n", with(&Settings::volume, 3)},
    };
    for (const Case& c : cases) {
        const Settings got = load_text(c.text);
        EXPECT_TRUE(same(got, c.expected)) << '"' << c.text << "\" gave " << show(got);
    }
    // Whatever a name holds comes back, and the reader before these keys still reads every
    // number of the file: it stops at the first name, after the last number.
    for (const char* name :
         {"Reynard", "Ma \"Goose\"", "back\\slash", "", "\xe5\xad\x90\xe7\x8b\x90"}) {
        SCOPED_TRACE(name);
        g_settings = named(&Settings::flock_name, name);
        g_settings.volume = 4;
        g_settings.window_x = -300;
        const Settings written = g_settings;
        save_settings(pref_dir.c_str());
        g_settings = kDefaultSettings;
        load_settings(pref_dir.c_str());
        EXPECT_TRUE(same(g_settings, written)) << show(g_settings);

        FILE* file = std::fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr);
        char word[64];
        int value = 0;
        int pairs = 0;
        while (std::fscanf(file, "%63s %d", word, &value) == 2) pairs++;
        std::fclose(file);
        EXPECT_EQ(pairs, kSettingCount);
    }
}

// Each value that a row keeps is written and read back as it was, the other rows with it; of
// the window's wide ranges the ends, zero and a few between. A row shown with options keeps only
// what they offer.
TEST_F(ShellSettings, EveryValueOfEveryRowRoundTrips) {
    for (const SettingRow& row : settings_table) {
        const int32_t lowest =
            row.options.count ? std::max(row.lowest, row.first_value) : row.lowest;
        const int32_t span = row.highest - lowest;
        const int32_t step = span > 100 ? span / 7 : 1;
        for (int32_t value = lowest; value <= row.highest; value += step) {
            for (int32_t v : {value, value == lowest ? row.highest : 0}) {
                if (v < lowest || v > row.highest) continue;
                SCOPED_TRACE(testing::Message() << row.key << " " << v);
                const Settings written = with(row.field, v);
                g_settings = written;
                save_settings(pref_dir.c_str());
                g_settings = with(row.field, v == lowest ? lowest + 1 : lowest);
                load_settings(pref_dir.c_str());
                EXPECT_TRUE(same(g_settings, written)) << show(g_settings);
            }
        }
    }
}

// One damaged line costs only itself: every other row, the remembered names and setup among
// them, is read, and the line is named in the log. A line is read whole or not at all. A
// byte-order mark before the first key is no damage.
TEST_F(ShellSettings, ADamagedLineCostsOnlyItself) {
    Settings kept = kDefaultSettings;
    kept.sound = 0;
    kept.volume = 4;
    kept.hints = 0;
    kept.window_w = 1200;
    kept.setup_variant = 2;
    kept.flock_level = 3;
    std::snprintf(kept.hunter_name, sizeof kept.hunter_name, "Reynard");
    std::snprintf(kept.flock_name, sizeof kept.flock_name, "Ma Goose");
    g_settings = kept;
    save_settings(pref_dir.c_str());
    const std::string good = read_file(path);
    // Two lines, then a damaged third line, then the rest from "undo 1".
    const std::string first_two = good.substr(0, good.find("undo 1\n"));
    const std::string rest = good.substr(first_two.size());
    ASSERT_EQ(first_two, "sound 0\nvolume 4\n");
    const std::string ignored = "settings: ignored line ";
    struct Case {
        const char* what;
        std::string text;
        std::string logged; // "" for no line
    } cases[] = {
        {"a value that is no number", "volume loud\n" + good, ignored + "1: volume loud"},
        {"a key without a value", first_two + "undo\n" + rest, ignored + "3: undo"},
        {"a number run into letters", good + "hints 1x\n", ignored + "23: hints 1x"},
        {"a line read whole or not at all", good + "volume 9 undo\r\n",
         ignored + "23: volume 9 undo"},
        {"a comment", "# Quillmarsh settings\n" + good, ignored + "1: # Quillmarsh settings"},
        {"a name that never ends", first_two + "hunter_name \"Rey\n" + rest,
         ignored + "3: hunter_name \"Rey"},
        {"a NUL byte", std::string("volume\0 9\n", 10) + good, ignored + "1: volume? 9"},
        {"a line longer than any of ours", std::string(5000, 'x') + "\n" + good,
         ignored + "1: " + std::string(63, 'x')},
        {"a byte-order mark", "\xEF\xBB\xBF" + good, ""},
        {"a byte-order mark and a comment", "\xEF\xBB\xBF# made by hand\n" + good,
         ignored + "1: # made by hand"},
        {"no line end at the end", good + "coords", ignored + "23: coords"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LogCapture log;
        const Settings got = load_text(c.text);
        EXPECT_TRUE(same(got, kept)) << show(got);
        if (c.logged.empty()) {
            EXPECT_TRUE(log.lines.empty());
        } else {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0], c.logged);
        }
    }
}

TEST_F(ShellSettings, MissingFileKeepsCurrentValues) {
    g_settings.volume = 2;
    g_settings.fullscreen = 1;
    load_settings(pref_dir.c_str());
    EXPECT_EQ(g_settings.volume, 2);
    EXPECT_EQ(g_settings.fullscreen, 1);
}

TEST_F(ShellSettings, WritesTheSevenKeysInTableOrder) {
    save_settings(pref_dir.c_str());
    EXPECT_EQ(read_file(path),
              "sound 1\nvolume 7\nundo 1\nhints 1\nai_delay 2\nfullscreen 0\ncoords 1\n" +
                  kRememberedDefaults);
    g_settings = kDefaultSettings;
    g_settings.sound = 0;
    g_settings.volume = 10;
    g_settings.undo = 0;
    g_settings.hints = 0;
    g_settings.ai_delay = 6;
    g_settings.fullscreen = 1;
    g_settings.coords = 0;
    save_settings(pref_dir.c_str());
    EXPECT_EQ(read_file(path),
              "sound 0\nvolume 10\nundo 0\nhints 0\nai_delay 6\nfullscreen 1\ncoords 0\n" +
                  kRememberedDefaults);
    const Settings written = g_settings;
    g_settings = kDefaultSettings;
    load_settings(pref_dir.c_str());
    EXPECT_TRUE(same(g_settings, written)) << show(g_settings);
}

TEST_F(ShellSettings, WriteReplacesTheFileInOneRename) {
    write_file(path, "volume 3\n");
    FILE* old_file = std::fopen(path.c_str(), "r");
    ASSERT_NE(old_file, nullptr);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    save_settings(pref_dir.c_str());

    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A new file took the name; the old one was never truncated under a reader.
    EXPECT_NE(before.st_ino, after.st_ino);
    char old_text[32] = {};
    EXPECT_GT(std::fread(old_text, 1, sizeof old_text - 1, old_file), 0u);
    EXPECT_STREQ(old_text, "volume 3\n");
    std::fclose(old_file);
    EXPECT_EQ(read_file(path + ".tmp"), "<missing>");
}

TEST_F(ShellSettings, FailedWriteLeavesTheOldFile) {
    write_file(path, "volume 3\n");
    // The temporary name is taken by a folder, so the temporary file cannot be made.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0700), 0);
    g_settings.volume = 9;
    save_settings(pref_dir.c_str());
    EXPECT_EQ(read_file(path), "volume 3\n");
    EXPECT_EQ(g_settings.volume, 9);
}

// A link planted under the temporary name is replaced, never written through.
TEST_F(ShellSettings, WriteNeverFollowsAPlantedLink) {
    write_file(folder + "/elsewhere.txt", "keep me");
    std::filesystem::create_symlink(folder + "/elsewhere.txt", path + ".tmp");
    g_settings.volume = 4;
    save_settings(pref_dir.c_str());
    EXPECT_EQ(read_file(folder + "/elsewhere.txt"), "keep me");
    EXPECT_EQ(read_file(path),
              "sound 1\nvolume 4\nundo 1\nhints 1\nai_delay 2\nfullscreen 0\ncoords 1\n" +
                  kRememberedDefaults);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".tmp")));
    // A dangling link there is no way to create a file elsewhere either.
    std::filesystem::create_symlink(folder + "/nowhere.txt", path + ".tmp");
    save_settings(pref_dir.c_str());
    EXPECT_FALSE(std::filesystem::exists(folder + "/nowhere.txt"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".tmp")));
}

// Only a plain file is read: a pipe (which would block start-up), a device or a folder under
// the name counts as no file. A link to a plain file is read.
TEST_F(ShellSettings, OnlyAPlainFileIsRead) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        g_settings.volume = 2;
        load_settings(pref_dir.c_str());
        done = true;
    });
    for (int i = 0; i < 200 && !done; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool returned = done;
    if (!returned) {
        // Let the stuck reader go: a writer that opens and closes the pipe ends its wait.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    reader.join();
    EXPECT_TRUE(returned) << "reading a pipe blocked";
    EXPECT_EQ(g_settings.volume, 2);

    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    g_settings = kDefaultSettings;
    load_settings(pref_dir.c_str());
    EXPECT_TRUE(same(g_settings, kDefaultSettings)) << show(g_settings);

    std::filesystem::remove(path);
    std::filesystem::create_symlink("/dev/zero", path);
    load_settings(pref_dir.c_str());
    EXPECT_TRUE(same(g_settings, kDefaultSettings)) << show(g_settings);

    std::filesystem::remove(path);
    write_file(folder + "/real.txt", "volume 3\n");
    std::filesystem::create_symlink(folder + "/real.txt", path);
    load_settings(pref_dir.c_str());
    EXPECT_EQ(g_settings.volume, 3);
}

TEST_F(ShellSettings, MissingFolderWritesNothing) {
    pref_dir = folder + "/absent/";
    save_settings(pref_dir.c_str());
    EXPECT_EQ(read_file(folder + "/absent/settings.txt"), "<missing>");
    EXPECT_EQ(read_file(folder + "/absent/settings.txt.tmp"), "<missing>");
}

} // namespace
