// The screen tests' harness: the App as a new run starts it, drawing on a 1920x1080 software
// canvas with a scratch preferences folder, default settings and setup, the log captured; and
// frames, clicks and keys as the main loop hands them to the screens.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/app.h"
#include "app/shot.h"
#include "play/setup.h"
#include "play/worker.h"
#include "rules/position.h"
#include "store/settings.h"
#include "tests/canvas.h"
#include "tests/log_capture.h"
#include "tests/scratch.h"

// The point of a name such as "d4".
inline Point point_of(const char* name) {
    const char* cursor = name;
    return parse_point(&cursor);
}

// The App as a new run starts it, drawing with the renderer (or none) and keeping its files in
// the folder, with default settings and setup and nothing hovered or selected.
inline void clear_app(SDL_Renderer* renderer, const std::string& folder) {
    g_app = App{};
    g_app.renderer = renderer;
    std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "%s/", folder.c_str());
    g_settings = kDefaultSettings;
    setup_defaults(&g_app.setup);
    g_app.play.hover = -1;
    g_app.play.selected = -1;
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::copy(std::begin(screen_table), std::end(screen_table), kept_screens);
        reset_app();
    }
    void TearDown() override {
        stop_worker(&g_app);
        g_app = App{};
        g_settings = kDefaultSettings;
        std::copy(std::begin(kept_screens), std::end(kept_screens), screen_table);
        // The log is kept out of the output; a failed test shows what it said.
        if (HasFailure()) {
            for (const std::string& line : log.lines)
                std::fprintf(stderr, "log: %s\n", line.c_str());
        }
    }

    // What a run left is stopped, and the App starts again on the canvas and the scratch folder.
    void reset_app() {
        stop_worker(&g_app);
        clear_app(canvas.renderer, folder);
    }

    // Each helper below is one frame: what lasts one frame is cleared first, as the main loop
    // does, then the helper's own input is set; the pointer and the held button carry over.
    // Afterwards the input is as the screen left it, so a test can see what the screen took.
    // The frame is the shell's (the current screen, then the Toast), or with a screen named only
    // that screen's on a cleared canvas.
    void frame(ScreenFunction screen = nullptr) {
        reset_frame_input(&g_app.input);
        run(screen);
    }
    void frame_at(uint64_t now) {
        g_app.now = now;
        frame();
    }
    void hover(float x, float y, ScreenFunction screen = nullptr) {
        reset_frame_input(&g_app.input);
        point_at(x, y);
        run(screen);
    }
    // The pointer parked off the screen.
    void idle(ScreenFunction screen = nullptr) { hover(-1.0f, -1.0f, screen); }
    // A release at (x, y), as a click on a button ends: its press went down at (x, y) in an
    // earlier frame.
    void click(float x, float y, ScreenFunction screen = nullptr) {
        g_app.input.press_x = x;
        g_app.input.press_y = y;
        button(x, y, 0, 1, screen);
    }
    // A release at (x, y) of the press made before, wherever that was.
    void release(float x, float y, ScreenFunction screen = nullptr) { button(x, y, 0, 1, screen); }
    void press(float x, float y) { button(x, y, 1, 0, nullptr); }
    // Pressed and released again within the one frame.
    void tap(float x, float y) { button(x, y, 1, 1, nullptr); }
    void right_click() {
        reset_frame_input(&g_app.input);
        g_app.input.right_click = 1;
        run(nullptr);
    }
    void key(int32_t code, ScreenFunction screen = nullptr) {
        reset_frame_input(&g_app.input);
        g_app.input.key = code;
        run(screen);
    }
    // A key with the modifier keys (SDL_Keymod) held.
    void key(int32_t code, uint32_t mod) {
        reset_frame_input(&g_app.input);
        g_app.input.key = code;
        g_app.input.key_mod = mod;
        run(nullptr);
    }
    void type(const char* text, int backspaces = 0) {
        reset_frame_input(&g_app.input);
        std::snprintf(g_app.input.text, sizeof g_app.input.text, "%s", text);
        g_app.input.backspaces = backspaces;
        run(nullptr);
    }
    void scroll(float wheel, ScreenFunction screen = nullptr) {
        reset_frame_input(&g_app.input);
        g_app.input.wheel = wheel;
        run(screen);
    }
    // Clicks and drags by point name ("d5", "d5>d4") as the screenshot run makes them: each
    // press and release a frame of its own, 2000 ms apart.
    void clicks(const char* list) {
        reset_frame_input(&g_app.input);
        run_click_list(list);
    }

    // Keys by name ("tab shift+tab enter right") as the screenshot run presses them: each one a
    // frame of its own, 2000 ms apart.
    void keys(const char* list) {
        reset_frame_input(&g_app.input);
        run_key_list(list, 2000);
    }

    // Moves such as "c3-c4 d4-b4" played straight on the Position, as the command line does.
    void play_words(const char* moves) {
        MoveWord refused{};
        EXPECT_TRUE(play_move_words(g_app.position, moves, &refused))
            << std::string(refused.start ? refused.start : "", refused.length) << " in " << moves;
    }

    Canvas canvas;
    const ScratchFolder scratch;
    const std::string& folder = scratch.path;
    LogCapture log;
    uint64_t frame_ms = 0; // how far the clock moves on after each frame

  private:
    void point_at(float x, float y) {
        g_app.input.mouse_x = x;
        g_app.input.mouse_y = y;
    }
    // The left button at (x, y), held after a press that is not released in the same frame.
    void button(float x, float y, int pressed, int released, ScreenFunction screen) {
        reset_frame_input(&g_app.input);
        point_at(x, y);
        if (pressed) press_left_button(&g_app.input);
        g_app.input.released = released;
        g_app.input.held = pressed && !released;
        run(screen);
    }
    void run(ScreenFunction screen) {
        if (screen) {
            SDL_SetRenderDrawColor(g_app.renderer, 0, 0, 0, 255);
            SDL_RenderClear(g_app.renderer);
            screen(&g_app);
        } else {
            run_frame();
        }
        g_app.now += frame_ms;
    }

    ScreenRow kept_screens[kScreenCount];
};
