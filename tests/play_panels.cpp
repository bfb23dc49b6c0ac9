// What the panels say, the tray, the warnings, the reasons a game ended, and the sounds of a
// move's timeline.
#include "draw/layout_probe.h"
#include "play/anim.h"
#include "play/panels.h"
#include "play/turn.h"
#include "tests/hand_position.h"
#include "tests/play_support.h"

namespace {

class PlayPanels : public PlayTest {
  protected:
    std::string status(int32_t side) {
        const std::string text = PlayTest::status(side);
        accent = status_colour == rgba(246, 190, 80);
        return text;
    }
    // A board set by hand: hunter and flock pieces by point name, and the side to move.
    void set_board(int variant, const char* hunters, const char* flock, int32_t side) {
        place_pieces(g_app.position, variant, points_mask(hunters), points_mask(flock), side);
        enter_play(&g_app);
        recorded_sounds().clear();
    }
    bool accent = false;
};

TEST_F(PlayPanels, StatusLines) {
    struct Case {
        int variant;
        const char* players;
        const char* moves;
        const char* hunter;
        const char* flock;
        bool hunter_accent;
    };
    const Case cases[] = {
        {0, "hh", "", "", "Move a goose", false},
        {2, "hh", "", "", "Move a soldier", false},
        {0, "hh", "c3-c3", "", "Move a goose", false}, // not a move: the start again
        {0, "hh", "c3-c4", "You can jump!", "", true},
        {2, "hh", "a4-a5 e6-e7 c4-c5", "You must jump!", "", true},
        {0, "hh", "c3-c4 d4-d5 c4-d4 d5-d3", "Jump again, or stop", "", true},
        {2, "hh", "a4-a5 e6-e7 c4-c5 c6-c4", "You must jump again", "", true},
        {0, "hh", "c3-d3", "Move the fox", "", false},
        {2, "hh", "a4-a5", "Move an officer", "", false},
        {0, "ch", "c3-d3", "Moving...", "", false},
    };
    for (const Case& c : cases) {
        start(c.variant, c.players);
        if (std::strcmp(c.moves, "c3-c3") != 0) play(c.moves);
        EXPECT_EQ(status(kHunter), c.hunter) << c.moves;
        const bool hunter_accent = accent;
        EXPECT_EQ(status(kFlock), c.flock) << c.moves;
        if (*c.hunter) {
            EXPECT_EQ(hunter_accent, c.hunter_accent) << c.moves;
        }
    }
    // The winner's panel says so in the accent colour; the loser's says nothing.
    set_board(0, "c7", "d7 e7 c5 d6 e1", kFlock);
    ASSERT_TRUE(play_and_follow(&g_app, move_of("d6-c6")));
    ASSERT_EQ(position().winner, kFlock);
    EXPECT_EQ(status(kFlock), "Winner!");
    EXPECT_TRUE(accent);
    EXPECT_EQ(status(kHunter), "");
}

// The line under the left panel, the variant and the move, stays in the panels' column in any
// font however long the game is; it ran onto the board in the debug font.
TEST_F(PlayPanels, TheHeaderStaysInTheLeftColumn) {
    for (int variant = 0; variant < 3; variant++) {
        for (int32_t moves : {0, 99, 9999}) {
            SCOPED_TRACE(testing::Message() << variant << " " << moves);
            reset_app();
            start(variant, "hh");
            g_app.position.move_count = moves; // only drawn
            layout_probe_start();
            draw_header(&g_app);
            layout_probe_stop();
            ASSERT_EQ(layout_probe_count(), 1);
            const ProbeBox& line = *layout_probe_box(0);
            EXPECT_GE(line.x, 30.0f);
            EXPECT_LE(line.x + line.w, 410.0f) << line.text;
        }
    }
}

TEST_F(PlayPanels, TheTrayHoldsBackThePieceInFlight) {
    start(0, "hh", "c3-c4");
    ASSERT_TRUE(play_and_follow(&g_app, move_of("d4-b4")));
    EXPECT_EQ(tray_pieces_shown(&g_app), 0); // the goose is still in the air
    g_app.now = g_app.play.capture_start + kCaptureAnimMs - 1;
    EXPECT_EQ(tray_pieces_shown(&g_app), 0);
    g_app.now = g_app.play.capture_start + kCaptureAnimMs;
    EXPECT_EQ(tray_pieces_shown(&g_app), 1);
}

TEST_F(PlayPanels, WarningsBeforeTheTurnLimitAndOnTheSecondRepetition) {
    start(0, "hh");
    Position& p = g_app.position;
    for (int32_t c = 55; c <= 100; c++) {
        p.move_count = c;
        p.plies_since_capture = c;
        for (int32_t i = 0; i <= c; i++) p.keys[i] = 1000 + static_cast<uint64_t>(i);
        g_app.toast_start = 0;
        announce_warnings(&g_app);
        const char* expected = c == 60   ? "20 turns left to take the fox"
                               : c == 80 ? "10 turns left to take the fox"
                               : c == 90 ? "5 turns left to take the fox"
                                         : nullptr;
        if (expected) {
            EXPECT_STREQ(g_app.toast_text, expected) << c;
        } else {
            EXPECT_EQ(g_app.toast_start, 0u) << c;
        }
    }
    // The second time since the last capture, not a third, and not counting before the capture.
    p.move_count = 10;
    p.plies_since_capture = 4;
    for (int32_t i = 0; i <= 10; i++) p.keys[i] = 500 + static_cast<uint64_t>(i);
    p.keys[2] = p.keys[10]; // before the capture: does not count
    g_app.toast_start = 0;
    announce_warnings(&g_app);
    EXPECT_EQ(g_app.toast_start, 0u);
    p.keys[7] = p.keys[10];
    announce_warnings(&g_app);
    EXPECT_STREQ(g_app.toast_text,
                 "This position has come up twice. A third time wins for the fox");
    p.keys[8] = p.keys[10];
    g_app.toast_start = 0;
    announce_warnings(&g_app);
    EXPECT_EQ(g_app.toast_start, 0u);
    p.variant = 2;
    p.keys[8] = 1;
    announce_warnings(&g_app);
    EXPECT_STREQ(g_app.toast_text,
                 "This position has come up twice. A third time wins for the officers");
    p.keys[7] = 2;
    p.plies_since_capture = 60;
    p.move_count = 60;
    announce_warnings(&g_app);
    EXPECT_STREQ(g_app.toast_text, "20 turns left to take the fortress");
}

// Winter, fox and a goose stepping to and fro: the second time a position comes up warns, the
// third ends the game, and the warning must not stand beside the result. Other Toasts stay.
TEST_F(PlayPanels, TheGamesEndClearsAWarningToast) {
    for (const bool other_toast : {false, true}) {
        SCOPED_TRACE(other_toast ? "a saved game's Toast" : "the warning");
        start(1, "hh", "a4-a5 d4-d5 a5-a4 d5-d4 a4-a5 d4-d5");
        ASSERT_TRUE(play_and_follow(&g_app, move_of("a5-a4")));
        EXPECT_STREQ(g_app.toast_text,
                     "This position has come up twice. A third time wins for the fox");
        EXPECT_NE(g_app.toast_start, 0u);
        g_app.now += 500;
        if (other_toast) show_toast(&g_app, "Game saved");
        ASSERT_TRUE(play_and_follow(&g_app, move_of("d5-d4")));
        EXPECT_EQ(position().winner, 0);
        EXPECT_EQ(g_app.toast_start, other_toast ? g_app.now : 0u);
    }
}

TEST_F(PlayPanels, ReasonsTheGameEnded) {
    struct Case {
        int32_t reason;
        const char* fox;
        const char* officers;
    };
    const Case cases[] = {
        {hunter_trapped, "The fox is trapped", "The officers are trapped"},
        {fortress_filled, "The soldiers have taken the fortress",
         "The soldiers have taken the fortress"},
        {too_few, "Only 7 geese are left, too few to win",
         "Only 7 soldiers are left, too few to win"},
        {flock_stuck, "The geese cannot move", "The soldiers cannot move"},
        {repetition, "The fox has held out: the same position came up three times",
         "The officers have held out: the same position came up three times"},
        {no_capture_limit, "The fox has held out: 50 turns each without a capture",
         "The officers have held out: 50 turns each without a capture"},
        {99, "The fox has held out: 50 turns each without a capture",
         "The officers have held out: 50 turns each without a capture"},
    };
    Position p{};
    p.flock_count = 7;
    for (const Case& c : cases) {
        char text[160];
        p.end_reason = c.reason;
        p.variant = 1;
        result_reason(p, text, sizeof text);
        EXPECT_STREQ(text, c.fox);
        p.variant = 2;
        result_reason(p, text, sizeof text);
        EXPECT_STREQ(text, c.officers);
    }
}

// The sounds of a move: "slide" or "place" on arrival, "honk" or "take" for a capture, "win".
TEST_F(PlayPanels, MoveSoundsComeOnceAtTheirMoments) {
    const int slide = 2, place = 1, honk = 3, take = 4, win = 6;
    auto sounds_until = [&](uint64_t t) {
        g_app.now = t;
        update_move_sounds(&g_app);
        return recorded_sounds();
    };
    // A plain step by click: "slide" at 315 ms and nothing else; input waits 420 ms.
    start(0, "hh");
    const uint64_t t = g_app.now;
    ASSERT_TRUE(play_and_follow(&g_app, move_of("c3-c4")));
    EXPECT_TRUE(sounds_until(t + 314).empty());
    EXPECT_EQ(sounds_until(t + 315), std::vector<int>{slide});
    EXPECT_EQ(sounds_until(t + 5000), std::vector<int>{slide});
    g_app.now = t + 419;
    EXPECT_TRUE(move_animating(&g_app));
    g_app.now = t + 420;
    EXPECT_FALSE(move_animating(&g_app));

    // The fox's jump: "honk" at 210, "place" at 315; the next move waits 730 ms.
    recorded_sounds().clear();
    const uint64_t j = g_app.now;
    ASSERT_TRUE(play_and_follow(&g_app, move_of("d4-b4")));
    EXPECT_TRUE(sounds_until(j + 209).empty());
    EXPECT_EQ(sounds_until(j + 210), std::vector<int>{honk});
    EXPECT_EQ(sounds_until(j + 315), (std::vector<int>{honk, place}));
    g_app.now = j + 729;
    EXPECT_TRUE(move_animating(&g_app));
    g_app.now = j + 730;
    EXPECT_FALSE(move_animating(&g_app));

    // The same jump dropped by a drag: both sounds in the frame of the drop.
    start(0, "hh", "c3-c4");
    ASSERT_TRUE(play_move(g_app.position, move_of("d4-b4")));
    after_move(&g_app, 1);
    EXPECT_EQ(sounds_until(g_app.now), (std::vector<int>{place, honk}));
    EXPECT_TRUE(move_animating(&g_app)); // the taken piece still flies for 310 ms
    const uint64_t drop = g_app.now;
    g_app.now = drop + 310;
    EXPECT_FALSE(move_animating(&g_app));

    // In asalto the capture says "take".
    start(2, "hh", "a4-a5 e6-e7 c4-c5");
    const uint64_t a = g_app.now;
    ASSERT_TRUE(play_and_follow(&g_app, move_of("c6-c4")));
    EXPECT_EQ(sounds_until(a + 400), (std::vector<int>{place, take})); // one frame, both due

    // End turn: no sound, no animation.
    start(0, "hh", "c3-c4 d4-d5 c4-d4 d5-d3");
    ASSERT_TRUE(play_and_follow(&g_app, move_of("d3-d3")));
    EXPECT_EQ(g_app.play.anim_start, 0u);
    EXPECT_TRUE(sounds_until(g_app.now + 5000).empty());

    // The winning move: "win" 1440 ms later, when the result is due; never in a lesson.
    set_board(0, "c7", "d7 e7 c5 d6 e1", kFlock);
    const uint64_t w = g_app.now;
    ASSERT_TRUE(play_and_follow(&g_app, move_of("d6-c6")));
    EXPECT_EQ(sounds_until(w + 1439), std::vector<int>{slide});
    EXPECT_EQ(sounds_until(w + 1440), (std::vector<int>{slide, win}));
    EXPECT_EQ(sounds_until(w + 9000), (std::vector<int>{slide, win}));
    set_board(0, "c7", "d7 e7 c5 d6 e1", kFlock);
    g_app.play.lesson_mode = 1;
    ASSERT_TRUE(play_and_follow(&g_app, move_of("d6-c6")));
    EXPECT_EQ(sounds_until(g_app.now + 9000), std::vector<int>{slide});
    g_app.play.lesson_mode = 0;

    // Away from the play screen right after a capture: the sounds due meanwhile come together.
    start(0, "hh", "c3-c4");
    ASSERT_TRUE(play_and_follow(&g_app, move_of("d4-b4")));
    EXPECT_EQ(sounds_until(g_app.now + 60000), (std::vector<int>{place, honk}));
}

// A person beaten by the computer hears "lose"; every other ending, "win".
TEST_F(PlayPanels, TheEndSoundsLoseOnlyForAPersonBeatenByTheComputer) {
    const int win = 6, lose = 8;
    struct Case {
        const char* players; // hunter, flock; the flock wins below
        int sound;
    };
    const Case cases[] = {{"ch", win}, {"hc", lose}, {"hh", win}, {"cc", win}};
    for (const Case& c : cases) {
        start(0, c.players);
        set_board(0, "c7", "d7 e7 c5 d6 e1", kFlock);
        ASSERT_TRUE(play_and_follow(&g_app, move_of("d6-c6")));
        g_app.now += 1440;
        update_move_sounds(&g_app);
        EXPECT_EQ(recorded_sounds().back(), c.sound) << c.players;
        stop_worker(&g_app);
    }
}

TEST_F(PlayPanels, EnterPlayForAFinishedGameShowsItsResultAtOnceWithoutTheWin) {
    set_board(0, "c7", "d7 e7 c5 d6 e1", kFlock);
    ASSERT_TRUE(play_move(g_app.position, move_of("d6-c6")));
    enter_play(&g_app);
    EXPECT_EQ(g_app.play.result_at, 0u);
    g_app.now += 1;
    update_move_sounds(&g_app);
    EXPECT_TRUE(recorded_sounds().empty());
}

} // namespace
