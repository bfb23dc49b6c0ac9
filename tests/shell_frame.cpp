#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/app.h"
#include "draw/layout_probe.h"
#include "draw/shapes.h"
#include "draw/widgets.h"
#include "store/settings.h"
#include "tests/screen_harness.h"
#include "tests/shell_support.h"

namespace {

// A hidden 1600x900 window with the 1920x1080 letterboxed logical space, as the program has,
// and the platform's events handed to the shell one by one.
class ShellEvents : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(SDL_CreateWindowAndRenderer("Quillmarsh", 1600, 900, SDL_WINDOW_HIDDEN, &window,
                                                &renderer));
        SDL_SetRenderLogicalPresentation(renderer, 1920, 1080, SDL_LOGICAL_PRESENTATION_LETTERBOX);
        g_app.window = window;
        g_app.renderer = renderer;
    }
    void TearDown() override {
        ScreenTest::TearDown();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }

    void key_down(SDL_Keycode code, SDL_Keymod mod = SDL_KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.key = code;
        e.key.mod = mod;
        e.key.down = true;
        handle_event(&g_app, &e);
    }
    void button(bool down, Uint8 which, float x, float y) {
        SDL_Event e{};
        e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = which;
        e.button.down = down;
        e.button.x = x;
        e.button.y = y;
        handle_event(&g_app, &e);
    }
    // Pointer motion to (x, y) in window units.
    void motion(float x, float y) {
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
        handle_event(&g_app, &e);
    }
    void text(const char* typed) {
        SDL_Event e{};
        e.type = SDL_EVENT_TEXT_INPUT;
        e.text.windowID = SDL_GetWindowID(window);
        e.text.text = typed;
        handle_event(&g_app, &e);
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(ShellEvents, EnterReachesTheScreenAltEnterFlipsFullScreen) {
    FrameInput& in = g_app.input;
    key_down(SDLK_RETURN);
    EXPECT_EQ(in.key, 13);
    EXPECT_EQ(read_file(folder + "/settings.txt"), "<missing>");

    reset_frame_input(&in);
    key_down(SDLK_RETURN, SDL_KMOD_LALT);
    EXPECT_EQ(in.key, 0);
    EXPECT_EQ(g_settings.fullscreen, 1);
    EXPECT_NE(read_file(folder + "/settings.txt").find("fullscreen 1\n"), std::string::npos);
    // A hidden window never goes full screen.
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);

    key_down(SDLK_RETURN, SDL_KMOD_RALT);
    EXPECT_EQ(g_settings.fullscreen, 0);
    key_down(SDLK_F11);
    EXPECT_EQ(in.key, 0);
    EXPECT_EQ(g_settings.fullscreen, 1);
    EXPECT_NE(read_file(folder + "/settings.txt").find("fullscreen 1\n"), std::string::npos);

    key_down(SDLK_A);
    key_down(SDLK_ESCAPE); // the last key of the frame wins
    EXPECT_EQ(in.key, 27);
}

TEST_F(ShellEvents, BackspaceOnlyCounts) {
    FrameInput& in = g_app.input;
    text("ab");
    key_down(SDLK_BACKSPACE);
    key_down(SDLK_BACKSPACE);
    EXPECT_EQ(in.backspaces, 2);
    EXPECT_EQ(in.key, 0);
    EXPECT_STREQ(in.text, "ab");
}

TEST_F(ShellEvents, TextKeepsTheFirst63Bytes) {
    FrameInput& in = g_app.input;
    const std::string thirty(30, 'a');
    text(thirty.c_str());
    text("0123456789012345678901234567890123456789");
    EXPECT_EQ(std::string(in.text), thirty + "012345678901234567890123456789012");
    text("more");
    EXPECT_EQ(std::strlen(in.text), 63u);
    reset_frame_input(&in);
    EXPECT_STREQ(in.text, "");
    text("\xc3\xa9t\xc3\xa9");
    EXPECT_STREQ(in.text, "\xc3\xa9t\xc3\xa9");
}

TEST_F(ShellEvents, PressAndReleaseInOneFrame) {
    FrameInput& in = g_app.input;
    button(true, SDL_BUTTON_LEFT, 100, 100);
    EXPECT_EQ(in.held, 1);
    button(false, SDL_BUTTON_LEFT, 120, 100);
    EXPECT_EQ(in.pressed, 1);
    EXPECT_EQ(in.released, 1);
    EXPECT_EQ(in.held, 0);
    EXPECT_EQ(in.right_click, 0);

    reset_frame_input(&in);
    button(true, SDL_BUTTON_LEFT, 10, 10);
    reset_frame_input(&in);
    // Held carries over to the next frame; the right button only clicks on its release.
    EXPECT_EQ(in.held, 1);
    EXPECT_EQ(in.pressed, 0);
    button(true, SDL_BUTTON_RIGHT, 10, 10);
    EXPECT_EQ(in.right_click, 0);
    button(false, SDL_BUTTON_RIGHT, 10, 10);
    EXPECT_EQ(in.right_click, 1);
    EXPECT_EQ(in.held, 1);
    EXPECT_EQ(in.released, 0);
    button(false, SDL_BUTTON_MIDDLE, 40, 40);
    EXPECT_EQ(in.released, 0);
    EXPECT_EQ(in.held, 1);
}

