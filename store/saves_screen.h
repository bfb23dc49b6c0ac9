// The saved-games screen: the "save-*.json" files of the preferences folder, newest first, each
// with Load (asking first when it would replace an unfinished game) and, after a question,
// Delete. The list is read from the folder only when it is
// stale (on entering, after a deletion), not every frame. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/savefile.h"

struct App;

constexpr int kMaxSaveEntries = 500;
constexpr int kSaveNameBytes = 64;

struct SaveEntry {
    char name[kSaveNameBytes]; // file name in the preferences folder
    SaveSummary summary;
    int32_t winner;              // -1 while the game is unfinished
    char reason[kSaveNameBytes]; // why the file does not read as a save, or "" when it does
};

struct SavesScreen {
    int32_t list_stale;
    SaveEntry entries[kMaxSaveEntries];
    int32_t entry_count;
    float scroll;                        // how far the rows are scrolled up, logical pixels
    char pending_delete[kSaveNameBytes]; // the file whose deletion is asked, or ""
};

// The screen's state, kept between frames and visits; open for tests.
SavesScreen& saves_screen_state();

// Reads the folder into the list: names sorted newest first, then read until 500 are counted.
// A file that does not read as a save is a row with its reason (it can only be deleted); names
// too long to keep are left out.
void rebuild_save_list(App* app);

void saves_screen(App* app);
// When a save was made, to the second: the file's name holds the second ("save-20240501-093005"
// and maybe a suffix), the text inside it only the minute. A name of another form shows the
// text.
void saved_time(const SaveEntry& entry, char* out, size_t out_size);
