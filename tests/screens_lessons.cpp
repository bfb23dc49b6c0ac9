/*
 * Checks the lessons of each variant through their whole path: a lesson is loaded into a Position,
 * moves are played on it, and judge_lesson says 1 for solved, 0 for still open or -1 for missed.
 * The listed solutions, a choice of other moves and every move onto a ringed point are judged this
 * way. The text parser behind such positions is tested on its own with good and bad text, and the
 * lookups are asked for variants, lessons and moves that don't exist. One Position is reused from
 * case to case, so loading has to replace everything the previous case left.
 */
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "rules/board.h"
#include "rules/position.h"
#include "screens/lessons.h"

namespace {

// A Position with its history is too big to keep on the test's stack.
std::unique_ptr<Position> fresh() {
    return std::make_unique<Position>();
}

// Joins point names with single spaces, so a whole ring list compares as one string such as "d4
// c3". No points give "".
std::string names(const Point* points, int count) {
    std::string text;
    for (int i = 0; i < count; i++) {
        char name[3];
        // A point off the board becomes "?", which fails the comparison instead of being passed to
        // point_name.
        if (points[i] < 0 || points[i] >= kPointCount) {
            text += "?";
        } else {
            point_name(points[i], name);
            text += name;
        }
        if (i + 1 < count) text += " ";
    }
    return text;
}

TEST(Lessons, EveryLessonSolvesByItsSolutionAndRingsItsPoints) {
    struct Case {
        int variant;
        int index;
        // The order counts, because the names are compared as one string; "" means the lesson
        // rings nothing.
        const char* rings;
        int moves;
    } cases[] = {
        {0, 0, "d5", 1},    {0, 1, "d3", 1}, {0, 2, "d4 c3", 2}, {0, 3, "c4", 1},
        {0, 4, "d3", 1},    {0, 5, "c7", 1}, {1, 0, "e5", 1},    {1, 1, "d4", 1},
        {1, 2, "d4 e4", 2}, {1, 3, "d2", 1}, {1, 4, "d4", 1},    {1, 5, "c7", 1},
        {2, 0, "d4", 1},    {2, 1, "d4", 1}, {2, 2, "d4 e4", 2}, {2, 3, "d4", 1},
        {2, 4, "", 1},      {2, 5, "c5", 1},
    };
    for (int v = 0; v < kVariantCount; v++) {
        EXPECT_EQ(lesson_count(v), 6) << v;
        // Index 6 is one past the last lesson and must still give an entry that can be read, with
        // an empty title.
        EXPECT_STREQ(lesson_at(v, 6).title, "") << v;
    }
    auto position = fresh();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << variant_table[c.variant].id << " lesson " << c.index + 1
                                        << " " << lesson_at(c.variant, c.index).title);
        Point rings[kMaxLessonRings];
        const int ring_count = lesson_rings(c.variant, c.index, rings);
        EXPECT_EQ(names(rings, ring_count), c.rings);

        // ASSERT leaves the whole test, not just this case: nothing after a failed load would mean
        // anything.
        ASSERT_EQ(load_lesson_position(*position, c.variant, c.index), 1);
        EXPECT_EQ(position->win_threshold, 1);
        EXPECT_EQ(position->move_count, 0);
        EXPECT_EQ(position->side_to_move, lesson_at(c.variant, c.index).side);
        // Before any move the lesson is open, neither solved nor missed.
        EXPECT_EQ(judge_lesson(*position, c.index), 0);

        Move m = 0;
        // Declared outside the loop because its final value is the length of the solution,
        // compared with c.moves below.
        int i = 0;
        for (; lesson_solution_move(c.variant, c.index, i, &m); i++) {
            // Judged before each move, so a two-jump solution such as variant 0, index 2 has to
            // stay open after its first jump and count as solved only after the second.
            EXPECT_EQ(judge_lesson(*position, c.index), 0) << "before move " << i + 1;
            char name[6];
            move_name(m, name);
            ASSERT_EQ(play_move(*position, m), 1) << name << " is not legal";
        }
        EXPECT_EQ(i, c.moves);
        EXPECT_EQ(judge_lesson(*position, c.index), 1);
    }
}

