// The tutorial's lessons: their table, their positions built from point names, the
// solution moves, the points to ring and the judging of the learner's moves. No SDL, no state.
#pragma once

#include <cstdint>

#include "rules/board.h"
#include "rules/position.h"

enum LessonGoal : int32_t {
    goal_reach = 0, // the first move is the solution's first move, exactly
    goal_take = 1,  // the hunter jumps as often as the solution does
    goal_guard = 2, // afterwards no flock piece can be taken
    goal_lure = 3,  // afterwards some flock piece can be taken
    goal_win = 4,   // the lesson's side wins
};

struct Lesson {
    const char* title; // "" in the slot that ends a group
    const char* text;
    const char* success;
    int32_t goal; // a LessonGoal
    int32_t side; // the learner's side, to move at the start; for goal_win the side that must win
    const char* hunter;   // point names separated by spaces
    const char* flock;    // point names separated by spaces
    const char* solution; // moves "d4-d5" separated by spaces, one per jump of a chain
};

constexpr int kLessonSlots = 7;
constexpr int kMaxLessonRings = 20;

// Lessons before the first untitled slot; 0 for a variant outside the table.
int32_t lesson_count(int32_t variant);
// The lesson in a slot; an untitled empty lesson for a variant or index outside the table.
const Lesson& lesson_at(int32_t variant, int32_t index);

// Clears the Position and places the named pieces (names may follow each other without a
// space). 0 when a name is not a point of the cross, a point is named twice or the side is not
// 0 or 1; the Position is then left half built. A variant outside the table reads as 0.
int32_t position_from_text(Position& position, int32_t variant, const char* hunter,
                           const char* flock, int32_t side);
int32_t load_lesson_position(Position& position, int32_t variant, int32_t index);

// 1 and the i-th solution move (from 0) in *out when it exists and reads as a move, else 0.
int32_t lesson_solution_move(int32_t variant, int32_t index, int32_t i, Move* out);
// The points to ring at the lesson's start, into out (room for kMaxLessonRings); their number.
int32_t lesson_rings(int32_t variant, int32_t index, Point* out);
// The lesson with this index in the Position's variant: 1 reached, -1 missed, 0 not decided yet.
int32_t judge_lesson(const Position& position, int32_t index);
