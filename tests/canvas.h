// The drawing tests' canvas: a software renderer on an RGBA32 surface whose pixels the test
// reads back. Canvas() is the whole 1920x1080 logical screen, one unit per pixel.
#pragma once

#include <SDL3/SDL.h>
#include <cstdlib>

#include "draw/shapes.h"

// Offscreen video, software rendering and no audio device, whatever the environment says.
inline void set_headless_hints() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
}

// The platform with those hints, started once per test program, shut down when it exits.
inline void start_headless_platform() {
    static bool started = false;
    if (started) return;
    set_headless_hints();
    if (!SDL_Init(SDL_INIT_VIDEO)) std::abort();
    std::atexit(SDL_Quit);
    started = true;
}

// After a test that ran the program's own shutdown (which quits the platform): the platform as
// the tests after it expect it, whatever order they run in.
inline void restart_headless_platform() {
    set_headless_hints();
    if (!SDL_Init(SDL_INIT_VIDEO)) std::abort();
}

// How many pixels of two pictures of one size and format differ in a colour channel; the unused
// byte of a format without alpha is no channel.
inline int differing_pixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format != b->format) return -1;
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(a->format);
    const Uint32 channels = details->Rmask | details->Gmask | details->Bmask | details->Amask;
    int differing = 0;
    for (int y = 0; y < a->h; y++) {
        const Uint32* p =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const Uint32* q =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; x++) differing += ((p[x] ^ q[x]) & channels) != 0;
    }
    return differing;
}

struct Rgba {
    int r, g, b, a;
};

// Half-open pixel box [x0, x1) x [y0, y1); empty when nothing changed.
struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0; }
};

// w x h logical units, each zoom x zoom pixels; the probes take pixel coordinates.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Colour background;

    explicit Canvas(int w = 1920, int h = 1080, Colour background_colour = rgba(0, 0, 0),
                    int zoom = 1)
        : background(background_colour) {
        start_headless_platform();
        surface = SDL_CreateSurface(w * zoom, h * zoom, SDL_PIXELFORMAT_RGBA32);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) std::abort();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderScale(renderer, static_cast<float>(zoom), static_cast<float>(zoom));
        clear();
    }
    ~Canvas() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroySurface(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Fills the canvas with its background colour.
    void clear() {
        const ColourChannels c = colour_channels(background);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer);
    }
    // The pixel at (x, y); drawing is queued until the renderer is flushed, so this flushes.
    Rgba at(int x, int y) {
        SDL_FlushRenderer(renderer);
        const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    }
    // The same pixel as the platform's colour record, for tests that compare it with one.
    SDL_Color pixel(int x, int y) {
        const Rgba c = at(x, y);
        return SDL_Color{static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b),
                         static_cast<Uint8>(c.a)};
    }
    // Whether the pixel's colour differs from the background (alpha is not compared).
    bool changed(int x, int y) {
        const Rgba c = at(x, y);
        const ColourChannels b = colour_channels(background);
        return c.r != b.r || c.g != b.g || c.b != b.b;
    }
    // The smallest box holding every changed pixel.
    Box changed_box() {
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
