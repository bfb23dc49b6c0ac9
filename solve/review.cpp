/*
 * Plays out the perfect player's turn leg by leg on a scratch copy to judge a position, and gives
 * a verdict on a played turn by comparing the winners of two such judgements.
 */
#include "solve/review.h"

#include <cstdlib>

int32_t exact_review(SolveReader& reader, const Position& position, uint64_t seed,
                     ExactReview* out) {
    *out = ExactReview{};
    out->winner = position.winner;
    if (position.winner >= 0) return 1;
    auto* scratch = static_cast<Position*>(std::malloc(2 * sizeof(Position)));
    if (!scratch) return 0;
    Position& here = scratch[0];
    copy_live_position(here, position);
    out->value = solve_position(reader, position).value;
    const Side mover = position.side_to_move;
    do {
        const Move move = perfect_move(reader, here, seed);
        if (out->move_count == 0) out->best = solve_move(reader, here, move, scratch[1]).value;
        play_move(here, move);
        out->moves[out->move_count++] = move;
    } while (here.winner < 0 && here.side_to_move == mover && out->move_count < kMaxTurnMoves);
    out->winner = here.winner >= 0 ? here.winner : solve_position(reader, here).winner;
    std::free(scratch);
    // An undecoded block reads as a draw, so a raised flag, even from an earlier question, voids
    // the result.
    return !reader.failed;
}

int32_t exact_verdict(Side mover, const ExactReview& before, const ExactReview& after,
                      const Move* played, int32_t played_count) {
    // The perfect player's own turn is never called a blunder, whatever the two judgements say.
    if (same_moves(played, played_count, before.moves, before.move_count)) return verdict_ok;
    return before.winner == mover && after.winner != mover ? verdict_blunder : verdict_ok;
}
