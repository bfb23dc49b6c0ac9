// Flat shapes in the renderer's logical space: each one is a single draw call on a small mesh
// built on the stack, so drawing allocates nothing.
// draw/ includes rules/ and the shell's shared headers (app/app.h, app/sound.h,
// store/settings.h), nothing else above it (scripts/check-layers.sh).
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

// Red in the low byte, then green, blue, alpha in the high byte.
using Colour = uint32_t;

constexpr Colour rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return (r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16) | ((a & 0xff) << 24);
}

struct ColourChannels {
    uint8_t r, g, b, a;
};

constexpr ColourChannels colour_channels(Colour colour) {
    return {static_cast<uint8_t>(colour & 0xff), static_cast<uint8_t>((colour >> 8) & 0xff),
            static_cast<uint8_t>((colour >> 16) & 0xff), static_cast<uint8_t>(colour >> 24)};
}

void fill_rect(SDL_Renderer* renderer, float x, float y, float w, float h, Colour colour);
void fill_round_rect(SDL_Renderer* renderer, float x, float y, float w, float h, float radius,
                     Colour colour);
// The same rounded rectangle without the rectangle between its corners' centres, for layers
// that something opaque will cover in the middle: the software renderer then fills only the
// rim, the corners and the bands along the sides.
void fill_round_rim(SDL_Renderer* renderer, float x, float y, float w, float h, float radius,
                    Colour colour);
// The rim of a rounded rectangle, thickness wide inside its outline.
void stroke_round_rect(SDL_Renderer* renderer, float x, float y, float w, float h, float radius,
                       float thickness, Colour colour);
void draw_panel(SDL_Renderer* renderer, float x, float y, float w, float h, Colour fill,
                Colour border);
void fill_ellipse(SDL_Renderer* renderer, float cx, float cy, float rx, float ry, Colour colour);
void draw_ring(SDL_Renderer* renderer, float cx, float cy, float radius, float thickness,
               Colour colour);
void draw_thick_line(SDL_Renderer* renderer, float x1, float y1, float x2, float y2,
                     float thickness, Colour colour);
float smoothstep(float value, float edge0, float edge1);
void sin_cos(float angle, float* sine, float* cosine);
