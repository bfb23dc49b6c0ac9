#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "draw/layout_probe.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/utf8.h"
#include "tests/canvas.h"
#include "tests/log_capture.h"
#include "tests/scratch.h"
#include "tests/text_probes.h"

namespace {

constexpr Colour kWhite = rgba(255, 255, 255);
const std::string kSourceDir = QM_SOURCE_DIR;
const std::string kBodyFont = kSourceDir + "/assets/fonts/Nunito-Bold.ttf";
const std::string kDisplayFont = kSourceDir + "/assets/fonts/Fredoka-SemiBold.ttf";

bool file_exists(const std::string& path) {
    return SDL_GetPathInfo(path.c_str(), nullptr);
}

TEST(OutputScale, IsOutputHeightOver1080AtLeastHalf) {
    EXPECT_EQ(output_scale(nullptr), 1.0f);
    struct Case {
        int height;
        float expected;
    };
    for (Case c :
         {Case{1080, 1}, Case{2160, 2}, Case{1620, 1.5f}, Case{540, 0.5f}, Case{300, 0.5f}}) {
        Canvas canvas(16, c.height);
        EXPECT_FLOAT_EQ(output_scale(canvas.renderer), c.expected) << c.height;
    }
}

TEST(TextLineHeight, IsThirteenUnitsPerScale) {
    EXPECT_FLOAT_EQ(text_line_height(1), 13);
    EXPECT_FLOAT_EQ(text_line_height(2.5f), 32.5f);
}

// Without the font files every text is 8x8 debug text: widths are exact.
struct DebugTextTest : testing::Test {
    ScratchFolder empty_root;
    void SetUp() override {
        const LogCapture log;
        init_result = text_init(empty_root.path.c_str());
        log_lines = log.lines;
    }
    void TearDown() override { text_shutdown(); }
    int init_result = -1;
    std::vector<std::string> log_lines; // what the start logged
};

TEST_F(DebugTextTest, MissingBodyFontIsLoggedOnce) {
    EXPECT_EQ(init_result, 0);
    EXPECT_EQ(text_truetype_on(), 0);
    ASSERT_EQ(log_lines.size(), 1u);
    const std::string prefix = "cannot open " + empty_root.path + "/assets/fonts/Nunito-Bold.ttf: ";
    EXPECT_EQ(log_lines[0].rfind(prefix, 0), 0u) << log_lines[0];
    const std::string suffix = " (using the debug font)";
    ASSERT_GT(log_lines[0].size(), prefix.size() + suffix.size());
    EXPECT_EQ(log_lines[0].substr(log_lines[0].size() - suffix.size()), suffix);
}

TEST_F(DebugTextTest, WidthIsEightUnitsPerByteAndScale) {
    EXPECT_FLOAT_EQ(measure_text("Done", 2), 64);
    EXPECT_FLOAT_EQ(measure_text("", 2), 0);
    EXPECT_FLOAT_EQ(measure_text("a b", 0.5f), 12);
}

TEST_F(DebugTextTest, DrawsFromTheTopLeftCornerInTheColour) {
    Canvas canvas(200, 100);
    draw_text(canvas.renderer, 20, 30, 2, rgba(0, 255, 0), "%s", "Done");
    const Box box = canvas.changed_box();
    EXPECT_EQ(box.x0, 20);
    EXPECT_EQ(box.y0, 30);
    EXPECT_LE(box.x1, 20 + 64);
    EXPECT_LE(box.y1, 30 + 16);
    const Rgba corner = canvas.at(20, 30); // the top-left pixel of the "D"
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 0);
    // The renderer's scale is put back.
    float sx = 0, sy = 0;
    SDL_GetRenderScale(canvas.renderer, &sx, &sy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    EXPECT_EQ(text_cache_used(), 0);
}

// The clip rectangle holds in the text's own units: debug text draws at its scale, and the clip
// must not be scaled with it. A list's rows drawn under a clip lost their texts.
TEST_F(DebugTextTest, ClipRectangleHoldsAtAnyScale) {
    struct Case {
        float scale;
        SDL_Rect clip;
    };
    // "Done" at (40, 20) is 32 x 8 units per unit of scale.
    for (Case c : {Case{2, {0, 0, 400, 100}}, Case{3, {0, 0, 400, 100}},
                   Case{2, {60, 0, 30, 100}}, // the middle of the word
                   Case{3, {61, 0, 31, 100}}, // edges between two font pixels
                   Case{2.5f, {60, 25, 30, 10}}, Case{2, {0, 0, 0, 0}}}) { // as an unseen frame
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.clip.x << "," << c.clip.y);
        Canvas whole(400, 100);
        draw_text(whole.renderer, 40, 20, c.scale, kWhite, "%s", "Done");
        Canvas canvas(400, 100);
        SDL_SetRenderClipRect(canvas.renderer, &c.clip);
        draw_text(canvas.renderer, 40, 20, c.scale, kWhite, "%s", "Done");
        SDL_Rect after{};
        EXPECT_TRUE(SDL_GetRenderClipRect(canvas.renderer, &after));
        EXPECT_TRUE(after.x == c.clip.x && after.y == c.clip.y && after.w == c.clip.w &&
                    after.h == c.clip.h);
        SDL_SetRenderClipRect(canvas.renderer, nullptr);
        // The text's pixels inside the clip, but for a font pixel along its edges; none outside.
        const int edge = static_cast<int>(SDL_ceilf(c.scale));
        int missing = 0, outside = 0;
        for (int y = 0; y < 100; y++) {
            for (int x = 0; x < 400; x++) {
                const bool in = x >= c.clip.x && x < c.clip.x + c.clip.w && y >= c.clip.y &&
                                y < c.clip.y + c.clip.h;
                const bool well_in = x >= c.clip.x + edge && x < c.clip.x + c.clip.w - edge &&
                                     y >= c.clip.y + edge && y < c.clip.y + c.clip.h - edge;
                outside += canvas.changed(x, y) && !in;
                missing += whole.changed(x, y) && well_in && !canvas.changed(x, y);
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(missing, 0);
        if (c.clip.w > 2 * edge) {
            EXPECT_GT(canvas.changed_count(), 0);
        }
    }
}

TEST_F(DebugTextTest, CentredTextStartsHalfItsWidthLeft) {
    Canvas canvas(1920, 60);
    // 15 bytes at scale 2.5 are 300 units wide.
    draw_text_centered(canvas.renderer, 960, 10, 2.5f, kWhite, "%s", "Fifteen letters");
    const Box box = canvas.changed_box();
    EXPECT_EQ(box.x0, 810);
    EXPECT_LE(box.x1, 1110);
    // A "%" in the formatted text is drawn as it is, not formatted again.
    Canvas percent(400, 60);
    draw_text_centered(percent.renderer, 200, 10, 1, kWhite, "%s", "100%s");
    EXPECT_EQ(percent.changed_box().x0, 180);
}

TEST_F(DebugTextTest, EmptyTextDrawsNothing) {
    Canvas canvas(100, 50);
    draw_text(canvas.renderer, 10, 10, 2, kWhite, "%s", "");
    draw_text_centered(canvas.renderer, 50, 10, 2, kWhite, "%s", "");
    EXPECT_EQ(canvas.changed_count(), 0);
}

TEST_F(DebugTextTest, FitTextShortensByBytes) {
    const char* text = "Hello world"; // 88 units at scale 1
    EXPECT_EQ(fit_text(text, 1, 88), text);
    struct Case {
        float max_width;
        const char* expected;
    };
    for (Case c : {Case{87.9f, "Hello w..."}, Case{80, "Hello w..."}, Case{32, "H..."},
                   Case{31.9f, ""}, Case{0, ""}}) {
        EXPECT_STREQ(fit_text(text, 1, c.max_width), c.expected) << c.max_width;
    }
    // At most 250 bytes of the text are kept.
    const std::string long_text(300, 'x');
    const std::string cut = fit_text(long_text.c_str(), 1, 2399);
    EXPECT_EQ(cut, std::string(250, 'x') + "...");
    // A cut never splits a character: "\xc3\xa9" (two bytes) goes whole or stays whole.
    const char* name = "Ren\xc3\xa9"
                       "e Dupont";
    EXPECT_STREQ(fit_text(name, 1, 56), "Ren...");
    EXPECT_STREQ(fit_text(name, 1, 64), "Ren\xc3\xa9...");
}

TEST_F(DebugTextTest, FitScaleShrinksToHalfAtMost) {
    const char* text = "Hello world"; // 88 units at scale 1
    struct Case {
        float scale, max_width, expected;
    };
    for (Case c : {Case{1, 88, 1}, Case{1, 200, 1}, Case{1, 66, 0.75f}, Case{2, 132, 1.5f},
                   Case{1, 44, 0.5f}, Case{1, 40, 0.5f}, Case{2, 0, 1}}) {
        EXPECT_FLOAT_EQ(fit_scale(text, c.scale, c.max_width), c.expected)
            << c.scale << " " << c.max_width;
    }
    EXPECT_FLOAT_EQ(fit_scale("", 2, 0), 2);
    const char* const lines[] = {"Hi", "Hello world", "Hello"};
    EXPECT_FLOAT_EQ(fit_scale_all(lines, 3, 1, 66), 0.75f);
    EXPECT_FLOAT_EQ(fit_scale_all(lines, 0, 1, 66), 1);
}

// A fitted text is drawn smaller on the middle of its line, and cut when half its size is still
// too wide; a label is centred in its box, clear of the box's sides.
TEST_F(DebugTextTest, FittedTextsStayWithinTheirWidth) {
    struct Case {
        const char* what;
        void (*draw)(SDL_Renderer*);
        Box within; // the changed pixels lie in it and touch its left and top edges
    };
    const Case cases[] = {
        {"fits",
         [](SDL_Renderer* r) { draw_text_fit(r, 10, 10, 2, 200, kWhite, "%s", "Done"); },
         {10, 10, 74, 26}},
        {"shrunk",
         [](SDL_Renderer* r) { draw_text_fit(r, 10, 10, 2, 48, kWhite, "%s", "Done"); },
         {10, 12, 58, 24}}, // at 1.5: 48 x 12, the line's middle at 18
        {"cut",
         [](SDL_Renderer* r) { draw_text_fit(r, 10, 10, 2, 40, kWhite, "%s", "Hello world"); },
         {10, 14, 50, 22}}, // "He..." at 1
        {"centred",
         [](SDL_Renderer* r) { draw_text_centered_fit(r, 100, 10, 2, 48, kWhite, "Done"); },
         {76, 12, 124, 24}},
        {"label",
         [](SDL_Renderer* r) { draw_label(r, 100, 20, 120, 40, 2, kWhite, "Done"); },
         {128, 32, 192, 48}},
        {"long label",
         [](SDL_Renderer* r) {
             draw_label(r, 100, 20, 120, 40, 2, kWhite, "Solve the Summer Meadow");
         },
         {112, 36, 208, 44}}, // "Solve the..." at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(300, 100);
        c.draw(canvas.renderer);
        const Box box = canvas.changed_box();
        EXPECT_EQ(box.x0, c.within.x0);
        EXPECT_EQ(box.y0, c.within.y0);
        EXPECT_LE(box.x1, c.within.x1);
        EXPECT_LE(box.y1, c.within.y1);
    }
}

// The layout probe keeps what a frame drew where, in order, only while it is on.
TEST_F(DebugTextTest, LayoutProbeKeepsTextsLabelsAndPanels) {
    Canvas canvas(300, 100);
    draw_text(canvas.renderer, 1, 2, 1, kWhite, "%s", "before");
    layout_probe_start();
    draw_panel(canvas.renderer, 5, 6, 200, 80, kWhite, kWhite);
    draw_label(canvas.renderer, 10, 20, 100, 40, 2, kWhite, "Go");
    draw_text(canvas.renderer, 30, 40, 1.5f, kWhite, "%s", "abc");
    layout_probe_stop();
    draw_text(canvas.renderer, 1, 2, 1, kWhite, "%s", "after");
    ASSERT_EQ(layout_probe_count(), 4);
    struct Want {
        ProbeKind kind;
        float x, y, w, h;
        const char* text;
    };
    const Want want[] = {{probe_panel, 5, 6, 200, 80, ""},
                         {probe_label_box, 10, 20, 100, 40, "Go"},
                         {probe_text, 44, 32, 32, 16, "Go"},
                         {probe_text, 30, 40, 36, 12, "abc"}};
    for (int i = 0; i < 4; i++) {
        const ProbeBox& b = *layout_probe_box(i);
        const Want& w = want[i];
        EXPECT_EQ(b.kind, w.kind) << i;
        EXPECT_FLOAT_EQ(b.x, w.x) << i;
        EXPECT_FLOAT_EQ(b.y, w.y) << i;
        EXPECT_FLOAT_EQ(b.w, w.w) << i;
        EXPECT_FLOAT_EQ(b.h, w.h) << i;
        EXPECT_STREQ(b.text, w.text) << i;
    }
    EXPECT_EQ(layout_probe_box(4), nullptr);
}

TEST_F(DebugTextTest, FitTextRotatesFourBuffers) {
    const char* texts[] = {"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd", "eeeeeeee"};
    const char* results[5];
    for (int i = 0; i < 5; i++) results[i] = fit_text(texts[i], 1, 40);
    EXPECT_STREQ(results[1], "bb...");
    EXPECT_STREQ(results[2], "cc...");
    EXPECT_STREQ(results[3], "dd...");
    EXPECT_EQ(results[4], results[0]); // the fifth shortening reuses the first buffer
    EXPECT_STREQ(results[0], "ee...");
    // A text that fits does not advance the rotation.
    EXPECT_STREQ(fit_text("ok", 1, 40), "ok");
    EXPECT_EQ(fit_text("ffffffff", 1, 40), results[1]);
}

// Canvases live in the fixture so that the cache's textures are freed before their renderer.
struct TrueTypeTest : testing::Test {
    std::vector<std::unique_ptr<Canvas>> canvases;
    Canvas& make_canvas(int w, int h) {
        canvases.push_back(std::make_unique<Canvas>(w, h));
        return *canvases.back();
    }
    void SetUp() override {
        if (!file_exists(kBodyFont) || !file_exists(kDisplayFont)) {
            GTEST_SKIP() << "fonts missing; run scripts/setup-deps.sh";
        }
        ASSERT_EQ(text_init(kSourceDir.c_str()), 1);
        ASSERT_EQ(text_truetype_on(), 1);
    }
    void TearDown() override { text_shutdown(); }
};

TEST_F(TrueTypeTest, ColourIsNotPartOfTheKeyButPixelSizeIs) {
    Canvas& canvas = make_canvas(400, 1080);
    draw_text(canvas.renderer, 10, 10, 2, kWhite, "%s", "Hello");
    draw_text(canvas.renderer, 10, 10, 2, rgba(255, 0, 0, 128), "%s", "Hello");
    EXPECT_EQ(text_cache_used(), 1);
    draw_text(canvas.renderer, 10, 10, 2.05f, kWhite, "%s", "Hello"); // px 23, not 22
    EXPECT_EQ(text_cache_used(), 2);
    draw_text(canvas.renderer, 10, 10, 2.01f, kWhite, "%s", "Hello"); // still px 22
    EXPECT_EQ(text_cache_used(), 2);
    draw_text(canvas.renderer, 10, 10, 2, kWhite, "%s", "");
    EXPECT_EQ(text_cache_used(), 2);
    EXPECT_GE(text_cache_find("Hello", 0, 22), 0);
    EXPECT_GE(text_cache_find("Hello", 0, 23), 0);
    EXPECT_FLOAT_EQ(measure_text("", 2), 0);
}

TEST_F(TrueTypeTest, DisplayFontFromScaleTwoAndAHalf) {
    Canvas& canvas = make_canvas(400, 1080);
    draw_text(canvas.renderer, 10, 10, 2.4f, kWhite, "%s", "Sample");
    draw_text(canvas.renderer, 10, 10, 2.5f, kWhite, "%s", "Sample");
    EXPECT_GE(text_cache_find("Sample", 0, 26), 0);
    EXPECT_GE(text_cache_find("Sample", 1, 25), 0);
    EXPECT_EQ(text_cache_used(), 2);
    EXPECT_NE(strstr(TTF_GetFontFamilyName(get_font(0, 26)), "Nunito"), nullptr);
    EXPECT_NE(strstr(TTF_GetFontFamilyName(get_font(1, 25)), "Fredoka"), nullptr);
}

TEST_F(TrueTypeTest, FontsOpenAtEvenPointSizesUpTo94) {
    struct Case {
        int px;
        float points;
    };
    for (Case c : {Case{-5, 2}, Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{3, 2}, Case{26, 26},
                   Case{27, 26}, Case{94, 94}, Case{95, 94}, Case{96, 94}, Case{500, 94}}) {
        TTF_Font* font = get_font(0, c.px);
        ASSERT_NE(font, nullptr) << c.px;
        EXPECT_EQ(TTF_GetFontSize(font), c.points) << c.px;
    }
    EXPECT_EQ(get_font(1, 96), get_font(1, 1000)); // one handle per slot, kept open
    EXPECT_NE(get_font(1, 96), get_font(0, 96));
}

// Shuts text down when it goes out of scope, before any canvas declared earlier.
struct TextSession {
    ~TextSession() { text_shutdown(); }
};

TEST(TrueTypeFallback, MissingDisplayFontUsesTheBodyFont) {
    if (!file_exists(kBodyFont)) GTEST_SKIP() << "fonts missing; run scripts/setup-deps.sh";
    ScratchFolder root;
    std::error_code error;
    std::filesystem::create_directories(root.path + "/assets/fonts", error);
    std::filesystem::create_symlink(kBodyFont, root.path + "/assets/fonts/Nunito-Bold.ttf", error);
    ASSERT_FALSE(error) << error.message();
    Canvas canvas(400, 1080); // output scale 1
    TextSession session;
    ASSERT_EQ(text_init(root.path.c_str()), 1);
    TTF_Font* font = get_font(1, 40);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(strstr(TTF_GetFontFamilyName(font), "Nunito"), nullptr);
    EXPECT_EQ(TTF_GetFontSize(font), 40);
    draw_text(canvas.renderer, 10, 10, 4, kWhite, "%s", "Big");
    EXPECT_GE(text_cache_find("Big", 1, 40), 0); // still keyed as display text
    EXPECT_GT(canvas.changed_count(), 0);
    // The display font's failure is remembered: a hundred frames of a centred title, measured
    // and drawn each frame, open no more files.
    const int opens = text_font_opens();
    EXPECT_EQ(opens, 2); // the display font tried once, the body font opened once
    for (int frame = 0; frame < 100; frame++) {
        draw_text_centered(canvas.renderer, 200, 10, 4, kWhite, "%s", "Title");
    }
    EXPECT_EQ(text_font_opens(), opens);
}

TEST_F(TrueTypeTest, DrawsTintedAndCentredOnTheLine) {
    Canvas& canvas = make_canvas(400, 1080);
    draw_text(canvas.renderer, 40, 60, 5, rgba(255, 0, 0), "%s", "Hello");
    const int slot = text_cache_find("Hello", 1, 50);
    ASSERT_GE(slot, 0);
    const TextCacheEntry* entry = text_cache_entry(slot);
    const Box box = canvas.changed_box();
    ASSERT_FALSE(box.empty());
    // Within the texture's rectangle from x, and centred vertically on y + 4 * scale.
    EXPECT_GE(box.x0, 40);
    EXPECT_LE(box.x1, 40 + entry->width);
    EXPECT_GE(box.y0, 80 - entry->height / 2 - 1);
    EXPECT_LE(box.y1, 80 + (entry->height + 1) / 2 + 1);
    EXPECT_NEAR((box.y0 + box.y1) / 2.0f, 80, entry->height / 8.0f);
    EXPECT_NEAR(measure_text("Hello", 5), entry->width, 2);
    for (int y = box.y0; y < box.y1; y++) {
        for (int x = box.x0; x < box.x1; x++) {
            const Rgba c = canvas.at(x, y);
            ASSERT_TRUE(c.g == 0 && c.b == 0) << x << "," << y;
        }
    }
    // Alpha is applied by modulation: none draws nothing, half draws at most half.
    canvas.clear();
    draw_text(canvas.renderer, 40, 60, 5, rgba(255, 255, 255, 0), "%s", "Hello");
    EXPECT_EQ(canvas.changed_count(), 0);
    draw_text(canvas.renderer, 40, 60, 5, rgba(255, 255, 255, 128), "%s", "Hello");
    int brightest = 0;
    for (int y = box.y0; y < box.y1; y++) {
        for (int x = box.x0; x < box.x1; x++) brightest = std::max(brightest, canvas.at(x, y).r);
    }
    EXPECT_NEAR(brightest, 128, 2);
    EXPECT_EQ(text_cache_used(), 1);
}

TEST_F(TrueTypeTest, SharpOnDenseOutputsWithTheSameLogicalWidth) {
    const char* text = "Scoreboard, yes";
    Canvas& normal = make_canvas(400, 1080);
    draw_text(normal.renderer, 0, 0, 2, kWhite, "%s", text);
    const float width_1x = measure_text(text, 2);

    Canvas& dense = make_canvas(400, 2160);
    draw_text(dense.renderer, 0, 100, 2, kWhite, "%s", text);
    const int slot = text_cache_find(text, 0, 44);
    ASSERT_GE(slot, 0);
    const float width_2x = measure_text(text, 2);
    EXPECT_NEAR(width_2x, text_cache_entry(slot)->width / 2.0f, 1);
    EXPECT_NEAR(width_2x, width_1x, 3);
    const Box box = dense.changed_box();
    // Drawn at half its pixel size.
    EXPECT_LE(box.x1, text_cache_entry(slot)->width / 2 + 1);
    EXPECT_GE(box.y0, 108 - text_cache_entry(slot)->height / 4 - 1);
    EXPECT_LE(box.y1, 108 + text_cache_entry(slot)->height / 4 + 1);

    Canvas& small = make_canvas(400, 300);
    draw_text(small.renderer, 0, 0, 2, kWhite, "%s", text);
    EXPECT_GE(text_cache_find(text, 0, 11), 0); // r = 0.5
}

TEST_F(TrueTypeTest, FullCacheReplacesTheLeastRecentlyUsed) {
    Canvas& canvas = make_canvas(64, 1080);
    for (int i = 0; i < 1024; i++) draw_text(canvas.renderer, 0, 0, 1, kWhite, "t%d", i);
    ASSERT_EQ(text_cache_used(), 1024);
    EXPECT_EQ(text_use_counter(), 1024u);
    EXPECT_EQ(text_cache_find("t5", 0, 11), 5); // empty slots fill in order

    draw_text(canvas.renderer, 0, 0, 1, kWhite, "t0"); // a hit makes t0 recent
    EXPECT_EQ(text_use_counter(), 1025u);
    EXPECT_EQ(text_cache_entry(0)->last_used, 1025u);

    draw_text(canvas.renderer, 0, 0, 1, kWhite, "t1024");
    EXPECT_EQ(text_cache_used(), 1024);
    EXPECT_EQ(text_cache_find("t1", 0, 11), -1);
    EXPECT_EQ(text_cache_find("t1024", 0, 11), 1);
    EXPECT_EQ(text_cache_find("t0", 0, 11), 0);
    EXPECT_NE(text_cache_entry(1)->texture, nullptr);

    text_shutdown();
    EXPECT_EQ(text_cache_used(), 0);
    EXPECT_EQ(text_truetype_on(), 0);
    EXPECT_EQ(text_use_counter(), 0u);
}

// A NaN scale is the smallest size there is, as an absurdly small scale is.
TEST_F(TrueTypeTest, NanScaleIsTheSmallestSize) {
    Canvas& canvas = make_canvas(64, 1080);
    draw_text(canvas.renderer, 0, 0, NAN, kWhite, "%s", "nan");
    draw_text(canvas.renderer, 0, 0, -1e9f, kWhite, "%s", "nan");
    EXPECT_EQ(text_cache_used(), 1);
    EXPECT_GE(text_cache_find("nan", 0, -1000000), 0);
    EXPECT_EQ(measure_text("nan", NAN), measure_text("nan", -1e9f));
}

TEST_F(TrueTypeTest, LongTextIsCutAt511Bytes) {
    Canvas& canvas = make_canvas(64, 1080);
    const std::string text(600, 'w');
    draw_text(canvas.renderer, 0, 0, 0.5f, kWhite, "%s", text.c_str());
    ASSERT_EQ(text_cache_used(), 1);
    EXPECT_GE(text_cache_find(std::string(511, 'w').c_str(), 0, 6), 0);
}

TEST_F(TrueTypeTest, FitTextKeepsTheLongestPrefixThatFits) {
    const char* text = "The quick brown fox jumps over the lazy geese";
    const float full = measure_text(text, 2);
    EXPECT_EQ(fit_text(text, 2, full), text);
    for (float max_width : {full - 1, full / 2, 80.0f}) {
        const std::string fitted = fit_text(text, 2, max_width);
        ASSERT_GT(fitted.size(), 3u) << max_width;
        EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
        const std::string prefix = fitted.substr(0, fitted.size() - 3);
        EXPECT_EQ(std::string(text).rfind(prefix, 0), 0u);
        EXPECT_LE(measure_text(fitted.c_str(), 2), max_width);
        const std::string longer = std::string(text, prefix.size() + 1) + "...";
        EXPECT_GT(measure_text(longer.c_str(), 2), max_width) << max_width;
    }
    EXPECT_STREQ(fit_text(text, 2, 5), "");
}

// The cut reads only the bytes it is given: a word inside a longer text, or a buffer without an
// end, is cut before its first byte past the limit that starts a character.
TEST(DrawUtf8, CutKeepsWholeCharacters) {
    const struct {
        const char* text;
        size_t length;
        size_t max;
        size_t expect;
    } cases[] = {
        {"abc", 3, 5, 3},               // fits
        {"abc", 3, 3, 3},               // fits exactly
        {"abcdef", 6, 4, 4},            // plain bytes
        {"ab\xc3\xa9xy", 6, 3, 2},      // inside a two-byte character
        {"ab\xc3\xa9xy", 6, 4, 4},      // right after it
        {"a\xf0\x9f\xa6\x8a", 5, 4, 1}, // inside a four-byte character
        {"\xc3\xa9 rest", 2, 1, 0},     // a word of the text, only its own bytes
        {"a\xe2\x82\xac", 4, 0, 0},     // nothing allowed
        {"\x80\x80\x80", 3, 2, 0},      // no lead byte at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_cut(c.text, c.length, c.max), c.expect) << c.text << " " << c.max;
    }
}

// Only whole, shortest-form characters of Unicode are kept; every other byte goes on its own, so
// the letters after a broken one stay.
TEST(DrawUtf8, InvalidSequencesAreDropped) {
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"Ann", "Ann"},
        {"\xc3\xa9l\xc3\xa9onore", "\xc3\xa9l\xc3\xa9onore"},
        {"fox \xf0\x9f\xa6\x8a", "fox \xf0\x9f\xa6\x8a"}, // four bytes
        {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},             // three bytes
        {"a\x80z", "az"},                                 // a stray continuation byte
        {"a\xc3z", "az"},                                 // a lead byte without its rest
        {"ab\xe2\x82", "ab"},                             // cut at the end
        {"a\xc0\xafz", "az"},                             // overlong "/"
        {"a\xe0\x80\xafz", "az"},                         // overlong in three bytes
        {"a\xed\xa0\x80z", "az"},                         // a surrogate
        {"a\xf4\x90\x80\x80z", "az"},                     // past U+10FFFF
        {"a\xf5\xffz", "az"},                             // bytes that never start one
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},         // U+10FFFF itself
    };
    for (const auto& c : cases) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(drop_invalid_utf8(text), std::strlen(c.kept)) << c.text;
        EXPECT_STREQ(text, c.kept);
    }
}

} // namespace
