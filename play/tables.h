// The solved Summer Meadow tables as the game reads them: looked for in the engine's own folder,
// opened read-only the first time a question needs them, never built in the game (the build needs
// gigabytes; the engine does it, see play/solve_run.h). Main thread only, except that any thread
// may read through a reader of its own made from game_tables().
#pragma once

#include <cstddef>

#include "solve/table.h"

// The tables, opened on the first call; null when they are not there or damaged (looked for once,
// until game_tables_retry). The game uses all four layers, so all four must be there.
const SolveTables* game_tables();
// The main thread's reader of game_tables(), or null.
SolveReader* game_tables_reader();
// Looks for them again on the next need (after a build).
void game_tables_retry();
// After questions through game_tables_reader(): 1 when a block could not be read or decoded
// (its states read as draws, so the answers cannot be trusted). The tables are then closed and
// looked for again only after game_tables_retry, and game_tables_take_report gives the news.
int game_tables_failed();
// 1 once after game_tables_failed found the tables damaged: the one time to say so.
int game_tables_take_report();
// Unmaps them. No other reader may be left.
void game_tables_close();
// The folder: the engine's default unless game_tables_use_dir chose another. 0 when it has none.
int game_tables_dir(char* out, size_t size);
// Another folder (tests); null goes back to the default. Closes what was open.
void game_tables_use_dir(const char* dir);
// How long the last opening took, in milliseconds (0 before one).
double game_tables_open_ms();
