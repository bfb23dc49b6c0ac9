#include "store/autosave.h"

#include <cstdio>

#include "app/app.h"
#include "play/setup.h"
#include "play/worker.h"
#include "store/savefile.h"

namespace {

// About 45 KB: kept here rather than on the stack.
Position s_scratch;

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
    char path[1000];
    pref_file_path(app, "autosave.json", path, sizeof path);
    char saved[kTimestampBytes];
    format_timestamp(saved, 0);
    char error[128];
    if (!write_save_file(path, app->position, app->play.players, saved, error, sizeof error)) {
        SDL_Log("autosave: %s", error);
    }
}

int save_game(App* app) {
    char stamp[kTimestampBytes];
    format_timestamp(stamp, 1);
    char name[64];
    std::snprintf(name, sizeof name, "save-%s.json", stamp);
    char path[1000];
    pref_file_path(app, name, path, sizeof path);
    char saved[kTimestampBytes];
    format_timestamp(saved, 0);
    char error[128];
    if (!write_save_file(path, app->position, app->play.players, saved, error, sizeof error)) {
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
