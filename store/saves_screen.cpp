#include "store/saves_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "board/looks.h"
#include "board/variants.h"
#include "board/view.h"
#include "draw/backdrop.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "play/leave_question.h"
#include "store/autosave.h"

namespace {

constexpr Colour kStripe = rgba(46, 49, 34);

constexpr float kRowHeight = 104.0f;
constexpr float kBandTop = 140.0f;
constexpr float kBandBottom = 940.0f;
constexpr float kDetailsWidth = 850.0f; // from x 410 to short of "Delete?" at 1270
constexpr float kNamesWidth = 760.0f;
// The scrollbar, right of the rows inside the panel.
constexpr float kBarX = 1665.0f;
constexpr float kBarW = 8.0f;
constexpr float kLeastThumb = 48.0f;
constexpr Colour kBarTrack = rgba(46, 49, 34);

SavesScreen s_saves{1, {}, 0, 0.0f, {}};

// Newest first: the names carry the compact time stamp, so reverse byte order.
int newest_first(const void* a, const void* b) {
    return -std::strcmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}

// Loads a save of the list, which is read again afterwards whatever came of it.
void load_entry(App* app, const char* entry_name) {
    char name[kSaveNameBytes];
    std::snprintf(name, sizeof name, "%s", entry_name);
    if (load_save(app, name)) show_toast(app, "Loaded");
    s_saves.list_stale = 1;
    s_saves.pending_delete[0] = 0;
}

// The focus ids of a row's buttons, which move as the list scrolls. "No" takes the place of
// "Delete", so that the focus lands on it when the question comes.
constexpr uint32_t kRowIds = 0x10000;
uint32_t row_id(int index, int button) {
    return kRowIds + 3u * static_cast<uint32_t>(index) + static_cast<uint32_t>(button);
}
enum RowButton { row_load = 0, row_delete = 1, row_no = 1, row_yes = 2 };

// The row a focus id belongs to, or -1.
int row_of(uint32_t id) {
    if (id < kRowIds || id >= kRowIds + 3u * kMaxSaveEntries) return -1;
    return static_cast<int>((id - kRowIds) / 3u);
}

int asking_row(const SaveEntry& entry) {
    return std::strcmp(s_saves.pending_delete, entry.name) == 0;
}

// A row out of sight still holds its place in the focus, so that Tab reaches it.
void row_stops(App* app, int index, float y) {
    const SaveEntry& entry = s_saves.entries[index];
    if (entry.reason[0] == 0 && !asking_row(entry)) {
        focus_name_next(app, row_id(index, row_load));
        focus_stop(app, 1300.0f, y + 18.0f, 160.0f, 60.0f);
    }
    if (asking_row(entry)) {
        focus_name_next(app, row_id(index, row_yes));
        focus_stop(app, 1390.0f, y + 18.0f, 120.0f, 60.0f);
    }
    focus_name_next(app, row_id(index, row_delete));
    focus_stop(app, asking_row(entry) ? 1520.0f : 1480.0f, y + 18.0f,
               asking_row(entry) ? 120.0f : 160.0f, 60.0f);
}

// "Delete", or while this row's deletion is asked, "Delete?" with "Yes" and "No".
void delete_controls(App* app, int index, float y) {
    const SaveEntry& entry = s_saves.entries[index];
    if (!asking_row(entry)) {
        focus_name_next(app, row_id(index, row_delete));
        if (ui_button(app, 1480.0f, y + 18.0f, 160.0f, 60.0f, "Delete", 1)) {
            std::snprintf(s_saves.pending_delete, sizeof s_saves.pending_delete, "%.63s",
                          entry.name);
        }
        return;
    }
    // Centred on the buttons' middle (y + 48), level with their labels.
    draw_text(app->renderer, 1270.0f, y + 40.0f, 2.0f, kAccent, "Delete?");
    focus_name_next(app, row_id(index, row_yes));
    if (ui_button(app, 1390.0f, y + 18.0f, 120.0f, 60.0f, "Yes", 1)) {
        char path[1000];
        pref_file_path(app, entry.name, path, sizeof path);
        SDL_RemovePath(path); // a failure shows as the file listed again
        s_saves.pending_delete[0] = 0;
        s_saves.list_stale = 1;
    }
    focus_name_next(app, row_id(index, row_no));
    if (ui_button(app, 1520.0f, y + 18.0f, 120.0f, 60.0f, "No", 1)) {
        s_saves.pending_delete[0] = 0;
    }
}

} // namespace

void saved_time(const SaveEntry& entry, char* out, size_t out_size) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    if (std::sscanf(entry.name, "save-%4d%2d%2d-%2d%2d%2d%n", &year, &month, &day, &hour, &minute,
                    &second, &used) == 6 &&
        used == 20 && year >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
        hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60) {
        std::snprintf(out, out_size, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                      minute, second);
        return;
    }
    std::snprintf(out, out_size, "%s", entry.summary.saved);
}

