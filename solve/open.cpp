// Opening the tables: opening the files, and building the layers that are missing or damaged.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "solve/table.h"

namespace {

void layer_path(const SolveTables& tables, int count, char* out, size_t size) {
    char name[64];
    table_file_name(count, name, sizeof name);
    std::snprintf(out, size, "%s/%s", tables.dir, name);
}

// Makes the folder and its missing parents in turn by cutting the path at the slashes: "/a/b/c"
// makes "/a", then "/a/b", then the whole. A folder already there (EEXIST) is no failure, and an
// empty name is refused.
bool dir_ready(const char* dir, char* error, size_t error_size) {
    if (!*dir) {
        std::snprintf(error, error_size, "no folder for the tables");
        return false;
    }
    char buf[kTablesDirSize];
    std::snprintf(buf, sizeof buf, "%s", dir);
    // Starting past the first character keeps a leading slash from being cut to an empty name.
    for (char* s = buf + 1;; s++) {
        const char c = *s;
        if (c != '/' && c != 0) continue;
        *s = 0;
        if (*buf && mkdir(buf, 0755) != 0 && errno != EEXIST) {
            std::snprintf(error, error_size, "cannot make %s: %s", buf, std::strerror(errno));
            return false;
        }
        *s = c;
        if (!c) return true;
    }
}

// Whether a layer's file is open and whole (every block too with check_blocks), opening it if
// needed; else prints why (unless it is missing) and leaves it closed.
bool layer_ready(SolveTables& tables, int count, bool check_blocks) {
    SolveFile& file = tables.files[count];
    char path[1200];
    layer_path(tables, count, path, sizeof path);
    int missing = 0;
    char why[1400];
    // A non-null file.ends marks a file as open, so its header and index are not read a second
    // time.
    bool ok = file.ends || table_read(path, count, file, &missing, why, sizeof why);
    if (ok && check_blocks && !table_check_blocks(file)) {
        table_release(file);
        std::snprintf(why, sizeof why, "%s has a damaged block", path);
        ok = false;
    }
    if (!ok && !missing) std::fprintf(stderr, "solve: %s; building it again\n", why);
    return ok;
}

// Makes sure layers 5 .. count - 1 are held whole, unpacking files where needed.
bool hold_lower(SolveTables& tables, int count, char* error, size_t error_size) {
    for (int g = kSolveMinGeese; g < count; g++) {
        // Arrays already here were built or unpacked earlier in this run, so building 6 and then 8
        // unpacks 5 for the first and only 7 for the second.
        if (tables.raw[g].value[0]) continue;
        if (!table_unpack(tables.files[g], g, tables.raw[g], error, error_size)) return false;
        tables.lookup.raw[g] = &tables.raw[g];
    }
    return true;
}

// Frees the unpacked layers and clears the pointers to them, so that tables.lookup no longer leads
// to freed arrays.
void drop_raw(SolveTables& tables) {
    for (int g = 0; g <= kSolveMaxGeese; g++) {
        solve_free_layer(tables.raw[g]);
        tables.lookup.raw[g] = nullptr;
    }
}

} // namespace

// Returns null when memory runs out or the folder name does not fit, since a cut name would be
// another folder. Zeroed memory is a valid start: a null ends is a closed file, a null value[0] a
// layer not unpacked.
SolveTables* tables_new(const char* dir) {
    if (std::strlen(dir) >= kTablesDirSize) return nullptr;
    auto* t = static_cast<SolveTables*>(std::calloc(1, sizeof(SolveTables)));
    if (!t) return nullptr;
    std::snprintf(t->dir, sizeof t->dir, "%s", dir);
    return t;
}

void tables_free(SolveTables* tables) {
    if (!tables) return;
    drop_raw(*tables);
    for (SolveFile& f : tables->files) table_release(f);
    std::free(tables);
}

