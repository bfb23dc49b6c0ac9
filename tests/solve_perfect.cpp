#include <gtest/gtest.h>

#include "solve/query.h"
#include "tests/solve_support.h"

namespace {

// A random 6-goose position (no jump under way) whose side to move wins the real game and has a
// move that throws the win away, or null after many tries.
Position* position_with_a_losing_move(SolveReader& t, TestRng& rng, int side, Position& scratch) {
    for (int tries = 0; tries < 200000; tries++) {
        int fox = 0;
        uint64_t geese = 0;
        random_state(rng, 6, &fox, &geese);
        Position* p = state_position(fox, geese, side);
        if (solve_position(t, *p).winner == side) {
            Move moves[kMaxLegalMoves];
            const int n = legal_moves(*p, moves);
            for (int j = 0; j < n; j++) {
                if (solve_move(t, *p, moves[j], scratch).winner != side) return p;
            }
        }
        std::free(p);
    }
    return nullptr;
}

// The tables of 5 and 6 geese in memory, and a Position the move queries write into.
class SolvePerfect : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(small.reader, nullptr); }
    void TearDown() override { std::free(scratch); }

    SmallTables small;
    Position* scratch = static_cast<Position*>(std::calloc(1, sizeof(Position)));
};

TEST_F(SolvePerfect, KeepsTheWinByTheQuickestMove) {
    SolveReader& t = *small.reader;
    TestRng rng{31};
    for (int k = 0; k < 40; k++) {
        const int side = k & 1;
        Position* p = position_with_a_losing_move(t, rng, side, *scratch);
        ASSERT_NE(p, nullptr) << "side " << side;
        const Move chosen = perfect_move(t, *p, static_cast<uint64_t>(k));
        const SolveAnswer a = solve_move(t, *p, chosen, *scratch);
        EXPECT_EQ(a.winner, side);
        // No winning move is quicker (the game ending at once counts first).
        Move moves[kMaxLegalMoves];
        const int n = legal_moves(*p, moves);
        for (int j = 0; j < n; j++) {
            const SolveAnswer b = solve_move(t, *p, moves[j], *scratch);
            if (b.winner == side) {
                EXPECT_LE(value_rank(b.value), value_rank(a.value));
            }
        }
        std::free(p);
    }
}

TEST_F(SolvePerfect, WinsEveryGameAgainstRandomMovesFromAWonPosition) {
    SolveReader& t = *small.reader;
    TestRng rng{32};
    for (int game = 0; game < 12; game++) {
        const int side = game & 1;
        Position* p = position_with_a_losing_move(t, rng, side, *scratch);
        ASSERT_NE(p, nullptr);
        while (p->winner < 0) {
            Move moves[kMaxLegalMoves];
            const int n = legal_moves(*p, moves);
            const Move m = p->side_to_move == side ? perfect_move(t, *p, rng.next())
                                                   : moves[rng.below(static_cast<uint64_t>(n))];
            ASSERT_TRUE(play_move(*p, m));
        }
        EXPECT_EQ(p->winner, side) << "game " << game << " reason " << p->end_reason;
        std::free(p);
    }
}

TEST_F(SolvePerfect, MoveValuesCountTheMoveAndEndTheGameWhereTheRulesDo) {
    SolveReader& t = *small.reader;
    // Five geese and a fox beside one with room behind: the jump wins at once.
    Position* p = state_position(
        16, (1ull << 17) | (1ull << 0) | (1ull << 2) | (1ull << 30) | (1ull << 32), kHunter);
    Move jump = make_move(16, 18);
    SolveAnswer a = solve_move(t, *p, jump, *scratch);
    EXPECT_EQ(a.value, value_win(1));
    EXPECT_EQ(a.winner, kHunter);
    EXPECT_EQ(perfect_move(t, *p, 7), jump);
    EXPECT_TRUE(is_win(solve_position(t, *p).value));
    EXPECT_EQ(value_plies(solve_position(t, *p).value), 1);
    // The 100th ply without a capture ends the game for the fox, whatever the table says.
    p->plies_since_capture = 99;
    const Move step = make_move(16, 9);
    a = solve_move(t, *p, step, *scratch);
    EXPECT_EQ(scratch->end_reason, no_capture_limit);
    EXPECT_EQ(a.winner, kHunter);
    std::free(p);
}

// A game played from the start through a move list.
Position* played(const char* list) {
    auto* p = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    new_game(*p, 0);
    if (!play_move_words(*p, list, nullptr)) {
        std::free(p);
        return nullptr;
    }
    return p;
}

TEST_F(SolvePerfect, RepetitionEndsTheGameForTheFoxAndNeverForTheGeese) {
    // Six geese, a positional draw. The geese shuffle b4-a4 and back while the fox shuffles.
    const char* six = "e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3 c4-b4 d3-e3 b4-a4 ";
    // Here a4-b4 would bring the position after c4-b4 back a third time: the geese avoid it.
    char geese[200];
    std::snprintf(geese, sizeof geese, "%se3-d3 a4-b4 d3-e3 b4-a4 e3-d3", six);
    // Here f3-e3 brings the position after d3-e3 back a third time: the fox takes it.
    char fox[200];
    std::snprintf(fox, sizeof fox, "%se3-f3 a4-b4 f3-e3 b4-a4 e3-f3 a4-b4", six);
    // One ply before that, a4-b4 would let the fox do so: the geese avoid that too.
    char threat[200];
    std::snprintf(threat, sizeof threat, "%se3-f3 a4-b4 f3-e3 b4-a4 e3-f3", six);
    Position* g = played(geese);
    Position* f = played(fox);
    Position* t = played(threat);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(t, nullptr);
    const Move back = move_of("a4-b4"), home = move_of("f3-e3");
    ASSERT_TRUE(back != kNoMove && home != kNoMove);
    for (uint64_t seed = 0; seed < 8; seed++) {
        EXPECT_NE(perfect_move(*small.reader, *g, seed), back) << seed;
        EXPECT_EQ(perfect_move(*small.reader, *f, seed), home) << seed;
        EXPECT_NE(perfect_move(*small.reader, *t, seed), back) << seed;
    }
    std::free(g);
    std::free(f);
    std::free(t);
}

} // namespace