namespace {

// The two lines of a readable save: pieces, players, variant, moves, when, how it stands.
void draw_save_details(SDL_Renderer* renderer, const SaveEntry& entry, float y) {
    const SaveSummary& summary = entry.summary;
    for (int side = 0; side < 2; side++) {
        draw_piece(renderer, piece_kind_for(summary.variant, side), summary.players[side].look,
                   302.0f + 56.0f * static_cast<float>(side), y + 80.0f, 72.0f, 0.0f, 255);
    }
    // Both names always show: two long ones are shortened each to half the room.
    char line[128];
    std::snprintf(line, sizeof line, "%s  vs  %s", summary.players[0].name,
                  summary.players[1].name);
    if (measure_text(line, 2.6f) > kNamesWidth) {
        const float half = (kNamesWidth - measure_text("  vs  ", 2.6f)) / 2.0f;
        char first[64];
        std::snprintf(first, sizeof first, "%s", fit_text(summary.players[0].name, 2.6f, half));
        std::snprintf(line, sizeof line, "%s  vs  %s", first,
                      fit_text(summary.players[1].name, 2.6f, half));
    }
    draw_text(renderer, 410.0f, y + 16.0f, 2.6f, kMainText, "%s",
              fit_text(line, 2.6f, kNamesWidth));
    char when[64];
    saved_time(entry, when, sizeof when);
    char details[512];
    const int lead = std::snprintf(details, sizeof details,
                                   "%s  \u00b7  moves played: %d  \u00b7  saved %s  \u00b7  ",
                                   variant_row(summary.variant).name, summary.moves_played, when);
    const size_t used = lead > 0 && static_cast<size_t>(lead) < sizeof details ? lead : 0;
    if (entry.winner == -1) {
        std::snprintf(details + used, sizeof details - used, "in progress");
    } else {
        // A long winner's name is shortened rather than the line, so that "won" stays readable
        // and nothing runs under "Delete?" or the buttons: at the size the whole line would take.
        const char* name = summary.players[entry.winner & 1].name;
        std::snprintf(details + used, sizeof details - used, "%s won", name);
        const float scale = fit_scale(details, 1.8f, kDetailsWidth);
        if (measure_text(details, scale) > kDetailsWidth) {
            details[used] = 0;
            const float room =
                kDetailsWidth - measure_text(details, scale) - measure_text(" won", scale);
            std::snprintf(details + used, sizeof details - used, "%.40s won",
                          fit_text(name, scale, room));
        }
    }
    // Smaller rather than cut where it can, so that how the game stands stays on the line.
    draw_text_fit(renderer, 410.0f, y + 60.0f, 1.8f, kDetailsWidth, kDimText, "%s", details);
}

// One row; 1 when a Load ended the frame. A file that does not read as a save shows its name
// and why, and can only be deleted.
int draw_row(App* app, int index, float y) {
    SDL_Renderer* renderer = app->renderer;
    const SaveEntry& entry = s_saves.entries[index];
    if (index % 2) fill_round_rect(renderer, 260.0f, y, 1400.0f, 98.0f, 10.0f, kStripe);
    const int readable = entry.reason[0] == 0;
    if (readable) {
        draw_save_details(renderer, entry, y);
    } else {
        draw_text(renderer, 410.0f, y + 16.0f, 2.6f, kMainText, "%s",
                  fit_text(entry.name, 2.6f, 760.0f));
        draw_text(renderer, 410.0f, y + 60.0f, 1.8f, kDimText, "%s",
                  fit_text(entry.reason, 1.8f, kDetailsWidth));
    }
    const int asking = asking_row(entry);
    if (readable && !asking) focus_name_next(app, row_id(index, row_load));
    if (readable && !asking && ui_button(app, 1300.0f, y + 18.0f, 160.0f, 60.0f, "Load", 1)) {
        // An unfinished game is not thrown away unasked; the answer comes in a later frame.
        if (game_in_progress(app)) {
            ask_to_leave(app, entry.name);
            return 0;
        }
        SDL_SetRenderClipRect(renderer, nullptr);
        load_entry(app, entry.name);
        return 1;
    }
    delete_controls(app, index, y);
    return 0;
}

// Where the list stands, while it is longer than the band: the thumb's share of the track is
// the band's share of the list.
void draw_scrollbar(SDL_Renderer* renderer, const SavesScreen& saves) {
    const float band = kBandBottom - kBandTop;
    const float list = kRowHeight * static_cast<float>(saves.entry_count);
    if (list <= band) return;
    float thumb = band * band / list;
    if (thumb < kLeastThumb) thumb = kLeastThumb;
    const float top = kBandTop + (band - thumb) * saves.scroll / (list - band);
    fill_round_rect(renderer, kBarX, kBandTop, kBarW, band, kBarW / 2.0f, kBarTrack);
    fill_round_rect(renderer, kBarX, top, kBarW, thumb, kBarW / 2.0f, kBorder);
}

} // namespace

