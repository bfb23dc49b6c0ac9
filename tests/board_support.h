// Shared fixture of the board tests: the App on a software canvas with a game on the board, the
// play placement's point positions, and colour probes.
#pragma once

#include <SDL3/SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/app.h"
#include "board/looks.h"
#include "board/view.h"
#include "draw/shapes.h"
#include "store/settings.h"
#include "tests/log_capture.h"
#include "tests/screen_harness.h"
#include "tests/shell_support.h"

inline const BoardPlacement kPlay{440.0f, 20.0f, 1040.0f, 0};

inline bool same_rgb(SDL_Color c, Colour want, int tolerance = 0) {
    return std::abs(c.r - static_cast<int>(want & 0xff)) <= tolerance &&
           std::abs(c.g - static_cast<int>((want >> 8) & 0xff)) <= tolerance &&
           std::abs(c.b - static_cast<int>((want >> 16) & 0xff)) <= tolerance;
}

inline bool same_pixel(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// What `over` with alpha a gives on top of `under`, as the renderer blends it (to within 2).
inline Colour blended(Colour over, int a, Colour under) {
    auto channel = [&](int shift) {
        const int o = static_cast<int>((over >> shift) & 0xff);
        const int u = static_cast<int>((under >> shift) & 0xff);
        return static_cast<uint32_t>((o * a + u * (255 - a)) / 255);
    };
    return rgba(channel(0), channel(8), channel(16));
}

inline Colour as_colour(SDL_Color c) {
    return rgba(c.r, c.g, c.b);
}

// The App drawing into a 1920x1080 software canvas, with a person on each side of a new game.
class BoardScene : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        start(0);
    }

    // A new game of the variant, both sides people, nothing selected, the pointer off the board
    // and the clock where the pulse is exactly one half.
    void start(int32_t variant) {
        new_game(g_app.position, variant);
        PlayState& play = g_app.play;
        play = PlayState{};
        play.game_active = 1;
        play.hover = -1;
        play.selected = -1;
        g_app.now = 62832 * 3;
        g_app.input = FrameInput{};
        g_app.input.mouse_x = 100.0f;
        g_app.input.mouse_y = 1000.0f;
        placement = kPlay;
        placement.variant = variant;
    }

    void render() {
        fill_rect(canvas.renderer, 0, 0, 1920, 1080, rgba(26, 30, 22));
        draw_board_view(&g_app, placement);
    }

    float x_of(Point p) {
        float x = 0, y = 0;
        board_point_position(placement, p, &x, &y);
        return x;
    }
    float y_of(Point p) {
        float x = 0, y = 0;
        board_point_position(placement, p, &x, &y);
        return y;
    }
    // The pixel at an offset from a point, in units of the piece size.
    SDL_Color at(Point p, float dx, float dy) {
        const float h = board_piece_size(placement);
        return canvas.pixel(static_cast<int>(x_of(p) + dx * h), static_cast<int>(y_of(p) + dy * h));
    }
    // A ring drawn at radius r x h around the point, probed down and to the right, where neither
    // the piece standing there nor its neighbours reach.
    SDL_Color ring_at(Point p, float r) { return at(p, r * 0.7071f, r * 0.7071f); }
    // The body of a stand-in piece standing on the point, off its outline.
    SDL_Color body_at(Point p) { return at(p, 0.0f, -0.2f); }

    BoardPlacement placement = kPlay;
};
