/*
 * Turns indexes back into boards and lists the moves out of a state and the steps into it. An
 * index splits into the fox's point and a rank, which becomes a set of geese spread around the
 * fox. Both lists go to the caller's array, which must be large enough.
 */
#include "solve/state.h"

// The rank must be below C(32, count). Each round takes the largest p with C(p, i) still within
// the rank: rank 5 of 2 geese takes point 3 (C(3, 2) = 3), leaving 2, then point 2.
uint32_t colex_unrank(uint32_t rank, int count) {
    // The largest point of the set first; each next one lies below it, so p only falls.
    uint32_t set = 0;
    int p = 31;
    for (int i = count; i >= 1; i--, p--) {
        while (solve_binomials.c[p][i] > rank) p--;
        set |= 1u << p;
        rank -= solve_binomials.c[p][i];
    }
    return set;
}

// The inverse of state_index. With 5 geese the stride is 201376, so index 201377 is the fox on
// point 1 and rank 1.
void state_at(int count, uint64_t index, int* fox, uint64_t* geese) {
    const uint32_t stride = fox_stride(count);
    *fox = static_cast<int>(index / stride);
    *geese = spread_geese(colex_unrank(static_cast<uint32_t>(index % stride), count), *fox);
}

int solve_moves(int fox, uint64_t geese, int side, SolveMove* out) {
    const uint64_t taken = geese | (1ull << fox);
    int n = 0;
    if (side == kHunter) {
        for (int k = 0; k < 4; k++) {
            const int m = solve_board.next[fox][k];
            // A jump needs a goose on the next point and a free point straight beyond it.
            if (m < 0 || !(geese >> m & 1)) continue;
            const int t = solve_board.next[m][k];
            if (t >= 0 && !(taken >> t & 1)) {
                out[n++] = SolveMove{static_cast<int8_t>(fox), static_cast<int8_t>(t),
                                     static_cast<int8_t>(m)};
            }
        }
        for (int k = 0; k < 4; k++) {
            const int t = solve_board.next[fox][k];
            if (t >= 0 && !(taken >> t & 1)) {
                out[n++] = SolveMove{static_cast<int8_t>(fox), static_cast<int8_t>(t), -1};
            }
        }
        return n;
    }
    static constexpr int kGooseWays[3] = {kUp, kRight, kLeft};
    for (uint64_t rest = geese; rest; rest &= rest - 1) {
        const int p = __builtin_ctzll(rest);
        for (int k : kGooseWays) {
            const int t = solve_board.next[p][k];
            if (t >= 0 && !(taken >> t & 1)) {
                out[n++] = SolveMove{static_cast<int8_t>(p), static_cast<int8_t>(t), -1};
            }
        }
    }
    return n;
}

// side is to move in the given state, so the step being undone was the other side's.
int solve_parents(int fox, uint64_t geese, int side, SolveParent* out) {
    const uint64_t taken = geese | (1ull << fox);
    int n = 0;
    if (side == kFlock) {
        // The fox has just stepped here from an empty neighbour.
        for (int k = 0; k < 4; k++) {
            const int f = solve_board.next[fox][k];
            if (f >= 0 && !(taken >> f & 1)) out[n++] = SolveParent{static_cast<int8_t>(f), geese};
        }
        return n;
    }
    // A goose has just stepped here: up from below, or sideways from the left or the right.
    static constexpr int kCameFrom[3] = {kDown, kLeft, kRight};
    for (uint64_t rest = geese; rest; rest &= rest - 1) {
        const int b = __builtin_ctzll(rest);
        for (int k : kCameFrom) {
            const int a = solve_board.next[b][k];
            if (a >= 0 && !(taken >> a & 1)) {
                out[n++] =
                    SolveParent{static_cast<int8_t>(fox), (geese & ~(1ull << b)) | 1ull << a};
            }
        }
    }
    return n;
}