SavesScreen& saves_screen_state() {
    return s_saves;
}

void rebuild_save_list(App* app) {
    SavesScreen& saves = s_saves;
    saves.entry_count = 0;
    saves.list_stale = 0;
    if (app->no_pref_folder) return;
    int count = 0;
    char** names =
        SDL_GlobDirectory(app->pref_dir[0] ? app->pref_dir : ".", "save-*.json", 0, &count);
    if (!names) return;
    // Sorted before reading, so that with more files than rows the newest are the ones kept.
    std::qsort(names, static_cast<size_t>(count), sizeof names[0], newest_first);
    Position& scratch = store_scratch_position();
    for (int i = 0; i < count && saves.entry_count < kMaxSaveEntries; i++) {
        // A cut name would load or delete another file.
        if (std::strlen(names[i]) >= sizeof saves.entries[0].name) continue;
        SaveEntry& entry = saves.entries[saves.entry_count];
        char path[1000];
        pref_file_path(app, names[i], path, sizeof path);
        PlayerSlot players[2];
        entry = SaveEntry{};
        std::snprintf(entry.name, sizeof entry.name, "%s", names[i]);
        entry.winner = -1;
        if (read_save_file(path, scratch, players, &entry.summary, entry.reason,
                           sizeof entry.reason)) {
            entry.winner = scratch.winner;
        }
        saves.entry_count++;
    }
    SDL_free(names);
}

void saves_screen(App* app) {
    SavesScreen& saves = s_saves;
    SDL_Renderer* renderer = app->renderer;
    if (saves.list_stale) rebuild_save_list(app);
    leave_question_holds_input(app);

    if (begin_backdrop(renderer, screen_backdrop_key(screen_saves, variant_meadow))) {
        draw_table_background(app);
        draw_text_centered(renderer, 960.0f, 46.0f, 5.5f, kMainText, "Load Game");
        draw_panel(renderer, 240.0f, 120.0f, 1440.0f, 840.0f, kPanelFill, kBorder);
    }
    end_backdrop(renderer);
    if (saves.entry_count == 0) {
        draw_text_centered(renderer, 960.0f, 440.0f, 2.6f, kDimText,
                           "No saved games yet. Save a game from its Menu or the Save button.");
    }

    saves.scroll -= 60.0f * app->input.wheel;
    // A row the keyboard's focus went to comes into sight whole.
    const int focused_row = focus_takes_enter(app) ? row_of(focus_current(app)) : -1;
    if (focused_row >= 0 && focused_row < saves.entry_count) {
        const float top = kRowHeight * static_cast<float>(focused_row);
        const float band = kBandBottom - kBandTop;
        if (saves.scroll > top) saves.scroll = top;
        if (saves.scroll < top + kRowHeight - band) saves.scroll = top + kRowHeight - band;
    }
    const float most = kRowHeight * static_cast<float>(saves.entry_count) - 800.0f;
    if (saves.scroll > most) saves.scroll = most;
    if (saves.scroll < 0.0f) saves.scroll = 0.0f;

    const SDL_Rect clip{250, 140, 1420, 800};
    SDL_SetRenderClipRect(renderer, &clip);
    // Outside the visible band the row buttons do not react. They keep their normal look, so
    // the rows do not all dim whenever the pointer goes to "Back"; the pointer is hidden from
    // them instead, which also keeps the cut-off half of a button from lighting up.
    const float pointer_x = app->input.mouse_x;
    const float pointer_y = app->input.mouse_y;
    if (pointer_y < kBandTop || pointer_y >= kBandBottom) {
        app->input.mouse_x = -1.0f;
        app->input.mouse_y = -1.0f;
    }
    int loaded = 0;
    for (int i = 0; i < saves.entry_count && !loaded; i++) {
        const float y = kBandTop + kRowHeight * static_cast<float>(i) - saves.scroll;
        if (y + kRowHeight < kBandTop || y > kBandBottom) {
            row_stops(app, i, y);
            continue;
        }
        loaded = draw_row(app, i, y);
    }
    app->input.mouse_x = pointer_x;
    app->input.mouse_y = pointer_y;
    if (loaded) return;
    SDL_SetRenderClipRect(renderer, nullptr);
    draw_scrollbar(renderer, saves);

    if (ui_button(app, 760.0f, 990.0f, 400.0f, 70.0f, "Back", 1) || app->input.key == SDLK_ESCAPE) {
        app->input.key = 0;
        saves.pending_delete[0] = 0;
        saves.list_stale = 1;
        app->screen = app->back_screen;
    }
    switch (leave_question(app)) {
    case leave_it:
        load_entry(app, leave_question_state().name);
        break;
    case leave_keep_playing:
        saves.pending_delete[0] = 0;
        saves.list_stale = 1;
        break;
    default:
        break;
    }
}
