#include "ai/search.h"

#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr uint64_t kBoardMask = (1ull << kPointCount) - 1;

constexpr uint64_t bit(int32_t p) {
    return 1ull << p;
}

// The evaluation's line test works on a 7 x 7 grid layout (bit row * 7 + column), where a step
// in any direction is one shift. Point rows are contiguous, so the conversion is five shifts.
constexpr uint64_t to_grid(uint64_t x) {
    return ((x & 0x7ull) << 2) | ((x & 0x38ull) << 6) | ((x & (0x1FFFFFull << 6)) << 8) |
           (((x >> 27) & 0x7ull) << 37) | (((x >> 30) & 0x7ull) << 44);
}

// Each Point's bit on the grid.
struct PointGrid {
    uint64_t bits[kPointCount];
};
constexpr PointGrid point_grid() {
    PointGrid g{};
    for (int32_t p = 0; p < kPointCount; p++) g.bits[p] = to_grid(1ull << p);
    return g;
}
constexpr PointGrid kPointGrid = point_grid();

constexpr uint64_t grid_mask(int which) {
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

inline int popcount(uint64_t x) {
    return std::popcount(x);
}

// Penalty of the flock pieces whose line through them is open on both sides: 9 when the hunter
// stands or can get beside them, else 2. Every mask below is ANDed with flock_g, which lies on
// the board, so only the masks against wrapping around a row remain.
template <bool Slanting>
inline int32_t exposed_lines(uint64_t flock_g, uint64_t open_g, uint64_t room_g) {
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

inline int32_t win_for_hunter(int32_t side, int32_t ply) {
    return side == kHunter ? win_score - ply : ply - win_score;
}

// Jumps of the pieces in `pieces`, in Point and direction order. Only the flock pieces a jump
// could pass over are visited; the jumps found are gathered by direction and written in order.
inline int32_t add_jumps(const SearchContext& c, uint64_t pieces, uint64_t flock, uint64_t empty,
                         Move* out) {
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
constexpr bool side_steps_in(const Variant& v, int32_t side, int32_t d) {
    if (side != kFlock) return true;
    if (d >= 3 && d <= 5 && !v.flock_steps_back) return false;
    return !(d & 1) || v.flock_slants;
}

// A step in direction d moves by a fixed amount on the grid, so that the empty grid shifted to a
// piece puts the state of every neighbour at a fixed bit: the piece's step window. The grid is
// shifted up by kWindowReach first, which keeps the window's shift amount positive.
constexpr int32_t kWindowReach = 8;
constexpr int32_t kGridStep[kDirectionCount] = {-7, -6, 1, 8, 7, 6, -1, -8};

constexpr int32_t window_bit(int32_t d) {
    return kWindowReach + kGridStep[d];
}

struct PointGridIndex {
    int8_t index[kPointCount];
};
constexpr PointGridIndex point_grid_index() {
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
inline int32_t add_steps(const SearchContext& c, uint64_t pieces, uint64_t empty_window,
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

inline int has_step(const SearchContext& c, int32_t side, uint64_t pieces, uint64_t empty) {
    while (pieces) {
        const int32_t p = std::countr_zero(pieces);
        pieces &= pieces - 1;
        if (c.step_mask[side][p] & empty) return 1;
    }
    return 0;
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

void search_context_fill(SearchContext& c, int32_t variant, int32_t win_threshold) {
    if (variant < 0 || variant >= kVariantCount) variant = 0;
    const Variant& v = variant_table[variant];
    c.variant_row = &v;
    c.win_threshold = win_threshold;
    c.fortress_mask = 0;
    for (int32_t p = 0; p < kPointCount; p++) {
        c.adjacent[p] = 0;
        for (int32_t d = 0; d < kDirectionCount; d++) {
            const Point n = neighbour(variant, p, d);
            c.neighbours[p][d] = static_cast<int8_t>(n);
            if (n >= 0) c.adjacent[p] |= bit(n);
        }
        if (is_fortress_point(p)) c.fortress_mask |= bit(p);
    }
    for (int32_t p = 0; p < kPointCount; p++) {
        for (int32_t side = 0; side < 2; side++) {
            uint64_t mask = 0;
            uint32_t window = 0;
            for (int32_t d = 0; d < kDirectionCount; d++) {
                const int32_t t = c.neighbours[p][d];
                c.step_by_direction[side][p][d] = 0;
                if (t < 0 || !side_steps_in(v, side, d)) continue;
                c.step_by_direction[side][p][d] = make_move(p, t);
                mask |= bit(t);
                window |= 1u << window_bit(d);
            }
            c.step_mask[side][p] = mask;
            c.step_window[side][p] = window;
        }
        int32_t n = 0;
        c.jump_over_mask[p] = 0;
        c.jump_to_mask[p] = 0;
        for (int32_t d = 0; d < kDirectionCount; d++) {
            const int32_t m = c.neighbours[p][d];
            if (m < 0 || c.neighbours[m][d] < 0) continue;
            c.jump_over[p][n] = static_cast<int8_t>(m);
            c.jump_over_mask[p] |= bit(m);
            c.jump_to[p][n] = c.neighbours[m][d];
            c.jump_to_mask[p] |= bit(c.neighbours[m][d]);
            c.jump_move[p][n] = make_move(p, c.neighbours[m][d]);
            n++;
        }
        c.jump_count[p] = static_cast<int8_t>(n);
    }
    std::memset(c.jump_mid, -1, sizeof c.jump_mid);
    std::memset(c.jump_index, -1, sizeof c.jump_index);
    std::memset(c.jump_land, -1, sizeof c.jump_land);
    std::memset(c.eval_memo, 0, sizeof c.eval_memo);
    for (int32_t p = 0; p < kPointCount; p++) {
        for (int32_t k = 0; k < c.jump_count[p]; k++) {
            c.jump_mid[p][c.jump_to[p][k]] = c.jump_over[p][k];
            c.jump_index[p][c.jump_over[p][k]] = static_cast<int8_t>(k);
            c.jump_land[p][c.jump_over[p][k]] = c.jump_to[p][k];
        }
    }
}

double search_clock() {
    timespec ts;
    std::timespec_get(&ts, TIME_UTC);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

SearchNode search_node_from(const Position& position) {
    SearchNode node{0, 0, position.side_to_move, position.jumping_piece,
                    position.plies_since_capture};
    for (int32_t p = 0; p < kPointCount; p++) {
        if (position.points[p] == hunter_piece) node.hunters |= bit(p);
        if (position.points[p] == flock_piece) node.flock |= bit(p);
    }
    return node;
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
    for (uint64_t over = c.jump_over_mask[t] & child.flock; over; over &= over - 1) {
        again |= empty >> c.jump_land[t][std::countr_zero(over)];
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

uint64_t search_key(const SearchNode& node) {
    return key_of(node);
}

SearchNode search_apply(const SearchContext& c, const SearchNode& node, Move move) {
    return apply_of(c, node, move);
}

// The variant's place in variant_table, for choosing a compiled copy of the code below.
static_assert(kVariantCount == 3, "one compiled copy for each variant");
static int32_t variant_of(const SearchContext& c) {
    return static_cast<int32_t>(c.variant_row - variant_table);
}

int32_t evaluate(const SearchContext& c, const SearchNode& node) {
    switch (variant_of(c)) {
    case 1:
        return evaluate_of<1>(c, node);
    case 2:
        return evaluate_of<2>(c, node);
    default:
        return evaluate_of<0>(c, node);
    }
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

TableEntry* table_alloc() {
    constexpr size_t bytes = kTableSize * sizeof(TableEntry);
    constexpr size_t huge_page = 2u << 20;
    static_assert(bytes % huge_page == 0);
    void* memory = std::aligned_alloc(huge_page, bytes);
    if (!memory) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(memory, bytes, MADV_HUGEPAGE); // only advice: a refusal leaves ordinary pages
#endif
    std::memset(memory, 0, bytes);
    return static_cast<TableEntry*>(memory);
}

void table_free(TableEntry* table) {
    std::free(table);
}
