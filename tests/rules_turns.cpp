/*
 * Checks how a position's flat move history is grouped into turns, and how turns and histories are
 * written as text. A turn is one side's run of plies, so a chain of jumps and the stop move that
 * ends it form a single turn. The main test plays a move list, compares the resulting turns with a
 * compact description, then writes the history as words and replays it into a second position. The
 * other tests cover the longest move list and buffers too small for the result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "rules/turns.h"

namespace {

std::string point_text(Point p) {
    // Two characters and the terminating zero.
    char name[3];
    point_name(p, name);
    return name;
}

// "side@first+plies:text[taken,...]" for one turn.
std::string describe(const Turn& t) {
    char text[kTurnTextSize];
    turn_text(t, text, sizeof text);
    std::string out = std::to_string(t.side) + "@" + std::to_string(t.first_ply) + "+" +
                      std::to_string(t.ply_count) + ":" + text + "[";
    for (int i = 0; i < t.taken_count; i++) out += (i ? "," : "") + point_text(t.taken[i]);
    return out + "]";
}

TEST(Turns, GroupTheHistoryIntoTurnsWithTheirPointsAndCaptures) {
    // These 45 plies, 0 to 44, contain no capture and bring the fox to e5 with a double jump open.
    // The trailing space lets a case append its own moves.
    const std::string meadow_chain =
        "c3-d3 d4-e4 d3-c3 e4-f4 d2-d3 f4-f5 e2-d2 f5-f4 c3-b3 f4-g4 b3-c3 g4-g5 c3-b3 g5-f5 "
        "e1-e2 f5-e5 e3-f3 e5-f5 d3-e3 f5-e5 f3-g3 e5-e4 b3-b4 e4-f4 b4-a4 f4-f5 g3-f3 f5-f4 "
        "f3-g3 f4-e4 d1-e1 e4-e5 e1-d1 e5-f5 a4-b4 f5-g5 c2-c3 g5-f5 c1-c2 f5-f4 b4-c4 f4-f5 "
        "e3-e4 f5-e5 c3-d3 ";
    struct Case {
        const char* what;
        int variant;
        std::string moves;
        std::string last_turns; // the description of the history's last turns
    };
    // Side 1 is the flock and side 0 the hunters. In "0@45+3:e5xe3xe1[e4,e2]" the turn starts at
    // ply 45 and has three plies: two jumps and the stop move e1-e1, which counts as a ply but
    // adds nothing to the text. The officers' chain needs no stop move, because the turn passes by
    // itself when no further jump is left.
    const Case cases[] = {
        {"steps", 0, "c3-c4 d4-d5", "1@0+1:c3-c4[] 0@1+1:d4-d5[]"},
        {"a fox chain and its stop", 0, meadow_chain + "e5-e3 e3-e1 e1-e1",
         "1@44+1:c3-d3[] 0@45+3:e5xe3xe1[e4,e2]"},
        {"a fox chain not yet ended", 0, meadow_chain + "e5-e3 e3-e1", "0@45+2:e5xe3xe1[e4,e2]"},
        {"an officers' chain to its end", 2,
         "a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5 e6-e4 e4-g4 e3-f4",
         "1@8+1:e4-e5[] 0@9+2:e6xe4xg4[e5,f4] 1@11+1:e3-f4[]"},
        {"a capture that ends the game", 0,
         "e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3 c4-d4 d3-d5 c2-c3 d5-d4 d2-d3 d4-d2",
         "1@10+1:d2-d3[] 0@11+1:d4xd2[d3]"},
        {"End turn after one leg", 0, "c3-c4 d4-b4 c2-c3 b4-b3 c1-c2 b3-d3 d3-d3",
         "1@0+1:c3-c4[] 0@1+1:d4xb4[c4] 1@2+1:c2-c3[] 0@3+1:b4-b3[] 1@4+1:c1-c2[] "
         "0@5+2:b3xd3[c3]"},
        {"no moves", 1, "", ""},
    };
    auto p = std::make_unique<Position>();
    auto again = std::make_unique<Position>();
    auto turns = std::make_unique<Turn[]>(kMaxHistory);
    auto words = std::make_unique<char[]>(kMoveWordsSize);
    for (const Case& c : cases) {
        new_game(*p, c.variant);
        ASSERT_TRUE(play_move_words(*p, c.moves.c_str(), nullptr)) << c.what;
        const int n = game_turns(*p, turns.get(), kMaxHistory);
        std::string all;
        int plies = 0;
        for (int i = 0; i < n; i++) {
            all += (i ? " " : "") + describe(turns[i]);
            // Each turn must start where the previous one ended; with the total checked after the
            // loop, this rules out gaps and overlaps.
            EXPECT_EQ(turns[i].first_ply, plies) << c.what; // the turns cover the history
            plies += turns[i].ply_count;
        }
        EXPECT_EQ(plies, p->move_count) << c.what;
        // Without this check, a description that came out too short would make the unsigned
        // subtraction below wrap round, and substr would throw.
        ASSERT_GE(all.size(), c.last_turns.size()) << c.what << ": " << all;
        EXPECT_EQ(all.substr(all.size() - c.last_turns.size()), c.last_turns) << c.what;
        // The shortcut for the last turn must agree with the full grouping, and report false for
        // an empty history.
        Turn last{};
        EXPECT_EQ(last_turn(*p, &last), n > 0) << c.what;
        if (n > 0) {
            EXPECT_EQ(describe(last), describe(turns[n - 1])) << c.what;
        }

        // The moves as words play the same game again.
        const size_t length = game_move_words(*p, words.get(), kMoveWordsSize);
        EXPECT_EQ(length, std::strlen(words.get())) << c.what;
        new_game(*again, c.variant);
        ASSERT_TRUE(play_move_words(*again, words.get(), nullptr)) << c.what;
        ASSERT_EQ(again->move_count, p->move_count) << c.what;
        for (int i = 0; i < p->move_count; i++) EXPECT_EQ(again->moves[i], p->moves[i]) << c.what;
    }
}

// The one limit of a move list is the text of a full history, as Copy moves writes it, and a
// text is measured no further than one byte past it.
TEST(Turns, AFullHistoryIsTheLongestMoveList) {
    auto p = std::make_unique<Position>();
    new_game(*p, 0);
    p->move_count = kMaxHistory; // the words only: a history no game reaches
    // Every move is written as five characters, here c3-c4, so the text length depends only on the
    // number of moves.
    for (Move& m : p->moves) m = make_move(22, 15);
    auto words = std::make_unique<char[]>(kMoveWordsSize);
    EXPECT_EQ(game_move_words(*p, words.get(), kMoveWordsSize), size_t{kMoveListMost});
    EXPECT_TRUE(move_list_fits(words.get()));
    std::string longer(kMoveListMost + 1, ' ');
    EXPECT_FALSE(move_list_fits(longer.c_str()));
    longer.back() = 0; // kMoveListMost bytes
    EXPECT_TRUE(move_list_fits(longer.c_str()));
}

TEST(Turns, ShortBuffersHoldWholeTurnsAndWholeWords) {
    auto p = std::make_unique<Position>();
    new_game(*p, 0);
    ASSERT_TRUE(play_move_words(*p, "c3-c4 d4-b4 c2-c3 b4-b3 c1-c2 b3-d3 d3-d3", nullptr));
    Turn turns[2];
    // The return value is the full number of turns, although only two fit in the array: seven
    // plies make six turns, as b3-d3 and its stop move d3-d3 count together.
    EXPECT_EQ(game_turns(*p, turns, 2), 6);
    EXPECT_EQ(describe(turns[1]), "0@1+1:d4xb4[c4]");
    char words[15];
    // The full length is returned even when the text is cut: seven words of five characters with
    // six spaces between them make 41. Two words need 12 bytes with the terminating zero and a
    // third would need 18, so 15 bytes hold two.
    EXPECT_EQ(game_move_words(*p, words, sizeof words), 7u * 6 - 1);
    EXPECT_STREQ(words, "c3-c4 d4-b4");
    // One word needs six bytes with its terminating zero, so five bytes hold none and the text is
    // empty.
    EXPECT_EQ(game_move_words(*p, words, 5), 7u * 6 - 1);
    EXPECT_STREQ(words, "");
    char text[6];
    turn_text(turns[1], text, sizeof text);
    EXPECT_STREQ(text, "d4xb4");
    // Unlike the move words, a turn's text is cut at any character: four bytes hold three and the
    // terminating zero.
    turn_text(turns[1], text, 4);
    EXPECT_STREQ(text, "d4x");
}

} // namespace
