#include "solve/query.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// The board as the solver sees it. The game may have ended by a path rule; its board still
// has a value.
SolveAnswer board_answer(SolveReader& reader, const Position& p) {
    int fox = 0;
    uint64_t geese = 0;
    for (int i = 0; i < kPointCount; i++) {
        if (p.points[i] == hunter_piece) fox = i;
        if (p.points[i] == flock_piece) geese |= 1ull << i;
    }
    const int count = __builtin_popcountll(geese);
    const SolveLookup& l = reader.lookup;
    const int plies = p.plies_since_capture;
    if (p.jumping_piece >= 0) {
        return SolveAnswer{jumping_value(l, count, fox, geese),
                           jumping_geese_win(l, count, fox, geese, plies) ? kFlock : kHunter};
    }
    const int side = p.side_to_move;
    return SolveAnswer{lookup_value(l, count, side, fox, geese),
                       state_geese_win(l, count, side, fox, geese, plies) ? kFlock : kHunter};
}

uint64_t mix64(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Choice {
    Move move;
    int win;      // the mover wins the real game after it
    int ends;     // the game is over at once: 1 won by the mover, -1 lost by it, 0 it goes on
    int threats;  // the opponent's replies that end the game at once in its favour
    int32_t rank; // value_rank of the positional value
    int replies;  // the opponent's losing replies (counted only between equal draws)
};

bool better(const Choice& a, const Choice& b) {
    if (a.win != b.win) return a.win > b.win;
    if (a.ends != b.ends) return a.ends > b.ends;
    if (a.threats != b.threats) return a.threats < b.threats;
    if (a.rank != b.rank) return a.rank > b.rank;
    return a.replies > b.replies;
}

// How many of the opponent's replies end the game at once in its favour: the rules' own ends,
// repetition against the game's history included, which the tables do not see.
int threats_after(const Position& after, Side mover, Position& scratch) {
    if (after.winner >= 0 || after.side_to_move == mover) return 0;
    Move replies[kMaxLegalMoves];
    const int n = legal_moves(after, replies);
    int threats = 0;
    for (int j = 0; j < n; j++) {
        copy_live_position(scratch, after);
        play_move(scratch, replies[j]);
        threats += scratch.winner == after.side_to_move;
    }
    return threats;
}

} // namespace

int solve_needs_geese(const Position& position) {
    if (position.variant != variant_meadow || position.winner >= 0) return 0;
    if (position.flock_count < kSolveMinGeese || position.flock_count > kSolveMaxGeese) return 0;
    return position.flock_count;
}

SolveAnswer solve_position(SolveReader& reader, const Position& position) {
    return board_answer(reader, position);
}

SolveAnswer solve_move(SolveReader& reader, const Position& position, Move move,
                       Position& scratch) {
    copy_live_position(scratch, position);
    const Side mover = position.side_to_move;
    if (!play_move(scratch, move)) return SolveAnswer{kDraw, kHunter};
    const int32_t r = scratch.end_reason;
    if (r == too_few || r == hunter_trapped || r == flock_stuck) {
        return SolveAnswer{value_win(1), scratch.winner};
    }
    const SolveAnswer after = board_answer(reader, scratch);
    const Side winner = scratch.winner >= 0 ? scratch.winner : after.winner;
    return SolveAnswer{value_of_move(after.value, scratch.side_to_move == mover), winner};
}

Move perfect_move(SolveReader& reader, const Position& position, uint64_t seed) {
    Move list[kMaxLegalMoves];
    const int n = legal_moves(position, list);
    if (n == 0) return 0;
    for (int i = n; i >= 2; i--) {
        const int j =
            static_cast<int>(mix64(seed + static_cast<uint64_t>(i)) % static_cast<uint64_t>(i));
        const Move m = list[i - 1];
        list[i - 1] = list[j];
        list[j] = m;
    }
    auto* scratch = static_cast<Position*>(std::malloc(2 * sizeof(Position)));
    if (!scratch) return list[0];
    const Side mover = position.side_to_move;
    Choice choices[kMaxLegalMoves] = {};
    int best = 0;
    for (int i = 0; i < n; i++) {
        const SolveAnswer a = solve_move(reader, position, list[i], scratch[0]);
        const int ends = scratch[0].winner < 0 ? 0 : scratch[0].winner == mover ? 1 : -1;
        const int threats = threats_after(scratch[0], mover, scratch[1]);
        choices[i] = Choice{list[i], a.winner == mover, ends, threats, value_rank(a.value), 0};
        if (better(choices[i], choices[best])) best = i;
    }
    // Between draws of equal standing, leave the opponent the most ways to go wrong.
    if (choices[best].rank == 0) {
        Move replies[kMaxLegalMoves];
        for (int i = 0; i < n; i++) {
            Choice& c = choices[i];
            const Choice& top = choices[best];
            if (c.win != top.win || c.ends != top.ends || c.threats != top.threats || c.rank != 0) {
                continue;
            }
            solve_move(reader, position, c.move, scratch[0]);
            if (scratch[0].side_to_move == mover || scratch[0].winner >= 0) continue;
            const int m = legal_moves(scratch[0], replies);
            for (int j = 0; j < m; j++) {
                if (is_loss(solve_move(reader, scratch[0], replies[j], scratch[1]).value)) {
                    c.replies++;
                }
            }
            if (better(c, choices[best])) best = i;
        }
    }
    std::free(scratch);
    return choices[best].move;
}
