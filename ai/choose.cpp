/*
 * Chooses the computer's move at the root of the search. The public choose_move functions end in
 * choose_root, which shuffles the legal moves, has search_prepare load the context and the keys of
 * earlier positions, then lets search_deepen score the moves one ply deeper each round. One Rng
 * serves both the shuffle and the score noise, so a changed number or order of draws changes later
 * choices for the same seed.
 */
#include "ai/choose.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t splitmix_mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

Level clamp_level(Level level) {
    if (level < 0) return 0;
    if (level >= kLevelCount) return kLevelCount - 1;
    return level;
}

} // namespace

void rng_seed(Rng& rng, uint64_t seed) {
    const uint64_t z1 = splitmix_mix(seed + 0x9E3779B97F4A7C15ull);
    const uint64_t z2 = splitmix_mix(seed + 0x3C6EF372FE94F82Aull);
    rng.s0 = static_cast<uint32_t>(z1);
    rng.s1 = static_cast<uint32_t>(z1 >> 32);
    rng.s2 = static_cast<uint32_t>(z2);
    // The forced low bit keeps the state from being all zero, a state in which every later draw
    // would be 0.
    rng.s3 = static_cast<uint32_t>(z2 >> 32) | 1u;
}

uint32_t rng_next(Rng& rng) {
    const uint32_t result = rotl(rng.s1 * 5u, 7) * 9u;
    const uint32_t t = rng.s1 << 9;
    rng.s2 ^= rng.s0;
    rng.s3 ^= rng.s1;
    rng.s1 ^= rng.s2;
    rng.s0 ^= rng.s3;
    rng.s2 ^= t;
    rng.s3 = rotl(rng.s3, 11);
    return result;
}

uint32_t rng_below(Rng& rng, uint32_t n) {
    // The high half of the 64-bit product scales a draw to the range without a division: with n =
    // 141, a draw of 0x80000000 gives 70.
    return static_cast<uint32_t>((static_cast<uint64_t>(rng_next(rng)) * n) >> 32);
}

float rng_float(Rng& rng) {
    // A float holds 24 bits exactly, so the largest result is 1 - 2^-24 and nothing rounds up to
    // 1.
    return static_cast<float>(rng_next(rng) >> 8) * 0x1p-24f;
}

int32_t level_by_name(const char* text) {
    if (!text || !*text) return -1;
    for (int32_t i = 0; i < kLevelCount; i++) {
        const char* a = level_table[i].name;
        const char* b = text;
        while (*a && *b && (*a | 0x20) == (*b | 0x20)) {
            a++;
            b++;
        }
        if (!*a && !*b) return i;
    }
    return -1;
}

void shuffle_moves(Move* moves, int32_t count, Rng& rng) {
    for (int32_t i = count; i >= 2; i--) {
        const uint32_t j = rng_below(rng, static_cast<uint32_t>(i));
        const Move m = moves[i - 1];
        moves[i - 1] = moves[j];
        moves[j] = m;
    }
}

SearchNode search_prepare(SearchContext& context, const Position& position, Position& scratch) {
    search_context_fill(context, position.variant, position.win_threshold);
    context.key_count = 0;

    const int32_t count = position.move_count;
    const int32_t since = position.plies_since_capture;
    std::memcpy(&scratch, &position, sizeof(Position));
    // Undoing since plies lands just after the last capture: with 40 moves and since 12, moves 28
    // to 39 are replayed. With no capture yet, the replay starts from a new game.
    if (since < count) {
        undo_moves(scratch, since);
    } else {
        new_game(scratch, position.variant);
    }
    // Room is kept for one key per ply of the search below the game's stretch.
    const int32_t room = kKeyStackSize - max_ply;
    for (int32_t i = since < count ? count - since : 0; i < count; i++) {
        if (context.key_count < room) {
            context.key_stack[context.key_count++] = search_key(search_node_from(scratch));
        }
        play_move(scratch, position.moves[i]);
    }

    const SearchNode root = search_node_from(position);
    context.key_stack[context.key_count++] = search_key(root);
    return root;
}

