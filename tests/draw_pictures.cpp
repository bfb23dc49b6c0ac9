// Pictures decoded on background threads or when first drawn, and the decoded-pixel cache that
// must never stand in for a PNG file it does not match.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "draw/pictures.h"
#include "draw/pixel_cache.h"
#include "draw/png.h"
#include "tests/canvas.h"
#include "tests/log_capture.h"
#include "tests/scratch.h"

namespace {

// A w x h picture whose pixels differ from each other (and from seed to seed); alpha 255 unless
// see_through, then it runs across the columns.
void write_picture(const std::string& path, int w, int h, int seed, bool see_through = false) {
    SDL_Surface* image = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const int a = see_through ? 255 * x / (w - 1) : 255;
            SDL_WriteSurfacePixel(image, x, y, static_cast<Uint8>(x * 7 + seed),
                                  static_cast<Uint8>(y * 5 + 3 * seed), static_cast<Uint8>(x ^ y),
                                  static_cast<Uint8>(a));
        }
    }
    char error[200];
    EXPECT_TRUE(png_save(image, path.c_str(), error, sizeof error)) << error;
    SDL_DestroySurface(image);
}

std::vector<uint8_t> pixels_of(const SDL_Surface* surface) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < surface->h; y++) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        bytes.insert(bytes.end(), row, row + surface->w * 4);
    }
    return bytes;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

void put_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// What the cache gives for a PNG file and a format, compared with decoding the PNG itself.
struct CacheResult {
    bool used;
    bool same_pixels;
    int opaque;
};

CacheResult from_cache(const std::string& cache, const std::string& png, SDL_PixelFormat format) {
    int opaque = -1;
    SDL_Surface* cached = pixel_cache_load(cache.c_str(), png.c_str(), format, &opaque);
    if (!cached) return {false, false, opaque};
    char error[200];
    SDL_Surface* decoded = png_load_as(png.c_str(), format, nullptr, error, sizeof error);
    const bool same = decoded && cached->format == format && cached->w == decoded->w &&
                      cached->h == decoded->h && pixels_of(cached) == pixels_of(decoded);
    SDL_DestroySurface(decoded);
    SDL_DestroySurface(cached);
    return {true, same, opaque};
}

TEST(PixelCache, GivesThePngFilesPixelsInEitherByteOrder) {
    ScratchFolder dir;
    for (const bool see_through : {false, true}) {
        SCOPED_TRACE(see_through ? "with alpha" : "opaque");
        const std::string png = dir.file("picture.png");
        const std::string cache = dir.file("picture.pixels");
        write_picture(png, 37, 23, 1, see_through);
        char error[200];
        ASSERT_TRUE(pixel_cache_write(png.c_str(), cache.c_str(), error, sizeof error)) << error;
        for (SDL_PixelFormat format : {SDL_PIXELFORMAT_BGRA32, SDL_PIXELFORMAT_RGBA32}) {
            const CacheResult result = from_cache(cache, png, format);
            EXPECT_TRUE(result.used) << SDL_GetPixelFormatName(format);
            EXPECT_TRUE(result.same_pixels) << SDL_GetPixelFormatName(format);
            EXPECT_EQ(result.opaque, see_through ? 0 : 1);
        }
        // Other formats are the PNG decoder's to convert to.
        EXPECT_FALSE(from_cache(cache, png, SDL_PIXELFORMAT_XRGB8888).used);
    }
}

