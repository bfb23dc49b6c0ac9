// Start-up steps around the window: the "--saves" folder, the game setup's defaults and what the
// command line asks for.
#pragma once

#include "app/app.h"
#include "app/options.h"

// Defaults, "--variant", the command-line game ("--players", "--demo", "--moves", "--anim"),
// "--screen" and "--lesson", in that order. The clock (now) must already be set.
void apply_command_line(App* app, const Options* options);

// Makes the "--saves" folder and any missing folder above it (mode 0700). 0 after logging "cannot
// use the saves folder %s: %s" when it cannot be made or is not a folder. "" is the working
// folder and needs nothing.
int make_saves_folder(const char* folder);

// The run up to its frame loop: the options, the saves folder, the platform, the window, the
// pictures, fonts, settings and sounds, and the game the command line asks for. 1 when the
// frames may run; else 0 with *status the exit status ("--help" and "--version" end with 0).
int app_start(int argc, char** argv, Options* options, int* status);
// One pass of the frame loop: the events (first waiting up to wait_ms for one, -1 without end),
// the frame drawn and presented. How long the next pass may wait.
int32_t app_frame(App* app, int32_t wait_ms);
// Ends what app_start began.
void app_stop(App* app, const Options* options);
