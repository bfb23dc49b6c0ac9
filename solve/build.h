// Building one layer of the solution (all states with a given number of geese, both sides to
// move) by retrograde analysis from its game ends, the layers below it already solved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solve/value.h"

// Win, draw and loss counts for the side to move, by side.
struct SolveCounts {
    uint64_t wins[2];
    uint64_t draws[2];
    uint64_t losses[2];
};

// How a build shows its progress: not at all, as one line on stderr redrawn in place (for a
// terminal), or as lines "progress P" on stdout, P the whole percentage done (for a program).
enum SolveShow : int { show_none = 0, show_terminal = 1, show_lines = 2 };

struct SolveProgress {
    int show;           // a SolveShow
    double start;       // steady-clock seconds at which the whole build began
    double last_print;  // when the line was last printed
    int layer;          // the goose count being built
    double share_start; // the share of the whole build done before this layer
    double share_width; // the share this layer takes
    int last_percent;   // the percentage last printed as a line, -1 before the first
};

double solve_clock();
// Threads this process may run on (its CPU affinity), at least 1.
int solve_threads();

// Allocates layer's arrays for `count` geese and fills them. lower must give the layers below.
// Returns 1, or 0 with a message in error when memory runs out. progress may be null.
int solve_build_layer(int count, const SolveLookup& lower, int threads, SolveLayer& layer,
                      SolveCounts& counts, SolveProgress* progress, char* error, size_t error_size);
void solve_free_layer(SolveLayer& layer);
