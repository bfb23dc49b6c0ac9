#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "app/shot.h"
#include "draw/png.h"
#include "tests/screen_harness.h"
#include "tests/shell_support.h"

namespace {

std::vector<std::string> frames;

void probe_screen(App* app) {
    frames.push_back(describe_frame(app));
}

// Every screen a probe; the screenshot run's options write their picture into the scratch folder.
class ShellShot : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (ScreenRow& row : screen_table) row.function = probe_screen;
        frames.clear();
    }
    // The defaults with "--shot" a file of that name in the scratch folder (shot_path).
    Options shot_options(const char* name) {
        shot_path = scratch.file(name);
        Options options;
        option_defaults(&options);
        options.shot = shot_path.c_str();
        return options;
    }
    std::string shot_path;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// d5 is column 3, row 2: (0.50·1040 + 440, 0.38·1040 + 20); d4 the centre of the screen.
TEST_F(ShellShot, ClickListTokens) {
    struct Case {
        const char* clicks;
        int32_t screen;
        const char* frames;
    } cases[] = {
        {"d5", screen_title, "P h1 960.0,415.2 t100\nR h0 960.0,415.2 t2100\n"},
        {"d5>d4", screen_play, "P h1 960.0,415.2 t100\nR h0 960.0,540.0 t2100\n"},
        {"d5 d4", screen_play,
         "P h1 960.0,415.2 t100\nR h0 960.0,415.2 t2100\n"
         "P h1 960.0,540.0 t4100\nR h0 960.0,540.0 t6100\n"},
        // A comma does not separate: the rest of the token is ignored.
        {"d5,d4", screen_play, "P h1 960.0,415.2 t100\nR h0 960.0,415.2 t2100\n"},
        {"  d5>d4junk   ", screen_play, "P h1 960.0,415.2 t100\nR h0 960.0,540.0 t2100\n"},
        // A corner is no point, but it is skipped, so the ">" still releases at d4.
        {"a1>d4", screen_play, "R h0 960.0,540.0 t100\n"},
        // A drag to no point presses without a release.
        {"d5>a1", screen_play, "P h1 960.0,415.2 t100\n"},
        {"d5>", screen_play, "P h1 960.0,415.2 t100\n"},
        {"zz d4 h8 a", screen_play, "P h1 960.0,540.0 t100\nR h0 960.0,540.0 t2100\n"},
        // A token that does not start with a square name does nothing, ">" or not.
        {">d4 h5>d4 d>d4", screen_play, ""},
        {"", screen_play, ""},
        {"   ", screen_play, ""},
        // The tutorial judges in one more frame after each press and release.
        {"d4", screen_tutorial,
         "P h1 960.0,540.0 t100\n h1 960.0,540.0 t2100\n"
         "R h0 960.0,540.0 t2100\n h0 960.0,540.0 t4100\n"},
    };
    for (const Case& c : cases) {
        frames.clear();
        g_app.input = FrameInput{};
        g_app.screen = c.screen;
        g_app.now = 100;
        run_click_list(c.clicks);
        EXPECT_EQ(joined(frames), c.frames) << '"' << c.clicks << '"';
        EXPECT_EQ(g_app.input.pressed, 0);
        EXPECT_EQ(g_app.input.released, 0);
    }
}

void probe_keys(App* app) {
    frames.push_back(describe_frame(app) + " k" + std::to_string(app->input.key));
}

// "--keys" presses its keys one a frame after the clicks, 2000 ms apart; "--after" makes the
// last click or key that long, and the picture comes that long after it.
TEST_F(ShellShot, KeysAndTheLastStepsPace) {
    struct Case {
        const char* clicks;
        const char* keys;
        int32_t after;
        const char* frames;
    } cases[] = {
        {"c3 d5", nullptr, 75,
         "P h1 835.2,664.8 t1 k0\nR h0 835.2,664.8 t2001 k0\nP h1 960.0,415.2 t4001 k0\n"
         "R h0 960.0,415.2 t4076 k0\n h0 -1.0,-1.0 t4151 k0\n h0 -1.0,-1.0 t4151 k0\n"},
        // Unknown names press nothing; the clicks keep their pace when keys follow.
        {"d5", "up nope enter", 30,
         "P h1 960.0,415.2 t1 k0\nR h0 960.0,415.2 t2001 k0\n"
         " h0 -1.0,-1.0 t4001 k1073741906\n h0 -1.0,-1.0 t6001 k13\n"
         " h0 -1.0,-1.0 t6031 k0\n h0 -1.0,-1.0 t6031 k0\n"},
        {nullptr, "left", -1,
         " h0 -1.0,-1.0 t1 k1073741904\n h0 -1.0,-1.0 t2001 k0\n h0 -1.0,-1.0 t2001 k0\n"},
    };
    for (ScreenRow& row : screen_table) row.function = probe_keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clicks ? c.clicks : "") + " / " + (c.keys ? c.keys : ""));
        frames.clear();
        Options options = shot_options("keys.png");
        options.anim = 0;
        options.clicks = c.clicks;
        options.keys = c.keys;
        options.after = c.after;
        g_app.input = FrameInput{};
        g_app.screen = screen_play;
        EXPECT_EQ(screenshot_run(&g_app, &options), 0);
        EXPECT_EQ(joined(frames), c.frames);
    }
}

