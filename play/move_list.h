// The play screen's move list: one line per turn of the game in play, numbered from 1, with a
// small piece of the side that played it and the turn as text ("e3-e4", "d4xb4xb6"). The latest
// turn is highlighted and kept in view, the reviewed one stands out, the wheel scrolls, a click
// on a line reviews that turn. Main thread only.
#pragma once

#include <cstdint>

#include "rules/position.h"
#include "rules/turns.h"

struct App;

// Where the list stands: the right column, from under the flock's panel down to the row of the
// Pause and Result buttons; each row of buttons put under it takes kMoveListButtonRow off it.
struct MoveListBox {
    float x, y, w, h;
};
constexpr float kMoveListButtonRow = 80.0f;
MoveListBox move_list_box(int32_t button_rows_below);
// How many rows of buttons stand under the list (0 at first); the list is drawn and takes its
// clicks in move_list_box(rows).
void set_move_list_button_rows(int32_t rows);
int32_t move_list_button_rows();
// The list's lines: where the first one starts, their height, and how many fit in the box.
constexpr float kMoveListHead = 52.0f;
constexpr float kMoveListLine = 32.0f;
int32_t move_list_rows(const MoveListBox& box);

// The turns of the game in play, worked out again only when its history changes; *count gets
// how many there are.
const Turn* game_turn_list(const Position& position, int32_t* count);

// The list belongs to the play screen's backdrop, which is drawn again only when its lines
// change; the pointer's highlight is drawn over it in every frame:
//     update_move_list(app, enabled);     the frame's clicks and wheel, before the backdrop
//     key.contents = move_list_key(app);
//     if (begin_backdrop(...)) { ...; draw_move_list_frame(app); }
//     draw_move_list_hover(app, enabled);
// While enabled a click on a line is consumed (it reviews that turn, or on the latest line ends
// the review) and the wheel is taken while the pointer is over the list.
void update_move_list(App* app, int enabled);
uint64_t move_list_key(const App* app);
void draw_move_list_frame(App* app);
void draw_move_list_hover(App* app, int enabled);
// The first line shown (0 for turn 1); the list scrolls to keep the latest or the reviewed turn
// in view.
int32_t move_list_top();
// The latest turn is brought into view and followed again: a game was put on the board.
void move_list_follow_latest();

// A mark at the end of a turn's line, such as a review of the game's "?" or "??". Marks stand
// for turns 1..count of the history they were set for; set_turn_marks(nullptr, 0) clears them.
void set_turn_marks(const int8_t* verdicts, int32_t count);
// The mark of turn (from 1): 0 none, else a TurnVerdict.
int32_t turn_mark(int32_t turn);
