#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>

#include "tests/solve_support.h"

namespace {

TEST(SolveLayers, EveryValueAndNeedIsTheBestOverItsMoves) {
    BuiltLayers built(6);
    ASSERT_TRUE(built.ok);
    TestRng rng{11};
    for (int count = kSolveMinGeese; count <= 6; count++) {
        for (int side = 0; side < 2; side++) {
            // Random states, then decided ones, then losses, where the longest line counts.
            const BellmanSample sample = bellman_sample(built.lookup, count, side, rng);
            ASSERT_EQ(sample.wrong, 0) << sample.first_wrong;
            EXPECT_EQ(sample.checked[0], 20000);
            EXPECT_EQ(sample.checked[1], 5000);
            EXPECT_GT(sample.checked[2], 500) << "count " << count << " side " << side;
        }
    }
}

// One byte per state for the value iteration below: 0 not yet known, 1 + d a loss in d plies,
// 0x80 + d a win in d plies.
uint8_t byte_rank_key(uint8_t b, int* rank) {
    *rank = b == 0 ? 0 : b & 0x80 ? 1000 - (b & 0x7f) : -1000 + (b - 1);
    return b;
}

uint8_t byte_of_move(uint8_t child) {
    if (child == 0) return 0;
    return child & 0x80 ? static_cast<uint8_t>((child & 0x7f) + 2)        // loss, one ply more
                        : static_cast<uint8_t>(0x80 | ((child - 1) + 1)); // win, one ply more
}

// The value of a 5-goose state from the other side's bytes, with its own move generation: a
// jump takes the fifth goose and wins at once.
uint8_t sweep_state(const uint8_t* other, int side, int fox, uint64_t geese) {
    constexpr int count = 5;
    const uint64_t taken = geese | 1ull << fox;
    int best_rank = -2000;
    uint8_t best = 1; // no move: lost at once
    auto consider = [&](uint8_t v) {
        int r = 0;
        byte_rank_key(v, &r);
        if (r > best_rank) {
            best_rank = r;
            best = v;
        }
    };
    if (side == kHunter) {
        for (int k = 0; k < 4; k++) {
            const int t = solve_board.next[fox][k];
            if (t < 0) continue;
            if (!(taken >> t & 1)) {
                consider(byte_of_move(other[state_index(t, geese, count)]));
            } else if (geese >> t & 1) {
                const int land = solve_board.next[t][k];
                if (land >= 0 && !(taken >> land & 1)) consider(0x81);
            }
        }
        return best;
    }
    for (uint64_t rest = geese; rest; rest &= rest - 1) {
        const int p = __builtin_ctzll(rest);
        for (int k : {kUp, kRight, kLeft}) {
            const int t = solve_board.next[p][k];
            if (t < 0 || taken >> t & 1) continue;
            const uint64_t g = (geese & ~(1ull << p)) | 1ull << t;
            consider(byte_of_move(other[state_index(fox, g, count)]));
        }
    }
    return best;
}

// Plain value iteration over the whole 5-goose layer. A fox's moves lead to geese to move and a
// goose's to the fox, so each sweep values the fox's states from the geese's and then the
// geese's from the fox's: sweep k knows every result within 2k - 1 and 2k plies. It stops when a
// sweep changes nothing.
TEST(SolveLayers, FiveGeeseByValueIterationEqualTheRetrogradeResult) {
    BuiltLayers built(5);
    ASSERT_TRUE(built.ok);
    constexpr int count = 5;
    const uint64_t states = layer_states(count);
    uint8_t* bytes[2];
    for (uint8_t*& b : bytes) {
        b = static_cast<uint8_t*>(std::calloc(states, 1));
        ASSERT_NE(b, nullptr);
    }
    const int threads = solve_threads();
    bool changed = true;
    for (int round = 0; changed; round++) {
        ASSERT_LT(round, 60);
        changed = false;
        for (int side = 0; side < 2; side++) {
            std::atomic<uint64_t> next{0};
            std::atomic<int> any{0};
            auto work = [&] {
                constexpr uint64_t kChunk = 1 << 14;
                for (;;) {
                    const uint64_t lo = next.fetch_add(kChunk);
                    if (lo >= states) break;
                    const uint64_t hi = std::min(states, lo + kChunk);
                    int mine = 0;
                    for (uint64_t i = lo; i < hi; i++) {
                        // A result found in an earlier sweep is final.
                        if (bytes[side][i] != 0) continue;
                        int fox = 0;
                        uint64_t geese = 0;
                        state_at(count, i, &fox, &geese);
                        const uint8_t v = sweep_state(bytes[1 - side], side, fox, geese);
                        bytes[side][i] = v;
                        mine |= v != 0;
                    }
                    if (mine) any = 1;
                }
            };
            std::thread pool[64];
            for (int t = 1; t < threads && t < 64; t++) pool[t] = std::thread(work);
            work();
            for (int t = 1; t < threads && t < 64; t++) pool[t].join();
            changed |= any != 0;
        }
    }
    for (int side = 0; side < 2; side++) {
        uint64_t differ = 0;
        for (uint64_t i = 0; i < states; i++) {
            const uint8_t b = bytes[side][i];
            const SolveValue v = b == 0     ? kDraw
                                 : b & 0x80 ? value_win(b & 0x7f)
                                            : value_loss(b - 1);
            differ += v != built.layers[count].value[side][i];
        }
        EXPECT_EQ(differ, 0u) << "side " << side;
        std::free(bytes[side]);
    }
}

// The positional value within `depth` plies by a plain search over the rules library (kDraw
// when nothing is decided in that many plies). So few plies cannot repeat a position three
// times or reach the no-capture limit, so the path rules play no part.
SolveValue search_rules(Position* stack, int ply, int depth) {
    const Position& p = stack[ply];
    if (p.winner >= 0) return value_loss(0); // every ending is a loss for the side to move
    if (depth == 0) return kDraw;
    Move moves[kMaxLegalMoves];
    const int n = legal_moves(p, moves);
    SolveValue best = 0;
    for (int j = 0; j < n; j++) {
        Position& child = stack[ply + 1];
        copy_live_position(child, p);
        play_move(child, moves[j]);
        const SolveValue v = value_of_move(search_rules(stack, ply + 1, depth - 1),
                                           child.side_to_move == p.side_to_move);
        if (j == 0 || value_rank(v) > value_rank(best)) best = v;
    }
    return best;
}

TEST(SolveLayers, ShortResultsMatchASearchOfTheRules) {
    BuiltLayers built(6);
    ASSERT_TRUE(built.ok);
    constexpr int kDepth = 4;
    auto* stack = static_cast<Position*>(std::calloc(kDepth + 2, sizeof(Position)));
    TestRng rng{12};
    int short_ones = 0;
    for (int count = kSolveMinGeese; count <= 6; count++) {
        for (int k = 0; k < 300; k++) {
            int fox = 0;
            uint64_t geese = 0;
            const int side = k & 1;
            // Mostly states decided within the depth, where a jump or two often decides.
            uint64_t i = 0;
            for (int tries = 0; tries < 200; tries++) {
                i = random_state(rng, count, &fox, &geese);
                const SolveValue v = built.layers[count].value[side][i];
                if (k % 4 == 3 || (v != kDraw && value_plies(v) <= kDepth)) break;
            }
            const SolveValue stored = built.layers[count].value[side][i];
            const SolveValue expect =
                stored != kDraw && value_plies(stored) <= kDepth ? stored : kDraw;
            short_ones += expect != kDraw;
            Position* p = state_position(fox, geese, side);
            copy_live_position(stack[0], *p);
            std::free(p);
            ASSERT_EQ(search_rules(stack, 0, kDepth), expect)
                << "count " << count << " side " << side << " index " << i;
        }
    }
    EXPECT_GT(short_ones, 300);
    std::free(stack);
}

// Whether the geese win the real game by the rules alone, near the no-capture limit so that
// the game ends within a few plies. Only once a capture has reset the counter and the fox's turn
// is over (its stop move counted by the rules) does the table decide, at the game's counter.
bool geese_win_rules(const SolveLookup& l, Position* stack, int ply) {
    const Position& p = stack[ply];
    if (p.winner >= 0) return p.winner == kFlock;
    if (p.plies_since_capture < stack[0].plies_since_capture && p.jumping_piece < 0) {
        int fox = 0;
        uint64_t geese = 0;
        position_state(p, &fox, &geese);
        return state_geese_win(l, __builtin_popcountll(geese), p.side_to_move, fox, geese,
                               p.plies_since_capture);
    }
    Move moves[kMaxLegalMoves];
    const int n = legal_moves(p, moves);
    const bool geese_move = p.side_to_move == kFlock;
    for (int j = 0; j < n; j++) {
        Position& child = stack[ply + 1];
        copy_live_position(child, p);
        play_move(child, moves[j]);
        const bool win = geese_win_rules(l, stack, ply + 1);
        if (geese_move && win) return true;
        if (!geese_move && !win) return false;
    }
    return !geese_move;
}

TEST(SolveLayers, NeedsDecideTheRealGameNearTheNoCaptureLimit) {
    BuiltLayers built(6);
    ASSERT_TRUE(built.ok);
    auto* stack = static_cast<Position*>(std::calloc(16, sizeof(Position)));
    TestRng rng{13};
    int flock_wins = 0, hunter_wins = 0;
    for (int count = kSolveMinGeese; count <= 6; count++) {
        for (int k = 0; k < 400; k++) {
            const int side = k & 1;
            const int left = 1 + static_cast<int>(k / 2 % 5); // plies before the limit
            int fox = 0;
            uint64_t geese = 0;
            uint64_t i = 0;
            // Geese wins whose need lies near what is left, either side of it.
            for (int tries = 0; tries < 2000; tries++) {
                i = random_state(rng, count, &fox, &geese);
                const uint8_t need = built.layers[count].need[side][i];
                if (need != kNeedNone && need <= left + 2) break;
            }
            Position* p = state_position(fox, geese, side);
            p->plies_since_capture = kNeedLimit - left;
            copy_live_position(stack[0], *p);
            std::free(p);
            const bool table =
                state_geese_win(built.lookup, count, side, fox, geese, kNeedLimit - left);
            ASSERT_EQ(geese_win_rules(built.lookup, stack, 0), table)
                << "count " << count << " side " << side << " index " << i << " left " << left
                << " need " << int(built.layers[count].need[side][i]);
            (table ? flock_wins : hunter_wins)++;
        }
    }
    EXPECT_GT(flock_wins, 100);
    EXPECT_GT(hunter_wins, 100);
    std::free(stack);
}

} // namespace
