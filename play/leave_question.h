// The question "Leave the game in progress?" that the setup screen's "Start game" and the
// saved-games list's "Load" ask before a new or loaded game replaces an unfinished one. One
// question at a time, over the screen that asked it. Main thread only.
#pragma once

#include <cstdint>

#include "app/app.h"

constexpr int kLeaveNameBytes = 64;

enum LeaveAnswer : int32_t {
    leave_none = 0,         // no answer in this frame (or no question)
    leave_keep_playing = 1, // the play screen is current again
    leave_it = 2,           // the asking screen goes on with what it was asked to do
};

struct LeaveQuestion {
    int32_t screen;             // the screen that asks, or -1 when no question is open
    char name[kLeaveNameBytes]; // what that screen goes on with (a save's file name), or ""
    int32_t holding;            // the frame's input is kept here away from the screen below
    FrameInput kept;
};

// The question's state; open for tests.
LeaveQuestion& leave_question_state();

// 1 when a game with at least one move and no winner is in play, not a lesson: starting or
// loading another one would throw it away.
int game_in_progress(const App* app);
// Opens the question over the current screen; name (cut to 63 bytes) is kept for the answer.
void ask_to_leave(App* app, const char* name);
// First thing in the asking screen's frame: while its question is open the screen below gets
// no pointer, click, key or text, and 1 comes back.
int leave_question_holds_input(App* app);
// Last thing in the asking screen's frame: draws the open question over it and takes its
// buttons; Escape answers "Keep playing".
LeaveAnswer leave_question(App* app);
