// Prints the colour of pixels of a PNG file, for the whole-program tests: "R G B A" per point.
#include <cstdio>
#include <cstdlib>

#include "draw/png.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2) {
        std::fprintf(stderr, "usage: png_probe FILE X Y [X Y...]\n");
        return 2;
    }
    char error[256];
    SDL_Surface* picture = png_load(argv[1], error, sizeof error);
    if (!picture) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error);
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const int x = std::atoi(argv[i]);
        const int y = std::atoi(argv[i + 1]);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        if (x < 0 || y < 0 || x >= picture->w || y >= picture->h) {
            std::printf("outside\n");
            continue;
        }
        SDL_ReadSurfacePixel(picture, x, y, &r, &g, &b, &a);
        std::printf("%d %d %d %d\n", r, g, b, a);
    }
    SDL_DestroySurface(picture);
    return 0;
}
