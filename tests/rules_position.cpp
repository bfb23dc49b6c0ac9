#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rules/position.h"
#include "tests/hand_position.h"

namespace {

using PositionPtr = std::unique_ptr<Position>;

// A fresh game of a variant.
PositionPtr game(int variant) {
    PositionPtr p(new Position{});
    new_game(*p, variant);
    return p;
}

// A hand-made position from seven layout rows ('H' hunter, 'g' flock), as a lesson sets one up.
PositionPtr board(int variant, const char* const rows[7], Side side, Point jumping = -1) {
    uint64_t hunters = 0;
    uint64_t flock = 0;
    for (Point q = 0; q < kPointCount; q++) {
        const char c = rows[point_row(q)][point_column(q)];
        hunters |= static_cast<uint64_t>(c == 'H') << q;
        flock |= static_cast<uint64_t>(c == 'g') << q;
    }
    PositionPtr p(new Position{});
    place_pieces(*p, variant, hunters, flock, side, jumping);
    return p;
}

std::string moves_text(const Position& p) {
    Move list[kMaxLegalMoves];
    const int n = legal_moves(p, list);
    std::string out;
    for (int i = 0; i < n; i++) {
        char name[6];
        move_name(list[i], name);
        if (i) out += ' ';
        out += name;
    }
    return out;
}

// Some tests expect a move to be refused: its text must still be a move.
Move mv(const char* text) {
    const Move m = move_of(text);
    EXPECT_NE(m, kNoMove) << text;
    return m;
}

void play_all(Position& p, const char* moves) {
    MoveWord refused{};
    ASSERT_TRUE(play_move_words(p, moves, &refused))
        << std::string(refused.start ? refused.start : "", refused.length);
}

} // namespace

TEST(Position, NewGameLayouts) {
    PositionPtr p = game(0);
    for (const char* name : {"c3", "e3", "c2", "d2", "e2", "c1", "d1", "e1"}) {
        const char* cursor = name;
        EXPECT_EQ(p->points[parse_point(&cursor)], flock_piece) << name;
    }
    EXPECT_EQ(p->points[16], hunter_piece);
    EXPECT_EQ(p->flock_count, 8);
    EXPECT_EQ(p->win_threshold, 5);
    EXPECT_EQ(p->side_to_move, kFlock);
    EXPECT_EQ(p->jumping_piece, -1);
    EXPECT_EQ(p->winner, -1);
    uint64_t k = 0;
    for (Point q = 0; q < kPointCount; q++) k = k * 3 + p->points[q];
    EXPECT_EQ(p->keys[0], k * 70 + 1);

    EXPECT_EQ(game(1)->flock_count, 15);
    EXPECT_EQ(game(2)->flock_count, 20);
    EXPECT_EQ(game(2)->points[3], hunter_piece);
    EXPECT_EQ(game(2)->points[5], hunter_piece);
    EXPECT_EQ(game(7)->variant, 0); // out of range falls back to the meadow
    EXPECT_EQ(game(-1)->variant, 0);
}

TEST(Position, Keys) {
    const char* flock32[7] = {"  ...  ", "  ...  ", ".......", ".......",
                              ".......", "  ...  ", "  ..g  "};
    const char* hunter31[7] = {"  ...  ", "  ...  ", ".......", ".......",
                               ".......", "  ...  ", "  .H.  "};
    EXPECT_EQ(board(0, flock32, kFlock)->keys[0], 141u);
    EXPECT_EQ(board(0, hunter31, kFlock)->keys[0], 211u);
    // A multi-jump of the piece on Point 5 adds 2 * 6 with the hunter to move.
    PositionPtr p = board(0, flock32, kHunter, 5);
    EXPECT_EQ(p->keys[0], 2u * 70 + 12);
    EXPECT_NE(position_key(*p), board(0, flock32, kHunter)->keys[0]);
}

TEST(Position, StartingMoveOrders) {
    EXPECT_EQ(moves_text(*game(0)), "c3-c4 c3-d3 c3-b3 e3-e4 e3-f3 e3-d3 d2-d3");
    EXPECT_EQ(moves_text(*game(1)), "a4-a5 a4-b4 g4-g5 g4-f4 b3-b4 c3-c4 e3-e4 f3-f4");
    EXPECT_EQ(moves_text(*game(2)),
              "a4-a5 b4-b5 b4-c5 b4-a5 c4-c5 d4-d5 d4-e5 d4-c5 e4-e5 f4-f5 f4-g5 f4-e5 g4-g5");
}

