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