// Opens the layers up to geese and builds those missing or damaged, lowest first, since each build
// looks up the layers below it. Returns 1, or 0 with a message in error. Layers written before a
// failure stay on disk for the next call to find.
int tables_open(SolveTables& tables, int geese, int check_blocks, int show_progress, char* error,
                size_t error_size) {
    // A count outside the range is moved to its nearer end: 3 opens the layer of 5 geese, 12 opens
    // all four.
    if (geese < kSolveMinGeese) geese = kSolveMinGeese;
    if (geese > kSolveMaxGeese) geese = kSolveMaxGeese;
    char path[1200];
    bool build[kSolveMaxGeese + 1] = {};
    double work = 0;
    int top = 0;
    for (int g = kSolveMinGeese; g <= geese; g++) {
        if (layer_ready(tables, g, check_blocks)) continue;
        build[g] = true;
        work += static_cast<double>(layer_states(g));
        top = g;
    }
    // The layers below one to build are read whole: a damaged block there is built again too.
    for (int g = kSolveMinGeese; g < top && !check_blocks; g++) {
        // With only 7 missing of 5 to 8, top is 7: 5 and 6 get the block check, 8 does not, as no
        // build reads it.
        if (build[g] || layer_ready(tables, g, true)) continue;
        build[g] = true;
        work += static_cast<double>(layer_states(g));
    }
    // Each layer to build adds a positive count, so zero means there is none, and the folder is
    // not touched.
    if (work == 0) return 1;
    if (!dir_ready(tables.dir, error, error_size)) return 0;
    table_remove_stale(tables.dir);

    const int threads = solve_threads();
    SolveProgress progress{show_progress, solve_clock(), 0, 0, 0, 0, -1};
    if (show_progress == show_lines) {
        std::printf("progress 0\n");
        std::fflush(stdout);
        progress.last_percent = 0;
    }
    int first = 0, last = 0;
    for (int g = kSolveMinGeese; g <= geese; g++) {
        if (!build[g]) continue;
        if (!first) first = g;
        last = g;
        if (!hold_lower(tables, g, error, error_size)) {
            drop_raw(tables);
            return 0;
        }
        progress.layer = g;
        // The states stand for the work: with all four layers to build, 5 geese take about 1% of
        // the whole and 8 geese about 70%.
        progress.share_width = static_cast<double>(layer_states(g)) / work;
        SolveCounts counts;
        if (!solve_build_layer(g, tables.lookup, threads, tables.raw[g], counts, &progress, error,
                               error_size)) {
            drop_raw(tables);
            return 0;
        }
        tables.lookup.raw[g] = &tables.raw[g];
        layer_path(tables, g, path, sizeof path);
        if (!table_write(path, g, tables.raw[g], counts, threads, error, error_size)) {
            drop_raw(tables);
            return 0;
        }
        progress.share_start += progress.share_width;
    }
    drop_raw(tables);
    // Open what was written: the queries use the files, and this checks them whole.
    double bytes = 0;
    for (int g = kSolveMinGeese; g <= geese; g++) {
        int missing = 0;
        layer_path(tables, g, path, sizeof path);
        if (build[g] && !table_read(path, g, tables.files[g], &missing, error, error_size)) {
            return 0;
        }
        if (build[g] && !table_check_blocks(tables.files[g])) {
            std::snprintf(error, error_size, "%s has a damaged block as written", path);
            return 0;
        }
        bytes += static_cast<double>(tables.files[g].size);
    }
    if (show_progress == show_terminal) std::fprintf(stderr, "\r\033[K");
    char which[64];
    if (first == last) {
        std::snprintf(which, sizeof which, "table of %d geese", first);
    } else {
        std::snprintf(which, sizeof which, "tables of %d to %d geese", first, last);
    }
    std::fprintf(stderr, "solve: built the %s in %.1f s on %d threads (%.1f MB in %s)\n", which,
                 solve_clock() - progress.start, threads, bytes / 1e6, tables.dir);
    return 1;
}

// Builds nothing and checks no blocks: a damaged one shows only when it is read and decoded later.
int tables_open_existing(SolveTables& tables, int geese, char* error, size_t error_size) {
    if (geese < kSolveMinGeese) geese = kSolveMinGeese;
    if (geese > kSolveMaxGeese) geese = kSolveMaxGeese;
    for (int g = kSolveMinGeese; g <= geese; g++) {
        if (tables.files[g].ends) continue;
        char path[1200];
        layer_path(tables, g, path, sizeof path);
        int missing = 0;
        char why[1400];
        if (table_read(path, g, tables.files[g], &missing, why, sizeof why)) continue;
        if (missing) {
            std::snprintf(error, error_size, "%s is missing", path);
        } else {
            std::snprintf(error, error_size, "%s", why);
        }
        // All or nothing: layers that were open before this call are closed too.
        for (SolveFile& f : tables.files) table_release(f);
        return 0;
    }
    return 1;
}
