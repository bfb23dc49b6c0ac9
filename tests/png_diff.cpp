// Counts the pixels in which two PNG files differ, for the picture comparison: prints
// "0 pixels differ", or the count with the box that holds them, or that the sizes differ.
// Exit status 0 when every pixel is the same, 1 when some differ, 2 when a file cannot be read.
#include <cstdint>
#include <cstdio>

#include "draw/png.h"

namespace {

SDL_Surface* load_rgba(const char* path) {
    char error[256];
    SDL_Surface* loaded = png_load(path, error, sizeof error);
    if (!loaded) {
        std::fprintf(stderr, "%s: %s\n", path, error);
        return nullptr;
    }
    // One pixel format for both, so that equal colours are equal words.
    SDL_Surface* converted = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(loaded);
    if (!converted) std::fprintf(stderr, "%s: %s\n", path, SDL_GetError());
    return converted;
}

const uint32_t* row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                             static_cast<ptrdiff_t>(y) * s->pitch);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_diff A.png B.png\n");
        return 2;
    }
    SDL_Surface* a = load_rgba(argv[1]);
    SDL_Surface* b = a ? load_rgba(argv[2]) : nullptr;
    if (!a || !b) {
        SDL_DestroySurface(a);
        return 2;
    }
    int status = 0;
    if (a->w != b->w || a->h != b->h) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a->w, a->h, b->w, b->h);
        status = 1;
    } else {
        long count = 0;
        int left = a->w, right = -1, top = a->h, bottom = -1;
        for (int y = 0; y < a->h; y++) {
            const uint32_t* pa = row(a, y);
            const uint32_t* pb = row(b, y);
            for (int x = 0; x < a->w; x++) {
                if (pa[x] == pb[x]) continue;
                count++;
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                if (y > bottom) bottom = y;
            }
        }
        if (count == 0) {
            std::printf("0 pixels differ\n");
        } else {
            std::printf("%ld pixels differ, in x %d..%d, y %d..%d\n", count, left, right, top,
                        bottom);
            status = 1;
        }
    }
    SDL_DestroySurface(a);
    SDL_DestroySurface(b);
    return status;
}
