// Values of the positional game and the lookups the builder and the queries share: the value of a
// jump (with any further jumps of the same turn), whether a capture leaves the geese winning the
// real game, and where a layer's values come from (whole arrays in memory, or the table files).
#pragma once

#include <cstdint>

#include "solve/state.h"

// For the side to move: 0 a draw, else kResolved with the plies to the end, kWinBit for a win.
using SolveValue = uint16_t;
constexpr SolveValue kDraw = 0;
constexpr SolveValue kResolved = 0x8000;
constexpr SolveValue kWinBit = 0x4000;
constexpr SolveValue kPliesMask = 0x3fff;
constexpr int kMaxPlies = kPliesMask;

constexpr SolveValue value_win(int plies) {
    return static_cast<SolveValue>(kResolved | kWinBit | plies);
}
constexpr SolveValue value_loss(int plies) {
    return static_cast<SolveValue>(kResolved | plies);
}
constexpr bool is_win(SolveValue v) {
    return (v & (kResolved | kWinBit)) == (kResolved | kWinBit);
}
constexpr bool is_loss(SolveValue v) {
    return (v & (kResolved | kWinBit)) == kResolved;
}
constexpr int value_plies(SolveValue v) {
    return v & kPliesMask;
}
// The value of a move for its mover, from the value of the state it leads to: seen from the
// other side unless the same side moves again, one ply further from the end.
constexpr SolveValue value_of_move(SolveValue child, bool same_side) {
    if (!(child & kResolved)) return kDraw;
    const int plies = value_plies(child) + 1;
    const bool win = is_win(child) == same_side;
    return win ? value_win(plies) : value_loss(plies);
}
// Larger is better for the side to move: quick wins, then slow wins, draws, slow and quick losses.
constexpr int32_t value_rank(SolveValue v) {
    if (is_win(v)) return 0x20000 - value_plies(v);
    if (is_loss(v)) return -0x20000 + value_plies(v);
    return 0;
}

// Fewest plies the geese need, against best defence, to trap the fox or to reach a capture after
// which they win the real game afresh; kNeedNone where the geese do not win positionally or need
// more than kNeedLimit.
constexpr uint8_t kNeedNone = 0xff;
constexpr int kNeedLimit = 100;

// One layer held whole in memory: values and needs by side to move and state index.
struct SolveLayer {
    SolveValue* value[2];
    uint8_t* need[2];
};

struct SolveReader; // one thread's reader of the table files (solve/table.h)

// Where each layer's values come from: raw[geese] when it is held whole, else the files.
struct SolveLookup {
    const SolveLayer* raw[kSolveMaxGeese + 1];
    SolveReader* reader;
};

SolveValue lookup_value(const SolveLookup& lookup, int count, int side, int fox, uint64_t geese);
uint8_t lookup_need(const SolveLookup& lookup, int count, int side, int fox, uint64_t geese);

// The value for the fox of jumping over `over` to `to` from a state with `count` geese `geese`,
// the ply of the jump included; a further jump may follow, or the fox may stop.
SolveValue jump_value(const SolveLookup& lookup, int count, uint64_t geese, int over, int to);
// Whether the geese still win the real game after that jump, with the counter starting afresh.
bool capture_good(const SolveLookup& lookup, int count, uint64_t geese, int over, int to);

// A fox on `fox` that has just jumped and may jump again: its value (for the fox) and whether the
// geese win the real game from there with `plies` since the last capture.
SolveValue jumping_value(const SolveLookup& lookup, int count, int fox, uint64_t geese);
bool jumping_geese_win(const SolveLookup& lookup, int count, int fox, uint64_t geese, int plies);
// Whether a stored state (no jump under way) is a real-game win for the geese at that counter.
bool state_geese_win(const SolveLookup& lookup, int count, int side, int fox, uint64_t geese,
                     int plies);