TEST(Lessons, JudgingOtherMoves) {
    struct Case {
        int variant;
        int index;
        // Entries not filled in are null and skipped below. A move from a point to itself, like
        // "d3-d3", ends the turn.
        const char* moves[3];
        int judged;
    } cases[] = {
        {0, 0, {"d4-e4"}, -1},
        {0, 2, {"d5-d6"}, -1},          // a step: no jump, nobody in mid-jump
        {0, 2, {"d5-d3"}, 0},           // the first of two jumps
        {0, 2, {"d5-d3", "d3-d3"}, -1}, // End turn after one jump
        {0, 4, {"c2-d2"}, 1},
        {0, 4, {"e2-d2"}, 1},
        {0, 4, {"d1-d2"}, 1},
        {0, 4, {"d3-e3"}, 1},
        {0, 4, {"d3-c3"}, 1},
        {0, 4, {"c2-c3"}, -1}, // the goose on d3 can still be taken
        {1, 3, {"c2-d2"}, -1}, // reaches d2 without taking a goose back
        {1, 3, {"d1-d2"}, -1},
        {1, 4, {"d4-d5"}, -1}, // out of one jump into another
        {1, 2, {"c5-e3"}, 0},
        {2, 2, {"c5-e3"}, 0},
        {2, 3, {"d4-e5"}, -1},
        {2, 4, {"d3-d4"}, 1},
        {2, 4, {"a3-a4"}, -1},
    };
    auto position = fresh();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << variant_table[c.variant].id << " lesson " << c.index + 1
                                        << " " << c.moves[0]);
        ASSERT_EQ(load_lesson_position(*position, c.variant, c.index), 1);
        for (const char* text : c.moves) {
            if (!text) continue;
            ASSERT_EQ(play_move(*position, move_of(text)), 1) << text;
        }
        // Judged once, after the last move, so a 0 means that the line played so far can still
        // succeed.
        EXPECT_EQ(judge_lesson(*position, c.index), c.judged);
    }
}

// The text asks for a soldier on the ringed point: every soldier's move that lands there counts.
TEST(Lessons, EverySoldierMoveOntoTheRingedPointSucceeds) {
    auto position = fresh();
    ASSERT_EQ(load_lesson_position(*position, 2, 0), 1);
    Point ring[kMaxLessonRings];
    ASSERT_EQ(lesson_rings(2, 0, ring), 1);
    Move list[kMaxLegalMoves];
    const int n = legal_moves(*position, list);
    int onto_ring = 0;
    for (int i = 0; i < n; i++) {
        // Moves that end elsewhere are left out; what they are judged as is not tested here.
        if (move_to(list[i]) != ring[0]) continue;
        onto_ring++;
        // Each move is tried on its own copy, so position stays at the lesson's start and the
        // moves in list remain legal for it.
        auto after = fresh();
        *after = *position;
        ASSERT_EQ(play_move(*after, list[i]), 1);
        char name[6];
        move_name(list[i], name);
        EXPECT_EQ(judge_lesson(*after, 0), 1) << name;
    }
    // Also proves that the loop judged something: with no move onto the ring, the checks above
    // would pass without running.
    EXPECT_EQ(onto_ring, 1);
}

