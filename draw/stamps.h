// The software renderer handles each triangle of a translucent shape on its own, with a scratch
// picture of its bounding box, which for a disc of 48 triangles costs far more than the disc.
// A shape that comes back on the same pixels (a piece's shadow, a tray ring) is therefore kept
// as a small picture of exactly what its triangles cover, and put down with one copy that
// blends every pixel as the triangles would. Main thread only.
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

enum StampShape : int32_t {
    stamp_round_rect = 1,
    stamp_ellipse = 2,
    stamp_ring = 3,
};

// 1 when the mesh (a shape whose triangles depend only on its kind and vertex count, in one
// colour with the renderer blending) was put down from a kept picture; 0 when the caller must
// draw it itself.
int draw_stamp(SDL_Renderer* renderer, int32_t shape, uint32_t colour, const SDL_Vertex* vertices,
               int count, const int* indices, int index_count);
// How many kept pictures were made so far, for tests.
int stamps_made();
