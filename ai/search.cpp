#include "ai/search.h"

#include <climits>
#include <cstring>
#include <ctime>

#include "ai/evaluate.h"
#include "ai/moves.h"

namespace {

inline int32_t win_for_hunter(int32_t side, int32_t ply) {
    return side == kHunter ? win_score - ply : ply - win_score;
}

constexpr int32_t kRankLanes = 4;
using RankLanes = int32_t __attribute__((vector_size(kRankLanes * sizeof(int32_t))));

// The ordering bonuses scaled down so that a rank fits in 32 bits. Only their order against the
// history values matters, and that is kept: a capture beats every history value, the table move
// beats every capture.
constexpr int32_t kRankCaptureBonus = 1 << 23;
constexpr int32_t kRankTableBonus = (1 << 24) - 1;
static_assert(history_cap < kRankCaptureBonus && kRankCaptureBonus + history_cap < kRankTableBonus);
static_assert(history_cap < capture_bonus && capture_bonus + history_cap < table_move_bonus);

inline int32_t rank_of(int32_t value, int32_t place) {
    return static_cast<int32_t>(((static_cast<uint32_t>(value) << 8) | (255u - place)) ^
                                0x80000000u);
}

inline int32_t rank_place(int32_t rank) {
    return 255 - (rank & 255);
}

// Short lists are read in one fixed stretch, with no loop whose end changes from call to call.
constexpr int32_t kRankStretch = 4 * kRankLanes;

// The largest of rank[0..count), read four at a time: the list is followed by kRankStretch ranks
// below every other.
inline int32_t rank_max(const int32_t* rank, int32_t count) {
    RankLanes top;
    std::memcpy(&top, rank, sizeof top);
    if (count <= kRankStretch) {
        for (int32_t j = kRankLanes; j < kRankStretch; j += kRankLanes) {
            RankLanes next;
            std::memcpy(&next, rank + j, sizeof next);
            top = next > top ? next : top;
        }
    } else {
        for (int32_t j = kRankLanes; j < count; j += kRankLanes) {
            RankLanes next;
            std::memcpy(&next, rank + j, sizeof next);
            top = next > top ? next : top;
        }
    }
    int32_t best = top[0];
    for (int32_t k = 1; k < kRankLanes; k++) best = top[k] > best ? top[k] : best;
    return best;
}

inline int32_t to_table_score(int32_t score, int32_t ply) {
    if (score > decisive_score) return score + ply;
    if (score < -decisive_score) return score - ply;
    return score;
}

inline int32_t from_table_score(int32_t score, int32_t ply) {
    if (score > decisive_score) return score - ply;
    if (score < -decisive_score) return score + ply;
    return score;
}

} // namespace

