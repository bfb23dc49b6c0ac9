// Everything on the play screen but the board: side panels with the tray, the header, the
// warnings, the result panel and the in-game menu.
#pragma once

#include <cstdint>

struct App;

void draw_side_panel(App* app, int32_t side);
void tray_slot_position(int32_t slot, float* x, float* y);
void draw_header(App* app);
void announce_warnings(App* app);
void result_panel(App* app);
void in_game_menu(App* app);
