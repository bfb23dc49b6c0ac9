// The play screen: one frame's order, a person's clicks and drags on the board, End turn, Undo,
// the keys, and what follows every move.
#pragma once

#include "board/view.h"
#include "rules/position.h"

struct App;

// x 440, y 20, size 1040, the Position's variant: the play and tutorial screens' board.
BoardPlacement play_board_placement(int32_t variant);

void play_screen(App* app);
void handle_board_pointer(App* app);
// play_move, and after_move(app, 0) when it was played; 1 when played.
int play_and_follow(App* app, Move move);
void after_move(App* app, int dragged);
int can_end_turn(const App* app);
// Both sides played by the computer.
int both_computers(const App* app);
int undo_enabled(const App* app);
void undo_turn(App* app);
// Takes back the last count moves as Undo does: the worker stopped, selection, drag, animations,
// review and feedback cleared, the "undo" sound, the autosave written.
void take_back_moves(App* app, int32_t count);
