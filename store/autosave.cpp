#include "store/autosave.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "app/app.h"
#include "play/setup.h"
#include "play/worker.h"
#include "store/savefile.h"

namespace {

// About 45 KB: kept here rather than on the stack.
Position s_scratch;

// What this run knows of the autosave in one preferences folder; a new folder starts over.
struct AutosaveState {
    char folder[900];
    int32_t checked;   // the file there is known to be ours (read, written, or not there)
    int32_t last_good; // -1 nothing written yet, 1 the last write worked, 0 it failed
};

AutosaveState s_autosave{{}, 0, -1};

AutosaveState& autosave_state(const App* app) {
    if (std::strcmp(s_autosave.folder, app->pref_dir) != 0) {
        std::snprintf(s_autosave.folder, sizeof s_autosave.folder, "%s", app->pref_dir);
        s_autosave.checked = 0;
        s_autosave.last_good = -1;
    }
    return s_autosave;
}

// Before the first write of a run the file there is read once: one that does not read as a
// save is kept aside rather than overwritten. 0 with the message when it had to be kept and
// could not be: then it is not replaced either.
int keep_unreadable_autosave(App* app, const char* path, char* error, size_t error_size) {
    AutosaveState& state = autosave_state(app);
    if (state.checked) return 1;
    struct stat info {};
    PlayerSlot players[2];
    if (lstat(path, &info) == 0 && !read_save_file(path, s_scratch, players, nullptr, nullptr, 0)) {
        char kept[1000];
        pref_file_path(app, "autosave-damaged.json", kept, sizeof kept);
        if (std::rename(path, kept) != 0) {
            std::snprintf(error, error_size, "%s", kCannotWriteSaveFile);
            return 0;
        }
        SDL_Log("autosave: kept an unreadable autosave as autosave-damaged.json");
    }
    state.checked = 1;
    return 1;
}

} // namespace

Position& store_scratch_position() {
    return s_scratch;
}

void format_timestamp(char* out, int compact) {
    SDL_Time ticks = 0;
    SDL_DateTime t{};
    if (!SDL_GetCurrentTime(&ticks) || !SDL_TimeToDateTime(ticks, &t, true) || t.year < 0 ||
        t.year > 9999) {
        t = SDL_DateTime{};
    }
    if (compact) {
        std::snprintf(out, kTimestampBytes, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
    } else {
        std::snprintf(out, kTimestampBytes, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day,
                      t.hour, t.minute);
    }
}

void autosave(App* app) {
    if (app->pref_read_only) return; // a screenshot must not replace the player's game
    char path[1000];
    pref_file_path(app, "autosave.json", path, sizeof path);
    char saved[kTimestampBytes];
    format_timestamp(saved, 0);
    char error[128];
    const int written =
        keep_unreadable_autosave(app, path, error, sizeof error) &&
        write_save_file(path, app->position, app->play.players, saved, error, sizeof error);
    AutosaveState& state = autosave_state(app);
    if (!written) {
        SDL_Log("autosave: %s", error);
        // Once per run of failures, so a game is never lost unseen yet not nagged at every move.
        if (state.last_good != 0) show_toast(app, "Could not autosave: %s", error);
    }
    state.last_good = written ? 1 : 0;
}

void save_name(const char* stamp, int32_t attempt, char* out, size_t out_size) {
    if (attempt < 2) {
        std::snprintf(out, out_size, "save-%s.json", stamp);
    } else {
        std::snprintf(out, out_size, "save-%s_%02d.json", stamp, attempt);
    }
}

int save_game(App* app) {
    if (app->pref_read_only) {
        show_toast(app, "Could not save: %s", kCannotWriteSaveFile);
        return 0;
    }
    char stamp[kTimestampBytes];
    format_timestamp(stamp, 1);
    char saved[kTimestampBytes];
    format_timestamp(saved, 0);
    char error[128];
    int written = -1;
    // A name taken by a save of the same second moves on to the next suffix; no save is ever
    // replaced.
    for (int32_t attempt = 1; attempt <= kMaxSavesPerSecond && written == -1; attempt++) {
        char name[64];
        save_name(stamp, attempt, name, sizeof name);
        char path[1000];
        pref_file_path(app, name, path, sizeof path);
        written =
            write_new_save_file(path, app->position, app->play.players, saved, error, sizeof error);
    }
    if (written == -1) std::snprintf(error, sizeof error, "%s", kCannotWriteSaveFile);
    if (written != 1) {
        show_toast(app, "Could not save: %s", error);
        return 0;
    }
    show_toast(app, "Game saved");
    return 1;
}

int load_save(App* app, const char* name) {
    char path[1000];
    pref_file_path(app, name, path, sizeof path);
    PlayerSlot players[2];
    SaveSummary summary;
    char error[128];
    if (!read_save_file(path, s_scratch, players, &summary, error, sizeof error)) {
        show_toast(app, "Could not load: %s", error);
        return 0;
    }
    stop_worker(app);
    app->position = s_scratch;
    for (int side = 0; side < 2; side++) {
        app->play.players[side] = players[side];
        app->setup.slots[side] = players[side];
    }
    app->setup.variant = summary.variant;
    enter_play(app);
    return 1;
}

int autosave_resumable(App* app) {
    char path[1000];
    pref_file_path(app, "autosave.json", path, sizeof path);
    PlayerSlot players[2];
    return read_save_file(path, s_scratch, players, nullptr, nullptr, 0) && s_scratch.winner == -1;
}
