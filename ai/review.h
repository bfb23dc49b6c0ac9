// The search's judgement of whole turns, for the hint and for the review of a game: the best turn
// of a position with its score, and whether a played turn fell short of it. Each position is
// searched on its own, so a game's positions can be reviewed on several threads at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "ai/choose.h"
#include "rules/turns.h"

// A turn that falls more than this below the best turn's score is a mistake: half a flock
// piece, more than the search's scores move between one searched position and the next.
constexpr int32_t kMistakeMargin = 50;

// What the search makes of one position.
struct SearchReview {
    int32_t score;      // for the hunter (the flock's is its negation): the best turn's, or the
                        // end's (win_score for the winner) in a finished game
    int32_t move_count; // the best whole turn for the side to move, 0 in a finished game
    Move moves[kMaxTurnMoves];
    uint64_t nodes; // searched in all
};

// The best whole turn, a capture chain to its end, leg by leg: a leg with a single legal move is
// played as it is, any other is chosen by choose_move_nodes at kHintLevel with node_limit
// (kHintNodes for a hint) and seed 0. The score is the first search's; a turn of forced legs
// takes the score of the position after it (whose forced moves are followed likewise). Returns
// 1, or 0 when the stop flag cut it short or memory ran out (then *out is not to be used).
int32_t search_review(const Position& position, uint64_t node_limit,
                      std::atomic<int32_t>* stop_flag, SearchReview* out);

// The verdict on a turn (its moves) played by mover from the position reviewed as `before`,
// leading to the position reviewed as `after`: ok when it is the best turn, or when the mover
// was lost anyway; a blunder when it turned a score that was no forced loss into one; a mistake
// when it fell more than kMistakeMargin below the best turn's score.
int32_t search_verdict(Side mover, const SearchReview& before, const SearchReview& after,
                       const Move* played, int32_t played_count);
