// What a screenshot costs to write: every candidate row filter and compression setting on a few
// 1920x1080 pictures (encode time and size), png_save as built, and whole "--shot" runs.
// Usage: quillmarsh-bench-png [--program PATH] [--runs N]
#include <SDL3/SDL.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/stats.h"
#include "draw/png.h"
#include "draw/shapes.h"
#include "draw/text.h"

// Times PNG encoding at three levels: whole program runs, in-memory encodes with each table
// setting, and png_save to a file. main starts the program first, because the screenshot left by
// the last run becomes the first test picture; three more are drawn into memory surfaces. Each
// picture then goes through the whole candidate table and after that through png_save, and both
// are printed relative to the first candidate's time and size. The pictures share one noise
// generator and the encodes share one output buffer. Failed program runs, picture loads or
// png_save timings end the benchmark with exit code 1.
extern char** environ;

namespace {

// Size of the drawn surfaces and of the table texture. The layout code below uses fixed pixel
// positions that fit this size, so changing these two values does not move or scale the board and
// panels.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr float kPi = 3.14159265f;

// Reads the monotonic clock, so a change of the system time cannot distort a measurement. Only
// differences between two calls mean anything: 2 s and 500000 ns give 2000.5.
double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// ---------------------------------------------------------------- candidate encoders

struct Candidate {
    const char* name;
    // Zero is free as a marker because every PNG_FILTER_* mask is nonzero, PNG_FILTER_NONE
    // included.
    int filters;  // 0: libpng's own choice (every filter tried on every row)
    int level;    // -1: zlib's default
    // Zero cannot mark "unset" here, since Z_DEFAULT_STRATEGY is itself 0. Left alone, libpng
    // picks Z_FILTERED when rows are filtered, which is why some entries ask for the default
    // strategy by name.
    int strategy; // -1: libpng's default
    int rgb;      // 1: the alpha byte is dropped (an opaque picture written as RGB)
};

// The first entry must stay the reference setting: time_candidates takes its time and size as the
// base for the ratios of every later row and of png_save.
const Candidate kCandidates[] = {
    {"today: all filters, level 6", 0, -1, -1, 0},
    {"all filters, level 1", 0, 1, -1, 0},
    {"none, level 1", PNG_FILTER_NONE, 1, -1, 0},
    {"sub, level 1", PNG_FILTER_SUB, 1, -1, 0},
    {"sub, level 2", PNG_FILTER_SUB, 2, -1, 0},
    {"sub, level 3", PNG_FILTER_SUB, 3, -1, 0},
    {"up, level 1", PNG_FILTER_UP, 1, -1, 0},
    {"up, level 2", PNG_FILTER_UP, 2, -1, 0},
    {"up, level 3", PNG_FILTER_UP, 3, -1, 0},
    {"sub, level 4", PNG_FILTER_SUB, 4, -1, 0},
    {"up, level 4", PNG_FILTER_UP, 4, -1, 0},
    {"up, level 4, default strategy", PNG_FILTER_UP, 4, Z_DEFAULT_STRATEGY, 0},
    {"up, level 1, rgb", PNG_FILTER_UP, 1, -1, 1},
    {"up, level 2, rgb", PNG_FILTER_UP, 2, -1, 1},
    {"up, level 3, rgb", PNG_FILTER_UP, 3, -1, 1},
    {"sub, level 2, rgb", PNG_FILTER_SUB, 2, -1, 1},
    {"sub, level 3, rgb", PNG_FILTER_SUB, 3, -1, 1},
    {"up, level 4, rgb, default strategy", PNG_FILTER_UP, 4, Z_DEFAULT_STRATEGY, 1},
    {"sub, level 4, rgb, default strategy", PNG_FILTER_SUB, 4, Z_DEFAULT_STRATEGY, 1},
    {"up, level 5, rgb, default strategy", PNG_FILTER_UP, 5, Z_DEFAULT_STRATEGY, 1},
    {"up, level 4, rgb", PNG_FILTER_UP, 4, -1, 1},
    {"up, level 5", PNG_FILTER_UP, 5, -1, 0},
    {"paeth, level 1", PNG_FILTER_PAETH, 1, -1, 0},
    {"sub, rle", PNG_FILTER_SUB, 1, Z_RLE, 0},
    {"up, rle", PNG_FILTER_UP, 1, Z_RLE, 0},
    {"paeth, rle", PNG_FILTER_PAETH, 1, Z_RLE, 0},
};

// libpng calls this repeatedly during an encode, with pieces of the file in order. The io pointer
// is the vector that encode registered, so appending yields the complete file image.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The vector needs no flushing, but a function must still be given: with a null one libpng falls
// back to its stdio flush, which would treat the vector as a FILE.
void no_flush(png_structp) {}

// Encodes an RGBA32 surface in memory with one candidate setting; the size in bytes, 0 on error.
size_t encode(SDL_Surface* rgba, const Candidate& c, std::vector<unsigned char>* out) {
    // Clearing keeps the capacity, so repeated encodes into the same vector reuse its memory and
    // vector growth weighs less on the timings.
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, from any call below. The structs are
    // released here; out may then hold part of a file, so the returned 0 is what tells the caller
    // that it failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    // The output function has to be in place before png_write_info, which already sends the
    // signature and header through it.
    png_set_write_fn(png, out, append_bytes, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                 c.rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Each of the three settings is passed on only when the candidate names one, so an unset field
    // really measures the library's default.
    if (c.filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, c.filters);
    if (c.level >= 0) png_set_compression_level(png, c.level);
    if (c.strategy >= 0) png_set_compression_strategy(png, c.strategy);
    png_write_info(png, info);
    // Makes libpng take four bytes per pixel and drop the last one. It must follow png_write_info,
    // which records the RGB colour type this call depends on. A row of 1920 pixels goes in as 7680
    // bytes and comes out as 5760 before filtering and compression.
    if (c.rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);
    // Rows are found through the pitch, since a surface may pad its rows beyond four bytes per
    // pixel.
    for (int y = 0; y < rgba->h; y++) {
        png_write_row(png, static_cast<png_const_bytep>(rgba->pixels) +
                               static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out->size();
}

// ---------------------------------------------------------------- pictures

unsigned noise_state = 0x9e3779b9u;

// A xorshift generator: a nonzero state never becomes zero, so the sequence cannot get stuck. The
// fixed start makes the noise repeat from run to run, but the state carries on between textures,
// so changing the order or size of the textures changes later pictures.
unsigned next_noise() {
    noise_state ^= noise_state << 13;
    noise_state ^= noise_state >> 17;
    noise_state ^= noise_state << 5;
    return noise_state;
}

// Unpacks red from the low byte up to alpha in the high byte and scales each to 0..1, the form SDL
// vertices need. An alpha byte of 80 becomes about 0.31.
SDL_FColor fcolor(Colour c) {
    return SDL_FColor{static_cast<float>(c & 0xff) / 255.0f,
                      static_cast<float>((c >> 8) & 0xff) / 255.0f,
                      static_cast<float>((c >> 16) & 0xff) / 255.0f,
                      static_cast<float>((c >> 24) & 0xff) / 255.0f};
}

// A rectangle whose colour runs from top to bottom.
void vertical_gradient(SDL_Renderer* r, float x, float y, float w, float h, Colour top,
                       Colour bottom) {
    // Both upper corners get one colour and both lower corners the other, so interpolation varies
    // only with height. The two triangles share the diagonal from corner 0 to corner 2.
    const SDL_FColor a = fcolor(top), b = fcolor(bottom);
    const SDL_Vertex v[4] = {{{x, y}, a, {0, 0}},
                             {{x + w, y}, a, {0, 0}},
                             {{x + w, y + h}, b, {0, 0}},
                             {{x, y + h}, b, {0, 0}}};
    const int i[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, v, 4, i, 6);
}

// A disc lit from the upper left: light centre, darker rim.
void shaded_disc(SDL_Renderer* r, float cx, float cy, float radius, Colour centre, Colour rim) {
    // One centre vertex plus 48 on the rim, joined as a fan of 48 triangles with three indices
    // each.
    SDL_Vertex v[49];
    int idx[48 * 3];
    // The light vertex is moved up and left by 0.3 of the radius, 12 pixels for a radius of 40. It
    // stays well inside the rim, so no triangle of the fan folds over.
    v[0] = {{cx - radius * 0.3f, cy - radius * 0.3f}, fcolor(centre), {0, 0}};
    for (int k = 0; k < 48; k++) {
        const float a = static_cast<float>(k) / 48.0f * 2.0f * kPi;
        v[k + 1] = {{cx + radius * std::cos(a), cy + radius * std::sin(a)}, fcolor(rim), {0, 0}};
        idx[3 * k] = 0;
        idx[3 * k + 1] = k + 1;
        // The modulo closes the fan: k = 0 gives vertex 2, while k = 47 gives 48 % 48 + 1 = 1, the
        // first rim vertex again.
        idx[3 * k + 2] = (k + 1) % 48 + 1;
    }
    SDL_RenderGeometry(r, nullptr, v, 49, idx, 48 * 3);
}

// Painted-looking wood: grain lines, slow colour drift and per-pixel noise, as board art has.
SDL_Texture* wood_texture(SDL_Renderer* r, int w, int h, int base_r, int base_g, int base_b) {
    // Rows are packed without padding, which is what the pitch of w * 4 in the upload below relies
    // on.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // The y term makes horizontal bands that repeat about every 140 rows; the two inner
            // sines bend them so that they look like grain rather than stripes. The result lies
            // between -1 and 1.
            const float grain = std::sin(static_cast<float>(y) * 0.045f +
                                         3.0f * std::sin(static_cast<float>(x) * 0.006f) +
                                         0.8f * std::sin(static_cast<float>(x + y) * 0.021f));
            // Gives -4 to 4. This per-pixel noise keeps neighbouring pixels from being equal,
            // which makes the picture much harder to compress than the drawn one.
            const int jitter = static_cast<int>(next_noise() % 9) - 4;
            const int shade = static_cast<int>(14.0f * grain) + jitter;
            // The same shade, -18 to 18, is added to all three channels, so brightness changes
            // more than hue. Clamping comes before the unsigned cast because a negative sum would
            // wrap to a huge value.
            auto channel = [&](int base) {
                return static_cast<uint32_t>(std::clamp(base + shade, 0, 255));
            };
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                rgba(channel(base_r), channel(base_g), channel(base_b));
        }
    }
    SDL_Texture* texture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    // The texture belongs to the renderer and is freed with it in render, so callers do not
    // destroy it.
    return texture;
}

// The cross of 33 points at the play placement (x 440, y 20, size 1040).
void point_centre(int column, int row, float* x, float* y) {
    *x = (static_cast<float>(column) * 0.12f + 0.14f) * 1040.0f + 440.0f;
    *y = (static_cast<float>(row) * 0.12f + 0.14f) * 1040.0f + 20.0f;
}

// Keeps 33 of the 7x7 grid points by leaving out the four 2x2 corners. It does not check the
// grid's limits: column 7 or -1 with row 3 also gives true, so callers test the range themselves.
bool on_cross(int column, int row) {
    return (column >= 2 && column <= 4) || (row >= 2 && row <= 4);
}

void draw_board(SDL_Renderer* r, SDL_Texture* art) {
    if (art) {
        SDL_FRect dst{440, 20, 1040, 1040};
        SDL_RenderTexture(r, art, nullptr, &dst);
    } else {
        fill_round_rect(r, 440, 20, 1040, 1040, 28, rgba(96, 70, 40));
        vertical_gradient(r, 460, 40, 1000, 1000, rgba(214, 182, 126), rgba(176, 138, 86));
    }
    const Colour line = rgba(70, 48, 26);
    // Each point draws only towards its right, lower, lower right and lower left neighbours, so
    // every line segment is drawn once. Point (3, 2), for example, has its centre at (960, 415.2).
    for (int row = 0; row < 7; row++) {
        for (int column = 0; column < 7; column++) {
            if (!on_cross(column, row)) continue;
            float x, y, x2, y2;
            point_centre(column, row, &x, &y);
            if (column + 1 < 7 && on_cross(column + 1, row)) {
                point_centre(column + 1, row, &x2, &y2);
                draw_thick_line(r, x, y, x2, y2, 6, line);
            }
            if (row + 1 < 7 && on_cross(column, row + 1)) {
                point_centre(column, row + 1, &x2, &y2);
                draw_thick_line(r, x, y, x2, y2, 6, line);
            }
            // Diagonals start only where column + row is even, and a diagonal step keeps that
            // parity: (2, 2) joins (3, 3), while (3, 2) has none.
            if ((column + row) % 2 == 0 && column + 1 < 7 && row + 1 < 7 &&
                on_cross(column + 1, row + 1)) {
                point_centre(column + 1, row + 1, &x2, &y2);
                draw_thick_line(r, x, y, x2, y2, 4, line);
            }
            // The column > 0 test is needed: from (0, 2) the lower left neighbour would be (-1,
            // 3), which on_cross accepts although it is off the board.
            if ((column + row) % 2 == 0 && column > 0 && row + 1 < 7 &&
                on_cross(column - 1, row + 1)) {
                point_centre(column - 1, row + 1, &x2, &y2);
                draw_thick_line(r, x, y, x2, y2, 4, line);
            }
        }
    }
    // A second pass, so that every dot lies on top of all the lines meeting there.
    for (int row = 0; row < 7; row++) {
        for (int column = 0; column < 7; column++) {
            if (!on_cross(column, row)) continue;
            float x, y;
            point_centre(column, row, &x, &y);
            fill_ellipse(r, x, y, 13, 13, line);
        }
    }
    // Letters and numbers along the frame.
    for (int i = 0; i < 7; i++) {
        float x, y;
        point_centre(i, 6, &x, &y);
        draw_text_centered(r, x, 1030, 1.6f, rgba(246, 230, 196), "%c", 'a' + i);
        point_centre(0, i, &x, &y);
        // Rows count from the top but are labelled from the bottom: row 0 reads 7 and row 6 reads
        // 1. The fox at column 3, row 2 therefore stands on d5.
        draw_text(r, 452, y - 8, 1.6f, rgba(246, 230, 196), "%d", 7 - i);
    }
}

void draw_pieces(SDL_Renderer* r) {
    // Thirteen geese below, the fox in the middle, a selection with its targets.
    const int geese[][2] = {{2, 4}, {3, 4}, {4, 4}, {0, 4}, {1, 4}, {5, 4}, {6, 4},
                            {2, 5}, {3, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}};
    for (const auto& g : geese) {
        float x, y;
        point_centre(g[0], g[1], &x, &y);
        // The translucent shadow goes down first, shifted right and down, so that the disc covers
        // all but its edge.
        fill_ellipse(r, x + 6, y + 10, 40, 18, rgba(0, 0, 0, 80));
        shaded_disc(r, x, y, 40, rgba(255, 255, 250), rgba(196, 196, 184));
    }
    float x, y;
    point_centre(3, 2, &x, &y);
    fill_ellipse(r, x + 6, y + 10, 42, 19, rgba(0, 0, 0, 80));
    shaded_disc(r, x, y, 42, rgba(250, 150, 80), rgba(170, 60, 20));
    draw_ring(r, x, y, 48, 6, rgba(250, 220, 90));
    // The markers are larger than the board's dots and partly transparent, so the point or piece
    // below still shows through. Blending must be on for this, as render sets it.
    for (const auto& t : {std::pair{3, 1}, std::pair{2, 2}, std::pair{4, 2}, std::pair{3, 3}}) {
        point_centre(t.first, t.second, &x, &y);
        fill_ellipse(r, x, y, 18, 18, rgba(250, 220, 90, 160));
    }
}

// Everything is placed relative to x, so the same panel serves both sides of the screen. tray is
// the number of empty rings drawn near the bottom; 0 draws none.
void side_panel(SDL_Renderer* r, float x, const char* name, const char* role, int tray) {
    draw_panel(r, x, 30, 380, 430, rgba(30, 32, 22, 232), rgba(120, 110, 70));
    fill_rect(r, x + 16, 46, 348, 8, rgba(222, 96, 40));
    draw_text(r, x + 24, 70, 2.6f, rgba(246, 236, 210), "%s", name);
    draw_text(r, x + 24, 130, 1.8f, rgba(200, 190, 160), "%s", role);
    draw_text(r, x + 24, 180, 2.0f, rgba(246, 196, 84), "Your turn");
    draw_text(r, x + 24, 232, 1.8f, rgba(200, 190, 160), "13 geese left");
    draw_text(r, x + 24, 280, 2.0f, rgba(246, 236, 210), "To win:");
    draw_text(r, x + 24, 314, 1.8f, rgba(200, 190, 160), "Crowd the fox until it");
    draw_text(r, x + 24, 342, 1.8f, rgba(200, 190, 160), "cannot move");
    for (int i = 0; i < tray; i++) {
        // Rings stand 42 pixels apart in a single row of eight places. For the panel at x = 30,
        // the fourth ring is centred at 30 + 42 + 126 = 198.
        draw_ring(r, x + 42 + 42.0f * static_cast<float>(i % 8), 400, 15, 7, rgba(0, 0, 0, 100));
    }
}

void button(SDL_Renderer* r, float x, float y, float w, const char* label, bool hot) {
    draw_panel(r, x, y, w, 64, hot ? rgba(70, 84, 44) : rgba(44, 52, 30), rgba(150, 140, 90));
    draw_text_centered(r, x + w / 2, y + 22, 2.2f, rgba(246, 236, 210), "%s", label);
}

// The table (a picture, else a gradient) with the board and its pieces: what both screens share.
void draw_table_and_board(SDL_Renderer* r, SDL_Texture* table, SDL_Texture* board) {
    // A null target rectangle stretches the picture over the whole surface. Either branch covers
    // everything, so the table has to be drawn before the board and pieces.
    if (table) {
        SDL_RenderTexture(r, table, nullptr, nullptr);
    } else {
        vertical_gradient(r, 0, 0, kWidth, kHeight, rgba(40, 52, 30), rgba(18, 24, 14));
    }
    draw_board(r, board);
    draw_pieces(r);
}

void draw_play(SDL_Renderer* r, SDL_Texture* table, SDL_Texture* board) {
    draw_table_and_board(r, table, board);
    side_panel(r, 30, "Fox", "Computer, Hard", 4);
    side_panel(r, 1510, "Geese", "Player 2", 0);
    draw_text_centered(r, 1700, 520, 2.0f, rgba(246, 236, 210), "Move 12");
    button(r, 1530, 860, 340, "Undo", false);
    button(r, 1530, 940, 340, "Menu", true);
    button(r, 50, 940, 340, "Save", false);
}

void draw_tutorial(SDL_Renderer* r, SDL_Texture* table, SDL_Texture* board) {
    draw_table_and_board(r, table, board);
    draw_panel(r, 30, 30, 380, 1020, rgba(30, 32, 22, 232), rgba(120, 110, 70));
    draw_text(r, 50, 60, 3.0f, rgba(246, 196, 84), "Lesson 4");
    draw_text(r, 50, 120, 2.2f, rgba(246, 236, 210), "Jumping over a goose");
    const char* lines[] = {"The fox takes a goose by",
                           "jumping over it to the",
                           "empty point behind, along",
                           "a line of the board.",
                           "",
                           "Jump with the fox from d5",
                           "over the goose on d4 to",
                           "d3, then stop.",
                           "",
                           "A jump may go on: after",
                           "landing, the fox may jump",
                           "again if another goose",
                           "stands in its way."};
    float y = 190;
    for (const char* line : lines) {
        draw_text(r, 50, y, 1.8f, rgba(220, 210, 180), "%s", line);
        // Advances by the text height at scale 1.8 plus a gap, 29.4 pixels, so the last of the 13
        // entries starts at about y = 543.
        y += 13.0f * 1.8f + 6.0f;
    }
    draw_panel(r, 1510, 30, 380, 300, rgba(30, 32, 22, 232), rgba(120, 110, 70));
    draw_text(r, 1530, 60, 2.2f, rgba(246, 236, 210), "4 of 18");
    fill_round_rect(r, 1530, 120, 340, 20, 10, rgba(60, 64, 44));
    // The filled part is 4/18 of the 340 pixel track, about 75.6 pixels, and has to agree with the
    // "4 of 18" text above it.
    fill_round_rect(r, 1530, 120, 340.0f * 4.0f / 18.0f, 20, 10, rgba(246, 196, 84));
    button(r, 1530, 860, 340, "Hint", false);
    button(r, 1530, 940, 340, "Back", false);
}

// The name serves both as the heading of the results and, with spaces replaced, as a file name.
// The surface is held as a plain pointer: copies of a Picture share it, and main destroys each one
// once at the end.
struct Picture {
    std::string name;
    SDL_Surface* rgba;
};

// Draws into a software renderer on an RGBA32 surface and keeps the surface.
template <typename Draw> SDL_Surface* render(Draw draw) {
    SDL_Surface* surface = SDL_CreateSurface(kWidth, kHeight, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    // Without blending, the shadows, markers and panels with an alpha below 255 would overwrite
    // what lies under them.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // Starting from opaque black keeps the finished picture opaque, since blending onto alpha 255
    // leaves it at 255. That is what lets the RGB candidates drop the alpha byte of these pictures
    // without losing anything.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    draw(r);
    // SDL queues drawing commands; the flush makes sure they have all reached the surface's pixels
    // before it is handed on.
    SDL_FlushRenderer(r);
    // The text cache's textures belong to this renderer.
    text_shutdown();
    // This also frees textures made by the draw callback. The surface is not owned by the software
    // renderer and passes to the caller.
    SDL_DestroyRenderer(r);
    return surface;
}

// ---------------------------------------------------------------- whole screenshot runs

int run_program(const std::vector<std::string>& args) {
    // The pointers refer to the strings in args, which outlive the child's start. The list must
    // end with a null pointer, as for any exec-style call.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program is taken as a path, without a PATH search. Passing environ hands the child the
    // SDL driver settings made in main.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // An end by signal has no exit code and becomes -1, so callers can treat every nonzero result
    // as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whole screenshot runs of the title screen, as a person starts them; the last one's picture
// stays at title_path. 0 when a run fails.
int time_shot_runs(const std::string& program, const std::string& saves,
                   const std::string& title_path, int runs) {
    const std::vector<std::string> shot_args = {program, "--saves", saves, "--shot", title_path};
    std::vector<double> walls;
    for (int i = 0; i < runs; i++) {
        // The measured time runs from before the spawn until the child has been waited for, so
        // process start, loading, drawing and writing all count.
        const double start = now_ms();
        if (run_program(shot_args) != 0) {
            std::fprintf(stderr, "the screenshot run failed: %s\n", program.c_str());
            return 0;
        }
        walls.push_back(now_ms() - start);
    }
    std::printf("whole --shot run, title screen: median of %d %.1f ms (min %.1f, max %.1f)\n\n",
                runs, median(walls), *std::min_element(walls.begin(), walls.end()),
                *std::max_element(walls.begin(), walls.end()));
    return 1;
}

// The title's screenshot and three screens drawn here, with and without textured art. 0 when
// the screenshot cannot be read.
int make_pictures(const std::string& title_path, std::vector<Picture>* pictures) {
    char error[256];
    SDL_Surface* title = png_load(title_path.c_str(), error, sizeof error);
    if (!title) {
        std::fprintf(stderr, "cannot load %s: %s\n", title_path.c_str(), error);
        return 0;
    }
    pictures->push_back({"title (--shot)", title});
    // Wraps a drawing function so that text_init runs inside render, once the renderer exists.
    // Each picture needs its own call because render shuts the text code down after every picture.
    auto with_text = [](auto draw) {
        return [draw](SDL_Renderer* r) {
            text_init(QM_BUILD_ASSET_ROOT);
            draw(r);
        };
    };
    pictures->push_back({"play, drawn", render(with_text([](SDL_Renderer* r) {
                             draw_play(r, nullptr, nullptr);
                         }))});
    pictures->push_back({"play, textured art", render(with_text([](SDL_Renderer* r) {
                             // The textures are made inside the callback because they need the
                             // renderer that render has just created.
                             SDL_Texture* table = wood_texture(r, kWidth, kHeight, 58, 70, 40);
                             SDL_Texture* board = wood_texture(r, 1040, 1040, 196, 160, 104);
                             draw_play(r, table, board);
                         }))});
    pictures->push_back({"tutorial, textured art", render(with_text([](SDL_Renderer* r) {
                             SDL_Texture* table = wood_texture(r, kWidth, kHeight, 58, 70, 40);
                             SDL_Texture* board = wood_texture(r, 1040, 1040, 196, 160, 104);
                             draw_tutorial(r, table, board);
                         }))});
    return 1;
}

// With QM_BENCH_PNG_KEEP set, the pictures stay in the scratch folder to be looked at.
void keep_pictures(const std::vector<Picture>& pictures, const std::string& scratch) {
    // Any value counts, even an empty one; only an unset variable skips the saving.
    if (!std::getenv("QM_BENCH_PNG_KEEP")) return;
    char error[256];
    for (const Picture& p : pictures) {
        std::string path = scratch + "/" + p.name + ".png";
        // Replacement starts just after the folder and its slash, so spaces in the scratch path
        // survive. "play, drawn" is written as "play,-drawn.png".
        std::replace(path.begin() + static_cast<long>(scratch.size()) + 1, path.end(), ' ', '-');
        png_save(p.rgba, path.c_str(), error, sizeof error);
        std::printf("kept %s\n", path.c_str());
    }
}

// Used for both the candidates and png_save, so their medians rest on equally many samples; an odd
// number gives a true middle one.
constexpr int kRepeats = 9;

// Every candidate on one picture: median encode time and size, both also against the first.
// The first candidate's time and size come back in base_ms and base_bytes.
void time_candidates(const Picture& p, std::vector<unsigned char>* bytes, double* base_ms,
                     size_t* base_bytes) {
    *base_ms = 0;
    *base_bytes = 0;
    for (const Candidate& c : kCandidates) {
        std::vector<double> times;
        size_t size = 0;
        for (int i = 0; i < kRepeats; i++) {
            const double start = now_ms();
            size = encode(p.rgba, c, bytes);
            times.push_back(now_ms() - start);
        }
        const double ms = median(times);
        // True for the first candidate, whose own row then shows 1.0x and 1.00x. Speed is base
        // over own time, so higher is better; size is own over base, so lower is better. With a
        // base of 120 ms and 1200000 bytes, 30 ms and 900000 bytes print as 4.0x and 0.75x.
        if (*base_ms == 0) {
            *base_ms = ms;
            *base_bytes = size;
        }
        std::printf("  %-30s %9.1f %10zu %7.1fx %7.2fx\n", c.name, ms, size, *base_ms / ms,
                    static_cast<double>(size) / static_cast<double>(*base_bytes));
    }
}

// The program's own writer, to a file, as a screenshot run calls it. 0 when it fails.
int time_png_save(const Picture& p, const std::string& scratch, double base_ms, size_t base_bytes) {
    char error[256];
    const std::string path = scratch + "/saved.png";
    std::vector<double> times;
    // Every repeat overwrites the same file, so unlike the candidates' times this one includes
    // creating and writing it.
    for (int i = 0; i < kRepeats; i++) {
        const double start = now_ms();
        if (!png_save(p.rgba, path.c_str(), error, sizeof error)) {
            std::fprintf(stderr, "png_save: %s\n", error);
            return 0;
        }
        times.push_back(now_ms() - start);
    }
    // The size comes from the file left by the last repeat, by seeking to its end. If it cannot be
    // opened, 0 is printed.
    FILE* file = std::fopen(path.c_str(), "rb");
    long size = 0;
    if (file) {
        std::fseek(file, 0, SEEK_END);
        size = std::ftell(file);
        std::fclose(file);
    }
    std::printf("  %-30s %9.1f %10ld %7.1fx %7.2fx\n\n", "png_save as built", median(times), size,
                base_ms / median(times),
                static_cast<double>(size) / static_cast<double>(base_bytes));
    std::remove(path.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string program = QM_PROGRAM;
    int runs = 7;
    // Arguments are read in pairs: a last name without a value is ignored, as are unknown pairs,
    // and a repeated option takes its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--program") == 0) program = argv[i + 1];
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    // Set before SDL_Init and before the first child starts, because both read them. The runs then
    // need no display or sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string scratch = std::string(tmp && *tmp ? tmp : "/tmp") + "/qm-bench-png-XXXXXX";
    // mkdtemp replaces the X characters inside the string itself, so the paths built from scratch
    // must come after this call.
    if (!mkdtemp(scratch.data())) return 1;
    const std::string saves = scratch + "/saves";
    const std::string title_path = scratch + "/title.png";
    SDL_CreateDirectory(saves.c_str());
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }

    if (!time_shot_runs(program, saves, title_path, runs)) return 1;
    std::vector<Picture> pictures;
    if (!make_pictures(title_path, &pictures)) return 1;
    keep_pictures(pictures, scratch);
    std::vector<unsigned char> bytes;
    for (const Picture& p : pictures) {
        std::printf("%s\n", p.name.c_str());
        std::printf("  %-30s %9s %10s %8s %8s\n", "candidate", "encode ms", "bytes", "speed",
                    "size");
        double base_ms = 0;
        size_t base_bytes = 0;
        time_candidates(p, &bytes, &base_ms, &base_bytes);
        if (!time_png_save(p, scratch, base_ms, base_bytes)) return 1;
    }
    // The surfaces are released while SDL is still running, before SDL_Quit.
    for (Picture& p : pictures) SDL_DestroySurface(p.rgba);
    SDL_Quit();
    // remove deletes a folder only when it is empty, so the screenshot and the saves folder go
    // before the scratch folder that holds them.
    std::remove(title_path.c_str());
    std::remove(saves.c_str());
    if (!std::getenv("QM_BENCH_PNG_KEEP")) std::remove(scratch.c_str());
    return 0;
}