TEST(Lessons, PositionFromText) {
    struct Case {
        const char* hunter;
        const char* flock;
        int result;
        // Pieces on the board afterwards, also when parsing fails: "c3 a1" places c3 before a1
        // stops it, which with the hunter on d4 makes 2.
        int pieces;
    } cases[] = {
        {"a1", "", 0, 0},          // a corner, not a point of the cross
        {"d4", "c3 a1", 0, 2},     // left half built
        {"d4 d4", "", 0, 1},       // a point named twice
        {"d4", "d4", 0, 1},        // across the two texts too
        {"d4d5", "", 1, 2},        // names back to back
        {"c7", "  e1  d1 ", 1, 3}, // spaces anywhere
        {"x9", "", 0, 0},          // not a name at all: ends at once, no endless loop
        {"d4", "c3 d", 0, 2},
    };
    auto position = fresh();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.hunter << "\" \"" << c.flock << "\"");
        EXPECT_EQ(position_from_text(*position, 0, c.hunter, c.flock, kFlock), c.result);
        // The count also shows that the old board is cleared first: "x9" must leave 0 although the
        // case before it left 3.
        int pieces = 0;
        for (uint8_t content : position->points) pieces += content != empty_point;
        EXPECT_EQ(pieces, c.pieces);
    }

    ASSERT_EQ(position_from_text(*position, 1, "d4d5", "c3 e3", kHunter), 1);
    // Points are numbered row by row from the top left of the cross, so d5 is 9, d4 is 16 and c3
    // is 22.
    EXPECT_EQ(position->points[16], hunter_piece);
    EXPECT_EQ(position->points[9], hunter_piece);
    EXPECT_EQ(position->points[22], flock_piece);
    EXPECT_EQ(position->flock_count, 2);
    EXPECT_EQ(position->variant, 1);
    EXPECT_EQ(position->side_to_move, kHunter);
    EXPECT_EQ(position->win_threshold, 1);
    EXPECT_EQ(position->winner, -1);
    EXPECT_EQ(position->jumping_piece, -1);
    EXPECT_EQ(position->last_captured, -1);
    EXPECT_EQ(position->move_count, 0);
    // The first key must already match one computed afresh from the finished position.
    EXPECT_EQ(position->keys[0], position_key(*position));

    // A side that is neither is refused rather than played with.
    EXPECT_EQ(position_from_text(*position, 0, "d4", "c3", 2), 0);
}

TEST(Lessons, OutOfRangeAsksGiveNothing) {
    Move m = 0;
    // The last move that exists, index 1 of two, shows that the first row below fails just one
    // step past the end.
    EXPECT_EQ(lesson_solution_move(0, 2, 1, &m), 1);
    EXPECT_EQ(m, make_move(23, 21)); // d3-b3
    const struct {
        int variant, index, i;
    } none[] = {{0, 2, 2},       {0, 2, -1}, {0, 2, INT_MAX}, {0, 6, 0},
                {0, INT_MIN, 0}, {3, 0, 0},  {-1, 0, 0},      {INT_MAX, INT_MAX, INT_MAX}};
    for (const auto& c : none) {
        // A marker set anew for each row, so that any write to m by a failed lookup shows.
        m = 0x7777;
        EXPECT_EQ(lesson_solution_move(c.variant, c.index, c.i, &m), 0)
            << c.variant << " " << c.index << " " << c.i;
        EXPECT_EQ(m, 0x7777); // untouched
    }
    EXPECT_EQ(lesson_count(-1), 0);
    EXPECT_EQ(lesson_count(3), 0);
    EXPECT_STREQ(lesson_at(INT_MIN, 0).title, "");
    EXPECT_STREQ(lesson_at(0, 7).solution, "");
    Point rings[kMaxLessonRings];
    EXPECT_EQ(lesson_rings(0, 7, rings), 0);

    // A history for a lesson that does not exist is a miss, never a crash.
    auto position = fresh();
    ASSERT_EQ(load_lesson_position(*position, 0, 0), 1);
    // A move is played first because an untouched position is judged 0 in a real lesson; the -1
    // below is thus asked of a position with a history.
    ASSERT_EQ(play_move(*position, move_of("d4-d5")), 1);
    EXPECT_EQ(judge_lesson(*position, 6), -1);
    EXPECT_EQ(judge_lesson(*position, -5), -1);
}

} // namespace
