// Placing the board, finding the point under the pointer, and the board view drawn into a
// software canvas and probed pixel by pixel.
#include "play/anim.h"
#include "tests/board_support.h"

namespace {

constexpr Colour kBackground = rgba(26, 30, 22);
constexpr Colour kFrame = rgba(84, 56, 34);
constexpr Colour kField = rgba(70, 104, 62);
constexpr Colour kLine = rgba(236, 222, 180);
constexpr Colour kFortress = rgba(190, 60, 50);
constexpr Colour kSelectedRing = rgba(246, 190, 80);
constexpr Colour kHoverRing = rgba(246, 240, 222);
constexpr Colour kTargetRing = rgba(160, 255, 175);

// Ring radii in units of the piece size.
constexpr float kPieceRing = 0.46f;
constexpr float kTargetRadius = 0.66f * 0.46f;
constexpr float kFromRadius = 0.7f * 0.46f;

bool target_ring(SDL_Color c) {
    return c.g >= 235 && c.r < 180 && c.b < 200;
}
bool red_ring(SDL_Color c) {
    return c.r > 150 && c.r - c.g > 60;
}
bool white_ring(SDL_Color c) {
    return c.r > 150 && c.g > 150 && c.b > 140;
}
// The faint red cross on a point taken in the last turn, over the board's light wood or a dark
// point hole.
bool taken_cross(SDL_Color c) {
    return c.r > 120 && c.r - c.b > 50 && c.r - c.g > 25;
}
bool glow(SDL_Color c) {
    return c.r > 150 && c.r - c.g > 80;
}

TEST(BoardPlacement, CentrePointIsTheCentreOfTheScreen) {
    float x = 0, y = 0;
    board_point_position(kPlay, 16, &x, &y); // d4
    EXPECT_FLOAT_EQ(x, 960.0f);
    EXPECT_FLOAT_EQ(y, 540.0f);
    board_point_position(kPlay, 0, &x, &y); // c7, row 0, column 2
    EXPECT_NEAR(x, 440.0f + 0.38f * 1040.0f, 1e-3);
    EXPECT_NEAR(y, 20.0f + 0.14f * 1040.0f, 1e-3);
    EXPECT_NEAR(board_piece_size(kPlay), 117.312f, 1e-3);
}

// Each hit box is 0.92 of the spacing across, reaching 0.64 above the point and 0.28 below it.
TEST(BoardHitTest, BoxesSitAboveThePointsWithGapsBetween) {
    const float d = 0.12f * 1040.0f;
    struct Case {
        float dx, dy; // from d4, in spacings
        Point want;
    };
    const Case cases[] = {
        {0, 0, 16},          {0.45f, 0, 16},     {-0.45f, 0, 16}, {0.47f, 0, -1},  {-0.53f, 0, -1},
        {0.55f, 0, 17},      {-0.55f, 0, 15},    {0, -0.6f, 16},  {0, -0.63f, 16}, {0, -0.66f, -1},
        {0, -0.75f, 9},      {0, 0.27f, 16},     {0, 0.3f, -1},   {0, 0.35f, -1},  {0, 0.37f, 23},
        {0.45f, -0.63f, 16}, {0.45f, 0.27f, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board_point_at(kPlay, 960.0f + c.dx * d, 540.0f + c.dy * d), c.want)
            << c.dx << ", " << c.dy;
    }
    for (Point p = 0; p < kPointCount; p++) {
        float x = 0, y = 0;
        board_point_position(kPlay, p, &x, &y);
        EXPECT_EQ(board_point_at(kPlay, x, y), p);
        EXPECT_EQ(board_point_at(kPlay, x, y - 0.6f * d), p);
        EXPECT_EQ(board_point_at(kPlay, x, y + 0.3f * d), -1) << p;
    }
    // The four empty corners off the cross, and off the board.
    for (int cell : {0, 1, 7, 8, 5, 6, 12, 13, 35, 36, 42, 43, 40, 41, 47, 48}) {
        const float x = 440.0f + (0.14f + 0.12f * static_cast<float>(cell % 7)) * 1040.0f;
        const float y = 20.0f + (0.14f + 0.12f * static_cast<float>(cell / 7)) * 1040.0f;
        EXPECT_EQ(board_point_at(kPlay, x, y - 0.18f * d), -1) << cell;
    }
    EXPECT_EQ(board_point_at(kPlay, 10.0f, 10.0f), -1);
    EXPECT_EQ(board_point_at(kPlay, 1900.0f, 1070.0f), -1);
}

// Lines between neighbours, slanting ones only where the variant has them; red fortress points
// only in asalto.
TEST(PlainBoard, LinesAndPointsFollowTheVariant) {
    Canvas canvas;
    struct Case {
        int32_t variant;
        bool slants, fortress;
    };
    for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        SCOPED_TRACE(variant_table[c.variant].id);
        BoardPlacement placement = kPlay;
        placement.variant = c.variant;
        fill_rect(canvas.renderer, 0, 0, 1920, 1080, kBackground);
        draw_plain_board(canvas.renderer, placement);
        const float h = 124.8f / 2.0f;
        EXPECT_TRUE(same_rgb(canvas.pixel(460, 540), kFrame));
        EXPECT_TRUE(same_rgb(canvas.pixel(500, 540), kField));
        EXPECT_TRUE(same_rgb(canvas.pixel(960 + static_cast<int>(h), 540), kLine)); // d4-e4
        EXPECT_TRUE(same_rgb(canvas.pixel(960, 540 - static_cast<int>(h)), kLine)); // d4-d5
        // d4-e5 and c5-b4 slant; b6 does not exist, so nothing leaves c6 to the left.
        const SDL_Color d4_e5 = canvas.pixel(960 + static_cast<int>(h), 540 - static_cast<int>(h));
        EXPECT_TRUE(same_rgb(d4_e5, c.slants ? kLine : kField));
        EXPECT_TRUE(same_rgb(canvas.pixel(835 - static_cast<int>(h), 415 + static_cast<int>(h)),
                             c.slants ? kLine : kField));
        // c4-d5 would be a slant between points that carry none (probed a quarter along it, off
        // the d4-c5 line that crosses it).
        EXPECT_TRUE(same_rgb(canvas.pixel(866, 509), kField));
        for (Point p : {0, 4, 9, 10}) {
            float x = 0, y = 0;
            board_point_position(placement, p, &x, &y);
            EXPECT_TRUE(same_rgb(canvas.pixel(static_cast<int>(x + 20), static_cast<int>(y)),
                                 c.fortress ? kFortress : kLine))
                << p;
        }
        for (Point p : {6, 7, 16, 31}) {
            float x = 0, y = 0;
            board_point_position(placement, p, &x, &y);
            EXPECT_TRUE(
                same_rgb(canvas.pixel(static_cast<int>(x + 20), static_cast<int>(y)), kLine))
                << p;
        }
    }
}

