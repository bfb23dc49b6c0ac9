// The computer player's speed: search nodes per second and the per-move cost of the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ai/choose.h"
#include "ai/search.h"

namespace {

// Fixed-depth search from a variant's start with fresh tables each time, as a move choice has.
void BM_SearchFromStart(benchmark::State& state) {
    const int32_t variant = static_cast<int32_t>(state.range(0));
    const int32_t depth = static_cast<int32_t>(state.range(1));
    auto* position = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    auto* scratch = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    auto* context = static_cast<SearchContext*>(std::calloc(1, sizeof(SearchContext)));
    TableEntry* table = table_alloc();
    new_game(*position, variant);
    uint64_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(static_cast<void*>(context), 0, sizeof(SearchContext));
        std::memset(static_cast<void*>(table), 0, kTableSize * sizeof(TableEntry));
        context->table = table;
        context->deadline = HUGE_VAL;
        const SearchNode root = search_prepare(*context, *position, *scratch);
        Move moves[kMaxLegalMoves];
        const int32_t count = legal_moves(*position, moves);
        Rng rng;
        rng_seed(rng, 0);
        state.ResumeTiming();
        SearchStats stats;
        benchmark::DoNotOptimize(
            search_deepen(*context, root, moves, count, depth, 0, rng, &stats));
        nodes += stats.nodes;
    }
    state.counters["nodes_per_second"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    table_free(table);
    std::free(context);
    std::free(scratch);
    std::free(position);
}
BENCHMARK(BM_SearchFromStart)
    ->Args({0, 11})
    ->Args({1, 10})
    ->Args({2, 9})
    ->Unit(benchmark::kMillisecond);

// The zeroed table as choose_move gets it: huge pages where the system has them, zeroed and
// so touched in full.
void BM_TableAllocate(benchmark::State& state) {
    for (auto _ : state) {
        TableEntry* table = table_alloc();
        benchmark::DoNotOptimize(table);
        table_free(table);
    }
}
BENCHMARK(BM_TableAllocate)->Unit(benchmark::kMillisecond);

// For comparison, a lazily zeroed table on ordinary pages with every page touched once.
void BM_TableCallocAndTouch(benchmark::State& state) {
    for (auto _ : state) {
        auto* table = static_cast<TableEntry*>(std::calloc(kTableSize, sizeof(TableEntry)));
        for (uint32_t i = 0; i < kTableSize; i += 4096 / sizeof(TableEntry)) table[i].key = 1;
        benchmark::DoNotOptimize(table);
        std::free(table);
    }
}
BENCHMARK(BM_TableCallocAndTouch)->Unit(benchmark::kMillisecond);

// A whole Easy move choice from the start: allocations, set-up and a one-ply search.
void BM_ChooseMoveEasy(benchmark::State& state) {
    auto* position = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    new_game(*position, static_cast<int32_t>(state.range(0)));
    uint64_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(choose_move(*position, 0, seed++, nullptr));
    std::free(position);
}
BENCHMARK(BM_ChooseMoveEasy)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
