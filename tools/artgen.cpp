// quillmarsh-artgen: writes the vector sources of the game's pictures (pieces, boards, table,
// icon) as SVG files, and the wood and cloth textures they use as PNG files. The build
// rasterises the SVG files with rsvg-convert, then keeps the decoded pixels of each picture in
// a cache file. Every picture is made here, from nothing.
#include "tools/artgen.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstring>

#include "draw/pixel_cache.h"
#include "draw/png.h"

namespace {

// The products are unsigned, so negative coordinates and overflow wrap in a defined way. The
// shifts fold high bits down into the low byte, the part grad keeps.
uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// 256 unit vectors evenly spaced round the circle, so index 64 points along +y. They are filled
// during static initialisation, and noise2 may only run after that.
struct Gradients {
    float x[256], y[256];
    Gradients() {
        for (int i = 0; i < 256; i++) {
            x[i] = std::cos(static_cast<float>(i) * (6.2831853f / 256.0f));
            y[i] = std::sin(static_cast<float>(i) * (6.2831853f / 256.0f));
        }
    }
};

const Gradients kGradients;

float grad(int32_t ix, int32_t iy, uint32_t seed, float dx, float dy) {
    // Masking wraps the lattice: -1 becomes 255, so the cells on both sides of 0 join without a
    // seam.
    const uint32_t i = hash3(ix & 255, iy & 255, seed) & 255;
    return kGradients.x[i] * dx + kGradients.y[i] * dy;
}

// Quintic ease with 0, 0.5 and 1 mapped to themselves. Its first and second derivatives are zero
// at both ends, which keeps cell borders from showing as creases.
float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

int usage() {
    std::fprintf(stderr, "usage: quillmarsh-artgen wood SPECIES SIZE OUT.png | felt W H OUT.png | "
                         "board VARIANT large|small OUT.svg | table OUT.svg | "
                         "piece KIND LOOK TEMPLATE OUT.svg | icon FOX_TEMPLATE OUT.svg [simple] | "
                         "cache PICTURE.png OUT.pixels\n");
    return 2;
}

} // namespace

float noise2(float x, float y, uint32_t seed) {
    // floor, not a plain cast, which would round toward zero: x = -0.25 must give cell -1 and dx
    // 0.75.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx);
    const int32_t iy = static_cast<int32_t>(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    const float n00 = grad(ix, iy, seed, dx, dy);
    const float n10 = grad(ix + 1, iy, seed, dx - 1.0f, dy);
    const float n01 = grad(ix, iy + 1, seed, dx, dy - 1.0f);
    const float n11 = grad(ix + 1, iy + 1, seed, dx - 1.0f, dy - 1.0f);
    const float u = fade(dx);
    const float v = fade(dy);
    const float a = n00 + (n10 - n00) * u;
    const float b = n01 + (n11 - n01) * u;
    // With unit gradients the blend peaks near 0.707, at a cell's centre; the factor stretches
    // that to about 1.
    return (a + (b - a) * v) * 1.414f;
}

float fbm2(float x, float y, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float weight = 0.5f;
    for (int i = 0; i < octaves; i++) {
        sum += weight * noise2(x, y, seed + static_cast<uint32_t>(i) * 101u);
        // Slightly more than double, so the octaves' lattices, where noise2 is zero, do not line
        // up. The sum therefore does not repeat at 256 as noise2 does.
        x *= 2.03f;
        y *= 2.03f;
        weight *= 0.5f;
    }
    // The weights add up to 1 - 0.5^octaves, so three octaves can reach about 1.75 either way, not
    // 1.
    return sum * 2.0f;
}

// The edges must differ, as their difference is the divisor. With edge0 above edge1 the ramp falls
// instead of rising.
float smoothstep(float edge0, float edge1, float x) {
    float t = (x - edge0) / (edge1 - edge0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb hex(unsigned value) {
    return {static_cast<float>((value >> 16) & 255) / 255.0f,
            static_cast<float>((value >> 8) & 255) / 255.0f,
            static_cast<float>(value & 255) / 255.0f};
}

int write_rgba_png(const char* path, int width, int height, const uint8_t* pixels) {
    // The surface borrows the caller's pixels without copying them, and destroying it leaves them
    // alone.
    SDL_Surface* picture = SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_RGBA32,
                                                 const_cast<uint8_t*>(pixels), width * 4);
    char error[256];
    const int ok = picture ? png_save(picture, path, error, sizeof error) : 0;
    // error is filled only by png_save, so a failed surface reports SDL's message instead.
    if (!ok) std::fprintf(stderr, "cannot write %s: %s\n", path, picture ? error : SDL_GetError());
    SDL_DestroySurface(picture);
    return ok;
}

// cache PICTURE.png OUT.pixels: the picture's decoded pixels, for the program's start-up.
int artgen_cache(int argc, char** argv) {
    if (argc != 3) return 2;
    char error[256];
    if (pixel_cache_write(argv[1], argv[2], error, sizeof error)) return 0;
    std::fprintf(stderr, "cannot write %s: %s\n", argv[2], error);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    struct Command {
        const char* name;
        int (*run)(int, char**);
    };
    static const Command commands[] = {
        {"wood", artgen_wood},   {"felt", artgen_felt},   {"board", artgen_board},
        {"table", artgen_table}, {"piece", artgen_piece}, {"icon", artgen_icon},
        {"cache", artgen_cache},
    };
    for (const Command& c : commands) {
        if (std::strcmp(argv[1], c.name) == 0) {
            const int status = c.run(argc - 1, argv + 1);
            // Commands return 2 for bad arguments; only then is the usage text printed.
            return status == 2 ? usage() : status;
        }
    }
    return usage();
}