// Every way a cache file can fail to match its PNG file makes it unused, and the picture then
// loads from the PNG file.
TEST(PixelCache, IsNotUsedUnlessItMatchesItsPngFile) {
    ScratchFolder dir;
    const std::string png = dir.file("picture.png");
    const std::string cache = dir.file("picture.pixels");
    write_picture(png, 40, 30, 1);
    char error[200];
    ASSERT_TRUE(pixel_cache_write(png.c_str(), cache.c_str(), error, sizeof error)) << error;
    const std::vector<uint8_t> good_png = file_bytes(png);
    const std::vector<uint8_t> good = file_bytes(cache);
    ASSERT_GT(good.size(), 60u);
    ASSERT_TRUE(from_cache(cache, png, SDL_PIXELFORMAT_BGRA32).used);

    auto changed = [&](size_t at, uint8_t by) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = static_cast<uint8_t>(bytes[at] + by);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> cache;
    };
    const Case cases[] = {
        {"another magic", changed(0, 1)},
        {"another version", changed(4, 1)},
        {"another width", changed(8, 1)},
        {"another height", changed(12, 1)},
        {"another checksum of the PNG file", changed(20, 1)},
        {"another size of the PNG file", changed(24, 1)},
        {"another count of pixel bytes", changed(32, 4)},
        {"a damaged byte among the pixels", changed(good.size() / 2, 1)},
        {"the frame's checksum damaged", changed(good.size() - 1, 1)},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 9)},
        {"only part of the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_file(cache, c.cache);
        EXPECT_FALSE(from_cache(cache, png, SDL_PIXELFORMAT_BGRA32).used);
    }

    // The PNG file replaced by another picture of the same size, or by one of another size.
    put_file(cache, good);
    write_picture(png, 40, 30, 2);
    EXPECT_FALSE(from_cache(cache, png, SDL_PIXELFORMAT_BGRA32).used);
    write_picture(png, 41, 30, 1);
    EXPECT_FALSE(from_cache(cache, png, SDL_PIXELFORMAT_BGRA32).used);
    std::remove(png.c_str());
    EXPECT_FALSE(from_cache(cache, png, SDL_PIXELFORMAT_BGRA32).used);

    // Through the picture slots, a damaged cache gives the PNG file's picture.
    put_file(png, good_png);
    put_file(cache, changed(good.size() / 2, 1));
    Canvas canvas(64, 64);
    set_picture_renderer(canvas.renderer);
    const int slot = picture_add(png.c_str(), cache.c_str(), picture_format(canvas.renderer), 1, 0,
                                 error, sizeof error);
    ASSERT_GE(slot, 0) << error;
    float w = 0, h = 0;
    ASSERT_TRUE(SDL_GetTextureSize(picture_texture(slot), &w, &h));
    EXPECT_EQ(w, 40.0f);
    picture_remove(slot);
    set_picture_renderer(nullptr);
}

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override { set_picture_renderer(canvas.renderer); }
    void TearDown() override {
        pictures_stop();
        for (int slot : slots) picture_remove(slot);
        set_picture_renderer(nullptr);
    }
    // A picture of w x h (its width says which it is), with its cache when cached.
    int add(int w, int h, int urgency = 0, bool cached = true) {
        const std::string png = dir.file("p" + std::to_string(count) + ".png");
        const std::string cache = dir.file("p" + std::to_string(count) + ".pixels");
        count++;
        write_picture(png, w, h, count);
        char error[200];
        if (cached) {
            EXPECT_TRUE(pixel_cache_write(png.c_str(), cache.c_str(), error, sizeof error));
        }
        const int slot =
            picture_add(png.c_str(), cached ? cache.c_str() : nullptr,
                        picture_format(canvas.renderer), 1, urgency, error, sizeof error);
        EXPECT_GE(slot, 0) << error;
        slots.push_back(slot);
        return slot;
    }
    static int width_of(SDL_Texture* texture) {
        float w = 0, h = 0;
        return SDL_GetTextureSize(texture, &w, &h) ? static_cast<int>(w) : -1;
    }
    ScratchFolder dir;
    Canvas canvas{64, 64};
    std::vector<int> slots;
    int count = 0;
};

