/*
 * Checks png_load, png_load_as and png_save against pixels, return values and error texts known
 * beforehand. The loading tests describe a picture in a PngSpec, have write_test_png store it
 * through libpng itself, and compare what the loader returns, so a mistake shared by png_save and
 * the loader cannot hide there. The saving tests go the other way and read their files back with
 * png_load, so they rest on the loading tests passing. The last two tests look at the file system
 * instead: what a failed or successful save leaves at the path, behind a link and under the
 * temporary name. Each test works in its own ScratchFolder and destroys the surfaces it gets.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "draw/png.h"
#include "tests/scratch.h"

namespace {

// Follows links, so a link whose target is gone counts as not existing; the tests ask is_symlink
// when the link itself matters.
bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so a caller that
// needs content has to check the size before it indexes or compares.
std::vector<uint8_t> read_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return bytes;
    // An int, not a byte: fgetc returns EOF outside the range 0 to 255, and a stored 0xff must not
    // end the loop.
    int c;
    while ((c = fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    fclose(file);
    return bytes;
}

// The assertion inside returns only from this helper; the calling test is marked failed but
// carries on.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// The members stand in the byte order of SDL_PIXELFORMAT_RGBA32, and the tables below fill them by
// position, so reordering them would change every expected value.
struct Pixel {
    uint8_t r, g, b, a;
};

// A PNG file of any colour type written with libpng directly; rows are packed as stored.
struct PngSpec {
    const char* name;
    int colour_type;
    int bit_depth;
    // Each row holds the bytes libpng is handed, so its length depends on colour type and bit
    // depth: three pixels take one byte at 1-bit gray but 24 bytes at 16-bit RGBA. The interlaced
    // test fills in rows of nine pixels instead.
    std::vector<std::vector<uint8_t>> rows; // 3 pixels wide
    std::vector<png_color> palette;
    // May be shorter than the palette; entries past its end are opaque, as PNG defines it.
    std::vector<uint8_t> palette_alpha;
    // A gray sample value to be stored as transparent, or -1 for none, since 0 is a valid sample.
    int transparent_gray = -1;
    std::vector<Pixel> expected; // 3 x rows.size(), row by row
};

// The spec must have at least one row, and expected must hold width times height pixels. No error
// handlers are given and no setjmp is made, so a spec that libpng refuses ends the whole test
// program instead of failing one test.
void write_test_png(const std::string& path, const PngSpec& spec, int interlace = 0) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // The width comes from the pixel count because packed rows do not reveal it: 6 expected pixels
    // over 2 rows give 3, while a 4-bit row of 3 pixels is 2 bytes long, which could just as well
    // hold 4.
    const int width = static_cast<int>(spec.expected.size() / spec.rows.size());
    png_set_IHDR(png, info, width, spec.rows.size(), spec.bit_depth, spec.colour_type,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency must be set before png_write_info, which writes the chunks that
    // come ahead of the pixel data.
    if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), spec.palette.size());
    if (!spec.palette_alpha.empty()) {
        png_set_tRNS(png, info, spec.palette_alpha.data(), spec.palette_alpha.size(), nullptr);
    }
    if (spec.transparent_gray >= 0) {
        png_color_16 colour{};
        colour.gray = static_cast<png_uint_16>(spec.transparent_gray);
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // Gives 7 passes for Adam7 and 1 for a plain file. Every pass is handed all the full rows, and
    // libpng picks out the pixels that belong to it, so the same loop serves both.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; pass++) {
        for (const auto& row : spec.rows) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(file);
}

// Width is passed in because the expected list is flat: pixel i lies at column i % width of row i
// / width, and the height is the list's size divided by width. A wrong format or size returns
// early, before any pixel is read outside the surface.
void expect_pixels(SDL_Surface* surface, const std::vector<Pixel>& expected, int width) {
    ASSERT_EQ(surface->format, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(surface->w, width);
    ASSERT_EQ(surface->h, static_cast<int>(expected.size()) / width);
    for (size_t i = 0; i < expected.size(); i++) {
        const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        // Rows are stepped by pitch, not by width * 4, since a surface may pad its rows.
        const uint8_t* p =
            static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        const Pixel e = expected[i];
        // EXPECT rather than ASSERT, so that all differing pixels are listed; the casts to int
        // keep the bytes from being printed as characters.
        EXPECT_TRUE(p[0] == e.r && p[1] == e.g && p[2] == e.b && p[3] == e.a)
            << "pixel " << x << "," << y << " is " << static_cast<int>(p[0]) << " "
            << static_cast<int>(p[1]) << " " << static_cast<int>(p[2]) << " "
            << static_cast<int>(p[3]);
    }
}

// Every case is 3 pixels wide, which its users rely on, and FailuresComeBackAsText takes number 6,
// the 8-bit RGBA one, by position, so new cases belong at the end. Samples are packed from the
// high bits: 0xA0 is 1010 0000, whose first three bits give white, black, white, and the 4-bit row
// 0x01, 0x20 holds the indices 0, 1, 2 and a padding nibble. The 16-bit samples repeat one byte,
// such as 0x8080, so that dropping the low byte and scaling by 257 both give 128.
std::vector<PngSpec> colour_type_cases() {
    const Pixel black{0, 0, 0, 255}, white{255, 255, 255, 255};
    return {
        {"gray 1-bit",
         PNG_COLOR_TYPE_GRAY,
         1,
         {{0xA0}, {0x40}},
         {},
         {},
         -1,
         {white, black, white, black, white, black}},
        {"gray 8-bit with a transparent value",
         PNG_COLOR_TYPE_GRAY,
         8,
         {{0x10, 0x80, 0xff}, {0x00, 0x10, 0x20}},
         {},
         {},
         0x10,
         {{16, 16, 16, 0}, {128, 128, 128, 255}, white, black, {16, 16, 16, 0}, {32, 32, 32, 255}}},
        {"gray 16-bit",
         PNG_COLOR_TYPE_GRAY,
         16,
         {{0x80, 0x80, 0, 0, 0xff, 0xff}},
         {},
         {},
         -1,
         {{128, 128, 128, 255}, black, white}},
        {"gray and alpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         {{0x40, 0x80, 0xff, 0, 0, 0xff}},
         {},
         {},
         -1,
         {{64, 64, 64, 128}, {255, 255, 255, 0}, black}},
        {"rgb 8-bit",
         PNG_COLOR_TYPE_RGB,
         8,
         {{1, 2, 3, 4, 5, 6, 250, 251, 252}},
         {},
         {},
         -1,
         {{1, 2, 3, 255}, {4, 5, 6, 255}, {250, 251, 252, 255}}},
        {"rgb 16-bit",
         PNG_COLOR_TYPE_RGB,
         16,
         {{0x80, 0x80, 0x40, 0x40, 0, 0, 0xff, 0xff, 0, 0, 0x40, 0x40, 0, 0, 0, 0, 0xff, 0xff}},
         {},
         {},
         -1,
         {{128, 64, 0, 255}, {255, 0, 64, 255}, {0, 0, 255, 255}}},
        {"rgba 8-bit",
         PNG_COLOR_TYPE_RGB_ALPHA,
         8,
         {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
         {},
         {},
         -1,
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}},
        {"rgba 16-bit",
         PNG_COLOR_TYPE_RGB_ALPHA,
         16,
         {{0xff, 0xff, 0,    0,    0x80, 0x80, 0x40, 0x40, 0,    0,    0, 0,
           0,    0,    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0}},
         {},
         {},
         -1,
         {{255, 0, 128, 64}, {0, 0, 0, 255}, {255, 255, 255, 0}}},
        {"palette 4-bit with alpha",
         PNG_COLOR_TYPE_PALETTE,
         4,
         {{0x01, 0x20}, {0x21, 0x00}},
         {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}},
         {255, 0x40},
         -1,
         {{10, 20, 30, 255},
          {40, 50, 60, 0x40},
          {70, 80, 90, 255},
          {70, 80, 90, 255},
          {40, 50, 60, 0x40},
          {10, 20, 30, 255}}},
        {"palette 8-bit",
         PNG_COLOR_TYPE_PALETTE,
         8,
         {{2, 1, 0}},
         {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}},
         {},
         -1,
         {{70, 80, 90, 255}, {40, 50, 60, 255}, {10, 20, 30, 255}}},
        {"rgba 8-bit, every pixel opaque",
         PNG_COLOR_TYPE_RGB_ALPHA,
         8,
         {{1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 255}},
         {},
         {},
         -1,
         {{1, 2, 3, 255}, {5, 6, 7, 255}, {9, 10, 11, 255}}},
    };
}

TEST(PngLoad, EveryColourTypeBecomesRgba32) {
    ScratchFolder dir;
    for (const PngSpec& spec : colour_type_cases()) {
        SCOPED_TRACE(spec.name);
        const std::string path = dir.path + "/case.png";
        write_test_png(path, spec);
        // If a load fails without writing a reason, the failure message shows this word instead of
        // uninitialised bytes.
        char error[128] = "unset";
        SDL_Surface* surface = png_load(path.c_str(), error, sizeof error);
        ASSERT_NE(surface, nullptr) << error;
        expect_pixels(surface, spec.expected, 3);
        SDL_DestroySurface(surface);
    }
}

// Straight into B, G, R, A bytes, or converted to a format of another layout; opaque says
// whether any pixel lets anything through, whether or not the file has an alpha channel.
TEST(PngLoad, DecodesIntoTheFormatAskedForAndSaysWhetherItIsOpaque) {
    ScratchFolder dir;
    for (const PngSpec& spec : colour_type_cases()) {
        SCOPED_TRACE(spec.name);
        const std::string path = dir.path + "/case.png";
        write_test_png(path, spec);
        // Worked out from the expected pixels, not the colour type: gray with a transparent value
        // has no alpha channel yet must give 0, and RGBA with every alpha at 255 must give 1.
        bool opaque_pixels = true;
        for (const Pixel& p : spec.expected) opaque_pixels = opaque_pixels && p.a == 255;
        for (SDL_PixelFormat format : {SDL_PIXELFORMAT_BGRA32, SDL_PIXELFORMAT_ARGB32}) {
            SCOPED_TRACE(SDL_GetPixelFormatName(format));
            char error[128] = "unset";
            // Neither of the two valid answers, so a loader that never sets it fails the check.
            int opaque = -1;
            SDL_Surface* surface = png_load_as(path.c_str(), format, &opaque, error, sizeof error);
            ASSERT_NE(surface, nullptr) << error;
            EXPECT_EQ(surface->format, format);
            EXPECT_EQ(opaque, opaque_pixels ? 1 : 0);
            const int width = 3;
            for (size_t i = 0; i < spec.expected.size(); i++) {
                const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
                Uint8 r, g, b, a;
                // Reads through SDL, which undoes the format's byte order, so one comparison fits
                // both formats.
                ASSERT_TRUE(SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a));
                const Pixel e = spec.expected[i];
                EXPECT_TRUE(r == e.r && g == e.g && b == e.b && a == e.a) << x << "," << y;
            }
            SDL_DestroySurface(surface);
        }
    }
}

// At 9 by 7 pixels each of the seven Adam7 passes has some pixels; in a picture of four columns or
// fewer the second would be empty. Red depends only on the column and green only on the row,
// without wrapping (at most 8 * 28 = 224 and 6 * 36 = 216), so a pixel put in the wrong place
// shows up.
TEST(PngLoad, InterlacedImageMatchesThePlainOne) {
    ScratchFolder dir;
    PngSpec spec{"rgba 9x7", PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}, -1, {}};
    for (int y = 0; y < 7; y++) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 9; x++) {
            const Pixel p{static_cast<uint8_t>(x * 28), static_cast<uint8_t>(y * 36),
                          static_cast<uint8_t>(x * y), static_cast<uint8_t>(255 - x)};
            row.insert(row.end(), {p.r, p.g, p.b, p.a});
            spec.expected.push_back(p);
        }
        spec.rows.push_back(row);
    }
    const std::string path = dir.path + "/interlaced.png";
    write_test_png(path, spec, 1);
    char error[128];
    SDL_Surface* surface = png_load(path.c_str(), error, sizeof error);
    ASSERT_NE(surface, nullptr) << error;
    expect_pixels(surface, spec.expected, 9);
    SDL_DestroySurface(surface);
}

TEST(PngLoad, FailuresComeBackAsText) {
    ScratchFolder dir;
    char error[128];
    EXPECT_EQ(png_load((dir.path + "/missing.png").c_str(), error, sizeof error), nullptr);
    EXPECT_STREQ(error, "No such file or directory");

    const std::string text_file = dir.path + "/notes.png";
    // Ten bytes, longer than the eight of a PNG signature, so it is the content that is refused
    // and not the length.
    write_bytes(text_file, {'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g', '\n'});
    EXPECT_EQ(png_load(text_file.c_str(), error, sizeof error), nullptr);
    EXPECT_STREQ(error, "not a PNG file");

    // A file cut short fails inside libpng, which must unwind cleanly.
    const std::string whole = dir.path + "/whole.png";
    write_test_png(whole, colour_type_cases()[6]);
    std::vector<uint8_t> bytes = read_bytes(whole);
    // Keeps the cuts below inside the file; without it, begin() + 40 could run past the end.
    ASSERT_GT(bytes.size(), 40u);
    // The signature takes 8 bytes and the header chunk 25, so 20 ends within the header chunk and
    // 40 ends 7 bytes into the chunk after it. The last cut takes off exactly the 12-byte end
    // chunk: all pixel data is there, and the load must still fail.
    for (size_t keep : {static_cast<size_t>(20), static_cast<size_t>(40), bytes.size() - 12}) {
        const std::string cut = dir.path + "/cut.png";
        write_bytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + keep));
        // Cleared each time, so that the text of the previous failure cannot pass for this one's.
        error[0] = '\0';
        EXPECT_EQ(png_load(cut.c_str(), error, sizeof error), nullptr) << keep;
        EXPECT_NE(error[0], '\0') << keep;
    }
    // A short error buffer is cut, not overrun.
    char tiny[5];
    // Five bytes hold four characters and the terminator, hence "No s".
    EXPECT_EQ(png_load((dir.path + "/missing.png").c_str(), tiny, sizeof tiny), nullptr);
    EXPECT_STREQ(tiny, "No s");
}

// Blue is x + y * 5, different for each of the 15 pixels, so swapped pixels are noticed. Alpha
// runs from 0 to 124 where the format has it, so colours must come back unchanged under low alpha
// too, such as red 200 at alpha 4.
TEST(PngSave, RoundTripsEveryPixelAndAlpha) {
    ScratchFolder dir;
    struct Case {
        SDL_PixelFormat format;
        // When false, the surface has nowhere to store alpha and the loaded picture must read 255
        // throughout.
        bool keeps_alpha;
    };
    for (Case c : {Case{SDL_PIXELFORMAT_RGBA32, true}, Case{SDL_PIXELFORMAT_ARGB8888, true},
                   Case{SDL_PIXELFORMAT_XRGB8888, false}, Case{SDL_PIXELFORMAT_RGB24, false}}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
        SDL_Surface* source = SDL_CreateSurface(5, 3, c.format);
        ASSERT_NE(source, nullptr);
        std::vector<Pixel> expected;
        for (int y = 0; y < 3; y++) {
            for (int x = 0; x < 5; x++) {
                const Pixel p{static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100),
                              static_cast<uint8_t>(x + y * 5),
                              static_cast<uint8_t>(c.keeps_alpha ? 60 * y + x : 255)};
                SDL_WriteSurfacePixel(source, x, y, p.r, p.g, p.b, p.a);
                expected.push_back(p);
            }
        }
        const std::string path = dir.path + "/shot.png";
        char error[128] = "unset";
        ASSERT_EQ(png_save(source, path.c_str(), error, sizeof error), 1) << error;
        SDL_Surface* loaded = png_load(path.c_str(), error, sizeof error);
        ASSERT_NE(loaded, nullptr) << error;
        expect_pixels(loaded, expected, 5);
        SDL_DestroySurface(loaded);
        SDL_DestroySurface(source);
    }
}

// A picture tall enough for several stripes: the pieces, deflated apart, make one stream that
// libpng reads back pixel for pixel (the Up filter's first row of each stripe looks above it),
// and the same picture always gives the same bytes.
TEST(PngSave, StripedStreamReadsBackWhole) {
    ScratchFolder dir;
    struct Case {
        SDL_PixelFormat format;
        bool translucent;
        int colour_type; // the file's: 6 RGBA, 2 RGB
    };
    // The third case is the telling one: its surface has an alpha channel, but every pixel is
    // opaque, so the file is expected to be plain RGB.
    for (Case c : {Case{SDL_PIXELFORMAT_RGBA32, true, 6}, Case{SDL_PIXELFORMAT_ARGB8888, true, 6},
                   Case{SDL_PIXELFORMAT_RGBA32, false, 2}, Case{SDL_PIXELFORMAT_XRGB8888, false, 2},
                   Case{SDL_PIXELFORMAT_BGR24, false, 2}}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
        // At 3 bytes a pixel a row is 999 bytes, not a multiple of four, so a 24-bit surface may
        // have padding that must stay out of the file.
        const int w = 333;
        const int h = 517;
        SDL_Surface* source = SDL_CreateSurface(w, h, c.format);
        ASSERT_NE(source, nullptr);
        std::vector<Pixel> expected;
        // Restarts from the same value for each format, so a failure can be repeated.
        uint32_t noise = 12345;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                // Unsigned arithmetic wraps by definition. The top bits are the ones used below:
                // >> 30 adds 0 to 3 to red, and >> 24 gives an alpha from 0 to 255. The casts wrap
                // larger sums to a byte, and the expected list keeps the same wrapped values.
                noise = noise * 1664525u + 1013904223u;
                // Smooth areas with noise in them, so that rows repeat and differ.
                const Pixel p{static_cast<uint8_t>(x + (noise >> 30)), static_cast<uint8_t>(y),
                              static_cast<uint8_t>((x * y) >> 6),
                              static_cast<uint8_t>(c.translucent ? (noise >> 24) : 255)};
                SDL_WriteSurfacePixel(source, x, y, p.r, p.g, p.b, p.a);
                expected.push_back(p);
            }
        }
        const std::string first = dir.file("first.png");
        const std::string second = dir.file("second.png");
        char error[128] = "unset";
        ASSERT_EQ(png_save(source, first.c_str(), error, sizeof error), 1) << error;
        ASSERT_EQ(png_save(source, second.c_str(), error, sizeof error), 1) << error;
        const std::vector<uint8_t> bytes = read_bytes(first);
        EXPECT_EQ(bytes, read_bytes(second));
        // 33 bytes are the signature and the complete header chunk, which makes reading byte 25
        // valid.
        ASSERT_GT(bytes.size(), 33u);
        // The colour type follows 8 bytes of signature, 4 of length, 4 of chunk name, 4 of width,
        // 4 of height and 1 of bit depth: 8 + 4 + 4 + 4 + 4 + 1 = 25.
        EXPECT_EQ(bytes[25], c.colour_type);
        int idat_chunks = 0;
        // Walks from chunk to chunk. The length counts only the data, so 12 more bytes are added
        // for length, name and checksum: the header chunk at 8 has 13 bytes of data, and the next
        // chunk starts at 8 + 12 + 13 = 33.
        for (size_t at = 8; at + 8 <= bytes.size();) {
            // Big-endian, widened to size_t before shifting, because a byte of 128 or more shifted
            // by 24 would not fit an int.
            const size_t length = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) |
                                  (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
            if (std::memcmp(&bytes[at + 4], "IDAT", 4) == 0) idat_chunks++;
            at += 12 + length;
        }
        // Guards the test itself: if the picture ever fitted in one stripe, the pixel comparison
        // would pass without testing any join.
        EXPECT_GT(idat_chunks, 1) << "one stripe only: nothing joined";
        SDL_Surface* loaded = png_load(first.c_str(), error, sizeof error);
        ASSERT_NE(loaded, nullptr) << error;
        expect_pixels(loaded, expected, w);
        SDL_DestroySurface(loaded);
        SDL_DestroySurface(source);
    }
}

TEST(PngSave, FailureLeavesNoFileBehind) {
    ScratchFolder dir;
    char error[128];
    SDL_Surface* surface = SDL_CreateSurface(4, 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    const std::string in_missing_folder = dir.path + "/no/such/folder/shot.png";
    // The folder does not exist, so no file can be created, and the reason given is the system's
    // own text.
    EXPECT_EQ(png_save(surface, in_missing_folder.c_str(), error, sizeof error), 0);
    EXPECT_STREQ(error, "No such file or directory");
    SDL_DestroySurface(surface);

    // libpng refuses an empty image after the file was opened: it is removed again.
    SDL_Surface* empty = SDL_CreateSurface(0, 0, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(empty, nullptr) << SDL_GetError();
    const std::string path = dir.path + "/empty.png";
    error[0] = '\0';
    EXPECT_EQ(png_save(empty, path.c_str(), error, sizeof error), 0);
    EXPECT_NE(error[0], '\0');
    EXPECT_FALSE(exists(path));
    SDL_DestroySurface(empty);

    // A null surface is refused with 0 as well, and must not leave a file at the path either.
    EXPECT_EQ(png_save(nullptr, path.c_str(), error, sizeof error), 0);
    EXPECT_FALSE(exists(path));
}

// Only a file that the failing call made itself is removed: never a link, a device, or a file
// that was there before, which keeps what it held.
TEST(PngSave, FailureRemovesOnlyWhatItCreated) {
    ScratchFolder dir;
    char error[128];
    SDL_Surface* picture = SDL_CreateSurface(64, 64, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* empty = SDL_CreateSurface(0, 0, SDL_PIXELFORMAT_RGBA32); // refused by libpng
    ASSERT_TRUE(picture && empty);

    // A link to a device whose every write fails: the write fails and the link stays.
    const std::string link = dir.file("full.png");
    // Opening /dev/full works and writing to it reports a full disk, so this reaches a failure
    // after a successful open.
    std::filesystem::create_symlink("/dev/full", link);
    EXPECT_EQ(png_save(picture, link.c_str(), error, sizeof error), 0);
    EXPECT_NE(error[0], '\0');
    // Asks about the link itself, where exists would follow it to the device.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(exists("/dev/full"));

    // A read-only picture that was there before (writable anyway when the tests run as root).
    const std::string old_picture = dir.file("old.png");
    write_file(old_picture, "an older picture");
    std::filesystem::permissions(old_picture, std::filesystem::perms::owner_read);
    error[0] = '\0';
    EXPECT_EQ(png_save(empty, old_picture.c_str(), error, sizeof error), 0);
    EXPECT_NE(error[0], '\0');
    EXPECT_TRUE(exists(old_picture));
    // Root is not held back by permission bits, so the save would succeed there. For others the
    // file's own permission has to count: the folder is writable, so merely renaming a new file
    // over the old one would get past it.
    if (geteuid() != 0) {
        EXPECT_EQ(png_save(picture, old_picture.c_str(), error, sizeof error), 0);
        EXPECT_STREQ(error, "Permission denied");
        EXPECT_EQ(read_file(old_picture), "an older picture");
    }

    // A picture already at the path (itself or behind a link) is replaced only by a complete
    // new one: a write that fails leaves it byte for byte, and no temporary stays behind.
    const std::string elsewhere = dir.file("elsewhere.png");
    const std::string to_picture = dir.file("link.png");
    // Gives back write access, which the saves and the write_file call further down need.
    std::filesystem::permissions(old_picture, std::filesystem::perms::owner_all);
    write_file(elsewhere, "a picture elsewhere");
    std::filesystem::create_symlink(elsewhere, to_picture);

    for (const std::string& path : {old_picture, to_picture}) {
        SCOPED_TRACE(path);
        const std::string before = read_file(path);
        error[0] = '\0';
        EXPECT_EQ(png_save(empty, path.c_str(), error, sizeof error), 0);
        EXPECT_NE(error[0], '\0');
        EXPECT_EQ(read_file(path), before);
        // The temporary could lie beside the path given or beside the file a link leads to, so
        // both names are checked.
        EXPECT_FALSE(exists(path + ".tmp"));
        EXPECT_FALSE(exists(elsewhere + ".tmp"));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(to_picture));

    // Success: the new picture is in place, a link still points where it did, no temporary.
    for (const std::string& path : {old_picture, to_picture}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(png_save(picture, path.c_str(), error, sizeof error), 1) << error;
        SDL_Surface* loaded = png_load(path.c_str(), error, sizeof error);
        ASSERT_NE(loaded, nullptr) << error;
        // The older contents were plain text, so loading at all, and at width 64, shows that the
        // new picture is there.
        EXPECT_EQ(loaded->w, 64);
        SDL_DestroySurface(loaded);
        EXPECT_FALSE(exists(path + ".tmp"));
    }
    // Renaming a finished file onto the link's own name would turn the link into a plain file; the
    // picture has to replace the target instead.
    EXPECT_TRUE(std::filesystem::is_symlink(to_picture));
    EXPECT_EQ(std::filesystem::read_symlink(to_picture), elsewhere);
    EXPECT_EQ(read_bytes(to_picture), read_bytes(elsewhere));

    // A temporary left by a killed run does not block the picture; a link planted under its
    // name is removed, never written through.
    const std::string victim = dir.file("victim");
    write_file(victim, "not a picture");
    for (const bool link_left : {false, true}) {
        SCOPED_TRACE(link_left ? "a link left" : "a file left");
        // The round before left a finished picture here; putting the text back means that the load
        // below can only succeed on a picture saved in this round.
        write_file(old_picture, "an older picture");
        if (link_left) {
            std::filesystem::create_symlink(victim, old_picture + ".tmp");
        } else {
            write_file(old_picture + ".tmp", "half a picture");
        }
        ASSERT_EQ(png_save(picture, old_picture.c_str(), error, sizeof error), 1) << error;
        EXPECT_FALSE(exists(old_picture + ".tmp"));
        // Needed beside the check above, which follows links and would miss one whose target was
        // gone.
        EXPECT_FALSE(std::filesystem::is_symlink(old_picture + ".tmp"));
        SDL_Surface* loaded = png_load(old_picture.c_str(), error, sizeof error);
        ASSERT_NE(loaded, nullptr) << error;
        SDL_DestroySurface(loaded);
    }
    // Had the save opened the temporary name without removing the link first, the picture's bytes
    // would have landed in this file.
    EXPECT_EQ(read_file(victim), "not a picture");
    SDL_DestroySurface(empty);
    SDL_DestroySurface(picture);
}

} // namespace
