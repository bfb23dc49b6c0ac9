// The board's answer to a refused click (a piece that cannot move shakes, a point out of reach
// flashes red, the status line says why) and the keyboard's focus ring over the board's points.
#pragma once

#include <cstddef>

#include "rules/position.h"

struct App;

// The rule that refuses a move of the side to move onto an empty point, in words ("Geese never
// step back in the Summer Meadow"), or nullptr when the move is legal or no rule explains it.
const char* refused_move_reason(const Position& position, Move move);

// A press that would select the own piece at p. 1 when it is refused: an officer that may not
// move while another must jump is not selected; a piece without a move is selected as any
// piece is, shaken, and dropped once the shake is over. Either way the status line says why.
int refuse_selection(App* app, Point p);
// A click on p that the selected piece cannot reach: an empty point flashes red, and the status
// line says why when a rule does.
void refuse_target(App* app, Point p);
// The text of the status line's notice while it lasts (in a lesson until the next move or
// lesson), else nullptr.
const char* board_notice(const App* app);
// Forgets the notice: a piece was selected, a click was refused for another reason.
void clear_board_notice(App* app);
// Forgets the notice, the shake and the flash: a move was made, a lesson starts.
void clear_board_feedback(App* app);
// First thing in a frame of a screen with a board: ends what has run its time (a shaken piece
// is dropped), hides the focus ring when the pointer has moved, and asks for the frames of
// what still runs.
void update_board_feedback(App* app);

// Where the board takes input, after hover was set from the pointer: the arrow keys move the
// focus ring to the nearest point in their direction (the first press puts it on the selected
// piece, or on d4), and Enter or Space with the ring shown click the focused point (on a piece
// in mid-jump that may stop they end the turn, as without the ring). The keys it uses are
// consumed; while the ring shows, hover is the focused point.
void board_keys(App* app);
// The point that an arrow (direction 0 up, 2 right, 4 down, 6 left) moves the focus to from
// `from`: the nearest point that lies that way, preferring straight over sideways; `from` when
// none does.
Point focus_step(Point from, int32_t direction);
