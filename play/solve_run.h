// Solving the Summer Meadow from inside the game: the engine ("quillmarsh-engine solve meadow
// --progress") runs as a child process that builds the tables, its progress read from its
// output on a thread of its own, so the window stays responsive. Cancelling ends the child and
// removes its temporary files; a finished build makes the game look for the tables again.
// Main thread only.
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
// Once per frame: takes the child's end when it came. The state.
int32_t solve_run_poll();
// The build's whole percentage done, from the child's "progress N" lines.
int32_t solve_run_percent();
// One line after a finished, failed or cancelled build ("" otherwise).
const char* solve_run_message();
// Ends a running child, waits for it and removes its temporaries; the state is solve_cancelled.
void solve_run_cancel();

// The offer as the review shows it, one row 64 high and w wide from (x, y): a button "Solve the
// Summer Meadow" while nothing runs, "Solving the Summer Meadow... %d %" with a bar and "Cancel"
// while it runs. Acts on its clicks.
void solve_run_row(App* app, float x, float y, float w);
// Once per frame of the play screen: takes the child's end and says how it went in a Toast.
void solve_run_frame(App* app);
