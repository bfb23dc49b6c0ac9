// Move generation and play speed of the rules engine, the way perft uses it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "rules/position.h"

namespace {

// Counts the move sequences of a given length from a starting position and times that, along with
// single calls of legal_moves. perft walks depth first over one preallocated array, each ply
// copying its position into the next slot before playing a move, so siblings reuse that slot. At
// depth 1 it returns the number of moves without playing them, so depth must be at least 1.
uint64_t perft(Position* stack, int ply, int depth) {
    Move list[kMaxLegalMoves];
    const int n = legal_moves(stack[ply], list);
    if (depth == 1) return static_cast<uint64_t>(n);
    uint64_t total = 0;
    for (int i = 0; i < n; i++) {
        // Only the live part of the history is copied, as the engine's perft does.
        Position& child = stack[ply + 1];
        std::memcpy(&child, &stack[ply], offsetof(Position, moves));
        const size_t count = static_cast<size_t>(stack[ply].move_count);
        std::memcpy(child.moves, stack[ply].moves, count * sizeof(Move));
        std::memcpy(child.move_sides, stack[ply].move_sides, count);
        // There is one key more than there are moves: after 3 moves, 3 moves, 3 sides and 4 keys
        // are copied.
        std::memcpy(child.keys, stack[ply].keys, (count + 1) * sizeof(uint64_t));
        play_move(child, list[i]);
        total += perft(stack, ply + 1, depth - 1);
    }
    return total;
}

void BM_Perft(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    // Allocated once, outside the timed loop. Depth 6 uses slots 0 to 5.
    std::unique_ptr<Position[]> stack(new Position[static_cast<size_t>(depth) + 1]);
    new_game(stack[0], variant);
    uint64_t leaves = 0;
    for (auto _ : state) {
        leaves = perft(stack.get(), 0, depth);
        benchmark::DoNotOptimize(leaves);
    }
    state.counters["leaves"] = static_cast<double>(leaves);
    state.counters["leaves/s"] = benchmark::Counter(
        static_cast<double>(leaves) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Perft)->Args({0, 6})->Args({1, 5})->Args({2, 5})->Unit(benchmark::kMillisecond);

void BM_LegalMoves(benchmark::State& state) {
    std::unique_ptr<Position> p(new Position);
    new_game(*p, static_cast<int>(state.range(0)));
    Move list[kMaxLegalMoves];
    for (auto _ : state) benchmark::DoNotOptimize(legal_moves(*p, list));
}
BENCHMARK(BM_LegalMoves)->Arg(0)->Arg(1)->Arg(2);

} // namespace