TEST_F(ShellShot, ScriptedClickMovesTheCursorOnlyOverNames) {
    const char* list = "g4x";
    const char* cursor = list;
    scripted_click(&cursor, 1);
    EXPECT_EQ(cursor, list + 2);
    // g4: column 6, row 3.
    EXPECT_FLOAT_EQ(g_app.input.mouse_x, (6 * 0.12f + 0.14f) * 1040.0f + 440.0f);
    EXPECT_FLOAT_EQ(g_app.input.mouse_y, 540.0f);
    EXPECT_EQ(g_app.input.held, 1);
    const char* bad = "h4";
    cursor = bad;
    scripted_click(&cursor, 0);
    EXPECT_EQ(cursor, bad);
    EXPECT_EQ(g_app.input.held, 1);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(ShellShot, RunWritesTheFrameWithClockAndPointerSet) {
    Options options = shot_options("shot.png");
    options.anim = 0;
    options.clicks = "d5>d4";
    options.mouse_x = 960.0f;
    options.mouse_y = 540.0f;
    g_app.screen = screen_play;
    g_app.now = 1;
    show_toast(&g_app, "cleared by the clicks");

    EXPECT_EQ(screenshot_run(&g_app, &options), 0);

    // The clock starts at "--anim" + 1 and each scripted press or release adds 2000.
    EXPECT_EQ(joined(frames), "P h1 960.0,415.2 t1\nR h0 960.0,540.0 t2001\n"
                              " h0 960.0,540.0 t4001\n h0 960.0,540.0 t4001\n");
    EXPECT_EQ(g_app.toast_start, 0u);
    EXPECT_EQ(g_app.input.mouse_x, 960.0f);
    EXPECT_EQ(g_app.input.mouse_y, 540.0f);

    char error[256];
    SDL_Surface* picture = png_load(shot_path.c_str(), error, sizeof error);
    ASSERT_NE(picture, nullptr) << error;
    EXPECT_EQ(picture->w, 1920);
    EXPECT_EQ(picture->h, 1080);
    SDL_DestroySurface(picture);
}

// The picture's clock is five seconds after the start-up's, never the platform's clock.
TEST_F(ShellShot, WithoutAnimTheClockRunsFiveSecondsAhead) {
    const Options options = shot_options("ahead.png");
    g_app.now = kShotClockStart;
    EXPECT_EQ(screenshot_run(&g_app, &options), 0);
    EXPECT_EQ(g_app.now, kShotClockStart + 5000);
    // No "--mouse": the pointer is off the screen.
    EXPECT_EQ(g_app.input.mouse_x, -1.0f);
    EXPECT_EQ(joined(frames), " h0 -1.0,-1.0 t6000\n h0 -1.0,-1.0 t6000\n");
}

TEST_F(ShellShot, LiveFramesRunForTheWait) {
    Options options = shot_options("live.png");
    options.wait = 60;
    g_app.now = kShotClockStart;
    const uint64_t before = SDL_GetTicks();
    EXPECT_EQ(screenshot_run(&g_app, &options), 0);
    const uint64_t took = SDL_GetTicks() - before;
    EXPECT_GE(took, 60u);
    // Live frames pause 10 ms each; then the two picture frames.
    EXPECT_GE(frames.size(), 3u);
    EXPECT_LE(frames.size(), 9u);
    // The clock went on from start-up's at the real pace, no five seconds ahead after a wait.
    EXPECT_GE(g_app.now, kShotClockStart + 60);
    EXPECT_LE(g_app.now, kShotClockStart + took);
}

// Ctrl+C or a closed window during the wait, or between scripted clicks of a long list, ends
// the run at once, with no picture and status 1.
TEST_F(ShellShot, QuitRequestEndsTheRun) {
    struct Case {
        int32_t wait;
        const char* clicks;
    } cases[] = {{3000, nullptr}, {0, "d5 d4 d3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks ? "between clicks" : "during the wait");
        frames.clear();
        Options options = shot_options("stopped.png");
        options.wait = c.wait;
        options.clicks = c.clicks;
        SDL_Event quit{};
        quit.type = SDL_EVENT_QUIT;
        ASSERT_TRUE(SDL_PushEvent(&quit));
        const uint64_t before = SDL_GetTicks();
        EXPECT_EQ(screenshot_run(&g_app, &options), 1);
        EXPECT_LT(SDL_GetTicks() - before, 1000u);
        EXPECT_TRUE(frames.empty());
        EXPECT_FALSE(std::filesystem::exists(shot_path));
    }
    // Other events between the clicks are taken and dropped; the list goes on.
    SDL_Event other{};
    other.type = SDL_EVENT_WINDOW_EXPOSED;
    ASSERT_TRUE(SDL_PushEvent(&other));
    EXPECT_EQ(run_click_list("d5 d4"), 1);
    EXPECT_EQ(frames.size(), 4u);
    SDL_Event left;
    EXPECT_FALSE(SDL_PollEvent(&left));
}

TEST_F(ShellShot, UnwritablePathIsLoggedAndFails) {
    const Options options = shot_options("absent/shot.png");
    log.lines.clear();
    EXPECT_EQ(screenshot_run(&g_app, &options), 1);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string prefix = "cannot write " + shot_path + ": ";
    EXPECT_EQ(log.lines[0].substr(0, prefix.size()), prefix);
    EXPECT_GT(log.lines[0].size(), prefix.size());
}

} // namespace
