// Start-up's last steps: the game setup's defaults and what the command line asks for.
#pragma once

#include "app/app.h"
#include "app/options.h"

// Defaults, "--variant", the command-line game ("--players", "--demo", "--moves", "--anim"),
// "--screen" and "--lesson", in that order. The clock (now) must already be set.
void apply_command_line(App* app, const Options* options);