// Where the left button went down is kept over the frames until it goes down again; the pointer,
// its release and the other buttons leave it.
TEST_F(ShellEvents, ThePressPositionLastsUntilTheNextLeftPress) {
    FrameInput& in = g_app.input;
    const auto press_at = [&](float x, float y) {
        EXPECT_NEAR(in.press_x, x, 0.01f);
        EXPECT_NEAR(in.press_y, y, 0.01f);
    };
    button(true, SDL_BUTTON_LEFT, 500, 300); // (600, 360) in the logical space
    press_at(600.0f, 360.0f);
    reset_frame_input(&in);
    motion(800, 450);
    button(true, SDL_BUTTON_RIGHT, 100, 100);
    button(false, SDL_BUTTON_RIGHT, 100, 100);
    reset_frame_input(&in);
    button(false, SDL_BUTTON_LEFT, 700, 400);
    EXPECT_EQ(in.released, 1);
    press_at(600.0f, 360.0f);
    reset_frame_input(&in);
    button(true, SDL_BUTTON_LEFT, 100, 50);
    press_at(120.0f, 60.0f);
}

TEST_F(ShellEvents, PointerInLogicalCoordinatesAndWheel) {
    FrameInput& in = g_app.input;
    motion(800, 450);
    EXPECT_NEAR(in.mouse_x, 960.0f, 0.01f);
    EXPECT_NEAR(in.mouse_y, 540.0f, 0.01f);
    // A middle button moves the pointer too.
    button(true, SDL_BUTTON_MIDDLE, 400, 225);
    EXPECT_NEAR(in.mouse_x, 480.0f, 0.01f);
    EXPECT_NEAR(in.mouse_y, 270.0f, 0.01f);
    EXPECT_EQ(in.pressed, 0);

    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_WHEEL;
    e.wheel.windowID = SDL_GetWindowID(window);
    e.wheel.y = 1.5f;
    handle_event(&g_app, &e);
    e.wheel.y = -0.5f;
    handle_event(&g_app, &e);
    EXPECT_FLOAT_EQ(in.wheel, 1.0f);

    reset_frame_input(&in);
    EXPECT_EQ(in.wheel, 0.0f);
    EXPECT_NEAR(in.mouse_x, 480.0f, 0.01f);
}

// Once the pointer has left the window no button may stay lit under where it was last seen;
// the next motion inside brings it back.
TEST_F(ShellEvents, PointerLeavingTheWindowIsOffTheCanvas) {
    FrameInput& in = g_app.input;
    motion(1590, 450);
    EXPECT_TRUE(pointer_in_rect(&g_app, 1900.0f, 500.0f, 20.0f, 80.0f));

    SDL_Event leave{};
    leave.type = SDL_EVENT_WINDOW_MOUSE_LEAVE;
    leave.window.windowID = SDL_GetWindowID(window);
    handle_event(&g_app, &leave);
    EXPECT_EQ(in.mouse_x, -1.0f);
    EXPECT_EQ(in.mouse_y, -1.0f);
    EXPECT_FALSE(pointer_in_rect(&g_app, 1900.0f, 500.0f, 20.0f, 80.0f));
    reset_frame_input(&in);
    EXPECT_EQ(in.mouse_x, -1.0f);

    motion(800, 450);
    EXPECT_NEAR(in.mouse_x, 960.0f, 0.01f);
    EXPECT_NEAR(in.mouse_y, 540.0f, 0.01f);
}

TEST_F(ShellEvents, QuitRequestAndOtherEvents) {
    SDL_Event e{};
    e.type = SDL_EVENT_WINDOW_RESIZED;
    handle_event(&g_app, &e);
    EXPECT_EQ(g_app.quit, 0);
    e.type = SDL_EVENT_QUIT;
    handle_event(&g_app, &e);
    EXPECT_EQ(g_app.quit, 1);
}

