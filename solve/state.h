// Summer Meadow positions as the solver numbers them: the fox's Point, the set of geese (5..8)
// and the side to move, without history or a multi-jump under way. Index within a layer of G
// geese: fox * C(32, G) + the colex rank of the geese among the 32 points the fox leaves free.
// Also the solver's own move generator and its inverse (the moves that lead into a state).
#pragma once

#include <cstdint>

#include "rules/board.h"

constexpr int kSolveMinGeese = 5; // fewer geese is a finished game
constexpr int kSolveMaxGeese = 8;
constexpr int kSolveLayers = kSolveMaxGeese - kSolveMinGeese + 1;

// Binomial coefficients C(n, k) for n 0..32, k 0..8.
struct SolveBinomials {
    uint32_t c[33][9];
};
inline constexpr SolveBinomials solve_binomials = [] {
    SolveBinomials b{};
    for (int n = 0; n <= 32; n++) {
        b.c[n][0] = 1;
        for (int k = 1; k <= 8; k++) b.c[n][k] = n == 0 ? 0 : b.c[n - 1][k - 1] + b.c[n - 1][k];
    }
    return b;
}();

// Positions with the given side to move in a layer: 33 * C(32, geese).
constexpr uint64_t layer_states(int geese) {
    return 33ull * solve_binomials.c[32][geese];
}
constexpr uint32_t fox_stride(int geese) {
    return solve_binomials.c[32][geese];
}

// The 32-bit set of the geese with the fox's point squeezed out, and back.
constexpr uint32_t squeeze_geese(uint64_t geese, int fox) {
    const uint64_t low = geese & ((1ull << fox) - 1);
    return static_cast<uint32_t>(low | ((geese >> (fox + 1)) << fox));
}
constexpr uint64_t spread_geese(uint32_t squeezed, int fox) {
    const uint64_t s = squeezed;
    const uint64_t low = s & ((1ull << fox) - 1);
    return low | ((s >> fox) << (fox + 1));
}

inline uint32_t colex_rank(uint32_t set) {
    uint32_t r = 0;
    for (int i = 1; set; i++) {
        r += solve_binomials.c[__builtin_ctz(set)][i];
        set &= set - 1;
    }
    return r;
}
uint32_t colex_unrank(uint32_t rank, int count);
// The next set of the same size in colex order (Gosper's step).
inline uint32_t colex_next(uint32_t set) {
    const uint32_t t = set | (set - 1);
    return (t + 1) | (((~t & (t + 1)) - 1) >> (__builtin_ctz(set) + 1));
}

inline uint64_t state_index(int fox, uint64_t geese, int count) {
    return static_cast<uint64_t>(fox) * fox_stride(count) + colex_rank(squeeze_geese(geese, fox));
}
void state_at(int count, uint64_t index, int* fox, uint64_t* geese);

// Straight lines of the meadow, in the order up, right, down, left; -1 where none.
struct SolveBoard {
    int8_t next[kPointCount][4];
};
inline constexpr SolveBoard solve_board = [] {
    SolveBoard b{};
    for (int p = 0; p < kPointCount; p++) {
        for (int k = 0; k < 4; k++) b.next[p][k] = static_cast<int8_t>(neighbour(0, p, 2 * k));
    }
    return b;
}();
constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;

// One move of the positional game. over is the goose taken by a jump, -1 for a step.
struct SolveMove {
    int8_t from;
    int8_t to;
    int8_t over;
};
constexpr int kSolveMaxMoves = 3 * kSolveMaxGeese;

// The legal moves of a state: for the fox its jumps and steps, for the geese their steps (up,
// right, left). Returns how many were written.
int solve_moves(int fox, uint64_t geese, int side, SolveMove* out);
// The states (of the other side to move, in the same layer) from which one step leads here.
// Jumps lead here only from the layer above and are not listed. Returns how many.
struct SolveParent {
    int8_t fox;
    uint64_t geese;
};
int solve_parents(int fox, uint64_t geese, int side, SolveParent* out);
