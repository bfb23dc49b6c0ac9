#include "draw/shapes.h"

#include <cmath>

#include "draw/layout_probe.h"
#include "draw/stamps.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

SDL_FColor to_fcolor(Colour colour) {
    const ColourChannels c = colour_channels(colour);
    return SDL_FColor{static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                      static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

SDL_Vertex vertex(float x, float y, SDL_FColor colour) {
    return SDL_Vertex{SDL_FPoint{x, y}, colour, SDL_FPoint{0.0f, 0.0f}};
}

// An opaque colour is drawn without blending: blending it changes nothing, and the software
// renderer fills much faster without it. 1 when the mode was switched, the old one in *kept.
int skip_blending(SDL_Renderer* renderer, Colour colour, SDL_BlendMode* kept) {
    if ((colour >> 24) != 0xff || !SDL_GetRenderDrawBlendMode(renderer, kept)) return 0;
    return SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void restore_blending(SDL_Renderer* renderer, int switched, SDL_BlendMode kept) {
    if (switched) SDL_SetRenderDrawBlendMode(renderer, kept);
}

// shape names the mesh's kind for the kept pictures of translucent shapes, 0 for none.
void draw_mesh(SDL_Renderer* renderer, int32_t shape, Colour colour, const SDL_Vertex* vertices,
               int count, const int* indices, int index_count) {
    if (shape && (colour >> 24) != 0xff &&
        draw_stamp(renderer, shape, colour, vertices, count, indices, index_count)) {
        return;
    }
    SDL_BlendMode kept = SDL_BLENDMODE_BLEND;
    const int switched = skip_blending(renderer, colour, &kept);
    SDL_RenderGeometry(renderer, nullptr, vertices, count, indices, index_count);
    restore_blending(renderer, switched, kept);
}

} // namespace

void sin_cos(float angle, float* sine, float* cosine) {
    *sine = std::sin(angle);
    *cosine = std::cos(angle);
}

void fill_rect(SDL_Renderer* renderer, float x, float y, float w, float h, Colour colour) {
    const ColourChannels c = colour_channels(colour);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_FRect rect{x, y, w, h};
    SDL_BlendMode kept = SDL_BLENDMODE_BLEND;
    const int switched = skip_blending(renderer, colour, &kept);
    SDL_RenderFillRect(renderer, &rect);
    restore_blending(renderer, switched, kept);
}

namespace {

// A rounded rectangle's outline and corners: vertices 0..27 the arcs, corner k's from 7k to
// 7k + 6 (top right first, then anticlockwise on screen), 28..31 the corner centres.
void round_rect_outline(SDL_Vertex* vertices, float x, float y, float w, float h, float radius,
                        SDL_FColor c) {
    if (2.0f * radius > w) radius = w / 2.0f;
    if (h < 2.0f * radius) radius = h / 2.0f;
    const float corner_x[4] = {x + w - radius, x + radius, x + radius, x + w - radius};
    const float corner_y[4] = {y + radius, y + radius, y + h - radius, y + h - radius};
    for (int k = 0; k < 4; k++) {
        for (int j = 0; j < 7; j++) {
            float s, co;
            sin_cos(-static_cast<float>(k) * kPi / 2.0f - static_cast<float>(j) * kPi / 12.0f, &s,
                    &co);
            vertices[7 * k + j] = vertex(corner_x[k] + radius * co, corner_y[k] + radius * s, c);
        }
        vertices[28 + k] = vertex(corner_x[k], corner_y[k], c);
    }
}

// Triangles over vertices 28..31 as the inner corners: each arc fanned from its inner corner,
// the straight side from one arc to the next as a quad onto the inner corners, and with middle
// set the inner quadrilateral too.
int round_rect_indices(int* indices, int middle) {
    int n = 0;
    auto triangle = [&](int a, int b, int c) {
        indices[n++] = a;
        indices[n++] = b;
        indices[n++] = c;
    };
    if (middle) {
        triangle(28, 29, 30);
        triangle(28, 30, 31);
    }
    for (int k = 0; k < 4; k++) {
        const int next = (k + 1) % 4;
        for (int j = 0; j < 6; j++) triangle(28 + k, 7 * k + j, 7 * k + j + 1);
        triangle(7 * k + 6, 7 * next, 28 + next);
        triangle(7 * k + 6, 28 + next, 28 + k);
    }
    return n;
}

// The outline of one fan of 28 triangles from the centre, cut along the corner centres into
// four corner fans, four sides and the middle: every pixel is covered exactly as by the fan,
// and once. The software renderer works through each triangle's bounding box, which for the
// fan's long triangles adds up to about seven times the shape's area; here to about twice.
void fill_round_shape(SDL_Renderer* renderer, float x, float y, float w, float h, float radius,
                      Colour colour, int middle) {
    SDL_Vertex vertices[32];
    round_rect_outline(vertices, x, y, w, h, radius, to_fcolor(colour));
    int indices[34 * 3];
    const int n = round_rect_indices(indices, middle);
    // Rims are drawn once into a backdrop: not worth keeping.
    draw_mesh(renderer, middle ? stamp_round_rect : 0, colour, vertices, 32, indices, n);
}

} // namespace

void fill_round_rect(SDL_Renderer* renderer, float x, float y, float w, float h, float radius,
                     Colour colour) {
    fill_round_shape(renderer, x, y, w, h, radius, colour, 1);
}

void fill_round_rim(SDL_Renderer* renderer, float x, float y, float w, float h, float radius,
                    Colour colour) {
    fill_round_shape(renderer, x, y, w, h, radius, colour, 0);
}

void stroke_round_rect(SDL_Renderer* renderer, float x, float y, float w, float h, float radius,
                       float thickness, Colour colour) {
    const SDL_FColor c = to_fcolor(colour);
    // The outer arcs and, inset by the thickness, the inner ones; a quad joins each step.
    SDL_Vertex vertices[64];
    round_rect_outline(vertices, x, y, w, h, radius, c);
    const float inner = radius > thickness ? radius - thickness : 0.0f;
    round_rect_outline(vertices + 32, x + thickness, y + thickness, w - 2.0f * thickness,
                       h - 2.0f * thickness, inner, c);
    int indices[28 * 6];
    int n = 0;
    for (int i = 0; i < 28; i++) {
        const int next = (i + 1) % 28;
        const int quad[6] = {i, next, 32 + next, i, 32 + next, 32 + i};
        for (int k : quad) indices[n++] = k;
    }
    draw_mesh(renderer, 0, colour, vertices, 64, indices, n);
}

void draw_panel(SDL_Renderer* renderer, float x, float y, float w, float h, Colour fill,
                Colour border) {
    layout_probe_note(probe_panel, x, y, w, h, nullptr);
    fill_round_rect(renderer, x - 2.0f, y - 2.0f, w + 4.0f, h + 4.0f, 16.0f, border);
    fill_round_rect(renderer, x, y, w, h, 14.0f, fill);
}

void fill_ellipse(SDL_Renderer* renderer, float cx, float cy, float rx, float ry, Colour colour) {
    const SDL_FColor c = to_fcolor(colour);
    SDL_Vertex vertices[49];
    int indices[48 * 3];
    vertices[0] = vertex(cx, cy, c);
    for (int k = 1; k <= 48; k++) {
        float s, co;
        sin_cos(static_cast<float>(k - 1) / 48.0f * 2.0f * kPi, &s, &co);
        vertices[k] = vertex(cx + rx * co, cy + ry * s, c);
        indices[3 * (k - 1)] = 0;
        indices[3 * (k - 1) + 1] = k;
        indices[3 * (k - 1) + 2] = k % 48 + 1;
    }
    draw_mesh(renderer, stamp_ellipse, colour, vertices, 49, indices, 48 * 3);
}

void draw_ring(SDL_Renderer* renderer, float cx, float cy, float radius, float thickness,
               Colour colour) {
    const SDL_FColor c = to_fcolor(colour);
    const float inner = radius - thickness / 2.0f;
    const float outer = radius + thickness / 2.0f;
    SDL_Vertex vertices[96];
    int indices[96 * 3];
    for (int k = 0; k < 48; k++) {
        float s, co;
        sin_cos(static_cast<float>(k) / 48.0f * 2.0f * kPi, &s, &co);
        vertices[2 * k] = vertex(cx + inner * co, cy + inner * s, c);
        vertices[2 * k + 1] = vertex(cx + outer * co, cy + outer * s, c);
        const int n = 2 * ((k + 1) % 48);
        int* t = indices + 6 * k;
        t[0] = 2 * k;
        t[1] = 2 * k + 1;
        t[2] = n + 1;
        t[3] = 2 * k;
        t[4] = n + 1;
        t[5] = n;
    }
    draw_mesh(renderer, stamp_ring, colour, vertices, 96, indices, 96 * 3);
}

void draw_thick_line(SDL_Renderer* renderer, float x1, float y1, float x2, float y2,
                     float thickness, Colour colour) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 0.01f) return;
    const float nx = -dy / length * thickness / 2.0f;
    const float ny = dx / length * thickness / 2.0f;
    const SDL_FColor c = to_fcolor(colour);
    const SDL_Vertex vertices[4] = {vertex(x1 + nx, y1 + ny, c), vertex(x2 + nx, y2 + ny, c),
                                    vertex(x2 - nx, y2 - ny, c), vertex(x1 - nx, y1 - ny, c)};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    draw_mesh(renderer, 0, colour, vertices, 4, indices, 6);
}

float smoothstep(float value, float edge0, float edge1) {
    // Equal edges are a step; the division below would give NaN at the edge.
    if (edge0 == edge1) return value < edge0 ? 0.0f : 1.0f;
    float t = (value - edge0) / (edge1 - edge0);
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) t = 1.0f;
    return t * t * (3.0f - 2.0f * t);
}
