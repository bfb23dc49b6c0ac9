/*
 * Holds one set of solved tables and the reader paired with it, both in g_tables. The first
 * question tries to open them, and the outcome is remembered, so later questions cost only a
 * check. After asking through the reader, the caller checks game_tables_failed, which drops both
 * objects and leaves a note for game_tables_take_report.
 */
#include "play/tables.h"

#include <SDL3/SDL.h>

#include <cstdio>

namespace {

struct GameTables {
    SolveTables* tables;
    SolveReader* reader;
    int looked;   // looked for since the last retry
    int reported; // found damaged, not yet said
    int own_dir;
    char dir[kTablesDirSize];
    double open_ms;
};

GameTables g_tables;

} // namespace

int game_tables_dir(char* out, size_t size) {
    if (g_tables.own_dir) {
        std::snprintf(out, size, "%s", g_tables.dir);
        return 1;
    }
    char error[256];
    return tables_default_dir(out, size, error, sizeof error);
}

const SolveTables* game_tables() {
    if (g_tables.tables || g_tables.looked) return g_tables.tables;
    // Set before the attempt, so each failure return below also keeps later calls from trying
    // again.
    g_tables.looked = 1;
    char dir[kTablesDirSize];
    if (!game_tables_dir(dir, sizeof dir)) return nullptr;
    const uint64_t start = SDL_GetTicksNS();
    SolveTables* tables = tables_new(dir);
    if (!tables) return nullptr;
    char error[1400];
    if (!tables_open_existing(*tables, kSolveMaxGeese, error, sizeof error)) {
        tables_free(tables);
        return nullptr;
    }
    SolveReader* reader = tables_reader(*tables);
    if (!reader) {
        tables_free(tables);
        return nullptr;
    }
    // Stored only once both exist, so non-null tables come with a reader.
    g_tables.tables = tables;
    g_tables.reader = reader;
    g_tables.open_ms = static_cast<double>(SDL_GetTicksNS() - start) / 1e6;
    return tables;
}

SolveReader* game_tables_reader() {
    return game_tables() ? g_tables.reader : nullptr;
}

void game_tables_retry() {
    if (!g_tables.tables) g_tables.looked = 0;
}

int game_tables_failed() {
    if (!g_tables.reader || !g_tables.reader->failed) return 0;
    game_tables_close();
    // Closing clears looked, so this must follow it; otherwise the next question would reopen the
    // damaged tables.
    g_tables.looked = 1;
    g_tables.reported = 1;
    return 1;
}

int game_tables_take_report() {
    const int reported = g_tables.reported;
    g_tables.reported = 0;
    return reported;
}

void game_tables_close() {
    reader_free(g_tables.reader);
    tables_free(g_tables.tables);
    g_tables.reader = nullptr;
    g_tables.tables = nullptr;
    g_tables.looked = 0;
}

void game_tables_use_dir(const char* dir) {
    // Closing also clears looked, so the next question searches the new folder.
    game_tables_close();
    g_tables.reported = 0;
    g_tables.own_dir = dir != nullptr;
    if (dir) std::snprintf(g_tables.dir, sizeof g_tables.dir, "%s", dir);
}

double game_tables_open_ms() {
    return g_tables.open_ms;
}
