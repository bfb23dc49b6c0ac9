// Draws the window icon, a fox's head on the cross-shaped board over a marsh-green tile, and
// writes it as a 256x256 RGBA PNG. Usage: quillmarsh-icongen FILE...
// Shapes are signed distance functions, so every edge is anti-aliased analytically.
#include <SDL3/SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "draw/png.h"

namespace {

// Colours each pixel on its own by laying a fixed stack of shapes over a transparent start. The
// sd_ functions measure how far the pixel's centre lies from a shape, in pixels and negative
// inside; coverage turns that into an opacity and over blends the colour in. The results collect
// in g_pixels, which draw_icon has to fill before write_png converts it to bytes. main draws once
// and saves the same picture under every name given.
constexpr int kSize = 256;

struct Vec {
    float x, y;
};

// Premultiplied holds for what is stored in g_pixels; the paints built by rgb and mix use the same
// type with straight channels.
struct Rgba {
    float r, g, b, a; // premultiplied by a
};

Rgba g_pixels[kSize][kSize];

Vec sub(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
float dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
float len(Vec a) {
    return std::sqrt(dot(a, a));
}
float clampf(float x, float lo, float hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}

float sd_circle(Vec p, Vec c, float r) {
    return len(sub(p, c)) - r;
}

// half reaches from the centre to the flat side, rounding included. With centre 128, half 120 and
// radius 48, the point (128, 8) gives q = (-72, 48), so 48 + 0 - 48 = 0: exactly on the edge.
float sd_round_box(Vec p, Vec c, float half, float radius) {
    Vec q = {std::fabs(p.x - c.x) - half + radius, std::fabs(p.y - c.y) - half + radius};
    Vec outside = {std::fmax(q.x, 0.0f), std::fmax(q.y, 0.0f)};
    return len(outside) + std::fmin(std::fmax(q.x, q.y), 0.0f) - radius;
}

// A line of half-width r with round ends, because h is clamped to the segment. The ends must
// differ, or the division is by zero.
float sd_segment(Vec p, Vec a, Vec b, float r) {
    Vec pa = sub(p, a);
    Vec ba = sub(b, a);
    float h = clampf(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

// Exact distance to a triangle: negative inside.
float sd_triangle(Vec p, Vec a, Vec b, Vec c) {
    Vec v[3] = {a, b, c};
    float d = 1e9f;
    float s = 1.0f;
    // j trails i by one, so the three passes cover the three edges, the closing one first.
    for (int i = 0, j = 2; i < 3; j = i, i++) {
        Vec e = sub(v[j], v[i]);
        Vec w = sub(p, v[i]);
        float h = clampf(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        Vec b2 = {w.x - e.x * h, w.y - e.y * h};
        // Squared distances are compared, so a single square root at the end is enough.
        d = std::fmin(d, dot(b2, b2));
        bool c1 = p.y >= v[i].y;
        bool c2 = p.y < v[j].y;
        bool c3 = e.x * w.y > e.y * w.x;
        // Flips the sign for each edge that a ray running right from p crosses; an odd count means
        // inside. Testing >= at one end and < at the other counts a shared corner once. Accepting
        // all true or all false makes the winding irrelevant, which the mirrored triangles rely
        // on.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Close approximation of the distance to an ellipse, rotated by angle (radians).
float sd_ellipse(Vec p, Vec c, float rx, float ry, float angle) {
    Vec d = sub(p, c);
    float cs = std::cos(angle);
    float sn = std::sin(angle);
    // Turns the point into the ellipse's own axes, so the rest can ignore the angle.
    Vec q = {d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
    float k0 = len({q.x / rx, q.y / ry});
    float k1 = len({q.x / (rx * rx), q.y / (ry * ry)});
    // At the centre the formula below would be 0 / 0; the depth there is the smaller radius.
    if (k1 == 0.0f) return -std::fmin(rx, ry);
    // k0 is 1 on the edge. With rx = 80 and a point 160 along that axis, k0 = 2 and k1 = 0.025,
    // giving 2 * 1 / 0.025 = 80.
    return k0 * (k0 - 1.0f) / k1;
}

// Reflects across x = 128, so pixel centre 0.5 lands on 255.5 and paired shapes match exactly.
Vec mirror(Vec p) {
    return {kSize - p.x, p.y};
}

// The head without ears: a broad skull over a muzzle tapering to the nose.
float sd_head(Vec p) {
    float skull = sd_ellipse(p, {128, 120}, 80, 56, 0.0f);
    float muzzle = sd_triangle(p, {52, 116}, {204, 116}, {128, 214});
    // Subtracting from a distance grows the shape, here by two pixels, and rounds its outer
    // corners.
    return std::fmin(skull, muzzle) - 2.0f;
}

float sd_ears(Vec p, float grow) {
    Vec a = {56, 124}, b = {68, 34}, c = {118, 84};
    float left = sd_triangle(p, a, b, c);
    float right = sd_triangle(p, mirror(a), mirror(b), mirror(c));
    return std::fmin(left, right) - grow;
}

float sd_inner_ears(Vec p) {
    Vec a = {72, 108}, b = {76, 56}, c = {106, 88};
    return std::fmin(sd_triangle(p, a, b, c), sd_triangle(p, mirror(a), mirror(b), mirror(c))) -
           2.0f;
}

// White cheeks sweep from the sides of the face down to the chin, leaving an orange blaze.
float sd_cheeks(Vec p) {
    Vec a = {40, 118}, b = {118, 150}, c = {128, 214};
    float cheeks =
        std::fmin(sd_triangle(p, a, b, c), sd_triangle(p, mirror(a), mirror(b), mirror(c)));
    // The larger of two distances is the intersection, which keeps the cheeks from spilling past
    // the head.
    return std::fmax(cheeks, sd_head(p));
}

// The 33-point cross board: a 7x7 lattice without its corner squares, slanting lines included.
float sd_board(Vec p) {
    const float step = 30.0f;
    // Puts the middle point, column and row 3, on 128; the lattice runs from 38 to 218.
    const float o = 128.0f - 3.0f * step;
    auto pt = [&](int col, int row) { return Vec{o + col * step, o + row * step}; };
    float d = 1e9f;
    for (int k = 0; k < 7; k++) {
        // Outer rows span only columns 2 to 4, middle ones 0 to 6. The board is symmetric, so the
        // same limits serve the columns.
        int lo = (k < 2 || k > 4) ? 2 : 0;
        int hi = (k < 2 || k > 4) ? 4 : 6;
        d = std::fmin(d, sd_segment(p, pt(lo, k), pt(hi, k), 1.6f));
        d = std::fmin(d, sd_segment(p, pt(k, lo), pt(k, hi), 1.6f));
    }
    // Diagonals through the centre and around the arms.
    d = std::fmin(d, sd_segment(p, pt(2, 0), pt(6, 4), 1.6f));
    d = std::fmin(d, sd_segment(p, pt(0, 2), pt(4, 6), 1.6f));
    d = std::fmin(d, sd_segment(p, pt(4, 0), pt(0, 4), 1.6f));
    d = std::fmin(d, sd_segment(p, pt(6, 2), pt(2, 6), 1.6f));
    for (int r = 0; r < 7; r++) {
        for (int c = 0; c < 7; c++) {
            bool corner = (r < 2 || r > 4) && (c < 2 || c > 4);
            if (!corner) d = std::fmin(d, sd_circle(p, pt(c, r), 4.5f));
        }
    }
    return d;
}

// A ramp one pixel wide centred on the edge: d = 0 gives 0.5, d = 0.25 gives 0.25, and from half a
// pixel outside nothing is painted.
float coverage(float d) {
    return clampf(0.5f - d, 0.0f, 1.0f);
}

Rgba rgb(unsigned hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 255) / 255.0f,
            static_cast<float>((hex >> 8) & 255) / 255.0f, static_cast<float>(hex & 255) / 255.0f,
            alpha};
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Paints colour (straight alpha) over the pixel with the shape's coverage.
void over(Rgba* dst, Rgba col, float cover) {
    // The stored colour already carries its alpha, so blending needs no division: an opaque paint
    // at cover 0.5 on an empty pixel stores half its channels and alpha 0.5.
    float a = col.a * cover;
    dst->r = col.r * a + dst->r * (1.0f - a);
    dst->g = col.g * a + dst->g * (1.0f - a);
    dst->b = col.b * a + dst->b * (1.0f - a);
    dst->a = a + dst->a * (1.0f - a);
}

void draw_icon() {
    const Rgba fur_top = rgb(0xf08a3a, 1.0f);
    const Rgba fur_low = rgb(0xd9621f, 1.0f);
    const Rgba outline = rgb(0x4a2412, 1.0f);
    const Rgba cream = rgb(0xfff6e8, 1.0f);
    const Rgba dark = rgb(0x2a1910, 1.0f);
    for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
            Vec p = {x + 0.5f, y + 0.5f};
            Rgba* px = &g_pixels[y][x];
            *px = {0, 0, 0, 0};
            float t = p.y / kSize;
            over(px, mix(rgb(0x4f9a6c, 1.0f), rgb(0x1e5240, 1.0f), t),
                 coverage(sd_round_box(p, {128, 128}, 120, 48)));
            over(px, rgb(0xe8f2d8, 0.30f), coverage(sd_board(p)));
            // A soft shadow under the head lifts it off the tile.
            Vec down = {p.x, p.y - 7.0f};
            float shade = std::fmin(sd_head(down), sd_ears(down, 0.0f));
            // Dividing by 8 stretches the edge ramp from one pixel to eight, which is what blurs
            // the shadow.
            over(px, rgb(0x0c2a1f, 0.35f), clampf(0.5f - shade / 8.0f, 0.0f, 1.0f));
            // Grown by four pixels and painted before the fur, so only a rim of it stays visible
            // around the silhouette.
            over(px, outline, coverage(std::fmin(sd_head(p), sd_ears(p, 0.0f)) - 4.0f));
            Rgba fur = mix(fur_top, fur_low, clampf((p.y - 40.0f) / 170.0f, 0.0f, 1.0f));
            over(px, fur, coverage(sd_ears(p, 0.0f)));
            over(px, outline, coverage(sd_inner_ears(p)));
            // Painted after the ears so that it hides their lower parts and the outline where they
            // join.
            over(px, fur, coverage(sd_head(p)));
            over(px, cream, coverage(sd_cheeks(p)));
            float eyes = std::fmin(sd_ellipse(p, {97, 128}, 12, 7.5f, 0.45f),
                                   sd_ellipse(p, {159, 128}, 12, 7.5f, -0.45f));
            over(px, dark, coverage(eyes));
            // Not mirrored: each glint sits 3 right of and 3 above its eye's centre, as if lit
            // from one side.
            float glints =
                std::fmin(sd_circle(p, {100, 125}, 2.6f), sd_circle(p, {162, 125}, 2.6f));
            over(px, rgb(0xffffff, 0.9f), coverage(glints));
            over(px, dark, coverage(sd_ellipse(p, {128, 204}, 14, 10, 0.0f)));
            over(px, rgb(0xffffff, 0.5f), coverage(sd_ellipse(p, {123, 200}, 4, 2.5f, -0.3f)));
        }
    }
}

int write_png(const char* path) {
    // Static because 256 KiB is a lot to put on the stack.
    static uint8_t rows[kSize][kSize * 4];
    for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
            Rgba c = g_pixels[y][x];
            // Stored straight (not premultiplied), as PNG wants.
            float a = c.a > 0.0f ? c.a : 1.0f;
            uint8_t* out = &rows[y][x * 4];
            out[0] = static_cast<uint8_t>(std::lround(clampf(c.r / a, 0.0f, 1.0f) * 255.0f));
            out[1] = static_cast<uint8_t>(std::lround(clampf(c.g / a, 0.0f, 1.0f) * 255.0f));
            out[2] = static_cast<uint8_t>(std::lround(clampf(c.b / a, 0.0f, 1.0f) * 255.0f));
            out[3] = static_cast<uint8_t>(std::lround(clampf(c.a, 0.0f, 1.0f) * 255.0f));
        }
    }
    // The surface borrows rows instead of copying them, so they must outlive it. RGBA32 means
    // bytes in R, G, B, A order on any machine, matching the loop above.
    SDL_Surface* picture =
        SDL_CreateSurfaceFrom(kSize, kSize, SDL_PIXELFORMAT_RGBA32, rows, kSize * 4);
    char error[256];
    const int ok = picture ? png_save(picture, path, error, sizeof error) : 0;
    // error is filled only if png_save ran; without a surface the reason comes from SDL.
    if (!ok) fprintf(stderr, "cannot write %s: %s\n", path, picture ? error : SDL_GetError());
    SDL_DestroySurface(picture);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    draw_icon();
    for (int a = 1; a < argc; a++) {
        // Stops at the first failure; files already written stay.
        if (!write_png(argv[a])) return 1;
    }
    return 0;
}
