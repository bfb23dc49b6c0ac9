/*
 * Checks the computer player's random numbers, level table and move choice against exact expected
 * values. Positions are built by replaying moves from a variant's start or by placing pieces by
 * hand, then searched through choose_move_with, or one layer lower through search_prepare and
 * search_deepen where a test needs the context or a fixed depth. A given seed and a time limit too
 * large to matter make each result repeatable, so moves, scores and node counts can be compared
 * for equality. The test that makes a position frees it with std::free.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/ai_support.h"

namespace {

// Takes the place of a level's own limit, such as the expert's 3.0, so the speed of the machine
// never decides how deep a search gets.
constexpr double kNoTimeLimit = 1e9;

TEST(AiRng, FixedSequences) {
    // Written down once from the splitmix64 seeding and the xoshiro128** step.
    Rng rng;
    rng_seed(rng, 0);
    // Two splitmix64 outputs fill the state, low half first: seed 0 gives 0xe220a8397b1dcdaf, so
    // s0 is 0x7b1dcdaf with s1 0xe220a839. The second is 0x6e789e6aa1b965f4, and s3 shows its high
    // half with the lowest bit set, 6a becoming 6b.
    EXPECT_EQ(rng.s0, 0x7b1dcdafu);
    EXPECT_EQ(rng.s1, 0xe220a839u);
    EXPECT_EQ(rng.s2, 0xa1b965f4u);
    EXPECT_EQ(rng.s3, 0x6e789e6bu);
    const uint32_t zero[] = {0xdec9045du, 0x9a089d75u, 0xab77bce2u, 0xc4957a85u, 0xbbb49251u};
    for (uint32_t v : zero) EXPECT_EQ(rng_next(rng), v);

    rng_seed(rng, 42);
    const uint32_t forty_two[] = {0x69e85a2au, 0xf843fad0u, 0x0105185fu, 0x8a1f1ea6u};
    for (uint32_t v : forty_two) EXPECT_EQ(rng_next(rng), v);

    rng_seed(rng, 0);
    // These are the raw outputs for seed 0 scaled down, not their remainders: 0xdec9045d is about
    // 0.87 of the 32-bit range and gives 8, where a remainder by 10 would give 5.
    const uint32_t below_ten[] = {8, 6, 6, 7, 7, 3, 3, 6};
    for (uint32_t v : below_ten) EXPECT_EQ(rng_below(rng, 10), v);
}

TEST(AiRng, RangesAndNonZeroState) {
    // The last seed is the negative of splitmix64's increment, so the first step wraps to 0 and
    // the first output is 0, leaving s0 and s1 zero. xoshiro never leaves an all-zero state, which
    // is why s3 has to be odd.
    for (uint64_t seed : {0ull, 1ull, 0xffffffffffffffffull, 0x61c8864680b583ebull}) {
        Rng rng;
        rng_seed(rng, seed);
        EXPECT_EQ(rng.s3 & 1u, 1u);
        for (int i = 0; i < 200; i++) {
            EXPECT_EQ(rng_below(rng, 1), 0u);
            const float f = rng_float(rng);
            EXPECT_GE(f, 0.0f);
            EXPECT_LT(f, 1.0f);
            EXPECT_LT(rng_below(rng, 7), 7u);
        }
    }
}

TEST(AiLevels, TableAndNames) {
    EXPECT_STREQ(level_table[0].name, "Easy");
    EXPECT_EQ(level_table[1].max_depth, 2);
    EXPECT_EQ(level_table[2].noise, 5);
    EXPECT_EQ(level_table[3].seconds, 3.0);
    struct Case {
        const char* text;
        int32_t level;
    } cases[] = {{"Easy", 0},   {"medium", 1}, {"hard", 2},       {"EXPERT", 3},
                 {"eXpErT", 3}, {"Hard ", -1}, {"Expertise", -1}, {"", -1},
                 {"Ea", -1},    {nullptr, -1}, {"Medium\n", -1}};
    // A name matches in any letter case but only as a whole: a prefix, a longer word, a trailing
    // blank or line break, and null all give -1.
    for (const Case& c : cases) {
        // Streaming a null char pointer is undefined, so the message needs its own text for the
        // null case.
        EXPECT_EQ(level_by_name(c.text), c.level) << (c.text ? c.text : "(null)");
    }
}

TEST(AiChooseMove, NoLegalMoveGivesZero) {
    // The piece on c7 is shut in: d7 and c6 are occupied, and so are e7 and c5, where jumps over
    // them would land.
    Position* p = hand_position(0, "c7", "d7 e7 c6 c5 g3", kHunter);
    EXPECT_EQ(choose_move(*p, 3, 1, nullptr), 0);
    std::free(p);
}

TEST(AiChooseMove, SingleLegalMoveAfterDepthOne) {
    // The officer on c6 must take c5.
    Position* p = played_position(2, "d4-d5 c6-c7 b4-b5 e6-e7 f4-f5 c7-c6 a4-a5 e7-e6 c4-c5");
    SearchStats stats;
    // A set stop flag is only seen at the 2048th node, which this search never reaches.
    std::atomic<int32_t> stop{1};
    // The last move, c4-c5, put a piece beside the officer and emptied c4, so the forced capture
    // lands there.
    EXPECT_EQ(choose_move_with(*p, 3, 5, &stop, kNoTimeLimit, &stats), move_of("c6-c4"));
    // One legal move leaves nothing to choose, so deepening ends after depth 1 even at level 3
    // with no time limit.
    EXPECT_EQ(stats.depth, 1);
    EXPECT_EQ(stats.stopped, 0);
    std::free(p);
}

TEST(AiChooseMove, StopFlagAlreadySetStillGivesALegalMove) {
    Position* p = played_position(1, "");
    std::atomic<int32_t> stop{1};
    SearchStats stats;
    const Move m = choose_move_with(*p, 3, 9, &stop, kNoTimeLimit, &stats);
    EXPECT_TRUE(is_legal_move(*p, m));
    EXPECT_EQ(stats.stopped, 1);
    // The flag is first looked at when the node count reaches poll_interval, so the search ends on
    // exactly that node and still has to return a legal move.
    EXPECT_EQ(stats.nodes, poll_interval);
    EXPECT_TRUE(is_legal_move(*p, choose_move(*p, 3, 9, &stop)));
    std::free(p);
}

TEST(AiChooseMove, SameInputsSameMove) {
    // One game per variant, in the order of variant_table. A variant added without a game here
    // would leave a null pointer for played_position.
    const char* games[kVariantCount] = {"e3-e4 d4-c4 d2-d3 c4-b4", "a4-a5 d4-d5 c3-c4 d5-e5",
                                        "d4-d5 c6-c7 b4-b5 e6-e7"};
    for (int32_t v = 0; v < kVariantCount; v++) {
        Position* p = played_position(v, games[v]);
        for (uint64_t seed : {1ull, 77ull}) {
            const Move a = choose_move_with(*p, 2, seed, nullptr, kNoTimeLimit, nullptr);
            const Move b = choose_move_with(*p, 2, seed, nullptr, kNoTimeLimit, nullptr);
            EXPECT_EQ(a, b) << variant_table[v].id << " seed " << seed;
            EXPECT_TRUE(is_legal_move(*p, a));
        }
        std::free(p);
    }
}

TEST(AiChooseMove, ExpertPlaysTheForcedWin) {
    // Six geese, threshold 5: a4-c4-e4 takes b4 and d4 and wins; nothing else does at once.
    Position* p = hand_position(0, "a4", "b4 d4 g5 g3 c7 e7", kHunter);
    for (uint64_t seed : {1ull, 2ull, 3ull}) {
        SearchStats stats;
        EXPECT_EQ(choose_move_with(*p, 3, seed, nullptr, kNoTimeLimit, &stats), move_of("a4-c4"));
        EXPECT_EQ(stats.depth, 1);
        // A win scores 20000 less the number of moves to it: a4-c4 and c4-e4 make two. Depth 1 is
        // enough to see the second jump.
        EXPECT_EQ(stats.score, 20000 - 2);
    }
    std::free(p);
}

TEST(AiChooseMove, MultiJumpRootHoldsJumpsAndStop) {
    // The fox on c4 is in the middle of a jump; taking d4 brings the geese below the threshold.
    Position* p = hand_position(0, "c4", "d4 g5 g3 c7 e7", kHunter, 15);
    Move list[kMaxLegalMoves];
    // In the middle of a jump the list holds only the next jump, c4-e4, and the stop, written as a
    // move from c4 to itself.
    ASSERT_EQ(legal_moves(*p, list), 2);
    EXPECT_TRUE(is_legal_move(*p, move_of("c4-c4")));
    for (uint64_t seed = 0; seed < 8; seed++) {
        SearchStats stats;
        EXPECT_EQ(choose_move_with(*p, 0, seed, nullptr, kNoTimeLimit, &stats), move_of("c4-e4"));
        EXPECT_EQ(stats.score, 20000 - 1); // a decisive win is never blurred by the noise
    }
    std::free(p);
}

TEST(AiChooseMove, GameHistorySinceTheCaptureCountsAsRepetition) {
    // Winter: a goose and the fox step out and the goose steps back; d5-d4 repeats the start.
    const Position* played = played_position(1, "a4-a5 d4-d5 a5-a4");
    // The same board with the same side to move, but without the moves that led there, so d5-d4
    // repeats nothing.
    Position* fresh =
        hand_position(1, "d5", "a4 g4 a3 b3 c3 d3 e3 f3 g3 c2 d2 e2 c1 d1 e1", kHunter);
    auto* scratch = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    int32_t scores[2];
    Move chosen[2];
    const Position* positions[2] = {played, fresh};
    for (int i = 0; i < 2; i++) {
        ContextHolder h(1);
        const SearchNode root = search_prepare(*h.context, *positions[i], *scratch);
        // The played game brings four positions: the start and one after each of its three moves.
        // The hand-made one brings only itself.
        EXPECT_EQ(h.context->key_count, i == 0 ? 4 : 1);
        Move moves[kMaxLegalMoves];
        const int32_t n = legal_moves(*positions[i], moves);
        Rng rng;
        rng_seed(rng, 3);
        SearchStats stats;
        chosen[i] = search_deepen(*h.context, root, moves, n, 3, 0, rng, &stats);
        scores[i] = stats.score;
    }
    EXPECT_EQ(chosen[0], move_of("d5-d4"));
    EXPECT_EQ(scores[0], repetition_score);
    EXPECT_NE(scores[1], repetition_score);
    std::free(scratch);
    std::free(fresh);
    std::free(const_cast<Position*>(played));
}

TEST(AiChooseMove, TwoThreadsAtOnceMatchOneAfterTheOther) {
    struct Job {
        int32_t variant;
        const char* moves;
        Level level;
        uint64_t seed;
    } jobs[2] = {{1, "a4-a5 d4-d5 c3-c4 d5-e5", 2, 11}, {2, "d4-d5 c6-c7 b4-b5 e6-e7", 1, 12}};
    Position* positions[2];
    Move alone[2];
    // The results of running alone come first, as the measure for the threaded runs. Different
    // variants and levels make it likelier that state shared between two searches would show.
    for (int i = 0; i < 2; i++) {
        positions[i] = played_position(jobs[i].variant, jobs[i].moves);
        alone[i] = choose_move_with(*positions[i], jobs[i].level, jobs[i].seed, nullptr,
                                    kNoTimeLimit, nullptr);
    }
    Move together[2] = {0, 0};
    std::atomic<int32_t> stop{0};
    // Each thread writes only its own element of together, and both are joined before the results
    // are read or the positions freed.
    auto run = [&](int i) {
        together[i] = choose_move_with(*positions[i], jobs[i].level, jobs[i].seed, &stop,
                                       kNoTimeLimit, nullptr);
    };
    std::thread a(run, 0);
    std::thread b(run, 1);
    a.join();
    b.join();
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(together[i], alone[i]);
        std::free(positions[i]);
    }
}

} // namespace

namespace {

// The root of choose_move with the expert's null-window tests, to a fixed depth.
Move deepen_to(const Position& p, int32_t depth, uint64_t seed, SearchStats* stats) {
    Move moves[kMaxLegalMoves];
    const int32_t count = legal_moves(p, moves);
    Rng rng;
    rng_seed(rng, seed);
    // The shuffle draws from the same rng that the search gets afterwards, so seeding, shuffling
    // and searching must keep this order for the pinned results to hold.
    shuffle_moves(moves, count, rng);
    ContextHolder h(p.variant);
    auto* scratch = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    const SearchNode root = search_prepare(*h.context, p, *scratch);
    // The scratch position is needed only while search_prepare runs; the root must not refer to it
    // afterwards.
    std::free(scratch);
    return search_deepen(*h.context, root, moves, count, depth, 0, rng, stats);
}

} // namespace

TEST(AiChooseMove, PinnedChoicesAndNodeCounts) {
    // Written down once from the search: a faster search must visit the same nodes in the same
    // order, so every move and every node count stays as it is here. Levels 0..2 run with their
    // own depth and noise; a negative entry is the expert's null-window root to that depth.
    struct Case {
        int32_t variant;
        const char* moves;
        int32_t level_or_depth; // level 0..2, or -depth for the null-window root
        uint64_t seed;
        const char* best;
        uint64_t nodes;
    } cases[] = {
        {0, "", 0, 1, "c3-d3", 10},
        {0, "", 1, 2, "c3-d3", 43},
        {0, "", 2, 3, "c3-d3", 1251},
        {0, "e3-e4 d4-c4 d2-d3 c4-b4 c3-b3 b4-a4 c2-c3", 2, 77, "a4-b4", 1262},
        {0, "c3-d3 d4-c4 d3-d4 c4-c3 d4-d5 c3-d3 e3-e4 d3-e3 c2-c3", 1, 5, "e3-e5", 62},
        {0, "c3-d3 d4-c4 d3-d4 c4-c3 d4-d5 c3-d3 e3-e4 d3-e3 c2-c3 e3-e5", 2, 6, "e5-c5", 546},
        {0, "c3-c4", 0, 9, "d4-b4", 4},
        {0, "c3-c4", 2, 11, "d4-b4", 972},
        {1, "", 0, 1, "g4-g5", 10},
        {1, "", 1, 2, "g4-g5", 68},
        {1, "", 2, 3, "f3-f4", 3218},
        {1, "a4-a5 d4-d5 c3-c4 d5-e5 e3-e4 e5-e6 g4-g5 e6-d6", 2, 4, "c4-b4", 13803},
        {1, "a4-a5", 1, 8, "d4-e5", 73},
        {1, "a4-a5 d4-c5 g4-f4 c5-d4 g3-g4 d4-d5 a5-b5 d5-c5 f3-g3", 2, 12, "c5-a5", 3520},
        {2, "", 0, 1, "b4-c5", 15},
        {2, "", 1, 2, "f4-e5", 105},
        {2, "", 2, 3, "f4-e5", 9866},
        {2, "d4-d5 c6-c7 b4-b5 e6-e7 f4-f5 c7-c6 a4-a5 e7-e6", 2, 5, "d5-e5", 31854},
        {2, "a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5 e6-e4", 2, 6, "e4-g4", 1},
        {2, "a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5", 1, 13, "e6-e4", 2},
        {2, "d4-d5 c6-d6 f4-e5 d6-f4 f4-d4 d4-d6 c4-d4 d6-d7 g3-f4 d7-d6 b4-b5 d6-e7 g4-g5 e6-d6",
         2, 21, "d4-e5", 19986},
        {0, "", -11, 1, "e3-d3", 69704},
        {0, "e3-e4 d4-c4 d2-d3 c4-b4 c3-b3 b4-a4 c2-c3", -11, 2, "a4-b4", 143142},
        {0, "c3-d3 d4-c4 d3-d4 c4-c3 d4-d5 c3-d3 e3-e4 d3-e3 c2-c3 e3-e5", -11, 3, "e5-c5", 18447},
        {1, "", -9, 4, "f3-f4", 94211},
        {1, "a4-a5 d4-c5 g4-f4 c5-d4 g3-g4 d4-d5 a5-b5 d5-c5 f3-g3", -9, 5, "c5-a5", 29582},
        {2, "", -8, 6, "f4-e5", 95276},
        {2, "d4-d5 c6-d6 f4-e5 d6-f4 f4-d4 d4-d6 c4-d4 d6-d7 g3-f4 d7-d6 b4-b5 d6-e7 g4-g5 e6-d6",
         -8, 7, "f4-f5", 232247},
        {2, "a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5 e6-e4 e4-g4 e3-f4", -9, 8,
         "g4-e4", 145123},
    };
    for (const Case& c : cases) {
        Position* p = played_position(c.variant, c.moves);
        SearchStats stats;
        // Zero counts as a level, so the sign alone picks the path: 2 runs choose_move_with at
        // level 2, -11 runs deepen_to to depth 11.
        const Move m = c.level_or_depth >= 0 ? choose_move_with(*p, c.level_or_depth, c.seed,
                                                                nullptr, kNoTimeLimit, &stats)
                                             : deepen_to(*p, -c.level_or_depth, c.seed, &stats);
        // Room for a move such as "c3-d3", five characters and the NUL.
        char name[6];
        move_name(m, name);
        EXPECT_STREQ(name, c.best) << c.variant << " [" << c.moves << "] " << c.level_or_depth;
        EXPECT_EQ(stats.nodes, c.nodes) << c.variant << " [" << c.moves << "] " << c.level_or_depth;
        std::free(p);
    }
}
