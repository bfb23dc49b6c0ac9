// The solver's tables once built (`make tables`): opening them (the four files, their headers
// and indexes read and checked) and answering a `solve` query (the position and every
// move) with nothing decoded yet.
// QM_SOLVE_TABLES names the folder; the default is the cache folder.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "solve/query.h"

namespace {

bool tables_folder(char* out, size_t size) {
    const char* dir = std::getenv("QM_SOLVE_TABLES");
    if (dir && *dir) {
        std::snprintf(out, size, "%s", dir);
        return true;
    }
    char error[200];
    return tables_default_dir(out, size, error, sizeof error);
}

// Opens the existing tables without building anything; null when any file is missing.
SolveTables* open_built(char* folder, size_t size) {
    if (!tables_folder(folder, size)) return nullptr;
    SolveTables* t = tables_new(folder);
    char error[1400];
    for (int g = kSolveMinGeese; t && g <= kSolveMaxGeese; g++) {
        char name[64], path[1200];
        table_file_name(g, name, sizeof name);
        std::snprintf(path, sizeof path, "%s/%s", folder, name);
        int missing = 0;
        if (!table_read(path, g, t->files[g], &missing, error, sizeof error)) {
            tables_free(t);
            t = nullptr;
        }
    }
    return t;
}

void BM_SolveOpen(benchmark::State& state) {
    char folder[1100];
    for (auto _ : state) {
        SolveTables* t = open_built(folder, sizeof folder);
        if (!t) {
            state.SkipWithError("no tables: run make tables first");
            return;
        }
        tables_free(t);
    }
}
BENCHMARK(BM_SolveOpen)->Unit(benchmark::kMillisecond);

// Positions of 8 to 5 geese reached by play, answered as `solve` answers them.
void BM_SolveQuery(benchmark::State& state) {
    static const char* const kGames[] = {
        "",
        "c3-c4 d4-d5 e3-e4 d5-d6 c2-c3 d6-c6 d2-d3 c6-c5",
        "e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3",
        "e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3 c4-d4 d3-d5 c2-c3 d5-d4 d2-d3",
    };
    char folder[1100];
    SolveTables* t = open_built(folder, sizeof folder);
    if (!t) {
        state.SkipWithError("no tables: run make tables first");
        return;
    }
    auto* p = static_cast<Position*>(std::calloc(2, sizeof(Position)));
    SolveReader* reader = nullptr;
    uint64_t queries = 0;
    for (auto _ : state) {
        for (const char* game : kGames) {
            state.PauseTiming();
            reader_free(reader);
            reader = tables_reader(*t);
            new_game(p[0], variant_meadow);
            play_move_words(p[0], game, nullptr);
            state.ResumeTiming();
            benchmark::DoNotOptimize(solve_position(*reader, p[0]));
            Move list[kMaxLegalMoves];
            const int n = legal_moves(p[0], list);
            for (int i = 0; i < n; i++)
                benchmark::DoNotOptimize(solve_move(*reader, p[0], list[i], p[1]));
            queries++;
        }
    }
    state.counters["queries"] = static_cast<double>(queries);
    std::free(p);
    reader_free(reader);
    tables_free(t);
}
BENCHMARK(BM_SolveQuery)->Unit(benchmark::kMillisecond);

} // namespace
