// Cached text in two TrueType fonts, with the platform's 8x8 debug font as the fallback.
// Sizes are scale factors on a nominal 8-unit line. Main thread only.
#pragma once

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>
#include <cstdint>

#include "draw/shapes.h"

// 1 when TrueType text is available, 0 when every text will be debug text.
int text_init(const char* asset_root);
void text_shutdown();

void draw_text(SDL_Renderer* renderer, float x, float y, float scale, Colour colour,
               const char* format, ...) __attribute__((format(printf, 6, 7)));
void draw_text_centered(SDL_Renderer* renderer, float cx, float y, float scale, Colour colour,
                        const char* format, ...) __attribute__((format(printf, 6, 7)));
float measure_text(const char* text, float scale);
// The largest scale from `scale` down to half of it at which the text is at most max_width wide;
// half of it when none is.
float fit_scale(const char* text, float scale, float max_width);
// The same for lines that go together, such as the rows of a paragraph: the smallest of theirs.
float fit_scale_all(const char* const* texts, int count, float scale, float max_width);
// The top of a text drawn at `fitted` on the middle of the line whose top is y at `scale`.
inline float fitted_top(float y, float scale, float fitted) {
    return y + 4.0f * (scale - fitted);
}
// draw_text for a text that must stay within max_width: drawn smaller as fit_scale allows, on
// the middle of the line it had at `scale`, and cut with "..." by fit_text when it is still too
// wide.
void draw_text_fit(SDL_Renderer* renderer, float x, float y, float scale, float max_width,
                   Colour colour, const char* format, ...) __attribute__((format(printf, 7, 8)));
// The same centred on cx, for a text that is not a format.
void draw_text_centered_fit(SDL_Renderer* renderer, float cx, float y, float scale, float max_width,
                            Colour colour, const char* text);
// Lines that go together (a paragraph), the first from (x, y) and each pitch below the one
// before, all at the one size at which every one of them fits max_width (as fit_scale_all).
void draw_lines_fit(SDL_Renderer* renderer, float x, float y, float pitch, float scale,
                    float max_width, Colour colour, const char* const* lines, int count);
// How far a control's label keeps from each side of its box.
constexpr float kLabelMargin = 12.0f;
// A control's label (not a format) centred in its box, the middle of its line on the box's
// middle, kept clear of the box's rounded sides as draw_text_fit keeps a text to its width.
void draw_label(SDL_Renderer* renderer, float x, float y, float w, float h, float scale,
                Colour colour, const char* label);
// The text itself, a shortened copy ending in "..." (valid for the next three shortenings), or "".
const char* fit_text(const char* text, float scale, float max_width);
float text_line_height(float scale);

TTF_Font* get_font(int display, int px);
float output_scale(SDL_Renderer* renderer);

// One rasterised text; the key is (text, display, pixel_size), colour is applied when drawing.
struct TextCacheEntry {
    uint64_t hash;
    char* text; // owned; nullptr for an empty slot
    int32_t display;
    int32_t pixel_size;
    SDL_Texture* texture; // owned, white on transparent; may be absent
    int32_t width;
    int32_t height;
    uint64_t last_used; // use counter at the last hit or fill; 0 if never filled
};

// Texts rasterised since text_init: cache misses, for the frame benchmarks.
uint64_t text_cache_misses();
