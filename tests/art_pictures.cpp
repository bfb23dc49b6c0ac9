// The pictures the build makes: every file is there with the size and transparency the loader
// expects, the pieces of one kind share a silhouette and wear their look's colour, and every
// board's points, lines and fortress lie exactly where the rules library puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw/pixel_cache.h"
#include "draw/png.h"
#include "rules/board.h"

namespace {

const char* const kKinds[] = {"fox", "goose", "officer", "soldier"};
// The look colours of the loader's table, kind by kind.
const uint8_t kLookColours[4][4][3] = {
    {{222, 96, 40}, {190, 214, 236}, {120, 126, 140}, {232, 186, 96}},
    {{240, 240, 232}, {166, 148, 130}, {112, 92, 74}, {248, 210, 70}},
    {{52, 92, 190}, {200, 44, 44}, {44, 116, 70}, {96, 98, 110}},
    {{206, 52, 48}, {120, 178, 226}, {236, 234, 226}, {226, 178, 50}},
};

struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const std::string& name) {
        const std::string path = std::string(QM_BUILD_ASSETS) + "/" + name;
        char error[256];
        surface = png_load(path.c_str(), error, sizeof error);
        EXPECT_NE(surface, nullptr) << path << ": " << error;
    }
    ~Picture() { SDL_DestroySurface(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    int w() const { return surface ? surface->w : 0; }
    int h() const { return surface ? surface->h : 0; }
    const uint8_t* at(int x, int y) const {
        return static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    }
    float luma(float fx, float fy) const {
        const uint8_t* p = at(static_cast<int>(fx), static_cast<int>(fy));
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
};

std::string piece_name(int kind, int look) {
    return std::string("pieces/") + kKinds[kind] + "_" + std::to_string(look + 1) + ".png";
}

TEST(ArtPictures, PiecesStandOnTheirFootWithClearSurroundings) {
    for (int kind = 0; kind < 4; kind++) {
        for (int look = 0; look < 4; look++) {
            Picture p(piece_name(kind, look));
            if (!p.surface) continue;
            SCOPED_TRACE(piece_name(kind, look));
            // Tall enough for twice the largest drawn piece, narrower than the loader's cap.
            EXPECT_GE(p.h(), 520);
            EXPECT_LE(p.w(), p.h() * 95 / 100);
            const int w = p.w(), h = p.h();
            for (int x = 0; x < w; x++) {
                EXPECT_EQ(p.at(x, 0)[3], 0) << "top row at " << x;
                ASSERT_EQ(p.at(x, h - 1)[3], 0) << "bottom row at " << x;
            }
            for (int y = 0; y < h; y++) {
                ASSERT_EQ(p.at(0, y)[3], 0) << "left edge at " << y;
                ASSERT_EQ(p.at(w - 1, y)[3], 0) << "right edge at " << y;
            }
            // The foot: solid at nine tenths of the height, clear a little below.
            EXPECT_EQ(p.at(w / 2, h * 9 / 10)[3], 255);
            EXPECT_EQ(p.at(w / 2, h * 97 / 100)[3], 0);
        }
    }
}

// Share of the pixels that are solid in one picture and clear in the other, among those solid
// in either.
float silhouette_difference(const Picture& a, const Picture& b) {
    int either = 0, differ = 0;
    for (int y = 0; y < a.h() && y < b.h(); y++) {
        for (int x = 0; x < a.w() && x < b.w(); x++) {
            const bool sa = a.at(x, y)[3] > 127, sb = b.at(x, y)[3] > 127;
            either += sa || sb;
            differ += sa != sb;
        }
    }
    return either ? static_cast<float>(differ) / static_cast<float>(either) : 0.0f;
}

TEST(ArtPictures, LooksShareTheirKindsSilhouetteAndKindsDiffer) {
    for (int kind = 0; kind < 4; kind++) {
        Picture first(piece_name(kind, 0));
        for (int look = 1; look < 4; look++) {
            Picture other(piece_name(kind, look));
            if (!first.surface || !other.surface) continue;
            EXPECT_LT(silhouette_difference(first, other), 0.01f) << piece_name(kind, look);
        }
        for (int other_kind = kind + 1; other_kind < 4; other_kind++) {
            Picture other(piece_name(other_kind, 0));
            if (!first.surface || !other.surface) continue;
            EXPECT_GT(silhouette_difference(first, other), 0.2f)
                << kKinds[kind] << " against " << kKinds[other_kind];
        }
    }
}

// Above the base, more of the figure's pixels are close to its own look's colour than to any
// other look's of the same kind (outlines, faces, hats and the like are close to none).
TEST(ArtPictures, EachLookWearsItsColour) {
    for (int kind = 0; kind < 4; kind++) {
        for (int look = 0; look < 4; look++) {
            Picture p(piece_name(kind, look));
            if (!p.surface) continue;
            int votes[4] = {0, 0, 0, 0};
            for (int y = 0; y < p.h() * 85 / 100; y++) {
                for (int x = 0; x < p.w(); x++) {
                    const uint8_t* px = p.at(x, y);
                    if (px[3] < 255) continue;
                    int nearest = -1;
                    int best = 70 * 70;
                    for (int l = 0; l < 4; l++) {
                        int d = 0;
                        for (int c = 0; c < 3; c++) {
                            const int diff = px[c] - kLookColours[kind][l][c];
                            d += diff * diff;
                        }
                        if (d < best) {
                            best = d;
                            nearest = l;
                        }
                    }
                    if (nearest >= 0) votes[nearest]++;
                }
            }
            for (int l = 0; l < 4; l++) {
                if (l == look) continue;
                EXPECT_GT(votes[look], votes[l])
                    << piece_name(kind, look) << " has more pixels of look " << l + 1;
            }
        }
    }
}

TEST(ArtPictures, BoardsAndTableAreOpaqueAtTheirSizes) {
    struct Case {
        const char* name;
        int w, h;
    } cases[] = {
        {"boards/meadow.png", 2048, 2048},      {"boards/winter.png", 2048, 2048},
        {"boards/asalto.png", 2048, 2048},      {"boards/meadow_1040.png", 1040, 1040},
        {"boards/winter_1040.png", 1040, 1040}, {"boards/asalto_1040.png", 1040, 1040},
        {"boards/meadow_small.png", 512, 512},  {"boards/winter_small.png", 512, 512},
        {"boards/asalto_small.png", 512, 512},  {"boards/table.png", 1920, 1080},
    };
    for (const Case& c : cases) {
        Picture p(c.name);
        if (!p.surface) continue;
        EXPECT_EQ(p.w(), c.w) << c.name;
        EXPECT_EQ(p.h(), c.h) << c.name;
        int clear = 0;
        for (int y = 0; y < p.h(); y += 7) {
            for (int x = 0; x < p.w(); x += 7) clear += p.at(x, y)[3] != 255;
        }
        EXPECT_EQ(clear, 0) << c.name;
    }
}

TEST(ArtPictures, IconHasClearCornersAndASolidMiddle) {
    Picture p("icons/quillmarsh.png");
    if (!p.surface) return;
    EXPECT_EQ(p.w(), 256);
    EXPECT_EQ(p.h(), 256);
    EXPECT_EQ(p.at(0, 0)[3], 0);
    EXPECT_EQ(p.at(255, 255)[3], 0);
    EXPECT_EQ(p.at(128, 128)[3], 255);
}

// Board probes, in grid units: column and row 0..6 at 14 % + 12 % steps of the side.
float grid(int size, float i) {
    return (0.14f + 0.12f * i) * static_cast<float>(size);
}

constexpr float kDark = 70.0f;   // holes and grooves
constexpr float kLight = 100.0f; // bare wood

void check_board(int variant, const char* suffix) {
    const int small = std::string(suffix) == "_small";
    const std::string name = std::string("boards/") + variant_table[variant].id + suffix + ".png";
    SCOPED_TRACE(name);
    Picture p(name);
    if (!p.surface) return;
    const int size = p.w();
    auto luma = [&](float c, float r) { return p.luma(grid(size, c), grid(size, r)); };
    for (int row = 0; row < 7; row++) {
        for (int col = 0; col < 7; col++) {
            const Point at = point_at(col, row);
            if (at >= 0) {
                EXPECT_LT(luma(col, row), kDark) << "no hole at point " << at;
            } else {
                EXPECT_GT(luma(col, row), kLight)
                    << "a mark off the cross at " << col << "," << row;
            }
        }
    }
    // Every possible line, straight or slanting: dark two fifths of the way along if the variant
    // has it, bare wood there if not. Beside a line, off its width, it is always bare wood.
    for (Point a = 0; a < kPointCount; a++) {
        for (Direction d = 1; d <= 4; d++) {
            const int col = point_column(a), row = point_row(a);
            const int c2 = col + direction_column_step[d], r2 = row + direction_row_step[d];
            if (point_at(c2, r2) < 0) continue;
            // Two fifths along tells the two slanting lines of a square apart; a slanting step
            // across a corner of the cross has no partner and is probed at its middle, clear of
            // the cross's edging.
            const bool square = point_at(col, r2) >= 0 && point_at(c2, row) >= 0;
            const float t = square ? 0.4f : 0.5f;
            const float qc = col + t * (c2 - col), qr = row + t * (r2 - row);
            if (neighbour(variant, a, d) >= 0) {
                EXPECT_LT(luma(qc, qr), kDark) << "no line from point " << a << " direction " << d;
            } else {
                EXPECT_GT(luma(qc, qr), kLight) << "a line from point " << a << " direction " << d;
            }
        }
        // Half a step right of a point and a fifth of a step down lies off every line.
        const float c = point_column(a) + 0.5f, r = point_row(a) + 0.2f;
        if (point_at(point_column(a) + 1, point_row(a)) >= 0 &&
            point_at(point_column(a) + 1, point_row(a) + 1) >= 0 &&
            point_at(point_column(a), point_row(a) + 1) >= 0) {
            EXPECT_GT(luma(c, r), kLight) << "a mark between lines below point " << a;
        }
    }
    // The ring round each point: red on the fortress in the variant that has one, never else.
    const float ring = (small ? 0.030f : 0.020f) * static_cast<float>(size);
    for (Point a = 0; a < kPointCount; a++) {
        const uint8_t* px = p.at(static_cast<int>(grid(size, point_column(a)) + ring),
                                 static_cast<int>(grid(size, point_row(a))));
        const bool red = px[0] > px[1] + 60 && px[0] > px[2] + 60;
        const bool fortress = variant_table[variant].fortress_win && is_fortress_point(a);
        EXPECT_EQ(red, fortress) << "ring of point " << a << " is " << int(px[0]) << ","
                                 << int(px[1]) << "," << int(px[2]);
    }
}

TEST(ArtPictures, BoardsMatchTheRulesGeometry) {
    for (int variant = 0; variant < kVariantCount; variant++) {
        for (const char* suffix : {"", "_1040", "_small"}) check_board(variant, suffix);
    }
}

// Every picture's pixel cache is there and gives exactly the pixels of its PNG file.
TEST(ArtPictures, EveryPictureHasAFreshPixelCache) {
    std::vector<std::string> names;
    for (int kind = 0; kind < 4; kind++) {
        for (int look = 0; look < 4; look++) {
            names.push_back(std::string("pieces/") + kKinds[kind] + "_" + std::to_string(look + 1));
        }
    }
    for (int variant = 0; variant < kVariantCount; variant++) {
        for (const char* suffix : {"", "_1040", "_small"}) {
            names.push_back(std::string("boards/") + variant_table[variant].id + suffix);
        }
    }
    names.push_back("boards/table");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string png = std::string(QM_BUILD_ASSETS) + "/" + name + ".png";
        const std::string cache = std::string(QM_BUILD_ASSETS) + "/cache/" + name + ".pixels";
        int opaque = -1;
        SDL_Surface* cached =
            pixel_cache_load(cache.c_str(), png.c_str(), SDL_PIXELFORMAT_RGBA32, &opaque);
        ASSERT_NE(cached, nullptr);
        Picture decoded(name + ".png");
        ASSERT_NE(decoded.surface, nullptr);
        ASSERT_EQ(cached->w, decoded.w());
        ASSERT_EQ(cached->h, decoded.h());
        bool same = true;
        bool all_opaque = true;
        for (int y = 0; y < cached->h && same; y++) {
            const auto* row = static_cast<const uint8_t*>(cached->pixels) + y * cached->pitch;
            same = std::memcmp(row, decoded.at(0, y), static_cast<size_t>(cached->w) * 4) == 0;
            for (int x = 0; x < cached->w; x++) all_opaque = all_opaque && row[4 * x + 3] == 255;
        }
        EXPECT_TRUE(same);
        EXPECT_EQ(opaque, all_opaque ? 1 : 0);
        SDL_DestroySurface(cached);
    }
}

} // namespace
