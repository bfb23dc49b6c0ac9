// Everything on the play screen but the board: side panels with the tray, the header, the
// warnings, the result panel and the in-game menu.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/shapes.h"
#include "rules/position.h"

struct App;

void draw_side_panel(App* app, int32_t side);
// The same in two parts: the frame, which changes only with the turn, and what is inside it.
// They do not overlap the board or its shadow, so the play screen can draw both frames first.
void draw_side_panel_frame(App* app, int32_t side);
void draw_side_panel_contents(App* app, int32_t side);
// The colour around a side's panel: its look's while on turn, the accent for the winner, else 0.
Colour side_panel_highlight(const App* app, int32_t side);
// The status line of a side panel and its colour; nullptr when the line is empty.
const char* side_status(const App* app, int32_t side, Colour* colour);
// How many taken pieces the tray shows: the one still in flight lands later.
int32_t tray_pieces_shown(const App* app);
// Why the game ended, as the result panel says it.
void result_reason(const Position& position, char* out, size_t out_size);
void draw_header(App* app);
void announce_warnings(App* app);
void result_panel(App* app);
void in_game_menu(App* app);
