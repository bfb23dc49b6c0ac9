// Where a board stands on screen, points to screen positions and back, and the board drawn with
// everything on it. Positions are in the 1920 by 1080 logical space.
// board/ includes rules/, draw/ and the shell's shared headers (app/app.h, app/sound.h,
// store/settings.h); never play/ or above (scripts/check-layers.sh).
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

#include "board/variants.h"
#include "draw/backdrop.h"
#include "rules/board.h"

struct App;

struct BoardPlacement {
    float x;
    float y;
    float size;
    int32_t variant;
};

void board_point_position(const BoardPlacement& placement, Point point, float* x, float* y);
float board_piece_size(const BoardPlacement& placement);
// The point whose hit box (0.92 of the spacing, raised 0.18 over the point) holds (x, y), or -1.
Point board_point_at(const BoardPlacement& placement, float x, float y);

void draw_plain_board(SDL_Renderer* renderer, const BoardPlacement& placement);
void draw_small_board(App* app, int32_t variant, float x, float y, float size);
void draw_board_with_shadow(App* app, const BoardPlacement& placement);
// The whole board scene of the App's Position; reads the App, changes nothing.
void draw_board_view(App* app, const BoardPlacement& placement);
// Its parts in drawing order: the board with its shadow, the point names along the edges when
// the setting asks for them, and all that stands on the board.
void draw_point_names(App* app, const BoardPlacement& placement);
void draw_board_contents(App* app, const BoardPlacement& placement);
// The board view's two questions about the game around it: whether a person is to move (the
// game is active, not won, and the side to move is not a computer), which shows the marks, and
// where slot n of the play screen's tray of taken pieces lies, where a taken piece flies.
int person_to_move(const App* app);
void tray_slot_position(int32_t slot, float* x, float* y);
// The key of a screen's backdrop: the table, and on a screen with a board the variant's board
// with its shadow and point names.
BackdropKey screen_backdrop_key(int32_t screen, int32_t variant);
