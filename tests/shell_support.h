// What the shell tests share beyond the canvas and the scratch folders.
#pragma once

#include <cstdio>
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
