// Internal to ai/: the hand-made evaluation and its memo, with internal linkage for the same
// reason as ai/moves.h: the search compiles the memo's test into its nodes.
#pragma once

#include "ai/moves.h"

// Each Point's bit on the grid.
struct PointGrid {
    uint64_t bits[kPointCount];
};
static constexpr PointGrid point_grid() {
    PointGrid g{};
    for (int32_t p = 0; p < kPointCount; p++) g.bits[p] = to_grid(1ull << p);
    return g;
}
constexpr PointGrid kPointGrid = point_grid();

static constexpr uint64_t grid_mask(int which) {
    // which: 0 every board place, 1 columns 0..5, 2 columns 1..6, 3 even row + column.
    uint64_t m = 0;
    for (int r = 0; r < 7; r++) {
        for (int c = 0; c < 7; c++) {
            if (board_grid[r * 7 + c] < 0) continue;
            if (which == 1 && c > 5) continue;
            if (which == 2 && c < 1) continue;
            if (which == 3 && ((r + c) & 1)) continue;
            m |= 1ull << (r * 7 + c);
        }
    }
    return m;
}

constexpr uint64_t kGridBoard = grid_mask(0);
constexpr uint64_t kGridLeft = grid_mask(1);  // a right neighbour may exist
constexpr uint64_t kGridRight = grid_mask(2); // a left neighbour may exist
constexpr uint64_t kGridEven = grid_mask(3);

// Penalty of the flock pieces whose line through them is open on both sides: 9 when the hunter
// stands or can get beside them, else 2. Every mask below is ANDed with flock_g, which lies on
// the board, so only the masks against wrapping around a row remain.
template <bool Slanting>
static inline int32_t exposed_lines(uint64_t flock_g, uint64_t open_g, uint64_t room_g) {
    const uint64_t up_down = flock_g & (open_g << 7) & (open_g >> 7);
    const uint64_t near_up_down = up_down & ((room_g << 7) | (room_g >> 7));
    const uint64_t sideways = flock_g & (open_g << 1) & (open_g >> 1) & kGridLeft & kGridRight;
    const uint64_t near_sideways = sideways & ((room_g << 1) | (room_g >> 1));
    int32_t exposed = popcount(up_down) + popcount(sideways);
    int32_t near = popcount(near_up_down) + popcount(near_sideways);
    if constexpr (Slanting) {
        constexpr uint64_t inner = kGridLeft & kGridRight & kGridEven;
        const uint64_t rising = flock_g & (open_g << 6) & (open_g >> 6) & inner;
        const uint64_t near_rising = rising & ((room_g << 6) | (room_g >> 6));
        const uint64_t falling = flock_g & (open_g << 8) & (open_g >> 8) & inner;
        const uint64_t near_falling = falling & ((room_g << 8) | (room_g >> 8));
        exposed += popcount(rising) + popcount(falling);
        near += popcount(near_rising) + popcount(near_falling);
    }
    return 7 * near + 2 * exposed;
}

constexpr uint64_t kRowMask[7] = {0x7ull,        0x38ull,      0x7Full << 6, 0x7Full << 13,
                                  0x7Full << 20, 0x7ull << 27, 0x7ull << 30};

template <int32_t V> static int32_t evaluate_of(const SearchContext& c, const SearchNode& node) {
    const uint64_t hunters = node.hunters;
    const uint64_t flock = node.flock;
    const uint64_t empty = kBoardMask & ~(hunters | flock);
    constexpr const Variant& v = variant_table[V];

    int32_t e = 100 * (popcount(flock) - c.win_threshold);

    int32_t mobility = 0;
    uint64_t room_g = 0; // the hunter pieces on the grid, where the room grows from
    for (uint64_t h = hunters; h; h &= h - 1) {
        const int32_t p = std::countr_zero(h);
        const int n = popcount(c.adjacent[p] & empty);
        if (n == 0) e += 30;
        mobility += n;
        room_g |= kPointGrid.bits[p];
    }
    e -= 5 * mobility;

    // Room by repeated one-step growth on the grid, every direction at once. A slanting step
    // is a sideways step from an even place followed by a step up or down; the sideways steps
    // that land on odd places are exactly those that started from even ones.
    const uint64_t flock_g = to_grid(flock);
    const uint64_t open_g = kGridBoard & ~flock_g;
    int32_t exposed_penalty;
    if constexpr (v.slanting_lines != 0) {
        constexpr uint64_t odd = kGridBoard & ~kGridEven;
        for (;;) {
            const uint64_t sideways = ((room_g >> 1) & kGridLeft) | ((room_g << 1) & kGridRight);
            const uint64_t up_down = room_g | (sideways & odd);
            const uint64_t grown = (room_g | sideways | (up_down << 7) | (up_down >> 7)) & open_g;
            if (grown == room_g) break;
            room_g = grown;
        }
        exposed_penalty = exposed_lines<true>(flock_g, open_g, room_g);
    } else {
        for (;;) {
            const uint64_t grown = (room_g | (room_g << 7) | (room_g >> 7) |
                                    ((room_g >> 1) & kGridLeft) | ((room_g << 1) & kGridRight)) &
                                   open_g;
            if (grown == room_g) break;
            room_g = grown;
        }
        exposed_penalty = exposed_lines<false>(flock_g, open_g, room_g);
    }
    e -= 7 * (popcount(room_g) - popcount(hunters));
    e -= exposed_penalty;

    // Row weights 6 - row, taken bit by bit: 4 for rows 0-2, 2 for rows 0, 3, 4, 1 for 1, 3, 5.
    const int32_t advance = 4 * popcount(flock & (kRowMask[0] | kRowMask[1] | kRowMask[2])) +
                            2 * popcount(flock & (kRowMask[0] | kRowMask[3] | kRowMask[4])) +
                            popcount(flock & (kRowMask[1] | kRowMask[3] | kRowMask[5]));
    e += advance * (v.fortress_win ? 4 : 2);

    if constexpr (v.fortress_win != 0) {
        e += 22 * popcount(flock & c.fortress_mask) + 15 * popcount(hunters & ~c.fortress_mask);
    }
    return node.side == kFlock ? e : -e;
}

// The evaluation from the flock's view depends on the pieces only, which are the key's low 45
// bits; the side to move only gives its sign. Its score fits in the 17 bits above the mark.
[[gnu::always_inline]] static inline uint64_t memo_tag(uint64_t key) {
    return (key & ((1ull << 45) - 1)) | (1ull << 46);
}

[[gnu::always_inline]] static inline uint64_t& memo_entry(SearchContext& c, uint64_t key) {
    return c.eval_memo[(memo_tag(key) * 0x9E3779B97F4A7C15ull) >> (64 - kEvalMemoBits)];
}

template <int32_t V>
[[gnu::always_inline]] static inline int32_t evaluate_memo(SearchContext& c, const SearchNode& node,
                                                           uint64_t key) {
    constexpr uint64_t kTagMask = (1ull << 47) - 1;
    const uint64_t tag = memo_tag(key);
    uint64_t& entry = memo_entry(c, key);
    const int32_t sign = node.side == kFlock ? 1 : -1;
    if ((entry & kTagMask) == tag) {
        return sign * static_cast<int32_t>(static_cast<int64_t>(entry) >> 47);
    }
    const int32_t score = evaluate_of<V>(c, node);
    const int32_t flock_view = sign * score;
    if (flock_view >= -(1 << 16) && flock_view < (1 << 16)) {
        entry = tag | (static_cast<uint64_t>(static_cast<int64_t>(flock_view)) << 47);
    }
    return score;
}