Move search_deepen(SearchContext& context, const SearchNode& root, Move* moves, int32_t count,
                   int32_t max_depth, int32_t noise, Rng& rng, SearchStats* stats) {
    const double start = search_clock();
    Move result = moves[0];
    int32_t result_score = 0;
    int32_t completed = 0;
    for (int32_t depth = 1;; depth++) {
        int32_t best = -infinite_score;
        int32_t best_index = 0;
        for (int32_t i = 0; i < count && !context.stopped; i++) {
            const SearchNode child = search_apply(context, root, moves[i]);
            // The side stays the same when a hunter's jump can go on. Such a child keeps the full
            // depth and its score is not negated.
            const int same = child.side == root.side;
            int32_t score;
            // The first move has no best to test against, so it needs the full window. With noise
            // every move does, since a null-window result is only a bound, not a score to add
            // noise to.
            if (best == -infinite_score || noise != 0) {
                score = same
                            ? search_node(context, child, depth, 1, -infinite_score, infinite_score)
                            : -search_node(context, child, depth - 1, 1, -infinite_score,
                                           infinite_score);
                if (context.stopped) break;
                if (noise > 0 && score < decisive_score) {
                    score += static_cast<int32_t>(rng_below(rng, 2u * noise + 1u)) - noise;
                }
            } else {
                // The one-point window asks only whether the move beats best; a move that does is
                // searched again for its score. Ties fail, so the earlier move keeps its place.
                const int32_t test =
                    same ? search_node(context, child, depth, 1, best, best + 1)
                         : -search_node(context, child, depth - 1, 1, -best - 1, -best);
                if (context.stopped || test <= best) continue;
                score = same ? search_node(context, child, depth, 1, best, infinite_score)
                             : -search_node(context, child, depth - 1, 1, -infinite_score, -best);
                if (context.stopped) break;
            }
            if (score > best) {
                best = score;
                best_index = i;
            }
        }
        if (context.stopped) {
            // The last round's choice was searched first, so a partial round's best is that move
            // or one that outscored it at the greater depth. With nothing scored, the last round's
            // result stands.
            if (best > -infinite_score) {
                result = moves[best_index];
                result_score = best;
            }
            break;
        }
        const Move chosen = moves[best_index];
        // Only the moves before the choice shift: with best_index 3, places 0 to 2 become 1 to 3
        // and the rest stay.
        std::memmove(moves + 1, moves, static_cast<size_t>(best_index) * sizeof(Move));
        moves[0] = chosen;
        result = chosen;
        result_score = best;
        completed = depth;
        // A decided score or a sole move ends the search early. The depth limit is tested last, so
        // depth 1 is tried whatever max_depth is.
        if (best > decisive_score || best < -decisive_score || count == 1 ||
            depth + 1 > max_depth) {
            break;
        }
    }
    if (stats) {
        stats->depth = completed;
        stats->score = result_score;
        stats->stopped = context.stopped;
        stats->nodes = context.nodes;
        stats->seconds = search_clock() - start;
    }
    return result;
}

namespace {

// The move choice under a time limit of `seconds` (infinite for none) and a node budget (0 for
// none).
Move choose_root(const Position& position, Level level, uint64_t seed,
                 std::atomic<int32_t>* stop_flag, double seconds, uint64_t node_limit,
                 SearchStats* stats) {
    if (stats) *stats = SearchStats{0, 0, 0, 0, 0.0};
    Move moves[kMaxLegalMoves];
    const int32_t count = legal_moves(position, moves);
    if (count == 0) return 0;

    Rng rng;
    rng_seed(rng, seed);
    // Shuffled before the allocations, so the fallback when memory runs out is a random legal
    // move.
    shuffle_moves(moves, count, rng);

    // Zeroed memory starts the node count and the stopped flag at 0; search_context_fill does not
    // set them.
    auto* context = static_cast<SearchContext*>(std::calloc(1, sizeof(SearchContext)));
    auto* scratch = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    TableEntry* table = table_alloc();
    if (!context || !scratch || !table) {
        std::free(context);
        std::free(scratch);
        table_free(table);
        return moves[0];
    }

    const LevelRow& row = level_table[clamp_level(level)];
    context->table = table;
    context->stop_flag = stop_flag;
    context->deadline = search_clock() + seconds;
    context->node_limit = node_limit;
    const SearchNode root = search_prepare(*context, position, *scratch);
    std::free(scratch);

    const Move result =
        search_deepen(*context, root, moves, count, row.max_depth, row.noise, rng, stats);
    table_free(table);
    std::free(context);
    return result;
}

} // namespace

Move choose_move_with(const Position& position, Level level, uint64_t seed,
                      std::atomic<int32_t>* stop_flag, double seconds, SearchStats* stats) {
    return choose_root(position, level, seed, stop_flag, seconds, 0, stats);
}

Move choose_move_nodes(const Position& position, Level level, uint64_t seed,
                       std::atomic<int32_t>* stop_flag, uint64_t node_limit, SearchStats* stats) {
    return choose_root(position, level, seed, stop_flag, HUGE_VAL, node_limit, stats);
}

Move choose_move(const Position& position, Level level, uint64_t seed,
                 std::atomic<int32_t>* stop_flag) {
    // Clamped here as well as in choose_root, because the table is indexed before that call: level
    // 9 uses row 3.
    return choose_move_with(position, level, seed, stop_flag,
                            level_table[clamp_level(level)].seconds, nullptr);
}
