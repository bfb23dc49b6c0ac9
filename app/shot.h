// The unattended screenshot run: live frames, scripted clicks on board points, one PNG.
#pragma once

#include <cstddef>

#include "app/app.h"
#include "app/options.h"

// The frame clock at the end of a screenshot run's start-up, whatever the platform's clock says.
constexpr uint64_t kShotClockStart = 1000;

// One scripted press (press 1) or release (press 0) at the point named at *cursor; the cursor
// moves past a well-formed name. Does nothing for a name that is no point of the board.
void scripted_click(const char** cursor, int press);
// The same with the clock moved on by gap milliseconds afterwards instead of 2000.
void scripted_click_gap(const char** cursor, int press, uint64_t gap);
// Works through a click list: "d5" clicks, "d5>d4" drags, "1700,560" clicks there (1920x1080
// space), tokens split at spaces only. Before
// each token the pending platform events are taken unhandled; 0 when one asked to quit (the
// rest of the list is dropped), else 1.
int run_click_list(const char* clicks);
// The SDL key code of a key name of "--keys" ("up", "enter", "tab", a letter or digit as itself,
// or as SDL names keys: "Home"), with "shift+", "ctrl+" and "alt+" before it for the modifiers,
// which go to *mod when given; 0 for none.
int32_t key_of_name(const char* name, size_t length, uint32_t* mod = nullptr);
// Presses the named keys one a frame, 2000 ms apart, and last ms after the last one, each time
// waiting for a hint's search or a game's analysis it started; 0 when a pending event asked to
// quit.
int run_key_list(const char* keys, uint64_t last);
// Reads back the frame just drawn and writes it as PNG. 1 when written.
int save_screenshot(App* app, const char* path);
// Everything from the pointer placement to the written picture. The exit status: 0 or 1.
int screenshot_run(App* app, const Options* options);
