/*
 * Checks the solver's numbering of states and its move generation on random states of every goose
 * count. Numbering must survive a round trip from index to board and back. Forward moves are
 * compared with the rules library, and the backward moves are then compared with the forward ones,
 * so the rules vouch for both.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/solve_support.h"

namespace {

// Samples for each goose count; where the side is k & 1, each side gets half of them.
constexpr int kSamples = 4000;

TEST(SolveState, IndexRoundTripAndColexOrder) {
    TestRng rng{1};
    for (int count = kSolveMinGeese; count <= kSolveMaxGeese; count++) {
        const uint64_t last = layer_states(count) - 1;
        for (int k = 0; k < kSamples; k++) {
            // The first and last index are forced in, since random picks would hardly ever hit the
            // two ends.
            const uint64_t i = k == 0 ? 0 : k == 1 ? last : rng.below(layer_states(count));
            int fox = -1;
            uint64_t geese = 0;
            state_at(count, i, &fox, &geese);
            ASSERT_GE(fox, 0);
            ASSERT_LT(fox, kPointCount);
            ASSERT_EQ(__builtin_popcountll(geese), count);
            // The fox's own point must stay free of geese, and the next check allows no goose bit
            // beyond the board.
            ASSERT_EQ(geese >> fox & 1, 0u) << i;
            ASSERT_EQ(geese >> kPointCount, 0u) << i;
            ASSERT_EQ(state_index(fox, geese, count), i);
        }
        // The builder walks a fox's states with colex_next; it must step the rank by one.
        uint32_t set = colex_unrank(0, count);
        // Starting from rank 0, each step is ranked independently, so a skipped or repeated set
        // shows at the first wrong r.
        for (uint32_t r = 0; r < 5000; r++) {
            ASSERT_EQ(colex_rank(set), r);
            set = colex_next(set);
        }
        // The walk covers only the first 5000 sets, so the highest rank of a fox's block is
        // checked by itself.
        EXPECT_EQ(colex_rank(colex_unrank(fox_stride(count) - 1, count)), fox_stride(count) - 1);
    }
}

// Sorted (from, to) pairs of a move list, for comparing lists made in different orders.
int sorted_pairs(const Move* moves, int n, uint16_t* out) {
    // Equal move sets give equal arrays once sorted, so callers can compare slot by slot; out
    // needs room for n entries.
    for (int i = 0; i < n; i++) out[i] = static_cast<uint16_t>(moves[i]);
    std::sort(out, out + n);
    return n;
}

TEST(SolveState, MovesMatchTheRulesOnRandomStates) {
    TestRng rng{2};
    for (int count = kSolveMinGeese; count <= kSolveMaxGeese; count++) {
        for (int k = 0; k < kSamples; k++) {
            int fox = 0;
            uint64_t geese = 0;
            random_state(rng, count, &fox, &geese);
            const int side = static_cast<int>(k & 1);
            Position* p = state_position(fox, geese, side);
            Move rules[kMaxLegalMoves];
            const int n = legal_moves(*p, rules);
            SolveMove mine[kSolveMaxMoves];
            const int m = solve_moves(fox, geese, side, mine);
            // The counts must agree first: the comparison below runs to n and would otherwise read
            // slots of b that were never filled.
            ASSERT_EQ(m, n) << "count " << count << " state " << k;
            Move as_moves[kSolveMaxMoves];
            for (int j = 0; j < m; j++) as_moves[j] = make_move(mine[j].from, mine[j].to);
            uint16_t a[kMaxLegalMoves], b[kMaxLegalMoves];
            sorted_pairs(rules, n, a);
            // Sorting a copy leaves as_moves in the order of mine, which the loop below needs to
            // pair as_moves[j] with mine[j].
            sorted_pairs(as_moves, m, b);
            for (int j = 0; j < n; j++) ASSERT_EQ(a[j], b[j]);
            // Each move's capture, and the board after it, as the rules have them.
            for (int j = 0; j < m; j++) {
                const Move move = as_moves[j];
                // For a plain step over is negative, and the rules must report the same value.
                ASSERT_EQ(captured_point(*p, move), mine[j].over);
                // Each move is played on a fresh position, because play_move changes it and p must
                // stay as it was for the next move.
                Position* after = state_position(fox, geese, side);
                ASSERT_TRUE(play_move(*after, move));
                int f2 = 0;
                uint64_t g2 = 0;
                position_state(*after, &f2, &g2);
                // A goose's move clears one bit and sets another: geese 6 (points 1 and 2) with a
                // move from 1 to 4 become 4 + 16 = 20. A fox's jump clears the bit jumped over,
                // and its step changes no goose.
                const uint64_t expect = side == kFlock
                                            ? (geese & ~(1ull << mine[j].from)) | 1ull << mine[j].to
                                        : mine[j].over >= 0 ? geese & ~(1ull << mine[j].over)
                                                            : geese;
                EXPECT_EQ(f2, side == kHunter ? mine[j].to : fox);
                EXPECT_EQ(g2, expect);
                std::free(after);
            }
            std::free(p);
        }
    }
}

// Tries each move of the given side and compares the resulting fox and geese with the target.
// Jumps are passed over because they remove a goose, so they lead to a state of another layer.
bool has_step_to(int fox, uint64_t geese, int side, int to_fox, uint64_t to_geese) {
    SolveMove moves[kSolveMaxMoves];
    const int n = solve_moves(fox, geese, side, moves);
    for (int j = 0; j < n; j++) {
        if (moves[j].over >= 0) continue;
        const int f = side == kHunter ? moves[j].to : fox;
        const uint64_t g =
            side == kFlock ? (geese & ~(1ull << moves[j].from)) | 1ull << moves[j].to : geese;
        if (f == to_fox && g == to_geese) return true;
    }
    return false;
}

// The two halves check opposite errors: the first finds a listed parent that is wrong or repeated,
// the second finds one that was left out.
TEST(SolveState, ParentsAreExactlyTheStatesThatStepHere) {
    TestRng rng{3};
    for (int count = kSolveMinGeese; count <= kSolveMaxGeese; count++) {
        for (int k = 0; k < kSamples; k++) {
            int fox = 0;
            uint64_t geese = 0;
            random_state(rng, count, &fox, &geese);
            const int side = static_cast<int>(k & 1);
            SolveParent parents[kSolveMaxMoves];
            const int n = solve_parents(fox, geese, side, parents);
            for (int j = 0; j < n; j++) {
                // A step hands the turn over, so the parent is tried with the other side to move.
                ASSERT_TRUE(has_step_to(parents[j].fox, parents[j].geese, 1 - side, fox, geese))
                    << "a listed parent has no step here";
                for (int i = 0; i < j; i++) {
                    // Comparing each parent with those before it covers every pair once.
                    ASSERT_FALSE(parents[i].fox == parents[j].fox &&
                                 parents[i].geese == parents[j].geese);
                }
            }
            // Conversely every step of this state lists it among the parents of its child.
            SolveMove moves[kSolveMaxMoves];
            const int m = solve_moves(fox, geese, side, moves);
            for (int j = 0; j < m; j++) {
                if (moves[j].over >= 0) continue;
                const int f = side == kHunter ? moves[j].to : fox;
                const uint64_t g = side == kFlock
                                       ? (geese & ~(1ull << moves[j].from)) | 1ull << moves[j].to
                                       : geese;
                SolveParent back[kSolveMaxMoves];
                // The child has the other side to move, and its parents must include the state the
                // step came from.
                const int b = solve_parents(f, g, 1 - side, back);
                bool found = false;
                for (int i = 0; i < b; i++) found |= back[i].fox == fox && back[i].geese == geese;
                ASSERT_TRUE(found) << "a step's child does not list its parent";
            }
        }
    }
}

} // namespace
