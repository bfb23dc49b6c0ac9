// The Hint: the best whole turn for the person on turn, exactly from the meadow's tables where
// they are open, else by the node-bounded search on a worker thread ("fox-hint") that starts,
// is cancelled and is joined as the computer's turn is. Shown on the board (HintMarks) and in
// the person's status line until the position changes. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/position.h"
#include "rules/turns.h"

struct App;
struct SolveReader;

// Whether a hint may be asked for now: a person on turn in a game that goes on, the menu
// closed, no move animating, no turn reviewed, not in a lesson, no hint search already running.
int hint_allowed(const App* app);
// Asks for one: at once with the tables, else starts the search.
void ask_hint(App* app);
// Once per play-screen frame: drops the hint when its position is gone or the menu opened, and
// takes a finished search's answer.
void hint_frame(App* app);
// Cancels and joins a running hint search and clears the hint.
void stop_hint(App* app);
// 1 while the search runs.
int hint_thinking();
// The person's status line while a hint runs or shows ("Thinking...", "Hint: d4-c4 ..."), or
// null.
const char* hint_status(const App* app, int32_t side);

// The verdict words of the perfect turn in the meadow: "keeps the win", "holds the draw" or
// "loses slowest" for its mover, from the positional value of the turn and whether the mover
// wins the real game after it.
const char* exact_turn_words(uint16_t best_value, int32_t mover_wins);

// The exact hint for a meadow position with reader open: the turn and its words. Returns 0 when
// the tables cannot answer it.
int exact_hint(SolveReader& reader, const Position& position, Turn* turn, const char** words);
