// What the shell tests share beyond the canvas and the scratch folders.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "tests/canvas.h"
#include "tests/scratch.h"

// The settings file's lines after the seven settings, with the window and the setup of a first
// start.
inline const std::string kRememberedDefaults =
    "window_w 1600\nwindow_h 900\nwindow_placed 0\nwindow_x 0\nwindow_y 0\nwindow_maximized 0\n"
    "setup_variant 0\nhunter_computer 0\nhunter_level 1\nhunter_look 0\nflock_computer 1\n"
    "flock_level 1\nflock_look 0\nhunter_name \"\"\nflock_name \"\"\n";

// One frame's input and clock as a line, for probe screens that record what they were given.
inline std::string describe_frame(const App* app) {
    char line[96];
    const FrameInput& in = app->input;
    std::snprintf(line, sizeof line, "%s%s h%d %.1f,%.1f t%llu", in.pressed ? "P" : "",
                  in.released ? "R" : "", in.held, in.mouse_x, in.mouse_y,
                  static_cast<unsigned long long>(app->now));
    return line;
}

// A folder name of exactly length bytes below base (when it is longer than base by two or
// more), in parts short enough for the file system.
inline std::string long_folder_name(const std::string& base, size_t length) {
    std::string name = base;
    char letter = 'a';
    while (name.size() < length) {
        size_t part = length - name.size() - 1;
        // Never a last part of no letters: a name ending in a separator.
        if (part > 200) part = part - 200 >= 2 ? 200 : 100;
        name += "/" + std::string(part, letter++);
    }
    return name;
}

// Sets an environment variable for SDL's copy of the environment and the process's, and puts
// back what was there when it goes.
struct ScopedEnv {
    std::string name;
    std::string old_value;
    bool had = false;

    ScopedEnv(const char* variable, const std::string& value) : name(variable) {
        const char* old = SDL_getenv(variable);
        had = old != nullptr;
        if (had) old_value = old;
        set(value.c_str());
    }
    ~ScopedEnv() { set(had ? old_value.c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* value) {
        SDL_Environment* env = SDL_GetEnvironment();
        if (value) {
            setenv(name.c_str(), value, 1);
            SDL_SetEnvironmentVariable(env, name.c_str(), value, true);
        } else {
            unsetenv(name.c_str());
            SDL_UnsetEnvironmentVariable(env, name.c_str());
        }
    }
};