// Asked for ahead, pictures are decoded in the background and made into textures by adoption;
// a drawing that needs one that is not ready yet decodes or waits for it, and gets it.
TEST_F(Pictures, DecodedInTheBackgroundOrWaitedFor) {
    for (int i = 0; i < 12; i++) add(200 + i, 150, i % 3, i % 2 == 0);
    for (int slot : slots) picture_prefetch(slot);
    // Some are asked for at once, before the decoders can have finished them all.
    for (int i = 11; i >= 8; i--) EXPECT_EQ(width_of(picture_texture(slots[i])), 200 + i);
    const uint64_t deadline = SDL_GetTicks() + 20000;
    bool all = false;
    while (!all && SDL_GetTicks() < deadline) {
        pictures_adopt();
        all = true;
        for (int slot : slots) all = all && picture_at_hand(slot);
        if (!all) SDL_Delay(1);
    }
    EXPECT_TRUE(all);
    for (int i = 0; i < 12; i++) {
        EXPECT_TRUE(picture_held(slots[i]));
        EXPECT_EQ(width_of(picture_texture(slots[i])), 200 + i);
    }
}

// A picture not asked for ahead is decoded when it is first drawn; a released one is decoded
// again when drawn again.
TEST_F(Pictures, DecodedWhenFirstDrawnUnlessAskedForAhead) {
    const int slot = add(30, 20);
    pictures_adopt();
    EXPECT_FALSE(picture_at_hand(slot));
    EXPECT_FALSE(picture_held(slot));
    EXPECT_EQ(width_of(picture_texture(slot)), 30);
    EXPECT_TRUE(picture_at_hand(slot));
    picture_release(slot);
    EXPECT_FALSE(picture_held(slot));
    EXPECT_EQ(width_of(picture_texture(slot)), 30);
}

// Stopping the decoders leaves what they had not begun to the drawing; they start again when
// something is asked for ahead.
TEST_F(Pictures, StoppedDecodersLeaveTheRestToTheDrawing) {
    for (int i = 0; i < 10; i++) add(100 + i, 400, 0, false);
    for (int slot : slots) picture_prefetch(slot);
    pictures_stop();
    for (int i = 0; i < 10; i++) EXPECT_EQ(width_of(picture_texture(slots[i])), 100 + i);
    const int late = add(55, 10);
    picture_prefetch(late);
    EXPECT_EQ(width_of(picture_texture(late)), 55);
}

// A missing file gets no slot and says why; a file that is there but no picture is logged once,
// when it is first drawn, and drawn as nothing.
TEST_F(Pictures, MissingAndBrokenFiles) {
    char error[200];
    const SDL_PixelFormat format = picture_format(canvas.renderer);
    EXPECT_EQ(picture_add(dir.file("none.png").c_str(), nullptr, format, 0, 0, error, sizeof error),
              -1);
    EXPECT_STREQ(error, "No such file or directory");
    const std::string broken = dir.file("broken.png");
    put_file(broken, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    const int slot = picture_add(broken.c_str(), nullptr, format, 0, 0, error, sizeof error);
    ASSERT_GE(slot, 0);
    slots.push_back(slot);
    picture_prefetch(slot);
    LogCapture log;
    EXPECT_EQ(picture_texture(slot), nullptr);
    EXPECT_EQ(picture_texture(slot), nullptr);
    pictures_adopt();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "cannot load " + broken + ": not a PNG file (drawing a stand-in)");
}

// Slots run out, say so, and come back when removed.
TEST_F(Pictures, SlotsAreReusedOnceRemoved) {
    const std::string png = dir.file("one.png");
    write_picture(png, 8, 8, 1);
    char error[200] = "";
    std::vector<int> taken;
    for (;;) {
        const int slot =
            picture_add(png.c_str(), nullptr, SDL_PIXELFORMAT_ARGB8888, 0, 0, error, sizeof error);
        if (slot < 0) break;
        taken.push_back(slot);
    }
    EXPECT_EQ(taken.size(), static_cast<size_t>(kMaxPictures));
    EXPECT_STREQ(error, "too many pictures");
    picture_remove(taken[5]);
    EXPECT_EQ(
        picture_add(png.c_str(), nullptr, SDL_PIXELFORMAT_ARGB8888, 0, 0, error, sizeof error),
        taken[5]);
    for (int slot : taken) picture_remove(slot);
}

} // namespace
