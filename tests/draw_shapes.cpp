#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "draw/shapes.h"
#include "tests/canvas.h"

namespace {

constexpr Colour kWhite = rgba(255, 255, 255);

void expect_box(Box box, int x0, int y0, int x1, int y1) {
    EXPECT_EQ(box.x0, x0);
    EXPECT_EQ(box.y0, y0);
    EXPECT_EQ(box.x1, x1);
    EXPECT_EQ(box.y1, y1);
}

TEST(Colour, PacksRedInTheLowByte) {
    EXPECT_EQ(rgba(246, 190, 80), 0xff50bef6u);
    EXPECT_EQ(rgba(1, 2, 3, 4), 0x04030201u);
}

TEST(FillRect, CoversTheRectangleAndLeavesItsDrawColour) {
    Canvas canvas(64, 64);
    fill_rect(canvas.renderer, 10, 12, 30, 20, rgba(10, 20, 30, 40));
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(canvas.renderer, &r, &g, &b, &a);
    EXPECT_EQ(static_cast<int>(r), 10);
    EXPECT_EQ(static_cast<int>(g), 20);
    EXPECT_EQ(static_cast<int>(b), 30);
    EXPECT_EQ(static_cast<int>(a), 40);
    expect_box(canvas.changed_box(), 10, 12, 40, 32);
}

TEST(FillRoundRect, RadiusZeroCoversExactlyTheRectangle) {
    Canvas canvas(64, 64);
    fill_round_rect(canvas.renderer, 10, 12, 30, 20, 0, kWhite);
    expect_box(canvas.changed_box(), 10, 12, 40, 32);
    EXPECT_EQ(canvas.changed_count(), 30 * 20);
}

// A radius beyond half a side gives fully rounded ends, never a larger shape.
TEST(FillRoundRect, OversizedRadiusDrawsAStadium) {
    struct Case {
        float x, y, w, h;
    };
    for (Case c : {Case{50, 50, 100, 40}, Case{50, 50, 40, 100}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Canvas canvas(200, 200);
        fill_round_rect(canvas.renderer, c.x, c.y, c.w, c.h, 100, kWhite);
        expect_box(canvas.changed_box(), 50, 50, 50 + static_cast<int>(c.w),
                   50 + static_cast<int>(c.h));
        // End caps are half circles of the short side: the corners stay empty.
        const float end = std::fmin(c.w, c.h) / 2;
        EXPECT_FALSE(canvas.changed(51, 51));
        EXPECT_FALSE(
            canvas.changed(static_cast<int>(c.x + c.w) - 2, static_cast<int>(c.y + c.h) - 2));
        EXPECT_TRUE(canvas.changed(static_cast<int>(c.x + end), static_cast<int>(c.y + end)));
        // The middle of each side is on the edge.
        EXPECT_TRUE(canvas.changed(50, static_cast<int>(c.y + c.h / 2)));
        EXPECT_TRUE(canvas.changed(static_cast<int>(c.x + c.w / 2), 50));
    }
}

TEST(FillRoundRect, CornersFollowTheRadius) {
    Canvas canvas(200, 200);
    fill_round_rect(canvas.renderer, 20, 20, 100, 60, 20, kWhite);
    expect_box(canvas.changed_box(), 20, 20, 120, 80);
    for (int corner = 0; corner < 4; corner++) {
        const float cx = corner % 2 ? 100 : 40;
        const float cy = corner / 2 ? 60 : 40;
        const float sx = corner % 2 ? 1 : -1;
        const float sy = corner / 2 ? 1 : -1;
        // Outside the arc along the diagonal, inside just within it.
        const float out = 20 * 0.7071f + 2, in = 20 * 0.7071f - 2;
        EXPECT_FALSE(
            canvas.changed(static_cast<int>(cx + sx * out), static_cast<int>(cy + sy * out)))
            << corner;
        EXPECT_TRUE(canvas.changed(static_cast<int>(cx + sx * in), static_cast<int>(cy + sy * in)))
            << corner;
    }
}

// The rounded rectangle as one fan of 28 triangles around its centre, the plain form of the
// shape, with the opaque colours drawn unblended as the shapes draw them.
void fill_round_rect_as_one_fan(SDL_Renderer* renderer, float x, float y, float w, float h,
                                float radius, Colour colour) {
    if (2.0f * radius > w) radius = w / 2.0f;
    if (h < 2.0f * radius) radius = h / 2.0f;
    const ColourChannels k = colour_channels(colour);
    const SDL_FColor c{k.r / 255.0f, k.g / 255.0f, k.b / 255.0f, k.a / 255.0f};
    const float corner_x[4] = {x + w - radius, x + radius, x + radius, x + w - radius};
    const float corner_y[4] = {y + radius, y + radius, y + h - radius, y + h - radius};
    SDL_Vertex vertices[29];
    vertices[0] = SDL_Vertex{{x + w / 2.0f, y + h / 2.0f}, c, {0, 0}};
    for (int corner = 0; corner < 4; corner++) {
        for (int j = 0; j < 7; j++) {
            float s, co;
            sin_cos(-static_cast<float>(corner) * 3.14159265358979323846f / 2.0f -
                        static_cast<float>(j) * 3.14159265358979323846f / 12.0f,
                    &s, &co);
            vertices[1 + 7 * corner + j] = SDL_Vertex{
                {corner_x[corner] + radius * co, corner_y[corner] + radius * s}, c, {0, 0}};
        }
    }
    int indices[28 * 3];
    for (int i = 1; i <= 28; i++) {
        indices[3 * (i - 1)] = 0;
        indices[3 * (i - 1) + 1] = i;
        indices[3 * (i - 1) + 2] = i % 28 + 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, vertices, 29, indices, 28 * 3);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// Cut into corners, sides and middle, the shape keeps every pixel of the single fan: at whole
// and fractional positions and scales, opaque and translucent, with radii from none to more
// than half a side, over a picture that is not flat.
TEST(FillRoundRect, SamePixelsAsOneFanAroundTheCentre) {
    struct Case {
        float x, y, w, h, radius, scale;
        Colour colour;
    };
    const Case cases[] = {
        {30, 30, 380, 430, 14, 1, rgba(30, 32, 22, 232)},
        {23, 23, 394, 444, 20, 1, rgba(222, 96, 40)},
        {12.3f, 7.7f, 181.6f, 63.9f, 12, 1, rgba(8, 5, 3, 150)},
        {12.3f, 7.7f, 181.6f, 63.9f, 12, 1, rgba(84, 94, 52)},
        {30, 30, 380, 430, 16, 0.8333333f, rgba(128, 124, 84)},
        {30, 30, 380, 430, 14, 0.8333333f, rgba(30, 32, 22, 232)},
        {41.5f, 20.25f, 300, 200, 44, 0.5625f, rgba(0, 0, 0, 38)},
        {17, 19, 260, 90, 100, 1.7f, rgba(246, 190, 80, 200)},
        {17, 19, 90, 260, 100, 1, rgba(246, 190, 80)},
        {10, 12, 30, 20, 0, 1, rgba(255, 255, 255, 128)},
        {5.5f, 6.5f, 140.3f, 33.3f, 8, 2.37f, rgba(70, 104, 62)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " r"
                                        << c.radius << " at " << c.scale);
        Canvas cut(480, 520), fan(480, 520);
        for (Canvas* canvas : {&cut, &fan}) {
            // Stripes underneath, so that a pixel blended twice or missed would show.
            for (int i = 0; i < 52; i++) {
                fill_rect(canvas->renderer, 0, i * 10.0f, 480, 5, rgba(i * 5, 200 - i * 3, 90));
            }
            SDL_SetRenderScale(canvas->renderer, c.scale, c.scale);
        }
        fill_round_rect(cut.renderer, c.x, c.y, c.w, c.h, c.radius, c.colour);
        fill_round_rect_as_one_fan(fan.renderer, c.x, c.y, c.w, c.h, c.radius, c.colour);
        SDL_FlushRenderer(cut.renderer);
        SDL_FlushRenderer(fan.renderer);
        EXPECT_EQ(differing_pixels(cut.surface, fan.surface), 0);
    }
}

TEST(DrawPanel, TwoUnitBorderAroundTheFill) {
    const Colour fill = rgba(0, 0, 255), border = rgba(255, 0, 0);
    Canvas canvas(400, 200);
    draw_panel(canvas.renderer, 100, 100, 200, 50, fill, border);
    expect_box(canvas.changed_box(), 98, 98, 302, 152);
    auto is = [&](int x, int y, int r, int b) {
        const Rgba c = canvas.at(x, y);
        return c.r == r && c.g == 0 && c.b == b;
    };
    // The border band on each side, then the fill just inside it, away from the corners.
    for (int y : {116, 125, 134}) {
        EXPECT_TRUE(is(98, y, 255, 0) && is(99, y, 255, 0)) << y;
        EXPECT_TRUE(is(300, y, 255, 0) && is(301, y, 255, 0)) << y;
        EXPECT_TRUE(is(100, y, 0, 255) && is(299, y, 0, 255)) << y;
    }
    for (int x : {116, 200, 284}) {
        EXPECT_TRUE(is(x, 98, 255, 0) && is(x, 99, 255, 0)) << x;
        EXPECT_TRUE(is(x, 150, 255, 0) && is(x, 151, 255, 0)) << x;
        EXPECT_TRUE(is(x, 100, 0, 255) && is(x, 149, 0, 255)) << x;
    }
}

// The software rasterizer is off by up to a pixel along slanted edges, so curved shapes are
// drawn at four pixels per unit and checked to within a pixel.
constexpr int kZoom = 4;

TEST(FillEllipse, SpansTwiceEachHalfAxis) {
    struct Case {
        float rx, ry;
    };
    for (Case c : {Case{10, 4}, Case{4, 10}, Case{20, 20}}) {
        SCOPED_TRACE(testing::Message() << c.rx << "x" << c.ry);
        Canvas canvas(100, 100, rgba(0, 0, 0), kZoom);
        fill_ellipse(canvas.renderer, 50, 50, c.rx, c.ry, kWhite);
        const Box box = canvas.changed_box();
        EXPECT_NEAR(box.x0, (50 - c.rx) * kZoom, 1);
        EXPECT_NEAR(box.x1, (50 + c.rx) * kZoom, 1);
        EXPECT_NEAR(box.y0, (50 - c.ry) * kZoom, 1);
        EXPECT_NEAR(box.y1, (50 + c.ry) * kZoom, 1);
        // Inside the box but outside the curve, along the diagonal.
        const float out = 0.75f, in = 0.65f;
        EXPECT_FALSE(canvas.changed(static_cast<int>((50 + c.rx * out) * kZoom),
                                    static_cast<int>((50 + c.ry * out) * kZoom)));
        EXPECT_TRUE(canvas.changed(static_cast<int>((50 + c.rx * in) * kZoom),
                                   static_cast<int>((50 + c.ry * in) * kZoom)));
    }
}

TEST(DrawRing, CoversTheBandAroundTheRadius) {
    Canvas canvas(100, 100, rgba(0, 0, 0), kZoom);
    draw_ring(canvas.renderer, 50, 50, 10, 4, kWhite);
    int wrong = 0;
    for (int y = 0; y < 100 * kZoom; y++) {
        for (int x = 0; x < 100 * kZoom; x++) {
            const float d = std::hypot((x + 0.5f) / kZoom - 50, (y + 0.5f) / kZoom - 50);
            const bool lit = canvas.changed(x, y);
            if ((d > 8.3f && d < 11.7f && !lit) || ((d < 7.7f || d > 12.3f) && lit)) {
                ADD_FAILURE() << "pixel " << x << "," << y << " at distance " << d;
                if (++wrong > 5) return;
            }
        }
    }
}

TEST(DegenerateShapes, DrawNothing) {
    const std::function<void(SDL_Renderer*)> shapes[] = {
        [](SDL_Renderer* r) { draw_ring(r, 50, 50, 10, 0, kWhite); },
        [](SDL_Renderer* r) { draw_thick_line(r, 50, 50, 50, 50, 10, kWhite); },
    };
    for (size_t i = 0; i < std::size(shapes); i++) {
        Canvas canvas(100, 100);
        shapes[i](canvas.renderer);
        EXPECT_EQ(canvas.changed_count(), 0) << "shape " << i;
    }
}

TEST(DrawThickLine, BandOfTheThicknessWithSquareEnds) {
    Canvas canvas(100, 100);
    draw_thick_line(canvas.renderer, 20, 50, 80, 50, 6, kWhite);
    expect_box(canvas.changed_box(), 20, 47, 80, 53);

    Canvas diagonal(100, 100);
    draw_thick_line(diagonal.renderer, 20, 20, 80, 80, 10, kWhite);
    EXPECT_TRUE(diagonal.changed(50, 50));
    EXPECT_TRUE(diagonal.changed(52, 48)); // within half the thickness across the line
    EXPECT_FALSE(diagonal.changed(56, 44));
    EXPECT_FALSE(diagonal.changed(17, 17)); // does not run past the end points
    EXPECT_FALSE(diagonal.changed(83, 83));
}

// Magnified 200 times, so that a line a hundredth of a unit long would show.
TEST(DrawThickLine, NothingBelowAHundredthOfAUnit) {
    for (float length : {0.009f, 0.011f}) {
        Canvas canvas(2, 2, rgba(0, 0, 0), 200);
        draw_thick_line(canvas.renderer, 1 - length / 2, 1, 1 + length / 2, 1, 1, kWhite);
        EXPECT_EQ(canvas.changed_count() > 0, length > 0.01f) << length;
    }
}

TEST(Smoothstep, EasesFromZeroToOne) {
    struct Case {
        float value, edge0, edge1, expected;
    };
    const Case cases[] = {
        {-1, 0, 1, 0},
        {0, 0, 1, 0},
        {0.5f, 0, 1, 0.5f},
        {1, 0, 1, 1},
        {3, 0, 1, 1},
        {0.25f, 0, 1, 0.15625f},
        {15, 10, 20, 0.5f},
        {5, 10, 20, 0},
        {25, 10, 20, 1},
        // Equal edges are a step, up at the edge.
        {4, 5, 5, 0},
        {5, 5, 5, 1},
        {6, 5, 5, 1},
    };
    for (Case c : cases) {
        EXPECT_FLOAT_EQ(smoothstep(c.value, c.edge0, c.edge1), c.expected)
            << c.value << " in " << c.edge0 << ".." << c.edge1;
    }
}

TEST(SinCos, GivesBothOfOneAngle) {
    float s = 0, c = 0;
    sin_cos(3.14159265f / 6, &s, &c);
    EXPECT_NEAR(s, 0.5f, 1e-6f);
    EXPECT_NEAR(c, 0.8660254f, 1e-6f);
}

// Each shape is one mesh without overlapping triangles, so a translucent colour blends
// exactly once everywhere it covers, and alpha 0 leaves the picture untouched.
TEST(ShapeAlpha, BlendsOnceAndZeroIsInvisible) {
    const std::function<void(SDL_Renderer*, Colour)> shapes[] = {
        [](SDL_Renderer* r, Colour c) { fill_rect(r, 10, 10, 60, 40, c); },
        [](SDL_Renderer* r, Colour c) { fill_round_rect(r, 10, 10, 60, 40, 12, c); },
        [](SDL_Renderer* r, Colour c) { fill_round_rect(r, 10, 10, 60, 40, 0, c); },
        [](SDL_Renderer* r, Colour c) { fill_ellipse(r, 40, 40, 25, 15, c); },
        [](SDL_Renderer* r, Colour c) { draw_ring(r, 40, 40, 20, 6, c); },
        [](SDL_Renderer* r, Colour c) { draw_thick_line(r, 10, 10, 70, 60, 8, c); },
    };
    for (size_t i = 0; i < std::size(shapes); i++) {
        SCOPED_TRACE(testing::Message() << "shape " << i);
        Canvas hidden(80, 80, rgba(200, 0, 0));
        shapes[i](hidden.renderer, rgba(255, 255, 255, 0));
        EXPECT_EQ(hidden.changed_count(), 0);

        Canvas half(80, 80, rgba(200, 0, 0));
        shapes[i](half.renderer, rgba(255, 255, 255, 128));
        int covered = 0;
        for (int y = 0; y < 80; y++) {
            for (int x = 0; x < 80; x++) {
                if (!half.changed(x, y)) continue;
                covered++;
                const Rgba c = half.at(x, y);
                // 128/255 of white over red 200.
                ASSERT_NEAR(c.r, 228, 1) << x << "," << y;
                ASSERT_NEAR(c.g, 128, 1) << x << "," << y;
                ASSERT_NEAR(c.b, 128, 1) << x << "," << y;
            }
        }
        EXPECT_GT(covered, 100);
    }
}

} // namespace
