/*
 * Scores a fox's capturing turn by recursion: a jump removes a goose and drops to the layer one
 * count lower, where the fox may stop or jump again. jump_value and jumping_value call each other
 * for the positional value, capture_good and jumping_geese_win for the real-game verdict. The
 * recursion ends once the count falls below kSolveMinGeese. Stored states come from the raw layer
 * when it is held, otherwise through lookup.reader, which must then be set.
 */
#include "solve/value.h"

#include "solve/table.h"

SolveValue lookup_value(const SolveLookup& lookup, int count, int side, int fox, uint64_t geese) {
    const uint64_t i = state_index(fox, geese, count);
    if (lookup.raw[count]) return lookup.raw[count]->value[side][i];
    return reader_value(*lookup.reader, count, side, i);
}

uint8_t lookup_need(const SolveLookup& lookup, int count, int side, int fox, uint64_t geese) {
    const uint64_t i = state_index(fox, geese, count);
    if (lookup.raw[count]) return lookup.raw[count]->need[side][i];
    return reader_need(*lookup.reader, count, side, i);
}

namespace {

// Calls visit(over, to) for each jump of a fox on `fox`; stops early when visit returns false.
template <class Visit> bool each_jump(int fox, uint64_t geese, Visit visit) {
    for (int k = 0; k < 4; k++) {
        const int m = solve_board.next[fox][k];
        if (m < 0 || !(geese >> m & 1)) continue;
        const int t = solve_board.next[m][k];
        if (t >= 0 && !(geese >> t & 1) && !visit(m, t)) return false;
    }
    return true;
}

// The visitor refuses the first jump it is given, so each_jump returns false exactly when one
// exists.
bool has_jump(int fox, uint64_t geese) {
    return !each_jump(fox, geese, [](int, int) { return false; });
}

} // namespace

// Stopping hands the turn to the flock and costs a ply, so it is the starting best; a jump must
// rank strictly higher to replace it.
SolveValue jumping_value(const SolveLookup& lookup, int count, int fox, uint64_t geese) {
    SolveValue best = value_of_move(lookup_value(lookup, count, kFlock, fox, geese), false);
    each_jump(fox, geese, [&](int over, int to) {
        const SolveValue v = jump_value(lookup, count, geese, over, to);
        if (value_rank(v) > value_rank(best)) best = v;
        return true;
    });
    return best;
}

SolveValue jump_value(const SolveLookup& lookup, int count, uint64_t geese, int over, int to) {
    const uint64_t left = geese & ~(1ull << over);
    const int n = count - 1;
    if (n < kSolveMinGeese) return value_win(1);
    if (!has_jump(to, left)) {
        return value_of_move(lookup_value(lookup, n, kFlock, to, left), false);
    }
    // The fox stays on move, so the win or loss is kept: a flock loss in 4 makes stopping a win in
    // 5, and this jump a win in 6.
    return value_of_move(jumping_value(lookup, n, to, left), true);
}

bool state_geese_win(const SolveLookup& lookup, int count, int side, int fox, uint64_t geese,
                     int plies) {
    const uint8_t need = lookup_need(lookup, count, side, fox, geese);
    // With 30 plies since the last capture, a need of 70 still wins and 71 does not.
    return need != kNeedNone && need <= kNeedLimit - plies;
}

bool jumping_geese_win(const SolveLookup& lookup, int count, int fox, uint64_t geese, int plies) {
    // The stop move is one more ply without a capture; every further jump starts afresh.
    if (!state_geese_win(lookup, count, kFlock, fox, geese, plies + 1)) return false;
    // The fox chooses, so one jump that is bad for the geese settles it as false.
    return each_jump(
        fox, geese, [&](int over, int to) { return capture_good(lookup, count, geese, over, to); });
}

bool capture_good(const SolveLookup& lookup, int count, uint64_t geese, int over, int to) {
    const uint64_t left = geese & ~(1ull << over);
    const int n = count - 1;
    if (n < kSolveMinGeese) return false;
    if (has_jump(to, left)) return jumping_geese_win(lookup, n, to, left, 0);
    return state_geese_win(lookup, n, kFlock, to, left, 0);
}