// Events that come through the platform's queue land the same way.
TEST_F(ShellEvents, PushedEventsThroughTheQueue) {
    SDL_Event drop;
    while (SDL_PollEvent(&drop)) {
    }
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = SDLK_RETURN;
    ASSERT_TRUE(SDL_PushEvent(&e));
    e = SDL_Event{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = SDLK_BACKSPACE;
    ASSERT_TRUE(SDL_PushEvent(&e));
    SDL_Event got;
    while (SDL_PollEvent(&got)) handle_event(&g_app, &got);
    EXPECT_EQ(g_app.input.key, 13);
    EXPECT_EQ(g_app.input.backspaces, 1);
}

TEST(ShellToast, StrengthOverTime) {
    struct Case {
        uint64_t elapsed;
        int shown;
        float strength;
    } cases[] = {
        {0, 1, 1.0f},       {1000, 1, 1.0f}, {2200, 1, 1.0f}, {2300, 1, 0.75f},  {2400, 1, 0.5f},
        {2599, 1, 0.0025f}, {2600, 1, 0.0f}, {2601, 0, 0.0f}, {100000, 0, 0.0f},
    };
    for (const Case& c : cases) {
        float k = -1.0f;
        EXPECT_EQ(toast_strength(5000 + c.elapsed, 5000, &k), c.shown) << c.elapsed;
        if (c.shown) {
            EXPECT_NEAR(k, c.strength, 1e-6f) << c.elapsed;
        }
    }
    float k = 0.0f;
    EXPECT_EQ(toast_strength(5000, 0, &k), 0);
    // A start after now reads as long past, not as a Toast yet to come.
    EXPECT_EQ(toast_strength(4999, 5000, &k), 0);
}

TEST(ShellToast, ShowToastFormatsCutsAndStamps) {
    g_app = App{};
    g_app.now = 0;
    show_toast(&g_app, "%s moves first", "Computer");
    EXPECT_STREQ(g_app.toast_text, "Computer moves first");
    EXPECT_EQ(g_app.toast_start, 1u);
    g_app.now = 777;
    const std::string long_text(300, 'z');
    show_toast(&g_app, "%s", long_text.c_str());
    EXPECT_EQ(std::string(g_app.toast_text), std::string(127, 'z'));
    EXPECT_EQ(g_app.toast_start, 777u);
    g_app = App{};
}

// What a probe screen saw in each frame it was called for.
std::vector<std::string> seen_frames;

void probe_screen(App* app) {
    seen_frames.push_back(describe_frame(app));
    fill_rect(app->renderer, 0, 0, 1920, 1080, rgba(255, 255, 255));
}

class ShellFrame : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        seen_frames.clear();
    }
};

TEST_F(ShellFrame, ToastPixelsFadeAndVanish) {
    g_app.screen = -1;                // no screen: the Toast alone
    show_toast(&g_app, "Game saved"); // at clock 0, so it counts from 1
    // Debug text: 10 bytes at scale 2.4 are 192 wide; the box is 252 wide from x 834.
    const int box_x = 844, box_y = 505;
    struct Case {
        uint64_t now;
        int box_red; // 26 at alpha 240·k over black
        bool text_drawn;
    } cases[] = {
        {0, 0, false},    {1, 24, true},    {2201, 24, true},
        {2401, 12, true}, {2601, 0, false}, {2602, 0, false},
    };
    for (const Case& c : cases) {
        g_app.now = c.now;
        run_frame();
        SDL_RenderPresent(canvas.renderer);
        const Rgba box = canvas.at(box_x, box_y);
        EXPECT_NEAR(box.r, c.box_red, 1) << "now " << c.now;
        EXPECT_EQ(canvas.at(box_x, 460).r, 0) << "above the box, now " << c.now;
        int lit = 0;
        for (int y = 495; y < 515; y++) {
            for (int x = 864; x < 1056; x++) lit += canvas.at(x, y).r > 100;
        }
        EXPECT_EQ(lit > 0, c.text_drawn) << "now " << c.now << " lit " << lit;
    }
}

// The longest Toast stays on the screen, its box around it, in the debug font too.
TEST_F(ShellFrame, TheLongestToastStaysOnTheScreen) {
    g_app.screen = -1;
    show_toast(&g_app, "%s", std::string(300, 'w').c_str());
    g_app.now = 10;
    layout_probe_start();
    run_frame();
    layout_probe_stop();
    ASSERT_EQ(layout_probe_count(), 1);
    const ProbeBox& text = *layout_probe_box(0);
    EXPECT_GE(text.x, 40.0f);
    EXPECT_LE(text.x + text.w, 1880.0f);
    EXPECT_EQ(canvas.at(10, 505).r, 0) << "the box is clear of the screen's edge";
    EXPECT_GT(canvas.at(40, 505).r, 0) << "the box holds the text";
}

TEST_F(ShellFrame, ScreenIsDrawnFirstThenTheToast) {
    screen_table[screen_settings].function = probe_screen;
    g_app.screen = screen_settings;
    g_app.now = 10;
    run_frame();
    ASSERT_EQ(seen_frames.size(), 1u);
    EXPECT_EQ(canvas.at(10, 10).r, 255);
    show_toast(&g_app, "Hello");
    run_frame();
    // The box at alpha 240 over white: 26·240/255 + 255·15/255.
    EXPECT_NEAR(canvas.at(960 - 48 - 30 + 8, 505).r, 39, 2);
    // An empty entry draws nothing; nor does a value out of the table.
    const ScreenFunction kept = screen_table[screen_play].function;
    screen_table[screen_play].function = nullptr;
    g_app.screen = screen_play;
    g_app.toast_start = 0;
    run_frame();
    screen_table[screen_play].function = kept;
    EXPECT_EQ(canvas.at(10, 10).r, 0);
    g_app.screen = 42;
    run_frame();
    g_app.screen = -1;
    run_frame();
    EXPECT_EQ(seen_frames.size(), 2u);
}

} // namespace
