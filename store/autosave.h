// The autosave after every change of a game, saving on request, loading a saved game, and
// whether the autosave holds a game that "Continue" can resume. Main thread only.
// store/ includes rules/, ai/, draw/, board/, play/ (loading enters play) and the shell's
// shared headers; never screens/ or app/'s start-up (scripts/check-layers.sh).
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/position.h"

struct App;

constexpr size_t kTimestampBytes = 32;

// The platform clock in local time into out (kTimestampBytes): compact "20240501-123045" for
// file names, else readable "2024-05-01 12:30". All fields 0 when the clock cannot be read.
void format_timestamp(char* out, int compact);
constexpr int32_t kMaxSavesPerSecond = 99;

// Writes the game in play to "autosave.json". A failure is logged as "autosave: %s", and the
// first one after a write that worked (or in a run) shows the Toast "Could not autosave: %s".
// The first write of a run in a folder keeps a file there that does not read as a save as
// "autosave-damaged.json" instead of replacing it. Nothing is written while the preferences
// folder is read-only (pref_read_only).
void autosave(App* app);
// The name of a save taken in the second stamp (compact form): "save-STAMP.json" for attempt 1,
// then "save-STAMP_02.json" and on, which the list's descending byte order puts first.
void save_name(const char* stamp, int32_t attempt, char* out, size_t out_size);
// Writes the game in play to a new "save-YYYYMMDD-HHMMSS.json" (a name no other save has) with
// the Toast "Game saved" or "Could not save: %s" (also while the folder is read-only). 1 when
// written.
int save_game(App* app);
// Reads the file of that name in the preferences folder; only when it reads whole does it stop
// the worker and become the game in play (players, setup and play screen too), without sound,
// Toast or autosave. On failure the Toast "Could not load: %s" and nothing else changes. 1 when
// loaded.
int load_save(App* app, const char* name);
// 1 when "autosave.json" reads and its game has no winner.
int autosave_resumable(App* app);

// The one Position that loading, the autosave check and the saved-games list read into.
Position& store_scratch_position();
