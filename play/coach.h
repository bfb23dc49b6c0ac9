// The coach in the review: under the move list the analysis row (and, in the meadow without its
// tables, the offer to solve it), the "?" and "??" marks at the lines' ends, what a reviewed
// mistake threw away under the review's banner, and the start's result above the list. Leaving
// the review, or opening the menu, stops the analysis; what it found stays for the game.
#pragma once

#include <cstdint>

struct App;

// Before the list takes its clicks and is drawn: the rows under it, the marks on its lines.
void coach_before_list(App* app);
// After the review's banner: the rows' controls and the texts. enabled: they take clicks.
void coach_after_banner(App* app, int enabled);
// How many rows the coach puts under the list now (0 while no review is open).
int32_t coach_rows(const App* app);
