#include <SDL3/SDL.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "app/start.h"
#include "rules/turns.h"
#include "store/settings.h"
#include "tests/canvas.h"
#include "tests/log_capture.h"
#include "tests/long_game.h"
#include "tests/scratch.h"
#include "tests/shell_support.h"

namespace {

std::vector<int32_t> keys_seen;

void probe_title(App* app) {
    keys_seen.push_back(app->input.key);
}

// The program's own steps without a display: offscreen, software, no sound device.
int start(std::vector<std::string> words, Options* options, int* status) {
    set_headless_hints();
    words.insert(words.begin(), "quillmarsh");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return app_start(static_cast<int>(words.size()), argv.data(), options, status);
}

// The program's own shutdown, then the platform back for the tests that follow.
void stop(Options* options) {
    app_stop(&g_app, options);
    restart_headless_platform();
}

// A run that must end before its frames: the exit status the program ends with.
TEST(ShellStart, RunsThatEndAtTheStartGiveTheirStatus) {
    ScratchFolder scratch;
    std::FILE* file = std::fopen(scratch.file("plain").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const struct Case {
        std::vector<std::string> words;
        int status;
        const char* logged; // the start of the line it logs, if any
    } cases[] = {
        {{"--version"}, 0, nullptr},
        {{"--saves"}, 2, "--saves needs"},
        {{"--saves", scratch.file("plain") + "/sub"}, 1, "cannot use the saves folder"},
        // Refused whole: cut, the list would end inside a word and play another game.
        {{"--saves", scratch.path, "--moves", "c3-c4" + std::string(kMoveListMost - 4, ' ')},
         2,
         "move list too long: more than 24575 bytes"},
    };
    for (const Case& c : cases) {
        LogCapture quiet;
        Options options;
        int status = -1;
        EXPECT_EQ(start(c.words, &options, &status), 0) << c.words[0];
        EXPECT_EQ(status, c.status) << c.words[0];
        EXPECT_EQ(g_app.window, nullptr);
        int found = 0;
        for (const std::string& line : quiet.lines)
            found += c.logged && line.rfind(c.logged, 0) == 0;
        EXPECT_EQ(found, c.logged ? 1 : 0) << c.words[0];
    }
}

// "--moves" takes the longest game's copied moves whole, up to the one limit of a move list.
TEST(ShellStart, ALongGamePlaysWholeFromTheCommandLine) {
    ScratchFolder scratch;
    const auto game = long_game();
    ASSERT_GE(game->move_count, 700);
    std::string words(kMoveWordsSize, 0);
    words.resize(game_move_words(*game, words.data(), words.size()));
    words.resize(kMoveListMost, ' ');
    {
        LogCapture quiet;
        Options options;
        int status = -1;
        ASSERT_EQ(start({"--saves", scratch.path, "--variant", "winter", "--moves", words},
                        &options, &status),
                  1);
        EXPECT_EQ(quiet.count_starting("not a legal move"), 0);
        EXPECT_EQ(g_app.position.move_count, game->move_count);
        EXPECT_EQ(g_app.position.end_reason, game->end_reason);
        stop(&options);
    }
    static const App fresh{};
    g_app = fresh;
    g_settings = kDefaultSettings;
}

// A per-user folder whose name is too long runs without saving, and says so: no autosave of the
// game it starts, no settings at the end, nothing in the working folder instead.
TEST(ShellStart, TooLongPerUserFolderRunsWithoutSaving) {
    ScratchFolder scratch;
    const ScopedEnv home("HOME", scratch.file("home"));
    const std::string data = long_folder_name(scratch.path, 890);
    const ScopedEnv xdg("XDG_DATA_HOME", data);
    const std::string working = scratch.file("working");
    std::filesystem::create_directories(working);
    const std::filesystem::path kept_working = std::filesystem::current_path();
    std::filesystem::current_path(working);
    {
        LogCapture quiet;
        Options options;
        int status = -1;
        ASSERT_EQ(start({"--players", "hh"}, &options, &status), 1);
        EXPECT_EQ(g_app.screen, screen_play);
        EXPECT_EQ(g_app.no_pref_folder, 1);
        EXPECT_EQ(g_app.pref_read_only, 1);
        EXPECT_NE(g_app.toast_start, 0u);
        EXPECT_EQ(std::string(g_app.toast_text),
                  "Nothing is saved: the per-user folder name is too long: " + data.substr(0, 31) +
                      "...");
        EXPECT_EQ(quiet.count_starting("the per-user folder name is too long: "), 1);
        g_settings.volume = 3; // a change that the end of a run would write
        stop(&options);
    }
    std::filesystem::current_path(kept_working);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.path)) {
        if (!entry.is_directory()) files.push_back(entry.path().string());
    }
    EXPECT_TRUE(files.empty()) << files[0];
    // As the next run of the program finds them.
    g_settings = kDefaultSettings;
    static const App fresh{};
    g_app = fresh;
}

// The frame step the program's loop and the shell bench share: the events of its pass reach
// the screen of that pass, which is drawn once; the stop ends the platform.
TEST(ShellStart, StartOneFrameStop) {
    ScratchFolder scratch;
    ScreenRow kept[kScreenCount];
    std::copy(std::begin(screen_table), std::end(screen_table), kept);
    for (ScreenRow& row : screen_table) row.function = probe_title;
    keys_seen.clear();
    Options options;
    int status = -1;
    ASSERT_EQ(start({"--saves", scratch.path}, &options, &status), 1);
    EXPECT_EQ(status, 0);
    ASSERT_NE(g_app.window, nullptr);
    EXPECT_EQ(g_app.screen, screen_title);

    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.key = SDLK_A;
    event.key.down = true;
    ASSERT_TRUE(SDL_PushEvent(&event));
    app_frame(&g_app, 0);
    app_frame(&g_app, 0);
    EXPECT_EQ(keys_seen, (std::vector<int32_t>{static_cast<int32_t>(SDLK_A), 0}));

    app_stop(&g_app, &options);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    restart_headless_platform();
    std::copy(std::begin(kept), std::end(kept), screen_table);
}

} // namespace
