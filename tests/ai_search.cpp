#include <gtest/gtest.h>

#include "tests/ai_support.h"

namespace {

TEST(AiEvaluate, StartPositionsFromBothSides) {
    const int32_t expected[kVariantCount] = {108, 602, 645};
    for (int32_t v = 0; v < kVariantCount; v++) {
        ContextHolder h(v);
        Position* p = played_position(v, "");
        SearchNode node = search_node_from(*p);
        EXPECT_EQ(evaluate(*h.context, node), expected[v]) << variant_table[v].id;
        node.side = kHunter;
        EXPECT_EQ(evaluate(*h.context, node), -expected[v]) << variant_table[v].id;
        std::free(p);
    }
}

TEST(AiEvaluate, TermsOfSmallBoards) {
    // Meadow, flock to move, threshold 5.
    struct Case {
        const char* hunters;
        const char* flock;
        int32_t score;
    } cases[] = {
        // Material -500; fox in the c7 corner: mobility 2 (-10), room 32 (-224).
        {"c7", "", -734},
        // Fox boxed in by d7 and c6: no step (+30), no room; d7 (sideways) and c6 (up and down)
        // lie on open lines beside the fox (-9 each); advance (6 + 5) * 2; material -300.
        {"c7", "d7 c6", -300 + 30 - 18 + 22},
    };
    ContextHolder h(0);
    for (const Case& c : cases) {
        EXPECT_EQ(evaluate(*h.context, make_node(c.hunters, c.flock, kFlock)), c.score)
            << c.hunters << " / " << c.flock;
    }
}

TEST(AiSearchKey, Layout) {
    EXPECT_EQ(search_key(make_node("c7", "", kHunter)), 1ull << 52);
    // Hunters on 3 and 5, a flock piece on 16, flock to move... a jump under way on 5.
    const SearchNode node = SearchNode{(1ull << 3) | (1ull << 5), 1ull << 16, kHunter, 5, 7};
    EXPECT_EQ(search_key(node), (1ull << 16) | (3ull << 33) | (6ull << 39) | (0ull << 45) |
                                    (6ull << 46) | (1ull << 52));
    SearchNode flock_side = node;
    flock_side.side = kFlock;
    flock_side.plies_since_capture = 0; // not part of the key
    EXPECT_EQ(search_key(flock_side), search_key(node) | (1ull << 45));
}

TEST(AiSearchApply, StepsJumpsAndStop) {
    ContextHolder h(0);
    // Fox on d1 with geese on d2 and d4: d1-d3 takes d2 and can go on over d4.
    const SearchNode root = make_node("d1", "d2 d4 a5 g5 a3 g3 c7", kHunter, -1, 6);
    const SearchNode jumped = search_apply(*h.context, root, move_of("d1-d3"));
    EXPECT_EQ(jumped.hunters, points_mask("d3"));
    EXPECT_EQ(jumped.flock, points_mask("d4 a5 g5 a3 g3 c7"));
    EXPECT_EQ(jumped.side, kHunter);
    EXPECT_EQ(jumped.jumping_piece, board_grid[4 * 7 + 3]);
    EXPECT_EQ(jumped.plies_since_capture, 0);

    const SearchNode stopped = search_apply(*h.context, jumped, move_of("d3-d3"));
    EXPECT_EQ(stopped.hunters, jumped.hunters);
    EXPECT_EQ(stopped.side, kFlock);
    EXPECT_EQ(stopped.jumping_piece, -1);
    EXPECT_EQ(stopped.plies_since_capture, 1);

    const SearchNode stepped = search_apply(*h.context, root, move_of("d1-c1"));
    EXPECT_EQ(stepped.side, kFlock);
    EXPECT_EQ(stepped.flock, root.flock);
    EXPECT_EQ(stepped.plies_since_capture, 7);

    const SearchNode goose = search_apply(*h.context, stepped, move_of("a5-b5"));
    EXPECT_EQ(goose.flock, points_mask("d2 d4 b5 g5 a3 g3 c7"));
    EXPECT_EQ(goose.side, kHunter);
}

// Decisive and fixed scores that come before any search, with ply 3 and a full window.
TEST(AiSearchNode, TerminalScores) {
    struct Case {
        const char* what;
        int32_t variant;
        SearchNode node;
        int32_t score;
    } cases[] = {
        {"flock below threshold, hunter jumping on", 0, make_node("d3", "d4 a5 g5 c7", kHunter, 23),
         20000 - 3},
        {"flock below threshold, flock to move", 0, make_node("d3", "d4 a5 g5 c7", kFlock),
         3 - 20000},
        {"no moves for the hunter", 0, make_node("c7", "d7 e7 c6 c5 g3", kHunter, -1, 4),
         3 - 20000},
        {"no moves for the flock", 0, make_node("d4", "c7 d7 e7 c6 d6 e6", kFlock), 3 - 20000},
        {"100 plies, hunter to move", 0, make_node("d4", "a5 g5 a3 g3 c1", kHunter, -1, 100),
         20000 - 3},
        {"100 plies, flock to move", 0, make_node("d4", "a5 g5 a3 g3 c1", kFlock, -1, 100),
         3 - 20000},
        {"100 plies, hunter without a move", 0, make_node("c7", "d7 e7 c6 c5 g3", kHunter, -1, 100),
         3 - 20000},
        {"fortress full, hunter to move", 2,
         make_node("a3 g3", "c7 d7 e7 c6 d6 e6 c5 d5 e5 a5 b5 f5 g5 b4 f4", kHunter, -1, 5),
         3 - 20000},
    };
    for (const Case& c : cases) {
        ContextHolder h(c.variant);
        EXPECT_EQ(search_node(*h.context, c.node, 2, 3, -infinite_score, infinite_score), c.score)
            << c.what;
    }
}

TEST(AiSearchNode, FortressTestOnlyWithHunterToMove) {
    ContextHolder h(2);
    const SearchNode node =
        make_node("a3 g3", "c7 d7 e7 c6 d6 e6 c5 d5 e5 a5 b5 f5 g5 b4 f4", kFlock, -1, 5);
    EXPECT_EQ(search_node(*h.context, node, 0, 3, -infinite_score, infinite_score),
              evaluate(*h.context, node));
}

TEST(AiSearchNode, RepetitionOnThePathScoresForTheHunter) {
    ContextHolder h(0);
    SearchNode node = make_node("d4", "c3 e3 c2 d2 e2 c1 d1", kHunter, -1, 2);
    SearchContext& c = *h.context;
    c.key_stack[0] = search_key(node);
    c.key_stack[1] = search_key(make_node("d5", "c3 e3 c2 d2 e2 c1 d1", kFlock));
    c.key_count = 2;
    EXPECT_EQ(search_node(c, node, 3, 2, -infinite_score, infinite_score), repetition_score);

    node.side = kFlock;
    c.key_stack[0] = search_key(node);
    EXPECT_EQ(search_node(c, node, 3, 2, -infinite_score, infinite_score), -repetition_score);

    // The earlier position lies before the last capture: no repetition.
    node.plies_since_capture = 1;
    EXPECT_NE(search_node(c, node, 1, 2, -infinite_score, infinite_score), -repetition_score);
}

TEST(AiSearchNode, HorizonStandPatOnlyWithoutForcedCapture) {
    // The hunter on d4 can take d3, landing on d2; nothing can be taken from there.
    const char* flock = "a3 b3 c3 d3 e3 f3 g3 c1 d1 e1 a5 b5 f5 g5 c2 b4 f4";
    {
        ContextHolder h(1); // winter: the fox may decline the capture
        const SearchNode node = make_node("d4", flock, kHunter, -1, 3);
        const int32_t stand = evaluate(*h.context, node);
        EXPECT_EQ(search_node(*h.context, node, 0, 1, -infinite_score, stand), stand);
        EXPECT_EQ(h.context->nodes, 1u);
        const SearchNode child = search_apply(*h.context, node, move_of("d4-d2"));
        const int32_t take = -evaluate(*h.context, child);
        EXPECT_EQ(search_node(*h.context, node, 0, 1, -infinite_score, infinite_score),
                  stand > take ? stand : take);
    }
    {
        ContextHolder h(2); // asalto: the officer must take
        const SearchNode node = make_node("d4 c7", flock, kHunter, -1, 3);
        const int32_t stand = evaluate(*h.context, node);
        const SearchNode child = search_apply(*h.context, node, move_of("d4-d2"));
        ASSERT_EQ(child.side, kFlock);
        const int32_t take = -evaluate(*h.context, child);
        EXPECT_EQ(search_node(*h.context, node, 0, 1, -infinite_score, stand), take);
        EXPECT_EQ(h.context->nodes, 2u);
    }
}

TEST(AiSearchNode, ChainJumpKeepsDepth) {
    ContextHolder h(0);
    const SearchNode root = make_node("d1", "d2 d4 a5 g5 a3 g3 c7", kHunter);
    const int32_t score = search_node(*h.context, root, 1, 0, -infinite_score, infinite_score);
    EXPECT_GT(score, -decisive_score);
    // The position after the first jump was searched with the root's depth and stored.
    const SearchNode mid = search_apply(*h.context, root, move_of("d1-d3"));
    const uint64_t key = search_key(mid);
    const TableEntry& e = h.table[table_index(key)];
    ASSERT_EQ(e.key, key);
    EXPECT_EQ(e.depth, 1);
}

TEST(AiSearchNode, WinFoundAtDepthOneScoresByPly) {
    ContextHolder h(0);
    // Five geese, threshold 5: taking d3 wins at ply 1.
    const SearchNode root = make_node("d4", "d3 a5 g5 a3 g3", kHunter);
    EXPECT_EQ(search_node(*h.context, root, 1, 0, -infinite_score, infinite_score), 20000 - 1);
    // Stored independent of the ply, read back at another ply.
    const TableEntry& e = h.table[table_index(search_key(root))];
    EXPECT_EQ(e.score, 20000 - 1);
    EXPECT_EQ(e.bound, bound_exact);
    EXPECT_EQ(e.best_to, 28); // d2
    EXPECT_EQ(search_node(*h.context, root, 1, 5, -infinite_score, infinite_score), 20000 - 6);
}

TEST(AiSearchNode, StopFlagTakesEffectAtThePollNode) {
    ContextHolder h(1);
    std::atomic<int32_t> stop{1};
    h.context->stop_flag = &stop;
    Position* p = played_position(1, "");
    const SearchNode root = search_node_from(*p);
    EXPECT_EQ(search_node(*h.context, root, 12, 0, -infinite_score, infinite_score), 0);
    EXPECT_EQ(h.context->stopped, 1);
    EXPECT_EQ(h.context->nodes, poll_interval);
    EXPECT_EQ(h.context->key_count, 0);
    std::free(p);
}

TEST(AiSearchNode, SameContextContentsGiveTheSameScore) {
    Position* p = played_position(2, "d4-d5 c6-c7 b4-b5 e6-e7");
    int32_t scores[2];
    uint64_t nodes[2];
    for (int i = 0; i < 2; i++) {
        ContextHolder h(2);
        scores[i] =
            search_node(*h.context, search_node_from(*p), 4, 0, -infinite_score, infinite_score);
        nodes[i] = h.context->nodes;
    }
    EXPECT_EQ(scores[0], scores[1]);
    EXPECT_EQ(nodes[0], nodes[1]);
    std::free(p);
}

} // namespace