TEST(Position, JumpsComeFirstAndAsaltoForcesThem) {
    const char* rows[7] = {"  ...  ", "  ...  ", "...g...", "...H...",
                           ".......", "  ggg  ", "  ggg  "};
    EXPECT_EQ(moves_text(*board(0, rows, kHunter)), "d4-d6 d4-e4 d4-d3 d4-c4");
    EXPECT_EQ(moves_text(*board(1, rows, kHunter)),
              "d4-d6 d4-e5 d4-e4 d4-e3 d4-d3 d4-c3 d4-c4 d4-c5");
    // Any officer able to jump removes every step, his own and the other officer's.
    const char* two[7] = {"  H..  ", "  ...  ", "...g...", "...H...",
                          "ggggggg", "  ggg  ", "  ggg  "};
    EXPECT_EQ(moves_text(*board(2, two, kHunter)), "d4-d6");
}

TEST(Position, MultiJumpAndStopMove) {
    // Hunter on d3 takes d4 and can go on over d6; a second hunter on c7 could jump too.
    const char* rows[7] = {"  H..  ", "  .g.  ", ".......", "gg.g.gg",
                           "gg.H.gg", "  ggg  ", "  ggg  "};
    PositionPtr a = board(2, rows, kHunter);
    EXPECT_EQ(moves_text(*a), "c7-e5 d3-d5");
    ASSERT_TRUE(play_move(*a, mv("d3-d5")));
    EXPECT_EQ(a->side_to_move, kHunter);
    EXPECT_EQ(a->jumping_piece, 9);
    EXPECT_EQ(a->plies_since_capture, 0);
    EXPECT_EQ(a->last_captured, 16);
    EXPECT_EQ(a->flock_count, 15);
    EXPECT_EQ(moves_text(*a), "d5-d7"); // must go on, and only with the jumping piece
    EXPECT_FALSE(play_move(*a, mv("d5-d5")));

    const char* fox[7] = {"  ...  ", "  .g.  ", ".......", "gg.g.gg",
                          "gg.H.gg", "  ggg  ", "  ggg  "};
    PositionPtr m = board(0, fox, kHunter);
    ASSERT_TRUE(play_move(*m, mv("d3-d5")));
    EXPECT_EQ(m->jumping_piece, 9);
    EXPECT_EQ(moves_text(*m), "d5-d7 d5-d5");
    ASSERT_TRUE(play_move(*m, mv("d5-d5")));
    EXPECT_EQ(m->side_to_move, kFlock);
    EXPECT_EQ(m->jumping_piece, -1);
    EXPECT_EQ(m->plies_since_capture, 1);
    EXPECT_EQ(m->last_captured, -1);
    EXPECT_EQ(m->points[9], hunter_piece);
    EXPECT_EQ(m->move_sides[0], kHunter);
    EXPECT_EQ(m->move_sides[1], kHunter);
}

TEST(Position, IllegalMoveChangesNothing) {
    PositionPtr p = game(0);
    PositionPtr before(new Position(*p));
    EXPECT_FALSE(play_move(*p, mv("d4-d5"))); // the flock is to move
    EXPECT_FALSE(play_move(*p, mv("c2-c3"))); // occupied
    EXPECT_FALSE(play_move(*p, mv("c3-c3"))); // no multi-jump under way
    EXPECT_EQ(std::memcmp(p.get(), before.get(), sizeof(Position)), 0);
}

