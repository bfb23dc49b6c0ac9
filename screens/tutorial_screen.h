// The tutorial screen: the lessons on the play screen's board, judged move by move, with the
// lesson's texts and feedback on the left, the variants and lessons on the right, and "Show me".
// While it runs it borrows the App's Position and players; leaving puts the kept game back.
#pragma once

#include <cstdint>

#include "draw/shapes.h"
#include "play/state.h"
#include "rules/position.h"
#include "screens/lessons.h"

struct App;

struct TutorialState {
    int32_t variant;
    int32_t lesson;
    int32_t result;       // 0 not judged yet, 1 solved, -1 missed
    uint64_t result_time; // now when result was set
    int32_t show_me;      // the screen is playing the solution
    int32_t tries;        // misses at this lesson; 0 when another lesson starts
    Point rings[kMaxLessonRings];
    int32_t ring_count;
    int32_t done[kVariantCount][kLessonSlots]; // solved by the learner during this run
    // The game set aside while the tutorial runs.
    Position kept_position;
    PlayerSlot kept_players[2];
    int32_t kept_game_active;
};

// The screen's one state; tests read it and reset it.
TutorialState& tutorial_state();

// Sets the game in play aside (unless a lesson is already on the board), makes both sides empty
// persons and opens the lesson, its index clamped to the variant's lessons.
void start_tutorial(App* app, int32_t variant, int32_t index);
// Puts one lesson on the board; the try count is kept only when it is the same lesson again.
void start_lesson(App* app, int32_t variant, int32_t index);
// Draws text word-wrapped into the left panel from y; returns the y below the last line.
float draw_wrapped_text(App* app, float y, Colour colour, const char* text);
// The same for the feedback under the lesson: a short last word does not stand alone on its
// line, the line before gives it its last word for company.
float draw_wrapped_hint(App* app, float y, Colour colour, const char* text);
void tutorial_screen(App* app);

enum TutorialFeedbackKind : int32_t {
    feedback_none = 0,
    feedback_solved = 1,      // "Well done!" or "Like this", then the lesson's success text
    feedback_missed = 2,      // "Not quite", then the retry line
    feedback_jump_again = 3,  // mid-chain, in the accent colour
    feedback_try_another = 4, // after a miss, once the lesson is back
    feedback_refused = 5,     // why a click was refused, in orange
};

struct TutorialFeedback {
    int32_t kind;
    const char* heading; // the first line; nullptr for none
    const char* body;    // the wrapped text under it; nullptr for none
};

// What the left panel shows under the lesson's text, with busy = a move animation runs.
TutorialFeedback tutorial_feedback(const App* app, int busy);