// Only the rims of the shadow's six layers are filled, since the board covers their middles:
// the picture is the one of six whole layers under the board, at the play screen's and the
// title's placements, with the board drawn from shapes (whose corners let the shadow through).
TEST(BoardShadow, RimsGiveThePictureOfWholeLayers) {
    for (BoardPlacement placement : {kPlay, BoardPlacement{70, 80, 920, 2}}) {
        SCOPED_TRACE(testing::Message() << placement.x << "," << placement.y);
        Canvas rims, whole;
        App app{};
        app.renderer = rims.renderer;
        fill_rect(rims.renderer, 0, 0, 1920, 1080, kBackground);
        draw_board_with_shadow(&app, placement);
        fill_rect(whole.renderer, 0, 0, 1920, 1080, kBackground);
        for (int n = 6; n >= 1; n--) {
            const float a = 4.0f * static_cast<float>(n);
            fill_round_rect(whole.renderer, placement.x - a + 8, placement.y - a + 12,
                            placement.size + 2 * a, placement.size + 2 * a, a + 20,
                            rgba(0, 0, 0, 38));
        }
        draw_plain_board(whole.renderer, placement);
        SDL_FlushRenderer(rims.renderer);
        SDL_FlushRenderer(whole.renderer);
        EXPECT_EQ(differing_pixels(rims.surface, whole.surface), 0);
        // The shadow does show: right of the board and below it.
        EXPECT_FALSE(same_rgb(rims.pixel(static_cast<int>(placement.x + placement.size) + 10,
                                         static_cast<int>(placement.y + placement.size / 2)),
                              kBackground));
    }
}

