// Internal to ai/: the search's board bits, move generation and keys. Defined here, with internal
// linkage, so that the search compiles them into its node loop as it would its own code: a call
// into another file for every move would cost the search its speed.
#pragma once

#include <bit>

#include "ai/search.h"

constexpr uint64_t kBoardMask = (1ull << kPointCount) - 1;

static constexpr uint64_t bit(int32_t p) {
    return 1ull << p;
}

// The 7 x 7 grid layout (bit row * 7 + column) of the step windows and the evaluation's line
// tests, where a step in any direction is one shift. Point rows are contiguous, so the conversion
// is five shifts.
static constexpr uint64_t to_grid(uint64_t x) {
    return ((x & 0x7ull) << 2) | ((x & 0x38ull) << 6) | ((x & (0x1FFFFFull << 6)) << 8) |
           (((x >> 27) & 0x7ull) << 37) | (((x >> 30) & 0x7ull) << 44);
}

static inline int popcount(uint64_t x) {
    return std::popcount(x);
}

// Jumps of the pieces in `pieces`, in Point and direction order. Only the flock pieces a jump
// could pass over are visited; the jumps found are gathered by direction and written in order.
static inline int32_t add_jumps(const SearchContext& c, uint64_t pieces, uint64_t flock,
                                uint64_t empty, Move* out) {
    int32_t n = 0;
    while (pieces) {
        const int32_t p = std::countr_zero(pieces);
        pieces &= pieces - 1;
        uint64_t over = c.jump_over_mask[p] & flock;
        if (!over || !(c.jump_to_mask[p] & empty)) continue;
        uint32_t found = 0;
        do {
            const int32_t o = std::countr_zero(over);
            over &= over - 1;
            found |= static_cast<uint32_t>((empty >> c.jump_land[p][o]) & 1) << c.jump_index[p][o];
        } while (over);
        while (found) {
            out[n++] = c.jump_move[p][std::countr_zero(found)];
            found &= found - 1;
        }
    }
    return n;
}

// Whether a side's pieces step in direction d at all (the flock may be barred from stepping back
// or on the slanting lines).
static constexpr bool side_steps_in(const Variant& v, int32_t side, int32_t d) {
    if (side != kFlock) return true;
    if (d >= 3 && d <= 5 && !v.flock_steps_back) return false;
    return !(d & 1) || v.flock_slants;
}

// A step in direction d moves by a fixed amount on the grid, so that the empty grid shifted to a
// piece puts the state of every neighbour at a fixed bit: the piece's step window. The grid is
// shifted up by kWindowReach first, which keeps the window's shift amount positive.
constexpr int32_t kWindowReach = 8;
constexpr int32_t kGridStep[kDirectionCount] = {-7, -6, 1, 8, 7, 6, -1, -8};

static constexpr int32_t window_bit(int32_t d) {
    return kWindowReach + kGridStep[d];
}

struct PointGridIndex {
    int8_t index[kPointCount];
};
static constexpr PointGridIndex point_grid_index() {
    PointGridIndex g{};
    for (int32_t p = 0; p < kPointCount; p++) {
        g.index[p] = static_cast<int8_t>(std::countr_zero(to_grid(1ull << p)));
    }
    return g;
}
constexpr PointGridIndex kGridIndex = point_grid_index();

// Steps of the pieces in `pieces`, in Point and direction order; empty_window is the empty grid
// shifted up by kWindowReach. The directions a side never steps in are left out when compiled.
template <int32_t V, int32_t Side>
static inline int32_t add_steps(const SearchContext& c, uint64_t pieces, uint64_t empty_window,
                                Move* out) {
    constexpr const Variant& v = variant_table[V];
    int32_t n = 0;
    while (pieces) {
        const int32_t p = std::countr_zero(pieces);
        pieces &= pieces - 1;
        const uint32_t open =
            static_cast<uint32_t>(empty_window >> kGridIndex.index[p]) & c.step_window[Side][p];
        if (!open) continue;
#pragma GCC unroll 8
        for (int32_t d = 0; d < kDirectionCount; d++) {
            if (!side_steps_in(v, Side, d) || ((d & 1) && !v.slanting_lines)) continue;
            out[n] = c.step_by_direction[Side][p][d];
            n += static_cast<int32_t>((open >> window_bit(d)) & 1);
        }
    }
    return n;
}

static inline int has_step(const SearchContext& c, int32_t side, uint64_t pieces, uint64_t empty) {
    while (pieces) {
        const int32_t p = std::countr_zero(pieces);
        pieces &= pieces - 1;
        if (c.step_mask[side][p] & empty) return 1;
    }
    return 0;
}

[[gnu::always_inline]] static inline uint64_t key_of(const SearchNode& node) {
    uint64_t h = node.hunters;
    uint64_t first = 0;
    uint64_t second = 0;
    if (h) {
        first = static_cast<uint64_t>(std::countr_zero(h));
        h &= h - 1;
        if (h) second = static_cast<uint64_t>(std::countr_zero(h)) + 1;
    }
    return node.flock | (first << 33) | (second << 39) | (static_cast<uint64_t>(node.side) << 45) |
           (static_cast<uint64_t>(node.jumping_piece + 1) << 46) | (1ull << 52);
}

[[gnu::always_inline]] static inline SearchNode apply_of(const SearchContext& c,
                                                         const SearchNode& node, Move move) {
    const int32_t f = move_from(move);
    const int32_t t = move_to(move);
    SearchNode child = node;
    child.plies_since_capture = node.plies_since_capture + 1;
    child.jumping_piece = -1;
    if (node.side == kFlock) {
        child.flock = (node.flock & ~bit(f)) | bit(t);
        child.side = kHunter;
        return child;
    }
    child.side = kFlock;
    if (t == f) return child;
    child.hunters = (node.hunters & ~bit(f)) | bit(t);
    const int32_t over = c.jump_mid[f][t];
    if (over < 0 || !(node.flock & bit(over))) return child;
    child.flock &= ~bit(over);
    child.plies_since_capture = 0;
    const uint64_t empty = kBoardMask & ~(child.flock | child.hunters);
    uint64_t again = 0;
    for (uint64_t next = c.jump_over_mask[t] & child.flock; next; next &= next - 1) {
        again |= empty >> c.jump_land[t][std::countr_zero(next)];
    }
    if (again & 1) {
        child.side = kHunter;
        child.jumping_piece = t;
    }
    return child;
}

// The key after a flock step, from the key before: the step's two places change and the side
// and jump fields become the hunter's with no jump going on.
[[gnu::always_inline]] static inline uint64_t flock_step_key(uint64_t key, Move move) {
    return (key ^ bit(move_from(move)) ^ bit(move_to(move))) & ~(0x7Full << 45);
}

// The key after a move that takes nothing: a step of either side, or the stop move. The turn
// passes and no jump goes on.
[[gnu::always_inline]] static inline uint64_t step_key(const SearchNode& node, uint64_t key,
                                                       Move move) {
    if (node.side == kFlock) return flock_step_key(key, move);
    const uint64_t hunters = node.hunters ^ bit(move_from(move)) ^ bit(move_to(move));
    return key_of(SearchNode{hunters, node.flock, kFlock, -1, 0});
}

// The variant's place in variant_table, for choosing a compiled copy of the search or evaluation.
static_assert(kVariantCount == 3, "one compiled copy for each variant");
static inline int32_t variant_of(const SearchContext& c) {
    return static_cast<int32_t>(c.variant_row - variant_table);
}
