// The tables' judgement of whole turns in the Summer Meadow, for the hint and for the review of a
// game: the perfect player's turn from a position and the real-game result it keeps, and whether
// a played turn threw that result away. Each position is judged on its own, through the asking
// thread's reader.
#pragma once

#include <cstdint>

#include "rules/turns.h"
#include "solve/query.h"

// What the tables make of one position. The tables must be open up to its goose count
// (solve_needs_geese).
struct ExactReview {
    Side winner;        // of the real game with best play: after the perfect turn, or the end's
    SolveValue value;   // of the position for its side to move (kDraw in a finished game)
    SolveValue best;    // of the perfect turn for its mover, the turn's own plies counted
    int32_t move_count; // the perfect player's whole turn, leg by leg; 0 in a finished game
    Move moves[kMaxTurnMoves];
};

// Judges position (of the meadow) with the perfect player's legs, told apart by seed. Returns 1,
// or 0 when memory ran out or a block of the tables did not decode (reader.failed).
int32_t exact_review(SolveReader& reader, const Position& position, uint64_t seed,
                     ExactReview* out);

// The verdict on a turn (its moves) played by mover from the position judged as `before` to the
// one judged as `after`: verdict_blunder exactly when the mover won the real game before it and
// does not after it, else verdict_ok. The real game has no draw (the path rules give the fox
// every game that goes on without end), so every mistake there is a win turned into a loss.
int32_t exact_verdict(Side mover, const ExactReview& before, const ExactReview& after,
                      const Move* played, int32_t played_count);
