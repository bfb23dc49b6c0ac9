/*
 * Replays written games and checks the verdict on one chosen turn in each. A game is first cut
 * into turns, because a chain of jumps is several plies but one turn. The position before the turn
 * and the one after it are then rebuilt by undoing plies on a copy of the finished game, and the
 * two exact reviews together give the verdict.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "solve/review.h"
#include "tests/solve_support.h"

namespace {

// Two geese taken at once: the rest of these games needs only the tables of 5 and 6 geese.
const std::string kSix = "e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3 ";

// Returns a std::string so that comparing it with a case's literal compares the letters and not
// two addresses.
std::string text_of(const Turn& turn) {
    char text[kTurnTextSize];
    turn_text(turn, text, sizeof text);
    return text;
}

TEST(SolveReview, TurnsThatThrowTheRealGameAwayAndTheTurnsThatKeepIt) {
    SmallTables small;
    ASSERT_NE(small.reader, nullptr);
    struct Case {
        const char* what;
        std::string moves;
        int turn;           // from 1
        int32_t verdict;    // of that turn
        Side winner_before; // the real game's, with best play
        const char* better; // the perfect turn from before it, where the verdict needs one
    };
    // The last turn is two plies, the jump e7-c7 and the stop c7-c7, so these 71 plies make 70
    // turns.
    const std::string chain =
        kSix +
        "c4-b4 d3-e3 d2-e2 e3-f3 d1-d2 f3-f4 c2-c3 f4-g4 c1-c2 g4-f4 e1-d1 f4-f3 d1-e1 f3-e3 "
        "d2-d3 e3-e4 c3-b3 e4-f4 c2-c3 f4-f5 c3-c4 f5-g5 b3-a3 g5-g4 c4-c5 g4-g5 a3-a4 g5-g4 "
        "b4-c4 g4-g5 c5-c6 g5-g4 e2-e3 g4-g5 e1-e2 g5-f5 a4-a5 f5-e5 c4-c5 e5-f5 a5-b5 f5-g5 "
        "c6-d6 g5-f5 d3-c3 f5-f4 e3-d3 f4-g4 d6-d7 g4-g5 c3-c4 g5-g4 c5-d5 g4-g5 c4-c5 g5-f5 "
        "e2-e3 f5-e5 d3-d4 e5-e6 e3-f3 e6-e7 c5-c6 e7-c7 c7-c7";
    // The first three cases judge turns 9, 10 and 11 of one game: c2-c3, d2-c2 and e2-d2.
    const Case cases[] = {
        {"a sound step", kSix + "d2-e2 d3-d2 c2-c3 d2-c2 e2-d2", 9, verdict_ok, kHunter, nullptr},
        {"the fox lets the geese trap it", kSix + "d2-e2 d3-d2 c2-c3 d2-c2 e2-d2", 10,
         verdict_blunder, kHunter, "d2-d3"},
        {"the geese let it out again", kSix + "d2-e2 d3-d2 c2-c3 d2-c2 e2-d2", 11, verdict_blunder,
         kFlock, "d1-d2"},
        {"the fox stops its chain too soon", chain, 70, verdict_blunder, kHunter, "e7xc7xc5"},
    };
    auto game = std::make_unique<Position>();
    auto before = std::make_unique<Position>();
    auto turns = std::make_unique<Turn[]>(kMaxHistory);
    for (const Case& c : cases) {
        new_game(*game, 0);
        ASSERT_TRUE(play_move_words(*game, c.moves.c_str(), nullptr)) << c.what;
        const int n = game_turns(*game, turns.get(), kMaxHistory);
        ASSERT_LE(c.turn, n) << c.what;
        const Turn& t = turns[c.turn - 1];
        // A turn ends where the next one starts; the last turn has no next, so it ends with the
        // game.
        const int32_t end = c.turn < n ? turns[c.turn].first_ply : game->move_count;
        ExactReview r[2];
        for (int i = 0; i < 2; i++) {
            copy_live_position(*before, *game);
            // Turn 10 of an 11-ply game starts at ply 9: the first pass undoes 2 plies, the second
            // only 1, hence the fresh copy each time.
            undo_moves(*before, game->move_count - (i ? end : t.first_ply));
            ASSERT_TRUE(exact_review(*small.reader, *before, 0, &r[i])) << c.what;
        }
        EXPECT_EQ(r[0].winner, c.winner_before) << c.what;
        EXPECT_EQ(exact_verdict(t.side, r[0], r[1], game->moves + t.first_ply, t.ply_count),
                  c.verdict)
            << c.what;
        if (c.better) {
            Turn better;
            turn_of_moves(t.side, t.first_ply, r[0].moves, r[0].move_count, &better);
            EXPECT_EQ(text_of(better), c.better) << c.what;
        } else {
            // With no better turn to name, the turn must leave the real game's winner as it was.
            EXPECT_EQ(r[1].winner, r[0].winner) << c.what;
        }
    }
}

} // namespace
