// The autosave after every change of a game, saving on request, loading a saved game, and
// whether the autosave holds a game that "Continue" can resume.
#pragma once

#include <cstddef>

struct App;

// "autosave.json" in the preferences folder; failures are logged as "autosave: %s".
void autosave(App* app);
// A new "save-YYYYMMDD-HHMMSS.json"; the outcome is shown as a Toast.
void save_game(App* app);
// Reads the file; only when it is read whole does it replace the game. "Loaded" or
// "Could not load: %s" as a Toast. 1 when loaded.
int load_save(App* app, const char* path);
// 1 when "autosave.json" reads and its game has no winner.
int autosave_resumable(App* app);
