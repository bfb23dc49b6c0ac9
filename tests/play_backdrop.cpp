// The kept backdrop of the play screen: the frames it gives are the frames drawn straight, in
// windows of any shape, and it follows the game.
#include "board/looks.h"
#include "board/view.h"
#include "draw/backdrop.h"
#include "draw/text.h"
#include "play/turn.h"
#include "tests/play_support.h"

namespace {

class Backdrop : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        g_settings.coords = 1;
    }
    void TearDown() override {
        unload_piece_art();
        unload_board_art();
        text_shutdown();
        PlayTest::TearDown();
    }

    // The App on a canvas the size of a window's pixels, with the game's logical presentation,
    // its art and a winter game under way with a fox to move and a piece selected.
    void use_window(Canvas* window) {
        g_app.renderer = window->renderer;
        SDL_SetRenderLogicalPresentation(window->renderer, 1920, 1080,
                                         SDL_LOGICAL_PRESENTATION_LETTERBOX);
        SDL_SetRenderViewport(window->renderer, nullptr);
        unload_piece_art();
        unload_board_art();
        text_shutdown();
        text_init(QM_BUILD_ASSET_ROOT);
        load_piece_art(window->renderer, QM_BUILD_ASSET_ROOT);
        load_board_art(window->renderer, QM_BUILD_ASSET_ROOT);
        start(1, "hh", "c3-c4");
        clicks("d4");
    }

    // One frame drawn into a texture of the window's size: a backdrop is then drawn straight.
    SDL_Surface* frame_drawn_straight(const Canvas& window) {
        SDL_Renderer* r = window.renderer;
        SDL_Texture* target = SDL_CreateTexture(r, window.surface->format, SDL_TEXTUREACCESS_TARGET,
                                                window.surface->w, window.surface->h);
        EXPECT_NE(target, nullptr);
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderLogicalPresentation(r, 1920, 1080, SDL_LOGICAL_PRESENTATION_LETTERBOX);
        SDL_SetRenderViewport(r, nullptr);
        run_frame();
        SDL_Surface* picture = SDL_RenderReadPixels(r, nullptr);
        SDL_SetRenderTarget(r, nullptr);
        SDL_DestroyTexture(target);
        return picture;
    }
};

bool same_pixel(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool is_colour(SDL_Color c, Colour want) {
    return same_pixel(c, SDL_Color{static_cast<Uint8>(want), static_cast<Uint8>(want >> 8),
                                   static_cast<Uint8>(want >> 16), 255});
}

// The first frame draws the backdrop into its kept picture, the next only copies it: both are
// the frame drawn straight, at the logical size, scaled, letterboxed and pillarboxed.
TEST_F(Backdrop, KeptFramesAreTheFramesDrawnStraight) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1920, 1080}, Size{1600, 900}, Size{1000, 1000}, Size{2400, 1000}}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        Canvas window(size.w, size.h);
        use_window(&window);
        SDL_Surface* straight = frame_drawn_straight(window);
        ASSERT_NE(straight, nullptr);
        for (int frame = 0; frame < 2; frame++) {
            run_frame();
            SDL_Surface* kept = SDL_RenderReadPixels(window.renderer, nullptr);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(differing_pixels(straight, kept), 0) << "frame " << frame;
            SDL_DestroySurface(kept);
        }
        SDL_DestroySurface(straight);
    }
}

// What the backdrop shows changes with the turn and the settings, and shows at once.
TEST_F(Backdrop, FollowsTheTurnAndThePointNames) {
    use_window(&canvas);
    const Colour fox = look_colour(kind_fox, g_app.play.players[kHunter].look);
    const Colour geese = look_colour(kind_goose, g_app.play.players[kFlock].look);
    // Outside the panels' borders, inside their highlights, away from the board's shadow.
    auto highlight = [&](int32_t side, Colour look) {
        return is_colour(canvas.pixel(side == kHunter ? 25 : 1894, 245), look);
    };
    frame();
    EXPECT_TRUE(highlight(kHunter, fox));
    EXPECT_FALSE(highlight(kFlock, geese));

    clicks("d4>d5");
    frame();
    EXPECT_FALSE(highlight(kHunter, fox));
    EXPECT_TRUE(highlight(kFlock, geese));

    // The name disc of column a, on the board's lower edge.
    const BoardPlacement placement = play_board_placement(1);
    float x = 0.0f, y = 0.0f;
    board_point_position(placement, point_of("a1"), &x, &y);
    const int ny = static_cast<int>(placement.y + placement.size * 0.97f);
    const SDL_Color with_names = canvas.pixel(static_cast<int>(x), ny);
    g_settings.coords = 0;
    frame();
    EXPECT_FALSE(same_pixel(canvas.pixel(static_cast<int>(x), ny), with_names));
    g_settings.coords = 1;
    invalidate_backdrop();
    frame();
    EXPECT_TRUE(same_pixel(canvas.pixel(static_cast<int>(x), ny), with_names));
}

} // namespace