using BoardView = BoardScene;

// Target marks, the hover ring and the preview only while a person is to move and no move is
// being animated.
TEST_F(BoardView, MarksOnlyForAPersonToMoveAndNoAnimation) {
    struct Case {
        const char* name;
        void (*change)(App*);
        bool marks;
    };
    const Case cases[] = {
        {"person to move", [](App*) {}, true},
        {"computer to move", [](App* app) { app->play.players[kFlock].computer = 1; }, false},
        {"no game yet", [](App* app) { app->play.game_active = 0; }, false},
        {"game over", [](App* app) { app->position.winner = kHunter; }, false},
        {"move animating", [](App* app) { start_move_animation(app, app->now - 100); }, false},
        {"animation over", [](App* app) { start_move_animation(app, app->now - 420); }, true},
        {"capture flight left", // only the move's own travel holds the marks back
         [](App* app) {
             start_move_animation(app, app->now - 420);
             app->play.capture_start = app->now - 210;
             app->play.taken_point = 31;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(0);
        play_words("e3-f3 d4-d5"); // geese to move; the goose on c3 (22) may step to c4 (15)
        c.change(&g_app);

        g_app.play.selected = 22;
        render();
        EXPECT_EQ(target_ring(ring_at(15, kTargetRadius)), c.marks);
        const SDL_Color empty_target = body_at(15);
        g_app.play.hover = 15;
        render();
        EXPECT_EQ(!same_pixel(body_at(15), empty_target), c.marks) << "preview";

        g_app.play.selected = -1;
        g_app.play.hover = 22;
        render();
        EXPECT_EQ(same_rgb(ring_at(22, kPieceRing), kHoverRing), c.marks);
        EXPECT_FALSE(target_ring(ring_at(15, kTargetRadius))) << "nothing selected";
    }
}

// Hints show the target discs and the red rings of what a jump takes; without them the
// translucent preview on a hovered target stays.
TEST_F(BoardView, HintsOffKeepOnlyThePreview) {
    for (int hints : {1, 0}) {
        SCOPED_TRACE(hints ? "hints on" : "hints off");
        start(0);
        g_settings.hints = hints;
        // The fox on d4 (16) may take c4 (15) landing on b4 (14), or step to d5.
        play_words("c3-c4");
        g_app.play.selected = 16;
        render();
        EXPECT_EQ(target_ring(ring_at(9, kTargetRadius)), hints == 1);
        EXPECT_EQ(target_ring(ring_at(14, kTargetRadius)), hints == 1);
        EXPECT_EQ(red_ring(ring_at(15, kPieceRing)), hints == 1);
        const SDL_Color before = body_at(9);
        g_app.play.hover = 9;
        render();
        // The fox's look at alpha 140 over what was there.
        const Colour fox = look_colour(kind_fox, 0);
        const SDL_Color preview = body_at(9);
        EXPECT_FALSE(same_pixel(preview, before));
        EXPECT_TRUE(same_rgb(
            preview, blended(fox, 140, blended(rgba(20, 14, 10), 140, as_colour(before))), 3));
    }
}

// Only legal moves of the selected piece mark what they take: a goose with an occupied point
// behind it gets no red ring, though the two-step from the fox passes over it.
TEST_F(BoardView, OnlyLegalJumpsMarkTheirPrey) {
    struct Case {
        const char* moves;
        Point goose;
        bool red;
    };
    for (Case c : {Case{"e3-d3", 23, false}, Case{"c3-c4", 15, true}}) {
        SCOPED_TRACE(c.moves);
        start(0);
        play_words(c.moves);
        g_app.play.selected = 16;
        render();
        EXPECT_EQ(red_ring(ring_at(c.goose, kPieceRing)), c.red);
    }
}

// The selected ring comes first, then the hover ring on a movable piece of the side to move.
TEST_F(BoardView, RingPriority) {
    g_app.play.selected = 22;
    g_app.play.hover = 22;
    render();
    EXPECT_TRUE(same_rgb(ring_at(22, kPieceRing), kSelectedRing));

    g_app.play.hover = 24;
    render();
    EXPECT_TRUE(same_rgb(ring_at(22, kPieceRing), kSelectedRing));
    EXPECT_TRUE(same_rgb(ring_at(24, kPieceRing), kHoverRing));

    g_app.play.selected = -1;
    g_app.play.hover = 16; // the fox, not to move
    render();
    EXPECT_TRUE(same_rgb(ring_at(16, kPieceRing), kField));
}

// In the middle of a jump sequence only the jumping officer answers the pointer.
TEST_F(BoardView, MidJumpOnlyTheJumpingPieceGetsTheHoverRing) {
    struct Case {
        Point jumping, hover;
        bool ring;
    };
    for (Case c : {Case{16, 16, true}, Case{16, 2, false}, Case{-1, 2, true}}) {
        SCOPED_TRACE(testing::Message() << "jumping " << c.jumping << " hover " << c.hover);
        start(2);
        Position& pos = g_app.position;
        std::memset(pos.points, empty_point, sizeof pos.points);
        pos.points[16] = hunter_piece;
        pos.points[2] = hunter_piece;
        for (Point p : {9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}) {
            pos.points[p] = flock_piece;
        }
        pos.flock_count = 14;
        pos.side_to_move = kHunter;
        pos.jumping_piece = c.jumping;
        g_app.play.hover = c.hover;
        render();
        EXPECT_EQ(same_rgb(ring_at(c.hover, kPieceRing), kHoverRing), c.ring);
    }
}

// Every hunter piece glows once the flock has won; nothing glows for a hunter's win.
TEST_F(BoardView, BeatenHuntersGlow) {
    struct Case {
        int32_t variant, winner;
        bool glows;
    };
    for (Case c : {Case{0, kFlock, true}, Case{0, kHunter, false}, Case{0, -1, false},
                   Case{2, kFlock, true}, Case{2, kHunter, false}}) {
        SCOPED_TRACE(testing::Message() << variant_table[c.variant].id << " winner " << c.winner);
        start(c.variant);
        g_app.position.winner = c.winner;
        render();
        for (Point p = 0; p < kPointCount; p++) {
            if (g_app.position.points[p] != hunter_piece) continue;
            EXPECT_EQ(glow(at(p, -0.47f, 0.17f)), c.glows) << p;
        }
    }
}

// The last move's rings: around the emptied from point and the to point; the to ring waits for
// the move's travel; the finished game keeps them.
TEST_F(BoardView, LastMoveRings) {
    struct Case {
        const char* name;
        void (*change)(App*);
        bool from, to;
    };
    const Case cases[] = {
        {"after the move", [](App*) {}, true, true},
        {"game won", [](App* app) { app->position.winner = kFlock; }, true, true},
        {"travelling", [](App* app) { start_move_animation(app, app->now - 100); }, true, false},
        {"from point filled again", [](App* app) { app->position.points[22] = flock_piece; }, false,
         true},
        {"after a stop move",
         [](App* app) { app->position.moves[app->position.move_count - 1] = make_move(15, 15); },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(0);
        play_words("c3-c4");
        g_app.play.players[kHunter].computer = 1; // no marks in the way
        c.change(&g_app);
        render();
        EXPECT_EQ(white_ring(ring_at(22, kFromRadius)), c.from);
        EXPECT_EQ(white_ring(ring_at(15, kPieceRing)), c.to);
    }
}

// The whole last turn is marked: where its piece started, every landing of a chain, and a cross
// on every piece it took, while the chain goes on, after End turn and at the end of the game;
// the next turn's first move replaces them.
TEST_F(BoardView, LastTurnMarksTheWholeChain) {
    // The fox on d5 takes d4, landing on d3, from where it could jump on over e3.
    const std::string chain = "c3-c4 d4-d5 c4-d4 d5-d3";
    struct Case {
        const char* what;
        const char* more;    // played after the chain's first leg
        const char* start;   // the ringed start
        const char* rings;   // the ringed landings
        const char* crosses; // the crossed points
        const char* clear;   // points with no mark
    };
    const Case cases[] = {
        {"the first leg", "", "d5", "d3", "d4", "c4 d6"},
        {"End turn after it", "d3-d3", "d5", "d3", "d4", "c4 d6"},
        {"the next jump", "d3-f3", "d5", "d3 f3", "d4 e3", "c4 d6"},
        {"the geese's reply", "d3-d3 e3-e4", "e3", "e4", "", "d4 d5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(0);
        play_words((chain + " " + c.more).c_str());
        g_app.play.players[kHunter].computer = 1; // no marks of a person's turn in the way
        g_app.play.players[kFlock].computer = 1;
        render();
        auto each = [](const char* list, auto check) {
            for (const char* at = list; *at; at += at[2] ? 3 : 2) check(point_of(at));
        };
        each(c.start, [&](Point p) { EXPECT_TRUE(white_ring(ring_at(p, kFromRadius))) << p; });
        each(c.rings, [&](Point p) { EXPECT_TRUE(white_ring(ring_at(p, kPieceRing))) << p; });
        each(c.crosses, [&](Point p) { EXPECT_TRUE(taken_cross(at(p, 0.08f, 0.08f))) << p; });
        each(c.clear, [&](Point p) {
            EXPECT_FALSE(white_ring(ring_at(p, kPieceRing))) << p;
            EXPECT_FALSE(white_ring(ring_at(p, kFromRadius))) << p;
            EXPECT_FALSE(taken_cross(at(p, 0.08f, 0.08f))) << p;
        });
    }
}

// A capture that ends the game: its landing ringed, its start too, the goose it took crossed.
TEST_F(BoardView, LastTurnOfAFinishedGameStaysMarked) {
    start(0);
    play_words("e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3 c4-d4 d3-d5 c2-c3 d5-d4 d2-d3 d4-d2");
    ASSERT_EQ(g_app.position.winner, kHunter);
    render();
    EXPECT_TRUE(white_ring(ring_at(point_of("d2"), kPieceRing)));
    EXPECT_TRUE(white_ring(ring_at(point_of("d4"), kFromRadius)));
    EXPECT_TRUE(taken_cross(at(point_of("d3"), 0.08f, 0.08f)));
}

// The fox takes c4 (15) from d4: the goose waits at its point until the capture animation starts
// 210 ms in, then flies to its tray slot for 520 ms (in a lesson it rises and fades instead).
TEST_F(BoardView, TakenPieceWaitsThenFlies) {
    const Colour goose = look_colour(kind_goose, 0);
    struct Case {
        uint64_t elapsed;
        int lesson;
        int32_t flock_left; // a second capture flies to the second slot
        bool at_point, at_slot0, at_slot1;
    };
    const Case cases[] = {
        {100, 0, 7, true, false, false},  {209, 0, 7, true, false, false},
        {300, 0, 7, false, false, false}, {725, 0, 7, false, true, false},
        {725, 0, 6, false, false, true},  {730, 0, 7, false, false, false},
        {100, 1, 7, true, false, false},  {725, 1, 7, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.elapsed << " ms, lesson " << c.lesson << ", " << c.flock_left << " left");
        start(0);
        play_words("c3-c4 d4-b4");
        g_app.play.lesson_mode = c.lesson;
        start_move_animation(&g_app, g_app.now - c.elapsed);
        g_app.position.flock_count = c.flock_left;
        render();
        EXPECT_EQ(same_rgb(body_at(15), goose), c.at_point);
        EXPECT_EQ(same_rgb(canvas.pixel(72, 356), goose), c.at_slot0);
        EXPECT_EQ(same_rgb(canvas.pixel(114, 356), goose), c.at_slot1);
    }

    // Halfway through a lesson's capture: half risen, half faded.
    start(0);
    play_words("c3-c4 d4-b4");
    g_app.play.lesson_mode = 1;
    start_move_animation(&g_app, g_app.now - 470);
    render();
    const SDL_Color risen = at(15, 0.0f, -0.7f);
    EXPECT_FALSE(same_rgb(risen, goose));
    EXPECT_TRUE(same_rgb(risen, blended(goose, 127, blended(rgba(20, 14, 10), 127, kLine)), 3));
}

// The moving piece travels from its point to the hidden to point on a half-sine arc: 0.1 of
// its size for a step, 0.75 over a piece it takes.
TEST_F(BoardView, MovingPieceHops) {
    const Colour fox = look_colour(kind_fox, 0);
    const float h = board_piece_size(kPlay);

    play_words("e3-f3 d4-d5");
    start_move_animation(&g_app, g_app.now - 210);
    render();
    const float middle = (y_of(16) + y_of(9)) / 2.0f;
    EXPECT_TRUE(same_rgb(canvas.pixel(960, static_cast<int>(middle - 0.1f * h - 0.2f * h)), fox));
    EXPECT_FALSE(same_rgb(at(9, 0.0f, -0.34f), fox)) << "the to point is hidden";
    g_app.now += 210;
    render();
    EXPECT_TRUE(same_rgb(body_at(9), fox));

    start(0);
    play_words("c3-c4 d4-b4");
    start_move_animation(&g_app, g_app.now - 210);
    render();
    EXPECT_TRUE(same_rgb(at(15, 0.0f, -0.95f), fox)); // over c4, 0.75 up
    EXPECT_FALSE(same_rgb(at(15, 0.0f, -0.2f), fox));
}

// The selected piece is dragged while the button is held away from it, whatever the drag flag
// says; it is then drawn under the pointer, 1.08 times as large, and no preview shows.
TEST_F(BoardView, DraggedPieceFollowsThePointer) {
    const Colour goose = look_colour(kind_goose, 0);
    const float h = board_piece_size(kPlay);
    struct Case {
        int held, dragging;
        Point hover;
        bool dragged;
    };
    for (Case c : {Case{1, 1, 22, false}, Case{1, 0, -1, true}, Case{1, 0, 15, true},
                   Case{0, 1, 15, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "held " << c.held << " dragging " << c.dragging << " hover " << c.hover);
        start(0);
        g_app.play.selected = 22;
        render();
        const SDL_Color no_preview = body_at(15);
        g_app.input.mouse_x = 200.0f;
        g_app.input.mouse_y = 700.0f;
        g_app.input.held = c.held;
        g_app.play.dragging = c.dragging;
        g_app.play.hover = c.hover;
        render();
        EXPECT_EQ(same_rgb(canvas.pixel(200, 700), goose), c.dragged);
        EXPECT_EQ(same_rgb(canvas.pixel(200 + static_cast<int>(0.41f * h), 702), rgba(20, 14, 10)),
                  c.dragged);
        EXPECT_EQ(same_rgb(body_at(22), goose), !c.dragged);
        if (c.hover == 15) {
            EXPECT_EQ(same_pixel(body_at(15), no_preview), c.dragged);
        }
    }
}

// With the setting on, letters along the bottom edge and numbers along the left one, each a
// dark disc with its name on it.
TEST_F(BoardView, PointNamesWithTheSetting) {
    for (int coords : {1, 0}) {
        SCOPED_TRACE(coords ? "names on" : "names off");
        g_settings.coords = coords;
        render();
        for (int i = 0; i < 7; i++) {
            const int along =
                static_cast<int>(440.0f + (0.14f + 0.12f * static_cast<float>(i)) * 1040.0f);
            const int discs[2][2] = {{along, static_cast<int>(20.0f + 1040.0f * 0.97f)},
                                     {static_cast<int>(440.0f + 1040.0f * 0.03f), along - 420}};
            for (const auto& d : discs) {
                const SDL_Color edge = canvas.pixel(d[0] + 11, d[1]);
                EXPECT_TRUE(
                    same_rgb(edge, coords ? blended(rgba(16, 14, 10), 205, kFrame) : kFrame, 2))
                    << d[0] << "," << d[1];
                int light = 0;
                for (int y = d[1] - 7; y <= d[1] + 7; y++) {
                    for (int x = d[0] - 7; x <= d[0] + 7; x++) light += canvas.pixel(x, y).r > 200;
                }
                EXPECT_EQ(light > 0, coords == 1) << d[0] << "," << d[1];
            }
        }
    }
}

} // namespace
