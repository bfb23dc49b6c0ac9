#include <gtest/gtest.h>

#include <functional>

#include "draw/shapes.h"
#include "draw/stamps.h"
#include "tests/canvas.h"

namespace {

using Shape = std::function<void(SDL_Renderer*)>;

// Stripes underneath, so that a pixel blended twice, missed or put one pixel off would show.
void stripes(SDL_Renderer* renderer, int w, int h) {
    for (int i = 0; i * 6 < h; i++) {
        fill_rect(renderer, 0, static_cast<float>(i * 6), static_cast<float>(w), 3,
                  rgba(i * 7 % 256, 220 - i * 5 % 200, 60 + i % 5 * 30));
    }
}

// How the renderer maps the logical space: a plain scale, or a logical size letterboxed into
// the picture as the game's window has it.
struct Mapping {
    float scale;
    int logical_w, logical_h;
};

void map(SDL_Renderer* renderer, const Mapping& m) {
    SDL_SetRenderScale(renderer, m.scale, m.scale);
    if (m.logical_w) {
        SDL_SetRenderLogicalPresentation(renderer, m.logical_w, m.logical_h,
                                         SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
    // What is already queued keeps the old viewport until it is set again.
    SDL_SetRenderViewport(renderer, nullptr);
}

// The shape drawn once on a new renderer (straight from its triangles), and drawn again after
// a first time (from the kept picture), give the same pixels.
void expect_kept_like_drawn(const Shape& shape, const Mapping& m, int w, int h) {
    Canvas drawn(w, h), kept(w, h);
    for (Canvas* canvas : {&drawn, &kept}) {
        stripes(canvas->renderer, w, h);
        map(canvas->renderer, m);
    }
    shape(drawn.renderer);
    shape(kept.renderer);
    SDL_FlushRenderer(kept.renderer);
    SDL_SetRenderLogicalPresentation(kept.renderer, 0, 0, SDL_LOGICAL_PRESENTATION_DISABLED);
    SDL_SetRenderScale(kept.renderer, 1, 1);
    kept.clear();
    stripes(kept.renderer, w, h);
    map(kept.renderer, m);
    const int made = stamps_made();
    shape(kept.renderer);
    SDL_FlushRenderer(drawn.renderer);
    SDL_FlushRenderer(kept.renderer);
    EXPECT_EQ(stamps_made(), made + 1) << "the second time is not from a kept picture";
    EXPECT_EQ(differing_pixels(drawn.surface, kept.surface), 0);
}

const Shape kShapes[] = {
    [](SDL_Renderer* r) { fill_ellipse(r, 103.37f, 81.9f, 34.02f, 12.9f, rgba(0, 0, 0, 86)); },
    [](SDL_Renderer* r) { fill_ellipse(r, 40.5f, 40.5f, 14, 14, rgba(16, 14, 10, 205)); },
    [](SDL_Renderer* r) { draw_ring(r, 120.2f, 70.7f, 15, 7, rgba(0, 0, 0, 100)); },
    [](SDL_Renderer* r) { draw_ring(r, 99.9f, 88.8f, 53.9f, 5.86f, rgba(255, 255, 255, 170)); },
    [](SDL_Renderer* r) { fill_round_rect(r, 12.3f, 40.7f, 181.6f, 64, 12, rgba(8, 5, 3, 150)); },
};

TEST(Stamps, KeptShapeGivesThePixelsOfItsTriangles) {
    const Mapping mappings[] = {
        {1, 0, 0},     {0.8333333f, 0, 0},
        {1.7f, 0, 0},  {1, 480, 270}, // letterboxed into 250x200: scaled and moved down
        {1, 200, 250},                // pillarboxed: moved right
    };
    for (const Mapping& m : mappings) {
        for (size_t i = 0; i < std::size(kShapes); i++) {
            SCOPED_TRACE(testing::Message() << "shape " << i << " scale " << m.scale << " logical "
                                            << m.logical_w << "x" << m.logical_h);
            expect_kept_like_drawn(kShapes[i], m, 250, 200);
        }
    }
}

// On a picture without alpha, as the game's window and backdrop are, the renderer blends
// triangles through scratch pictures of another format; the kept picture follows it.
TEST(Stamps, KeptShapeOnAPictureWithoutAlpha) {
    start_headless_platform();
    for (size_t i = 0; i < std::size(kShapes); i++) {
        SCOPED_TRACE(testing::Message() << "shape " << i);
        SDL_Surface* pictures[2] = {};
        const int made = stamps_made();
        for (int pass = 0; pass < 2; pass++) {
            pictures[pass] = SDL_CreateSurface(250, 200, SDL_PIXELFORMAT_XRGB8888);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(pictures[pass]);
            ASSERT_NE(renderer, nullptr);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            for (int time = 0; time <= pass; time++) {
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                stripes(renderer, 250, 200);
                kShapes[i](renderer);
            }
            SDL_FlushRenderer(renderer);
            SDL_DestroyRenderer(renderer);
        }
        EXPECT_EQ(stamps_made(), made + 1);
        EXPECT_EQ(differing_pixels(pictures[0], pictures[1]), 0);
        SDL_DestroySurface(pictures[0]);
        SDL_DestroySurface(pictures[1]);
    }
}

// Opaque shapes are cheap to draw, a shape that does not come back on the same pixels (one
// that moves or grows) is never kept, and nor is one too big for the pictures' share of memory.
TEST(Stamps, OnlyTranslucentShapesThatComeBackAreKept) {
    Canvas canvas(250, 200);
    const int made = stamps_made();
    for (int i = 0; i < 3; i++) fill_ellipse(canvas.renderer, 100, 80, 30, 12, rgba(20, 30, 40));
    for (int i = 0; i < 3; i++) {
        fill_ellipse(canvas.renderer, 100, 80, 30.0f + static_cast<float>(i), 12,
                     rgba(0, 0, 0, 86));
    }
    for (int i = 0; i < 3; i++)
        fill_round_rect(canvas.renderer, 0, 0, 1200, 500, 14, rgba(0, 0, 0, 86));
    EXPECT_EQ(stamps_made(), made);
    // A canvas of its own starts afresh, even where a renderer of the same address had one.
    fill_ellipse(canvas.renderer, 100, 80, 30, 12, rgba(0, 0, 0, 86));
    EXPECT_EQ(stamps_made(), made + 1);
    Canvas other(250, 200);
    fill_ellipse(other.renderer, 100, 80, 30, 12, rgba(0, 0, 0, 86));
    EXPECT_EQ(stamps_made(), made + 1);
}

} // namespace