double search_clock() {
    timespec ts;
    std::timespec_get(&ts, TIME_UTC);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One node, compiled for each variant (its rules become constants) and twice for each: for the
// capture-only search at the horizon (depth <= 0, whose children are all horizon nodes too) and
// for the full-width search above it. A node first makes the tests that may settle it without a
// search (node_search); the rest searches its moves (search_moves). Most horizon nodes end in
// an evaluation, so their tests are compiled into the parent and only a node with jumps to
// search makes a call.
template <int32_t V, bool Horizon>
[[gnu::always_inline]] static inline int32_t node_search(SearchContext& c, const SearchNode& node,
                                                         uint64_t key, int32_t depth, int32_t ply,
                                                         int32_t alpha, int32_t beta);

// A full-width node (depth > 0), out of line.
template <int32_t V>
static int32_t full_node(SearchContext& c, const SearchNode& node, uint64_t key, int32_t depth,
                         int32_t ply, int32_t alpha, int32_t beta) {
    return node_search<V, false>(c, node, key, depth, ply, alpha, beta);
}

template <int32_t V>
[[gnu::always_inline]] static inline int32_t
child_score(SearchContext& c, int32_t side_before, const SearchNode& child, uint64_t key,
            int32_t depth, int32_t ply, int32_t alpha, int32_t beta) {
    if (child.side == side_before) {
        if (depth <= 0) return node_search<V, true>(c, child, key, depth, ply + 1, alpha, beta);
        return full_node<V>(c, child, key, depth, ply + 1, alpha, beta);
    }
    if (depth - 1 <= 0) {
        return -node_search<V, true>(c, child, key, depth - 1, ply + 1, -beta, -alpha);
    }
    return -full_node<V>(c, child, key, depth - 1, ply + 1, -beta, -alpha);
}

// The moves of a node that the tests did not settle: the jumps are listed in moves already, the
// steps of steps_side (or -1 for none) follow them in a full-width node.
template <int32_t V, bool Horizon>
[[gnu::always_inline]] static inline int32_t
search_moves(SearchContext& c, const SearchNode& node, uint64_t key, int32_t depth, int32_t ply,
             int32_t alpha, int32_t beta, Move* moves, int32_t jumps, int32_t steps_side);

// The search of a horizon node's jumps, out of line.
template <int32_t V>
static int32_t horizon_jumps(SearchContext& c, const SearchNode& node, uint64_t key, int32_t depth,
                             int32_t ply, int32_t alpha, int32_t beta, Move* moves, int32_t jumps) {
    return search_moves<V, true>(c, node, key, depth, ply, alpha, beta, moves, jumps, -1);
}

template <int32_t V, bool Horizon>
[[gnu::always_inline]] static inline int32_t node_search(SearchContext& c, const SearchNode& node,
                                                         uint64_t key, int32_t depth, int32_t ply,
                                                         int32_t alpha, int32_t beta) {
    c.nodes++;
    if ((c.nodes & (poll_interval - 1)) == 0) {
        if ((c.stop_flag && c.stop_flag->load(std::memory_order_relaxed)) ||
            (c.node_limit && c.nodes >= c.node_limit) || search_clock() > c.deadline) {
            c.stopped = 1;
            return 0;
        }
    }
    if (c.stopped) return 0;

    // The probe is a likely cache miss: start the load while the moves are generated.
    if (!Horizon) __builtin_prefetch(&c.table[table_index(key)]);
    // Most horizon nodes end in an evaluation, whose memo is a likely miss too.
    if (Horizon) __builtin_prefetch(&memo_entry(c, key));

    constexpr const Variant& v = variant_table[V];
    const uint64_t flock = node.flock;
    const uint64_t hunters = node.hunters;
    const int32_t side = node.side;
    if (popcount(flock) < c.win_threshold) return win_for_hunter(side, ply);
    if (v.fortress_win != 0 && side == kHunter && (flock & c.fortress_mask) == c.fortress_mask) {
        return ply - win_score;
    }

    // The jumps come first in the list. The steps that follow them are listed only once the
    // node is known to search its moves: before that (and at the horizon, which searches only
    // the jumps) the list is only asked whether it would be empty.
    const uint64_t empty = kBoardMask & ~(hunters | flock);
    Move moves[kMaxLegalMoves];
    int32_t jumps = 0;
    int has_moves = 0;
    int32_t steps_side = -1; // whose steps follow the jumps, or -1 when none do
    if (side == kHunter) {
        const uint64_t pieces = node.jumping_piece >= 0 ? bit(node.jumping_piece) : hunters;
        jumps = add_jumps(c, pieces, flock, empty, moves);
        has_moves = jumps > 0;
        if (node.jumping_piece >= 0) {
            if constexpr (v.forced_capture != 0) {
                if (jumps == 0) return ply - win_score;
            } else {
                has_moves = 1;
            }
        } else if (jumps == 0 || !v.forced_capture) {
            steps_side = kHunter;
            if (!has_moves) has_moves = has_step(c, kHunter, hunters, empty);
        }
    } else {
        steps_side = kFlock;
        has_moves = has_step(c, kFlock, flock, empty);
    }
    if (!has_moves) return ply - win_score;

    if (node.plies_since_capture >= no_capture_plies) return win_for_hunter(side, ply);

    const uint32_t bucket = table_index(key) >> (kTableBits - kKeyFilterBits);
    if (node.plies_since_capture > 0 && c.key_filter[bucket] != 0) {
        // Every move without a capture passes the turn, so only every second entry of the
        // stretch can hold the same side to move.
        const int32_t limit =
            node.plies_since_capture < c.key_count ? node.plies_since_capture : c.key_count;
        const uint64_t* top = c.key_stack + c.key_count;
        for (int32_t j = 2; j <= limit; j += 2) {
            if (top[-j] == key) return side == kHunter ? repetition_score : -repetition_score;
        }
    }

    if (ply >= max_ply) return evaluate_memo<V>(c, node, key);

    if constexpr (Horizon) {
        if (jumps == 0) return evaluate_memo<V>(c, node, key);
        return horizon_jumps<V>(c, node, key, depth, ply, alpha, beta, moves, jumps);
    } else {
        return search_moves<V, false>(c, node, key, depth, ply, alpha, beta, moves, jumps,
                                      steps_side);
    }
}

template <int32_t V, bool Horizon>
[[gnu::always_inline]] static inline int32_t
search_moves(SearchContext& c, const SearchNode& node, uint64_t key, int32_t depth, int32_t ply,
             int32_t alpha, int32_t beta, Move* moves, int32_t jumps, int32_t steps_side) {
    constexpr const Variant& v = variant_table[V];
    const uint64_t flock = node.flock;
    const uint64_t hunters = node.hunters;
    const uint64_t empty = kBoardMask & ~(hunters | flock);
    const int32_t side = node.side;
    TableEntry& slot = c.table[table_index(key)];
    const uint32_t bucket = table_index(key) >> (kTableBits - kKeyFilterBits);
    const int32_t alpha_in = alpha;
    int32_t best = -infinite_score;
    if constexpr (Horizon) {
        if (jumps > 1) __builtin_prefetch(&slot); // for the table move's ordering bonus
        if constexpr (v.forced_capture == 0) {
            const int32_t s = evaluate_memo<V>(c, node, key);
            if (s >= beta) return s;
            if (s > alpha) alpha = s;
            best = s;
        }
    } else if (slot.key == key && slot.depth >= depth) {
        const int32_t s = from_table_score(slot.score, ply);
        if (slot.bound == bound_exact || (slot.bound == bound_lower && s >= beta) ||
            (slot.bound == bound_upper && s <= alpha)) {
            return s;
        }
    }

    int32_t count = jumps; // moves in the list (at the horizon: the jumps only)
    if constexpr (!Horizon) {
        if (node.jumping_piece >= 0) {
            if constexpr (v.forced_capture == 0) {
                moves[count++] = make_move(node.jumping_piece, node.jumping_piece);
            }
        } else if (steps_side == kHunter) {
            count +=
                add_steps<V, kHunter>(c, hunters, to_grid(empty) << kWindowReach, moves + count);
        } else if (steps_side == kFlock) {
            count += add_steps<V, kFlock>(c, flock, to_grid(empty) << kWindowReach, moves + count);
        }
    }

    Move best_move = moves[0];
    // Ordering rank: the value above the inverted place in the list, so that one maximum finds
    // the highest value and, among equals, the earliest place. Stored with the top bit flipped,
    // so that a signed comparison orders them and the maximum loop vectorises.
    int32_t rank[kMaxLegalMoves + kRankStretch];
    int32_t first_pick = 0; // the first maximum, found while the ranks are written
    if (count > 1) {
        const int32_t(*history)[kPointCount] = c.history[side];
        int32_t top = INT32_MIN;
        for (int32_t i = 0; i < jumps; i++) {
            const int32_t r =
                rank_of(history[move_from(moves[i])][move_to(moves[i])] + kRankCaptureBonus, i);
            rank[i] = r;
            top = r > top ? r : top;
        }
        for (int32_t i = jumps; i < count; i++) {
            const int32_t r = rank_of(history[move_from(moves[i])][move_to(moves[i])], i);
            rank[i] = r;
            top = r > top ? r : top;
        }
        if (slot.key == key) {
            // Its bonus beats every other value, so it is the first maximum.
            const Move table_move = make_move(slot.best_from, slot.best_to);
            for (int32_t i = 0; i < count; i++) {
                if (moves[i] == table_move) {
                    top = rank_of(kRankTableBonus, i);
                    rank[i] = top;
                    break;
                }
            }
        }
        // Below every rank, for the vector loop's last lanes.
        for (int32_t k = 0; k < kRankStretch; k++) rank[count + k] = INT32_MIN;
        first_pick = rank_place(top);
    }

    if (!Horizon && (depth >= 2 || side == kFlock)) {
        // Children that probe the table: start their loads now, while the siblings run. At
        // depth 1 the hunter's replies are horizon nodes, which read their entry to order two
        // or more jumps.
        for (int32_t i = 0; i < jumps; i++) {
            __builtin_prefetch(&c.table[table_index(key_of(apply_of(c, node, moves[i])))]);
        }
        for (int32_t i = jumps; i < count; i++) {
            __builtin_prefetch(&c.table[table_index(step_key(node, key, moves[i]))]);
        }
    }
    c.key_stack[c.key_count++] = key;
    c.key_filter[bucket]++;
    for (int32_t i = 0; i < count; i++) {
        if (count > 1) {
            int32_t pick = first_pick;
            if (i > 0) pick = rank_place(rank_max(rank + i, count - i));
            // Swapped even when pick == i (a no-op then): the test would be a coin toss.
            const Move m = moves[pick];
            moves[pick] = moves[i];
            moves[i] = m;
            // The move from place i now stands at pick; place i itself is not looked at again.
            rank[pick] = (rank[i] & ~255) | (255 - pick);
        }
        const SearchNode child = apply_of(c, node, moves[i]);
        const uint64_t child_key = side == kFlock ? flock_step_key(key, moves[i]) : key_of(child);
        int32_t score;
        if (i == 0) {
            score = child_score<V>(c, side, child, child_key, depth, ply, alpha, beta);
        } else {
            score = child_score<V>(c, side, child, child_key, depth, ply, alpha, alpha + 1);
            if (!c.stopped && score > alpha && score < beta) {
                score = child_score<V>(c, side, child, child_key, depth, ply, alpha, beta);
            }
        }
        if (c.stopped) {
            c.key_count--;
            c.key_filter[bucket]--;
            return 0;
        }
        if (score > best) {
            best = score;
            best_move = moves[i];
        }
        if (score > alpha) alpha = score;
        if (alpha >= beta) {
            int32_t& h = c.history[side][move_from(moves[i])][move_to(moves[i])];
            const int32_t raised = h + depth * depth + 1;
            h = raised < history_cap ? raised : history_cap;
            break;
        }
    }
    c.key_count--;
    c.key_filter[bucket]--;

    if constexpr (!Horizon) {
        slot.key = key;
        slot.score = static_cast<int16_t>(to_table_score(best, ply));
        slot.depth = static_cast<int8_t>(depth);
        slot.bound = best <= alpha_in ? bound_upper : best >= beta ? bound_lower : bound_exact;
        slot.best_from = static_cast<uint8_t>(move_from(best_move));
        slot.best_to = static_cast<uint8_t>(move_to(best_move));
    }
    return best;
}

static void key_filter_fill(SearchContext& c) {
    std::memset(c.key_filter, 0, sizeof c.key_filter);
    for (int32_t j = 0; j < c.key_count; j++) {
        c.key_filter[table_index(c.key_stack[j]) >> (kTableBits - kKeyFilterBits)]++;
    }
}

template <int32_t V>
static int32_t search_node_of(SearchContext& c, const SearchNode& node, int32_t depth, int32_t ply,
                              int32_t alpha, int32_t beta) {
    if (depth <= 0) return node_search<V, true>(c, node, key_of(node), depth, ply, alpha, beta);
    return full_node<V>(c, node, key_of(node), depth, ply, alpha, beta);
}

int32_t search_node(SearchContext& c, const SearchNode& node, int32_t depth, int32_t ply,
                    int32_t alpha, int32_t beta) {
    key_filter_fill(c);
    switch (variant_of(c)) {
    case 1:
        return search_node_of<1>(c, node, depth, ply, alpha, beta);
    case 2:
        return search_node_of<2>(c, node, depth, ply, alpha, beta);
    default:
        return search_node_of<0>(c, node, depth, ply, alpha, beta);
    }
}

int32_t search_child(SearchContext& c, int32_t side_before, const SearchNode& child, int32_t depth,
                     int32_t ply, int32_t alpha, int32_t beta) {
    const uint64_t key = key_of(child);
    key_filter_fill(c);
    switch (variant_of(c)) {
    case 1:
        return child_score<1>(c, side_before, child, key, depth, ply, alpha, beta);
    case 2:
        return child_score<2>(c, side_before, child, key, depth, ply, alpha, beta);
    default:
        return child_score<0>(c, side_before, child, key, depth, ply, alpha, beta);
    }
}
