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
// Works through a click list: "d5" clicks, "d5>d4" drags, "1700,560" clicks there (1920x1080
// space), tokens split at spaces only. Before
// each token the pending platform events are taken unhandled; 0 when one asked to quit (the
// rest of the list is dropped), else 1.
int run_click_list(const char* clicks);
// How far the clock moves on after a scripted key.
constexpr uint64_t kScriptedKeyMs = 500;
// One scripted key, named as SDL names keys ("Tab", "Return", "Up", "z") or "enter", with
// "shift+", "ctrl+" and "alt+" before it for the modifiers: a frame nobody sees with the key
// as its key. 0 after logging "not a key: %s" for a name SDL does not know.
int scripted_key(const char* name, size_t length);
// Works through a key list split at spaces, each key one frame; 0 when a platform event asked to
// quit (the rest is dropped), else 1.
int run_key_list(const char* keys);
// Reads back the frame just drawn and writes it as PNG. 1 when written.
int save_screenshot(App* app, const char* path);
// Everything from the pointer placement to the written picture. The exit status: 0 or 1.
int screenshot_run(App* app, const Options* options);
