// The application shell: the one App record, the per-frame input, screen identifiers, the frame
// function with its Toast, and the helpers that every screen uses. Main thread only.
// app/ is the top: its start-up may include every program folder (not tests/, bench/ or
// tools/); of app/ the rest of the program includes only this header and app/sound.h
// (scripts/check-layers.sh).
#pragma once

#include <SDL3/SDL.h>
#include <cstddef>
#include <cstdint>

#include "draw/widgets.h"
#include "play/state.h"
#include "rules/position.h"

enum Screen : int32_t {
    screen_title = 0,
    screen_setup = 1,
    screen_play = 2,
    screen_saves = 3,
    screen_settings = 4,
    screen_rules = 5,
    screen_tutorial = 6,
};

constexpr int kScreenCount = 7;
constexpr float kLogicalWidth = 1920.0f;
constexpr float kLogicalHeight = 1080.0f;

constexpr uint64_t kToastMs = 2600;
constexpr uint64_t kToastFullMs = 2200;

// No frame asked for: the loop waits for the next event however long it takes.
constexpr uint64_t kNoRedraw = UINT64_MAX;

struct FrameInput {
    float mouse_x;
    float mouse_y;
    int32_t pressed;
    int32_t released;
    int32_t right_click;
    int32_t held;
    // Where the left button last went down, kept until it goes down again: a release is a click
    // only on a control that holds both this and the pointer.
    float press_x;
    float press_y;
    float wheel;
    int32_t key;
    uint32_t key_mod; // the modifier keys (SDL_Keymod) held with that key, from its own event
    char text[64];
    int32_t backspaces;
};

struct App {
    SDL_Window* window;
    SDL_Renderer* renderer;
    int32_t screen;
    int32_t back_screen;
    int32_t quit;
    char asset_root[900];
    char pref_dir[900];
    int32_t pref_read_only; // a screenshot of the per-user folder: read it, never write to it
    // The per-user folder's name was too long to hold: nothing is read from or written to any
    // folder in this run (pref_read_only is set too).
    int32_t no_pref_folder;
    FrameInput input;
    uint64_t now;
    GameSetup setup;
    Position position;
    PlayState play;
    char toast_text[128];
    uint64_t toast_start;
    FocusRing focus; // the keyboard's focus over the current screen's controls
    // The frame clock at which the picture next changes by itself, as the frame just drawn asked
    // (redraw_at); kNoRedraw when only an event can change it.
    uint64_t next_redraw;
};

// The one App of the running program, zero-filled at start.
extern App g_app;

using ScreenFunction = void (*)(App* app);

struct ScreenRow {
    Screen screen;
    const char* name = nullptr;        // for "--screen"
    const char* menu_name = nullptr;   // for "--screen" too: the screen with the in-game menu open
    ScreenFunction function = nullptr; // an empty one draws nothing
};

// Each Screen by value. Writable so that tests can put a probe screen in.
extern ScreenRow screen_table[kScreenCount];

// Clears what lasts one frame; the pointer and the held button carry over.
void reset_frame_input(FrameInput* input);
// The left button goes down where the pointer is, in this frame.
void press_left_button(FrameInput* input);
// Takes one platform event into the frame input (full-screen keys act at once).
void handle_event(App* app, SDL_Event* event);

// Clears the screen, draws the current screen and the Toast over it. Does not present. What
// draws something that changes with time asks for the frame that shows the change.
void run_frame();
// A frame nobody sees: the current screen reacts to the input and asks for frames as in any
// frame, but no pixel changes.
void run_unseen_frame();

// Asks for a frame by the time the frame clock reaches at: the end of a delay, a blink.
void redraw_at(App* app, uint64_t at);
// Asks for the next frame as soon as the display takes one: something moves.
void redraw_next(App* app);
// How long the frame loop may wait for an event before it draws again, ticks being the platform
// clock's milliseconds (the main loop's frame clock): 0 at once, -1 for as long as it takes.
int32_t frame_wait_ms(const App* app, uint64_t ticks);
// Wakes the frame loop from its wait from any thread, as an event would.
void wake_frame_loop();

// 1 when a Toast set at start is drawn at now, with its strength (1 full, 0 gone) in *strength.
int toast_strength(uint64_t now, uint64_t start, float* strength);
void draw_toast(App* app);
void show_toast(App* app, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The "--saves" folder plus "/" ("" for an empty value: the working folder), else the per-user
// folder (asked for only then), else "". 0 after logging when a name is too long for pref_dir:
// a "--saves" folder, or the per-user folder, which then sets no_pref_folder and pref_read_only
// and writes the start of its name into refused (when given).
int find_pref_dir(App* app, const char* saves, char* refused = nullptr, size_t refused_size = 0);
// pref_dir followed by name, cut to out_size; "" while there is no folder (no_pref_folder), so
// that nothing is read from the working folder instead.
void pref_file_path(const App* app, const char* name, char* out, size_t out_size);
void apply_display_settings(App* app);
// After a change of the settings: applies them and writes the settings file (unless the
// preferences folder is read-only in this run).
void settings_changed(App* app);

// The whole program: start-up, the main loop or the screenshot run, shutdown. Exit status.
int app_main(int argc, char** argv);
