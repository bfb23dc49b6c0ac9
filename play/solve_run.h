// Solving the Summer Meadow from inside the game: the engine ("quillmarsh-engine solve meadow
// --progress --check") runs as a child process in a process group of its own that builds the
// tables (or mends damaged ones), its progress read from its output on a thread of its own, so
// the window stays responsive. Cancelling ends the group and removes the temporary files; a
// finished build makes the game look for the tables again. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct App;

enum SolveRunState : int32_t {
    solve_idle = 0,
    solve_running = 1,
    solve_finished = 2,
    solve_failed = 3,
    solve_cancelled = 4,
};

// The engine beside the game (installed: lib/quillmarsh/ and ../../bin/; the build tree: tools/).
// 0 when none is there.
int find_engine(char* out, size_t size);
// Starts the build with engine (null: find_engine) into dir (null: the game's tables folder).
// Returns 1 when it runs; otherwise the state is solve_failed with its message.
int solve_run_start(const char* engine, const char* dir);
// The state. A build whose child has ended stays solve_running until solve_run_frame takes its
// end.
int32_t solve_run_state();
// The build's whole percentage done, from the child's "progress N" lines.
int32_t solve_run_percent();
// One line after a finished, failed or cancelled build ("" otherwise).
const char* solve_run_message();
// Ends a running child and what it started, waits a little for it (never for good) and removes
// its temporaries; the state is solve_cancelled.
void solve_run_cancel();

// The offer as the review shows it, one row 64 high and w wide from (x, y): a button "Solve the
// Summer Meadow" while nothing runs, "Solving the Summer Meadow... %d %" with a bar and "Cancel"
// while it runs. Acts on its clicks.
void solve_run_row(App* app, float x, float y, float w);
// Once per frame of the play screen, the one place that takes the child's end: says how it went
// in a Toast (a long path cut in its middle). The state.
int32_t solve_run_frame(App* app);
