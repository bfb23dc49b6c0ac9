// Piece kinds, one piece drawn standing on its foot, and loading the art from the asset folder.
#include <filesystem>
#include <set>
#include <utility>

#include "draw/pictures.h"
#include "draw/png.h"
#include "tests/board_support.h"

namespace {

constexpr Colour kWhite = rgba(255, 255, 255);
constexpr Colour kOutline = rgba(20, 14, 10);

TEST(PieceKind, FollowsVariantAndSide) {
    struct Case {
        int32_t variant, side, kind;
    };
    for (Case c : {Case{0, 0, kind_fox}, Case{0, 1, kind_goose}, Case{1, 0, kind_fox},
                   Case{1, 1, kind_goose}, Case{2, 0, kind_officer}, Case{2, 1, kind_soldier}}) {
        EXPECT_EQ(piece_kind_for(c.variant, c.side), c.kind) << c.variant << " " << c.side;
    }
}

class DrawPiece : public ::testing::Test {
  protected:
    void SetUp() override { clear(); }
    void clear() { fill_rect(canvas.renderer, 0, 0, 1920, 1080, kWhite); }
    Canvas canvas;
};

// Without pictures: a dark disc of radius 0.4 size and the look colour inside 0.36 size, both
// centred 0.2 size above the foot; looks outside 0..3 draw look 0.
TEST_F(DrawPiece, StandInIsTwoCirclesInTheLookColour) {
    struct Case {
        int32_t kind, look, shown_look;
    };
    const Case cases[] = {{kind_fox, 0, 0},     {kind_goose, 1, 1}, {kind_officer, 2, 2},
                          {kind_soldier, 3, 3}, {kind_fox, 7, 0},   {kind_soldier, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " look " << c.look);
        clear();
        draw_piece(canvas.renderer, c.kind, c.look, 500, 500, 100, 0, 255);
        const Colour look = look_colour(c.kind, c.shown_look);
        EXPECT_TRUE(same_rgb(canvas.pixel(500, 480), look));
        EXPECT_TRUE(same_rgb(canvas.pixel(534, 480), look)); // just inside 0.36
        EXPECT_TRUE(same_rgb(canvas.pixel(538, 480), kOutline));
        EXPECT_TRUE(same_rgb(canvas.pixel(500, 443), kOutline)); // top, 37 above the centre
        EXPECT_TRUE(same_rgb(canvas.pixel(500, 438), kWhite));
    }
}

// The shadow (0.29 by 0.11 of the size, 0.04 right and 0.02 below the foot) stays on the ground
// however high the piece is lifted.
TEST_F(DrawPiece, ShadowStaysOnTheGroundUnderALift) {
    draw_piece(canvas.renderer, kind_goose, 0, 500, 500, 100, 30, 255);
    const Colour shadow = blended(rgba(0, 0, 0), 86, kWhite);
    EXPECT_TRUE(same_rgb(canvas.pixel(504, 512), shadow, 2)); // 10 below the shadow's centre
    EXPECT_TRUE(same_rgb(canvas.pixel(504, 515), kWhite));
    EXPECT_TRUE(same_rgb(canvas.pixel(476, 502), shadow, 2));
    EXPECT_TRUE(same_rgb(canvas.pixel(473, 502), kWhite));
    // The body rose by the lift: its outline reaches from 410 to 490, the shadow shows below.
    EXPECT_TRUE(same_rgb(canvas.pixel(500, 408), kWhite));
    EXPECT_TRUE(same_rgb(canvas.pixel(500, 412), kOutline));
    EXPECT_TRUE(same_rgb(canvas.pixel(500, 488), kOutline));
    EXPECT_TRUE(same_rgb(canvas.pixel(500, 493), shadow, 2));
}

// Alpha fades piece and shadow: 140 gives a shadow of alpha 47, 0 draws nothing.
TEST_F(DrawPiece, AlphaFadesPieceAndShadow) {
    draw_piece(canvas.renderer, kind_fox, 0, 500, 500, 100, 200, 140);
    fill_ellipse(canvas.renderer, 900, 500, 20, 20, rgba(0, 0, 0, 47));
    fill_ellipse(canvas.renderer, 1000, 500, 20, 20, rgba(0, 0, 0, 48));
    const SDL_Color shadow = canvas.pixel(504, 502);
    EXPECT_TRUE(same_pixel(shadow, canvas.pixel(900, 500)));
    EXPECT_FALSE(same_pixel(shadow, canvas.pixel(1000, 500)));
    const Colour under = blended(kOutline, 140, kWhite);
    EXPECT_TRUE(same_rgb(canvas.pixel(500, 280), blended(look_colour(kind_fox, 0), 140, under), 2));

    clear();
    draw_piece(canvas.renderer, kind_fox, 0, 500, 500, 100, 0, 0);
    for (int y : {450, 480, 502}) EXPECT_TRUE(same_rgb(canvas.pixel(500, y), kWhite)) << y;
}

void write_picture(const std::string& path, int w, int h, Colour colour) {
    SDL_Surface* image = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(image, nullptr);
    SDL_FillSurfaceRect(
        image, nullptr,
        SDL_MapSurfaceRGBA(image, colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff, 255));
    char error[200];
    EXPECT_TRUE(png_save(image, path.c_str(), error, sizeof error)) << error;
    SDL_DestroySurface(image);
}

// The extent of a colour along one row or column, first and one past the last pixel, against
// the exact edges (the rasteriser may round an edge either way).
void expect_run(Canvas& canvas, Colour colour, int fixed, bool across, float from, float to) {
    int first = -1, last = -1;
    for (int i = 0; i < (across ? 1920 : 1080); i++) {
        const SDL_Color c = across ? canvas.pixel(i, fixed) : canvas.pixel(fixed, i);
        if (same_rgb(c, colour)) {
            if (first < 0) first = i;
            last = i;
        }
    }
    EXPECT_NEAR(first, from, 1.5f) << (across ? "row " : "column ") << fixed;
    EXPECT_NEAR(last + 1, to, 1.5f) << (across ? "row " : "column ") << fixed;
}

// A picture is as tall as the size unless that makes it wider than 0.95 of the size; its lowest
// tenth hangs below the foot, and it is centred across the foot.
TEST_F(DrawPiece, PicturesKeepTheHeightUpToTheWidthCap) {
    const std::string root = make_scratch_folder();
    std::filesystem::create_directories(root + "/assets/pieces");
    const Colour red = rgba(200, 0, 0);
    const Colour blue = rgba(0, 0, 200);
    write_picture(root + "/assets/pieces/fox_1.png", 300, 100, red);   // wide
    write_picture(root + "/assets/pieces/goose_1.png", 50, 200, blue); // tall, narrow
    {
        LogCapture quiet; // the other 14 pictures are missing
        load_piece_art(canvas.renderer, root.c_str());
    }

    draw_piece(canvas.renderer, kind_fox, 0, 500, 500, 100, 0, 255);
    // 95 wide from 452.5, 100 x 95 / 300 high with its top 0.9 of that above the foot.
    expect_run(canvas, red, 490, true, 452.5f, 547.5f);
    expect_run(canvas, red, 500, false, 500.0f - 0.9f * 95.0f / 3.0f, 500.0f + 0.1f * 95.0f / 3.0f);

    clear();
    draw_piece(canvas.renderer, kind_goose, 0, 500, 500, 100, 30, 255);
    expect_run(canvas, blue, 450, true, 487.5f, 512.5f);
    expect_run(canvas, blue, 500, false, 380.0f, 480.0f);

    clear();
    draw_piece(canvas.renderer, kind_goose, 0, 500, 500, 100, 0, 140);
    EXPECT_TRUE(same_rgb(canvas.pixel(500, 450), blended(blue, 140, kWhite), 2));
    unload_piece_art();
}

// With no art at all every file is named once at loading and nothing is logged while drawing.
TEST(ArtLoading, EachMissingFileIsLoggedOnce) {
    Canvas canvas;
    const std::string root = make_scratch_folder();
    LogCapture log;
    load_piece_art(canvas.renderer, root.c_str());
    load_board_art(canvas.renderer, root.c_str());
    App app{};
    app.renderer = canvas.renderer;
    draw_table_background(&app);
    draw_piece(canvas.renderer, kind_soldier, 2, 500, 500, 100, 0, 255);
    draw_board_with_shadow(&app, kPlay);
    draw_small_board(&app, 1, 100, 100, 160);
    unload_piece_art();
    unload_board_art();

    ASSERT_EQ(log.lines.size(), 23u);
    std::set<std::string> paths;
    for (const std::string& line : log.lines) {
        const std::string head = "cannot load " + root + "/assets/";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        const size_t colon = line.find(": ", head.size());
        ASSERT_NE(colon, std::string::npos) << line;
        EXPECT_TRUE(line.size() > 21 && line.ends_with(" (drawing a stand-in)")) << line;
        paths.insert(line.substr(0, colon));
    }
    EXPECT_EQ(paths.size(), 23u);
    const std::string first = "cannot load " + root + "/assets/pieces/fox_1.png";
    const std::string last_piece = "cannot load " + root + "/assets/pieces/soldier_4.png";
    const std::string small = "cannot load " + root + "/assets/boards/asalto_small.png";
    const std::string table = "cannot load " + root + "/assets/boards/table.png";
    EXPECT_EQ(log.lines[0].substr(0, first.size()), first);
    EXPECT_EQ(log.lines[15].substr(0, last_piece.size()), last_piece);
    EXPECT_EQ(log.lines[21].substr(0, small.size()), small);
    EXPECT_EQ(log.lines[22].substr(0, table.size()), table);

    // The flat background stands in for the table picture.
    EXPECT_TRUE(same_rgb(canvas.pixel(5, 5), rgba(26, 30, 22)));
}

int texture_width(SDL_Texture* texture) {
    float w = 0.0f, h = 0.0f;
    return SDL_GetTextureSize(texture, &w, &h) ? static_cast<int>(w) : -1;
}

// The meadow's large board at the sizes given (0: no such file), in a fresh asset folder; the
// pictures are narrower than they are named, their widths tell them apart.
std::string meadow_boards(int small_board, int large_board) {
    const std::string root = make_scratch_folder();
    std::filesystem::create_directories(root + "/assets/boards");
    if (small_board)
        write_picture(root + "/assets/boards/meadow_1040.png", small_board, 16, rgba(0, 0, 200));
    if (large_board)
        write_picture(root + "/assets/boards/meadow.png", large_board, 16, rgba(200, 0, 0));
    return root;
}

// The logical screen shown larger than its own size needs the 2048 px board, at its size or less
// the 1040 px one. Until the size needed is decoded, the one at hand is drawn.
TEST(BoardArt, TheWindowsPixelsPickTheBoardsSize) {
    const std::string root = meadow_boards(32, 64);
    LogCapture quiet; // the other variants' boards and the table are missing
    {
        Canvas canvas(1920, 1080);
        load_board_art(canvas.renderer, root.c_str());
        EXPECT_EQ(texture_width(board_texture(0, 0)), 32);
        // Wider or taller alone, the letterboxed screen is not scaled up.
        for (const auto& [w, h] : {std::pair{2560, 1080}, std::pair{1920, 1440}}) {
            fit_board_art(w, h);
            EXPECT_EQ(texture_width(board_texture(0, 0)), 32) << w << "x" << h;
        }
        fit_board_art(1921, 1081);
        const uint64_t deadline = SDL_GetTicks() + 20000;
        int width = texture_width(board_texture(0, 0));
        EXPECT_TRUE(width == 32 || width == 64) << width;
        while (width != 64 && SDL_GetTicks() < deadline) {
            update_art();
            width = texture_width(board_texture(0, 0));
        }
        EXPECT_EQ(width, 64);
        update_art();
        fit_board_art(1920, 1080);
        while (width != 32 && SDL_GetTicks() < deadline) {
            update_art();
            width = texture_width(board_texture(0, 0));
        }
        EXPECT_EQ(width, 32);
        unload_board_art();
    }
    {
        Canvas canvas(1920, 1080, rgba(0, 0, 0), 2);
        load_board_art(canvas.renderer, root.c_str());
        EXPECT_EQ(texture_width(board_texture(0, 0)), 64);
        unload_board_art();
    }
    // Decoding only what is drawn (a screenshot run), the size needed is decoded when the board
    // is drawn.
    {
        begin_loading_art(root.c_str(), 0);
        Canvas canvas(1920, 1080);
        load_piece_art(canvas.renderer, root.c_str());
        load_board_art(canvas.renderer, root.c_str());
        EXPECT_EQ(texture_width(board_texture(0, 0)), 32);
        fit_board_art(2000, 1200);
        EXPECT_EQ(texture_width(board_texture(0, 0)), 64);
        unload_piece_art();
        unload_board_art();
    }
}

// A renderer that already shows the logical screen enlarged asks for the 2048 px board alone:
// the 1040 px one, a file that cannot be decoded here, is not begun until it is needed.
TEST(BoardArt, AnEnlargedRendererDecodesOnlyTheLargerBoard) {
    const std::string root = meadow_boards(0, 64);
    write_file(root + "/assets/boards/meadow_1040.png", "not a picture");
    std::filesystem::create_directories(root + "/assets/pieces");
    write_picture(root + "/assets/pieces/fox_1.png", 8, 8, rgba(200, 0, 0));
    const std::string broken = "cannot load " + root + "/assets/boards/meadow_1040.png: ";
    LogCapture log;
    Canvas canvas(1920, 1080, rgba(0, 0, 0), 2);
    SDL_FlushEvent(SDL_EVENT_USER);
    load_board_art(canvas.renderer, root.c_str());
    load_piece_art(canvas.renderer, root.c_str());
    // The decoders take the boards before the piece, and tell of each picture they finish: after
    // two, every board asked for is begun, and stopping them lets those finish.
    const uint64_t deadline = SDL_GetTicks() + 20000;
    int finished = 0;
    SDL_Event event;
    while (finished < 2 && SDL_GetTicks() < deadline) {
        if (SDL_WaitEventTimeout(&event, 100) && event.type == SDL_EVENT_USER) finished++;
    }
    EXPECT_EQ(finished, 2);
    pictures_stop();
    update_art();
    EXPECT_EQ(log.count_starting(broken), 0);
    EXPECT_EQ(texture_width(board_texture(0, 0)), 64);
    // Asked for at last, it is decoded and logged once, and the larger board stands in.
    fit_board_art(1920, 1080);
    while (log.count_starting(broken) == 0 && SDL_GetTicks() < deadline) {
        EXPECT_EQ(texture_width(board_texture(0, 0)), 64);
        update_art();
    }
    EXPECT_EQ(texture_width(board_texture(0, 0)), 64);
    EXPECT_EQ(log.count_starting(broken), 1);
    unload_piece_art();
    unload_board_art();
}

// Either size of a large board stands in for the other, silently; without both the board is
// drawn plain, and the 2048 px file is the one named in the log.
TEST(BoardArt, EitherSizeStandsInForAMissingOne) {
    struct Case {
        int small_board, large_board, drawn;
    };
    for (Case c : {Case{32, 0, 32}, Case{0, 64, 64}, Case{0, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.small_board << " " << c.large_board);
        const std::string root = meadow_boards(c.small_board, c.large_board);
        Canvas canvas(1920, 1080);
        LogCapture log;
        load_board_art(canvas.renderer, root.c_str());
        for (int pixels : {1080, 2160}) {
            fit_board_art(pixels * 16 / 9, pixels);
            EXPECT_EQ(texture_width(board_texture(0, 0)), c.drawn) << pixels;
        }
        unload_board_art();
        int large_lines = 0;
        for (const std::string& line : log.lines) {
            EXPECT_EQ(line.find("meadow_1040"), std::string::npos) << line;
            large_lines +=
                line.rfind("cannot load " + root + "/assets/boards/meadow.png: ", 0) == 0;
        }
        EXPECT_EQ(large_lines, c.drawn < 0 ? 1 : 0);
    }
}

} // namespace

// The letterbox bars of windows of other shapes are the cloth, mirrored from the picture's edge;
// the picture itself, and a window of the picture's own shape, are left alone.
TEST(Letterbox, BarsAreTheClothAndThePictureStays) {
    struct Case {
        int w, h;
        int bar_x, bar_y;       // a point in a bar, or -1
        int inside_x, inside_y; // a point of the picture next to the bar
    } cases[] = {
        {2560, 1080, 100, 540, 321, 540}, {2560, 1080, 2500, 540, 2238, 540},
        {1200, 1000, 600, 50, 600, 170},  {1200, 1000, 600, 990, 600, 830},
        {1920, 1080, -1, -1, 0, 0},       {1280, 720, -1, -1, 1279, 719},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Canvas canvas(c.w, c.h);
        SDL_SetRenderLogicalPresentation(canvas.renderer, 1920, 1080,
                                         SDL_LOGICAL_PRESENTATION_LETTERBOX);
        SDL_SetRenderViewport(canvas.renderer, nullptr); // passes the presentation on to the queue
        fill_rect(canvas.renderer, 0, 0, 1920, 1080, rgba(200, 10, 10));
        draw_letterbox_cloth(canvas.renderer);
        const Rgba inside = canvas.at(c.inside_x, c.inside_y);
        EXPECT_TRUE(inside.r == 200 && inside.g == 10 && inside.b == 10)
            << int(inside.r) << "," << int(inside.g) << "," << int(inside.b);
        if (c.bar_x >= 0) {
            const Rgba bar = canvas.at(c.bar_x, c.bar_y);
            EXPECT_TRUE(bar.r == 26 && bar.g == 30 && bar.b == 22) // no table picture loaded
                << int(bar.r) << "," << int(bar.g) << "," << int(bar.b);
        }
        // The presentation is the screens' again afterwards.
        SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
        int lw = 0, lh = 0;
        SDL_GetRenderLogicalPresentation(canvas.renderer, &lw, &lh, &mode);
        EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
}
