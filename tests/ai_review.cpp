/*
 * Checks searches that are limited by a count of nodes, and the verdict that weighs a played turn
 * against the best one. Positions are built from move lists or placed pieces, searched, then
 * compared with a second run or with scores worked out by hand. A verdict takes two reviews, one
 * of the position before the turn and one after it. Positions come from calloc, so they are
 * released with std::free.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "ai/review.h"
#include "tests/ai_support.h"

namespace {

// Node counts are compared too, so a search that took another path fails even if it reached the
// same turn and score.
bool same_review(const SearchReview& a, const SearchReview& b) {
    return a.score == b.score && a.nodes == b.nodes &&
           same_moves(a.moves, a.move_count, b.moves, b.move_count);
}

TEST(AiReview, ANodeBudgetEndsTheSearchAtItsFirstPollWhateverTheClock) {
    const char* games[kVariantCount] = {"e3-e4 d4-c4", "a4-a5 d4-d5", "d4-d5 c6-c7"};
    for (int32_t v = 0; v < kVariantCount; v++) {
        Position* p = played_position(v, games[v]);
        SearchStats a, b;
        const Move first = choose_move_nodes(*p, kHintLevel, 0, nullptr, 50000, &a);
        const Move again = choose_move_nodes(*p, kHintLevel, 0, nullptr, 50000, &b);
        EXPECT_EQ(first, again) << variant_table[v].id;
        EXPECT_TRUE(is_legal_move(*p, first)) << variant_table[v].id;
        // The budget is only noticed at a poll: with 2048 nodes between polls, 24 polls make
        // 49152, still under 50000, so the 25th ends the search.
        EXPECT_EQ(a.nodes, 25 * poll_interval) << variant_table[v].id; // 51200 >= 50000
        EXPECT_EQ(a.stopped, 1) << variant_table[v].id;
        EXPECT_EQ(a.score, b.score) << variant_table[v].id;
        EXPECT_EQ(a.depth, b.depth) << variant_table[v].id;
        std::free(p);
    }
}

TEST(AiReview, TheBestTurnIsAWholeChain) {
    // Six geese, threshold 5: a4-c4-e4 takes b4 and d4 and wins; its second leg is chosen too.
    Position* p = hand_position(0, "a4", "b4 d4 g5 g3 c7 e7", kHunter);
    SearchReview r;
    ASSERT_TRUE(search_review(*p, 20000, nullptr, &r));
    ASSERT_EQ(r.move_count, 2);
    EXPECT_EQ(r.moves[0], move_of("a4-c4"));
    EXPECT_EQ(r.moves[1], move_of("c4-e4"));
    // The first leg leaves five geese, not yet below the threshold, and the second leaves four;
    // each leg counts as one ply, hence the 2.
    EXPECT_EQ(r.score, win_score - 2);
    // A finished game has no turn, and the end's score.
    p->winner = kFlock;
    // The pieces still allow the winning chain, so the empty turn and the lost score must come
    // from the winner field.
    ASSERT_TRUE(search_review(*p, 20000, nullptr, &r));
    EXPECT_EQ(r.move_count, 0);
    EXPECT_EQ(r.score, -win_score);
    std::free(p);
}

TEST(AiReview, VerdictsCompareTheTurnWithTheBestTurn) {
    const Move best = make_move(22, 15);
    const Move other = make_move(24, 17);
    struct Case {
        const char* what;
        Side mover;
        int32_t before; // for the hunter
        int32_t after;
        Move played;
        int32_t verdict;
    };
    // Scores are the hunter's, so the flock does worse when they rise. A loss of exactly
    // kMistakeMargin is accepted and one point more is a mistake. Letting a win go is only a
    // mistake; a blunder needs a forced loss that was not there before.
    const Case cases[] = {
        {"the best turn, whatever the scores", kHunter, 300, -19990, best, verdict_ok},
        {"within the margin", kHunter, 300, 300 - kMistakeMargin, other, verdict_ok},
        {"beyond the margin", kHunter, 300, 299 - kMistakeMargin, other, verdict_mistake},
        {"beyond the margin, the flock", kFlock, -300, -299 + kMistakeMargin, other,
         verdict_mistake},
        {"better than the search thought", kFlock, -300, -400, other, verdict_ok},
        {"a win let go", kHunter, win_score - 5, 0, other, verdict_mistake},
        {"into a forced loss", kHunter, -19000, -win_score + 9, other, verdict_blunder},
        {"into a forced loss, the flock", kFlock, 0, win_score - 9, other, verdict_blunder},
        {"lost anyway", kHunter, -win_score + 20, -win_score + 3, other, verdict_ok},
    };
    for (const Case& c : cases) {
        SearchReview before{}, after{};
        before.score = c.before;
        before.move_count = 1;
        before.moves[0] = best;
        after.score = c.after;
        EXPECT_EQ(search_verdict(c.mover, before, after, &c.played, 1), c.verdict) << c.what;
    }
}

TEST(AiReview, PositionsAreReviewedAloneOnAnyThreadAndCanBeStopped) {
    // Asalto: e4-e5 lets the officer on e6 take two soldiers.
    const char* line = "a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5";
    Position* before = played_position(2, line);
    // A second copy is needed because play_move_words changes the position it is given.
    Position* after = played_position(2, line);
    ASSERT_TRUE(play_move_words(*after, "e4-e5", nullptr));
    const Position* positions[2] = {before, after};
    SearchReview alone[2], threaded[2];
    for (int i = 0; i < 2; i++)
        ASSERT_TRUE(search_review(*positions[i], 100000, nullptr, &alone[i]));
    const Move played = move_of("e4-e5");
    EXPECT_EQ(search_verdict(kFlock, alone[0], alone[1], &played, 1), verdict_mistake);

    std::atomic<int32_t> done[2] = {0, 0};
    std::thread workers[2];
    for (int i = 0; i < 2; i++) {
        // The index is captured by value because the loop changes it while the thread runs; each
        // worker writes only its own slots.
        workers[i] = std::thread(
            [&, i] { done[i] = search_review(*positions[i], 100000, nullptr, &threaded[i]); });
    }
    // The results in threaded are plain memory, so they may be read only after the joins.
    for (std::thread& w : workers) w.join();
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(done[i]);
        EXPECT_TRUE(same_review(alone[i], threaded[i])) << i;
    }
    // Raised before the search starts, so the result does not depend on timing.
    std::atomic<int32_t> stop{1};
    SearchReview cut;
    EXPECT_FALSE(search_review(*before, 100000, &stop, &cut));
    std::free(before);
    std::free(after);
}

} // namespace