namespace {

// Each game end, and the order in which the tests are made: a position, the moves that lead to
// the end with the game still open before the last, and what the last one ends it with.
const char* const kTooFewGeese[7] = {"  ...  ", "  .g.  ", "g......", "g..g..g",
                                     "...H...", "  ...  ", "  ...  "};
// The soldiers' move fills the ninth fortress point; the officer is walled in as well.
const char* const kFortressAlmostFull[7] = {"  ggg  ", "  ggg  ", "..g.g..", "...g...",
                                            "..g.g..", "  gg.  ", "  Hgg  "};
// b3-c3 closes the fox's last jump.
const char* const kFoxAlmostTrapped[7] = {"  ...  ", "  ...  ", "g.....g", ".......",
                                          ".g.....", "  g..  ", "  Hgg  "};
const char* const kStuckGeese[7] = {"  ggg  ", "  ggg  ", ".......", ".......",
                                    ".......", "  ...  ", "  .H.  "};

struct GameEndCase {
    const char* name = "";
    int variant = 0;
    const char* const* rows = nullptr; // nullptr: the variant's new game
    Side side = kHunter;
    int32_t plies_since_capture = 0; // set before the moves
    int32_t move_count = 0;          // set before the moves: as if that many had been played
    const char* moves = "";
    int32_t flock = 0; // before the moves
    int32_t winner = -1;
    EndReason reason = end_none;
    int32_t plies_after = 0;
};

void PrintTo(const GameEndCase& c, std::ostream* out) {
    *out << c.name;
}

const GameEndCase kGameEnds[] = {
    {.name = "TooFewEndsAtOnceEvenWithAJumpLeft",
     .rows = kTooFewGeese,
     .side = kHunter,
     .moves = "d3-d5",
     .flock = 5,
     .winner = kHunter,
     .reason = too_few,
     .plies_after = 0},
    {.name = "FortressFilledBeforeTrappedTest",
     .variant = 2,
     .rows = kFortressAlmostFull,
     .side = kFlock,
     .moves = "d4-d5",
     .flock = 15,
     .winner = kFlock,
     .reason = fortress_filled,
     .plies_after = 1},
    {.name = "HunterTrapped",
     .rows = kFoxAlmostTrapped,
     .side = kFlock,
     .moves = "b3-c3",
     .flock = 6,
     .winner = kFlock,
     .reason = hunter_trapped,
     .plies_after = 1},
    {.name = "FlockStuck",
     .rows = kStuckGeese,
     .side = kHunter,
     .moves = "d1-d2",
     .flock = 6,
     .winner = kHunter,
     .reason = flock_stuck,
     .plies_after = 1},
    {.name = "FlockStuckOutranksTheNoCaptureLimit",
     .rows = kStuckGeese,
     .side = kHunter,
     .plies_since_capture = 99,
     .moves = "d1-d2",
     .flock = 6,
     .winner = kHunter,
     .reason = flock_stuck,
     .plies_after = 100},
    {.name = "NoCaptureLimit",
     .plies_since_capture = 98,
     .moves = "c3-c4 d4-d5",
     .flock = 8,
     .winner = kHunter,
     .reason = no_capture_limit,
     .plies_after = 100},
    // A full history ends the game the same way.
    {.name = "FullHistory",
     .move_count = kMaxHistory - 1,
     .moves = "c3-c4",
     .flock = 8,
     .winner = kHunter,
     .reason = no_capture_limit,
     .plies_after = 1},
    {.name = "RepetitionOnTheThirdOccurrence",
     .moves = "e3-f3 d4-d5 f3-e3 d5-d4 e3-f3 d4-d5 f3-e3 d5-d4",
     .flock = 8,
     .winner = kHunter,
     .reason = repetition,
     .plies_after = 8},
};

class GameEnd : public ::testing::TestWithParam<GameEndCase> {};

} // namespace

TEST_P(GameEnd, ComesWithTheLastMove) {
    const GameEndCase& c = GetParam();
    PositionPtr p = c.rows ? board(c.variant, c.rows, c.side) : game(c.variant);
    p->plies_since_capture = c.plies_since_capture;
    p->move_count = c.move_count;
    ASSERT_EQ(p->flock_count, c.flock);
    const std::string moves = c.moves;
    const size_t space = moves.rfind(' ');
    const std::string last = space == std::string::npos ? moves : moves.substr(space + 1);
    if (space != std::string::npos) play_all(*p, moves.substr(0, space).c_str());
    EXPECT_EQ(p->winner, -1);
    ASSERT_TRUE(play_move(*p, mv(last.c_str())));
    EXPECT_EQ(p->winner, c.winner);
    EXPECT_EQ(p->end_reason, c.reason);
    EXPECT_EQ(p->plies_since_capture, c.plies_after);
    const auto played = std::count(moves.begin(), moves.end(), ' ') + 1;
    EXPECT_EQ(p->move_count, c.move_count + played);
    // A finished game offers no move, not even to a piece in the middle of a jump.
    EXPECT_EQ(p->jumping_piece, -1);
    EXPECT_EQ(moves_text(*p), "");
}

