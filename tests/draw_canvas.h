// A software renderer drawing into a surface, with pixel probes for the drawing tests.
#pragma once

#include <SDL3/SDL.h>

#include "draw/shapes.h"

// Draws through SDL's software renderer into a surface in memory and reads the pixels back to find
// what a drawing touched. A Canvas starts cleared to its background; after drawing, a pixel counts
// as changed when it differs from that colour, and the box and the count scan the whole surface on
// that test. Drawing uses logical units but probes use pixels: at zoom 2, unit 5 covers pixels 10
// and 11.
struct Rgba {
    int r, g, b, a;
};

// Half-open pixel box [x0, x1) x [y0, y1); empty when nothing changed.
struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0; }
};

// w x h logical units, each zoom x zoom pixels; probes take pixel coordinates.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Colour background;

    Canvas(int w, int h, Colour background_colour = rgba(0, 0, 0), int zoom = 1)
        : background(background_colour) {
        surface = SDL_CreateSurface(w * zoom, h * zoom, SDL_PIXELFORMAT_RGBA32);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderScale(renderer, (float)zoom, (float)zoom);
        }
        clear();
    }
    ~Canvas() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
    // The destructor frees both handles, so a copy would free them twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void clear() {
        if (!renderer) return;
        SDL_SetRenderDrawColor(renderer, background & 0xff, (background >> 8) & 0xff,
                               (background >> 16) & 0xff, (background >> 24) & 0xff);
        SDL_RenderClear(renderer);
    }
    Rgba at(int x, int y) {
        // SDL queues drawing, so the surface may be out of date until this flush.
        SDL_FlushRenderer(renderer);
        // Rows are pitch bytes apart, which can be more than w * 4; RGBA32 keeps the bytes in r,
        // g, b, a order.
        const Uint8* p = (const Uint8*)surface->pixels + y * surface->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    }
    bool changed(int x, int y) {
        const Rgba c = at(x, y);
        // Alpha is left out, so a pixel that differs only there is unchanged.
        return c.r != (int)(background & 0xff) || c.g != (int)((background >> 8) & 0xff) ||
               c.b != (int)((background >> 16) & 0xff);
    }
    Box changed_box() {
        // Starts inside out so that the first changed pixel sets all four sides: (3, 4) alone
        // gives {3, 4, 4, 5}.
        Box box{surface->w, surface->h, 0, 0};
        for (int y = 0; y < surface->h; y++) {
            for (int x = 0; x < surface->w; x++) {
                if (!changed(x, y)) continue;
                if (x < box.x0) box.x0 = x;
                if (y < box.y0) box.y0 = y;
                if (x + 1 > box.x1) box.x1 = x + 1;
                if (y + 1 > box.y1) box.y1 = y + 1;
            }
        }
        // Any changed pixel makes x1 at least 1, so 0 means none was found.
        if (box.x1 == 0) box = Box{0, 0, 0, 0};
        return box;
    }
    int changed_count() {
        int count = 0;
        for (int y = 0; y < surface->h; y++) {
            for (int x = 0; x < surface->w; x++) count += changed(x, y) ? 1 : 0;
        }
        return count;
    }
};
