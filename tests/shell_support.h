// What the shell tests share beyond the canvas and the scratch folders.
#pragma once

#include <cstdio>
#include <string>

#include "app/app.h"
#include "tests/canvas.h"
#include "tests/scratch.h"

// One frame's input and clock as a line, for probe screens that record what they were given.
inline std::string describe_frame(const App* app) {
    char line[96];
    const FrameInput& in = app->input;
    std::snprintf(line, sizeof line, "%s%s h%d %.1f,%.1f t%llu", in.pressed ? "P" : "",
                  in.released ? "R" : "", in.held, in.mouse_x, in.mouse_y,
                  static_cast<unsigned long long>(app->now));
    return line;
}