INSTANTIATE_TEST_SUITE_P(Position, GameEnd, ::testing::ValuesIn(kGameEnds),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// After the end nothing more is played; undo of the finished game gives back the unfinished one
// before the last move.
TEST(Position, UndoReopensARepeatedGame) {
    PositionPtr p = game(0);
    play_all(*p, "e3-f3 d4-d5 f3-e3 d5-d4 e3-f3 d4-d5 f3-e3 d5-d4");
    ASSERT_EQ(p->end_reason, repetition);
    EXPECT_FALSE(play_move(*p, mv("e3-f3")));

    undo_moves(*p, 1);
    EXPECT_EQ(p->winner, -1);
    EXPECT_EQ(p->end_reason, end_none);
    EXPECT_EQ(p->move_count, 7);
    EXPECT_EQ(p->points[9], hunter_piece);
    EXPECT_EQ(p->side_to_move, kHunter);
    undo_moves(*p, 0);
    EXPECT_EQ(p->move_count, 7);
    undo_moves(*p, 7);
    EXPECT_EQ(p->move_count, 0);
    EXPECT_EQ(p->keys[0], game(0)->keys[0]);
    EXPECT_EQ(std::memcmp(p->points, game(0)->points, sizeof p->points), 0);
}

TEST(Position, RepetitionWindowStartsRightAfterTheCapture) {
    const char* rows[7] = {"  ...  ", "  ...  ", "......g", "...g...",
                           "g..H..g", "  ...  ", "  ggg  "};
    PositionPtr p = board(0, rows, kHunter);
    ASSERT_TRUE(play_move(*p, mv("d3-d5")));
    ASSERT_EQ(p->plies_since_capture, 0);
    ASSERT_EQ(p->side_to_move, kFlock);
    // The position right after the capture counts as the first occurrence.
    play_all(*p, "a3-b3 d5-d6 b3-a3 d6-d5 a3-b3 d5-d6 b3-a3");
    EXPECT_EQ(p->winner, -1);
    ASSERT_TRUE(play_move(*p, mv("d6-d5")));
    EXPECT_EQ(p->end_reason, repetition);
}

TEST(Position, UndoRebuildsEveryEarlierPosition) {
    // A line with a single capture and a double capture in it.
    const char* line[] = {"c3-c4", "d4-b4", "c2-c3", "b4-b3", "c1-c2", "b3-d3", "d3-f3", "d2-d3"};
    PositionPtr p = game(0);
    std::vector<PositionPtr> seen;
    for (const char* m : line) {
        seen.emplace_back(new Position(*p));
        ASSERT_TRUE(play_move(*p, mv(m))) << m;
    }
    EXPECT_EQ(p->flock_count, 5);
    EXPECT_EQ(seen[6]->jumping_piece, 23);
    const int total = p->move_count;
    for (int back = total; back >= 1; back--) {
        PositionPtr q(new Position(*p));
        undo_moves(*q, back);
        const Position& want = *seen[static_cast<size_t>(total - back)];
        EXPECT_EQ(std::memcmp(q.get(), &want, offsetof(Position, moves)), 0) << back;
        for (int i = 0; i <= q->move_count; i++) EXPECT_EQ(q->keys[i], want.keys[i]);
    }
}

TEST(Position, CapturedPoint) {
    const char* rows[7] = {"  ...  ", "  ...  ", "...g...", "...H...",
                           ".......", "  ggg  ", "  ggg  "};
    PositionPtr p = board(0, rows, kHunter);
    EXPECT_EQ(captured_point(*p, mv("d4-e4")), -1);
    EXPECT_EQ(captured_point(*p, mv("d4-d6")), 9);
    EXPECT_EQ(captured_point(*p, mv("d2-d3")), -1); // a flock piece never takes
    EXPECT_EQ(captured_point(*p, mv("d4-d4")), -1);
}

TEST(Position, ThreatenedPieces) {
    const char* rows[7] = {"  ...  ", "  ...  ", "...H...", "..Hg...",
                           ".......", "  ggg  ", "  ggg  "};
    PositionPtr p = board(2, rows, kFlock);
    Point out[kMaxThreatened];
    ASSERT_EQ(threatened_pieces(*p, out), 2); // both officers can take d4
    EXPECT_EQ(out[0], 16);
    EXPECT_EQ(out[1], 16);
    EXPECT_EQ(p->side_to_move, kFlock); // worked on a copy
    EXPECT_EQ(threatened_pieces(*game(0), out), 0);
    p->winner = kFlock;
    EXPECT_EQ(threatened_pieces(*p, out), 0);
}

// Which officers may move while a capture is forced: those that can jump, and only then.
TEST(Position, ForcedJumpers) {
    struct Case {
        int32_t variant;
        const char* hunters;
        const char* flock;
        int32_t side;
        const char* jumpers; // "" for none
    };
    const Case cases[] = {
        {2, "d5 c7", "d4 b3 f3 d1", kHunter, "d5"}, // one can jump
        {2, "d5 c5", "d4 c4", kHunter, "d5 c5"},    // both can
        {2, "d5 c7", "d3 b3", kHunter, ""},         // nobody can: nothing is forced
        {2, "d5 c7", "d4 b3 f3 d1", kFlock, ""},    // not the officers' turn
        {0, "d4", "d3 c1", kHunter, ""},            // the fox may jump, need not
    };
    for (const Case& c : cases) {
        Position p{};
        place_pieces(p, c.variant, points_mask(c.hunters), points_mask(c.flock), c.side);
        bool out[kPointCount];
        const uint64_t want = points_mask(c.jumpers);
        EXPECT_EQ(forced_jumpers(p, out), __builtin_popcountll(want)) << c.hunters;
        for (Point q = 0; q < kPointCount; q++) EXPECT_EQ(out[q], (want >> q & 1) != 0) << q;
    }
}

TEST(Position, Notation) {
    char name[6];
    move_name(make_move(22, 15), name);
    EXPECT_STREQ(name, "c3-c4");
    Move m = 0;
    ASSERT_TRUE(parse_move("c3-c4", &m));
    EXPECT_EQ(move_from(m), 22);
    EXPECT_EQ(move_to(m), 15);
    ASSERT_TRUE(parse_move("d4-d4", &m)); // reads as a stop move
    EXPECT_EQ(move_from(m), move_to(m));
    for (const char* bad : {"c3-c4 ", "c3c4", "a1-a2", "c3-a1", "C3-c4", "c3-C4", "c3-c", "", "c3",
                            " c3-c4", "c3_c4", "h3-c4"}) {
        Move out = 0x1234;
        EXPECT_FALSE(parse_move(bad, &out)) << bad;
        EXPECT_EQ(out, 0x1234) << bad;
    }
}

TEST(Position, MoveWordsArePlayedUntilTheFirstRefusedOne) {
    struct Case {
        const char* words;
        int32_t all_played;
        const char* refused;
        int32_t move_count;
    };
    const Case cases[] = {
        {"", 1, "", 0},
        {" ,, ", 1, "", 0},
        {"c3-c4,d4-d5  c2-c3,", 1, "", 3},
        {"c3-c4 d4-c5 e3-e4", 0, "d4-c5", 1}, // not legal: no slanting lines in the meadow
        {"c3-c4 C4-c5", 0, "C4-c5", 1},       // not a move
        {"c3-c4 d4-d55 e3-e4", 0, "d4-d55", 1},
        {"c3-c4d4-d5", 0, "c3-c4d4-d5", 0},
    };
    for (const Case& c : cases) {
        PositionPtr p = game(0);
        MoveWord refused{nullptr, -1};
        EXPECT_EQ(play_move_words(*p, c.words, &refused), c.all_played) << c.words;
        EXPECT_EQ(p->move_count, c.move_count) << c.words;
        if (!c.all_played) {
            EXPECT_EQ(std::string(refused.start, refused.length), c.refused) << c.words;
        }
    }
    // Going on after the refused word plays the rest, as the command line does.
    PositionPtr p = game(0);
    MoveWord refused{};
    const char* list = "c3-c4 zz d4-d5,c2-c2 c2-c3";
    std::string skipped;
    for (const char* rest = list; !play_move_words(*p, rest, &refused);
         rest = refused.start + refused.length) {
        skipped += std::string(refused.start, refused.length) + ";";
    }
    EXPECT_EQ(skipped, "zz;c2-c2;");
    EXPECT_EQ(p->move_count, 3);

    EXPECT_EQ(move_of("c3-c4"), make_move(22, 15));
    EXPECT_EQ(move_of("c3c4"), kNoMove);
    EXPECT_FALSE(is_legal_move(*p, kNoMove));
}
