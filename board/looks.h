// The four piece kinds and their looks, the piece and board pictures, one piece drawn standing
// on its foot point, and the table background. Main thread only; the pictures are decoded in
// the background (draw/pictures.h) and a drawing that needs one waits for just that one.
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

#include "draw/shapes.h"

struct App;

enum PieceKind : int32_t { kind_fox = 0, kind_goose = 1, kind_officer = 2, kind_soldier = 3 };

constexpr int kKindCount = 4;
constexpr int kLookCount = 4;

struct PieceKindInfo {
    const char* file_name;
    const char* display_name;
    const char* look_names[kLookCount];
    Colour look_colours[kLookCount];
};

extern const PieceKindInfo piece_kind_table[kKindCount];

// The kind of a side's pieces in a variant (board/variants.h).
int32_t piece_kind_for(int32_t variant, int32_t side);
// Looks outside 0..3 read as look 0; kinds outside 0..3 as the fox.
const char* kind_display_name(int32_t kind);
const char* look_name(int32_t kind, int32_t look);
Colour look_colour(int32_t kind, int32_t look);

// Takes the pictures' slots before the renderer exists, logging the missing files in order, and
// sets decoders going on them: on every picture (a window), or on the table alone (a screenshot
// run, which draws few pictures once: the others are decoded as it draws them).
void begin_loading_art(const char* asset_root, int everything);
// Has the decoders begin the large board of a variant (outside the table: the meadow) at the size
// now drawn, and the first look of both its piece kinds.
void prefetch_variant_art(int32_t variant);
// Without begin_loading_art these take the slots themselves and decode everything ahead. The
// textures are made for this renderer. Unloading joins the decoders first.
void load_piece_art(SDL_Renderer* renderer, const char* asset_root);
void unload_piece_art();
// The large boards come at 1040 px ("meadow_1040.png") and 2048 px ("meadow.png"), either
// standing in for the other when it is missing; the renderer's output size picks one.
void load_board_art(SDL_Renderer* renderer, const char* asset_root);
// "%s/assets/boards/%s.png" as a texture, or nullptr after one log line.
SDL_Texture* load_board_texture(SDL_Renderer* renderer, const char* asset_root, const char* name);
void unload_board_art();
// The window's output now has this many pixels: the size of large board it needs is decoded in
// the background while the other size is still drawn.
void fit_board_art(int pixel_width, int pixel_height);
// Once a frame: textures for the pictures decoded since, and boards of the size no longer needed
// let go of once those of the size needed are there.
void update_art();

// The large (small = 0) or small board picture of a variant, the table picture; may be null.
SDL_Texture* board_texture(int32_t variant, int small);
SDL_Texture* table_texture();

void draw_table_background(App* app);
// Fills the letterbox bars beside (or above and below) the logical picture with the same cloth,
// mirrored at the picture's edges so that it runs on without a seam. Draws after the screen.
void draw_letterbox_cloth(SDL_Renderer* renderer);
// One piece with its foot at (x, y): size is the picture's height, lift raises the piece but
// not its shadow, alpha fades both.
void draw_piece(SDL_Renderer* renderer, int32_t kind, int32_t look, float x, float y, float size,
                float lift, uint8_t alpha);
