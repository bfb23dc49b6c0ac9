#include "ai/review.h"

#include <cstdlib>

namespace {

// Forced moves followed at most before a position is searched all the same.
constexpr int kMaxForced = 16;

int32_t for_hunter(Side side, int32_t score) {
    return side == kHunter ? score : -score;
}

int32_t end_score(const Position& position) {
    return position.winner == kHunter ? win_score : -win_score;
}

// The search's move and its score for the hunter. Returns 0 when the stop flag cut it short.
int search_choice(const Position& position, uint64_t node_limit, std::atomic<int32_t>* stop_flag,
                  Move* move, int32_t* score, uint64_t* nodes) {
    SearchStats stats;
    *move = choose_move_nodes(position, kHintLevel, 0, stop_flag, node_limit, &stats);
    if (stop_flag && stop_flag->load(std::memory_order_relaxed)) return 0;
    *nodes += stats.nodes;
    *score = for_hunter(position.side_to_move, stats.score);
    return 1;
}

// The score of a position for the hunter: its end's, else the search's at the first position
// along its forced moves where the side to move has a choice. Plays those moves on position.
int settled_score(Position& position, uint64_t node_limit, std::atomic<int32_t>* stop_flag,
                  int32_t* score, uint64_t* nodes) {
    for (int forced = 0;; forced++) {
        if (position.winner >= 0) {
            *score = end_score(position);
            return 1;
        }
        Move list[kMaxLegalMoves];
        Move move = 0;
        if (legal_moves(position, list) > 1 || forced == kMaxForced) {
            return search_choice(position, node_limit, stop_flag, &move, score, nodes);
        }
        play_move(position, list[0]);
    }
}

} // namespace

int32_t search_review(const Position& position, uint64_t node_limit,
                      std::atomic<int32_t>* stop_flag, SearchReview* out) {
    *out = SearchReview{};
    if (position.winner >= 0) {
        out->score = end_score(position);
        return 1;
    }
    auto* scratch = static_cast<Position*>(std::malloc(sizeof(Position)));
    if (!scratch) return 0;
    copy_live_position(*scratch, position);
    const Side mover = position.side_to_move;
    int scored = 0;
    int ok = 1;
    do {
        Move list[kMaxLegalMoves];
        Move move = 0;
        if (legal_moves(*scratch, list) == 1) {
            move = list[0];
        } else {
            int32_t score = 0;
            ok = search_choice(*scratch, node_limit, stop_flag, &move, &score, &out->nodes);
            if (!ok) break;
            if (!scored) out->score = score;
            scored = 1;
        }
        play_move(*scratch, move);
        out->moves[out->move_count++] = move;
    } while (scratch->winner < 0 && scratch->side_to_move == mover &&
             out->move_count < kMaxTurnMoves);
    // Every leg was forced: the turn is worth what the position after it is.
    if (ok && !scored)
        ok = settled_score(*scratch, node_limit, stop_flag, &out->score, &out->nodes);
    std::free(scratch);
    return ok;
}

int32_t search_verdict(Side mover, const SearchReview& before, const SearchReview& after,
                       const Move* played, int32_t played_count) {
    if (same_moves(played, played_count, before.moves, before.move_count)) return verdict_ok;
    const int32_t best = for_hunter(mover, before.score);
    const int32_t got = for_hunter(mover, after.score);
    if (best < -decisive_score) return verdict_ok; // lost whatever the turn
    if (got < -decisive_score) return verdict_blunder;
    return best - got > kMistakeMargin ? verdict_mistake : verdict_ok;
}
