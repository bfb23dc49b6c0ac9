// The board's answer to refused clicks (shake, red flash, the reason in the status line or under
// the lesson), the officers that must jump, and the board played by arrow keys and Enter.
#include <deque>
#include <string>

#include "draw/palette.h"
#include "draw/text.h"
#include "play/anim.h"
#include "play/feedback.h"
#include "play/panels.h"
#include "play/turn.h"
#include "screens/tutorial_screen.h"
#include "tests/hand_position.h"
#include "tests/play_support.h"

namespace {

class PlayFeedback : public PlayTest {
  protected:
    void TearDown() override {
        tutorial_state() = TutorialState{};
        PlayTest::TearDown();
    }
    // Pressed and released on the named point in one frame, at the clock as it stands.
    void tap_point(const char* name) {
        float x = 0.0f;
        float y = 0.0f;
        board_point_position(play_board_placement(position().variant), point_of(name), &x, &y);
        tap(x, y);
    }
    std::string notice() const {
        const char* text = board_notice(&g_app);
        return text ? text : "";
    }
    Point point_or_none(const char* name) const { return name ? point_of(name) : -1; }
};

TEST_F(PlayFeedback, RefusedClicksSayWhy) {
    struct Case {
        int variant;
        int lesson; // 0: a game between two people; N: lesson N of the variant
        const char* moves;
        const char* taps;
        const char* notice;
        const char* selected;
        const char* shaken;
        const char* flashed;
    };
    const Case cases[] = {
        // A goose boxed in: selected, shaken, named by the variant's word.
        {0, 0, "", "c1", "This goose cannot move", "c1", "c1", nullptr},
        // Out of reach, no rule to name: the point flashes, the goose stays selected.
        {0, 0, "", "c3 c5", "", "c3", nullptr, "c5"},
        // Not empty: no flash.
        {0, 0, "", "c3 d4", "", "c3", nullptr, nullptr},
        {0, 0, "c3-c4 d4-d5", "c4 c3", "Geese never step back in the Summer Meadow", "c4", nullptr,
         "c3"},
        {1, 4, "", "c3 d4", "Geese never use the slanting lines in the Winter Field", "c3", nullptr,
         "d4"},
        {0, 4, "", "c3 c2", "Geese never step back in the Summer Meadow", "c3", nullptr, "c2"},
        // Asalto: the officer on c6 must jump; the one on e7 may not move.
        {2, 0, "a4-a5 e6-e7 c4-c5", "e7", "The other officer must jump", nullptr, nullptr, nullptr},
        {2, 0, "a4-a5 e6-e7 c4-c5", "c6 e7", "The other officer must jump", "c6", nullptr, nullptr},
        {2, 0, "a4-a5 e6-e7 c4-c5", "c6 c7", "An officer who can jump must jump", "c6", nullptr,
         "c7"},
        // Mid-chain the jumping officer must go on.
        {2, 0, "a4-a5 e6-e7 c4-c5 c6-c4", "e7", "The other officer must jump", "c4", nullptr,
         nullptr},
        {2, 2, "", "c7", "The other officer must jump", nullptr, nullptr, nullptr},
        {2, 2, "", "d5 c5", "An officer who can jump must jump", "d5", nullptr, "c5"},
        // A reason lasts until the next piece is picked up or another click is refused.
        {2, 2, "", "c7 d5", "", "d5", nullptr, nullptr},
        {0, 4, "", "c3 c2 a3", "", "c3", nullptr, "a3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + " lesson " + std::to_string(c.lesson) + ": " +
                     c.moves + " / " + c.taps);
        if (c.lesson) {
            start(c.variant, "hh");
            start_tutorial(&g_app, c.variant, c.lesson - 1);
        } else {
            start(c.variant, "hh", c.moves);
        }
        const int32_t before = position().move_count;
        const char* cursor = c.taps;
        while (*cursor) {
            std::string name(cursor, 2);
            tap_point(name.c_str());
            cursor += *(cursor + 2) ? 3 : 2;
        }
        const PlayState& play = g_app.play;
        EXPECT_EQ(notice(), c.notice);
        EXPECT_EQ(play.selected, point_or_none(c.selected));
        EXPECT_EQ(play.shake_start != 0 ? play.shake_point : -1, point_or_none(c.shaken));
        EXPECT_EQ(play.flash_start != 0 ? play.flash_point : -1, point_or_none(c.flashed));
        EXPECT_EQ(position().move_count, before); // nothing was played
        if (c.lesson) {
            const TutorialFeedback feedback = tutorial_feedback(&g_app, 0);
            EXPECT_EQ(feedback.kind, c.notice[0] ? feedback_refused : feedback_none);
        }
    }
}

// The shake ends by itself and drops the piece; then the notice; then the loop sleeps.
TEST_F(PlayFeedback, ShakeAndNoticeRunOutAndAskForNoMoreFrames) {
    start(0, "hh");
    g_app.toast_start = 0;
    const uint64_t t0 = 50000;
    g_app.now = t0;
    tap_point("c1");
    EXPECT_EQ(g_app.play.selected, point_of("c1"));
    frame_at(t0 + kShakeMs - 1);
    EXPECT_EQ(g_app.play.selected, point_of("c1"));
    EXPECT_EQ(g_app.next_redraw, t0 + kShakeMs - 1); // still shaking: the next frame at once
    frame_at(t0 + kShakeMs);
    EXPECT_EQ(g_app.play.selected, -1);
    EXPECT_EQ(g_app.next_redraw, t0 + kNoticeMs); // only the notice's end is still to come
    Colour colour = 0;
    EXPECT_STREQ(side_status(&g_app, kFlock, &colour), "This goose cannot move");
    frame_at(t0 + kNoticeMs);
    EXPECT_STREQ(side_status(&g_app, kFlock, &colour), "Move a goose");
    EXPECT_EQ(g_app.next_redraw, kNoRedraw);

    // The flash runs 300 ms and keeps the selection.
    tap_point("c3");
    const uint64_t t1 = g_app.now;
    tap_point("c5");
    frame_at(t1 + kFlashMs);
    EXPECT_EQ(g_app.play.flash_start, 0u);
    EXPECT_EQ(g_app.play.selected, point_of("c3"));
}

// The keys' meaning with and without the ring: Enter ends a jump sequence without it and on the
// jumping piece; on another point it clicks there; the pointer moving hides the ring.
TEST_F(PlayFeedback, EnterWithTheRingClicksTheFocusedPoint) {
    start(0, "hh", "c3-c4 d4-d5 c4-d4 d5-d3");
    ASSERT_EQ(position().jumping_piece, point_of("d3"));
    const int32_t count = position().move_count;
    key(SDLK_UP); // shows the ring on the selected fox
    EXPECT_TRUE(g_app.play.focus_shown);
    EXPECT_EQ(g_app.play.focus, point_of("d3"));
    key(SDLK_LEFT); // c3: no jump lands there, a click on it is refused
    EXPECT_EQ(g_app.play.focus, point_of("c3"));
    key(SDLK_RETURN);
    EXPECT_EQ(position().move_count, count);
    EXPECT_EQ(g_app.play.flash_point, point_of("c3"));
    key(SDLK_RIGHT);
    EXPECT_EQ(g_app.play.focus, point_of("d3"));
    key(SDLK_RETURN); // End turn, as the key means without the ring
    ASSERT_EQ(position().move_count, count + 1);
    EXPECT_EQ(move_from(last_move()), move_to(last_move()));

    // The pointer moves: the ring hides, and Space is the game's again (no End turn now).
    hover(300.0f, 300.0f);
    EXPECT_FALSE(g_app.play.focus_shown);
    frame_at(g_app.now + 1000);
    const int32_t after = position().move_count;
    key(SDLK_SPACE);
    EXPECT_EQ(position().move_count, after);
    EXPECT_EQ(g_app.play.selected, -1);
}

// The tutorial's board takes the same keys: "The fox moves" solved without the mouse.
TEST_F(PlayFeedback, ALessonSolvedByArrowKeysAndEnter) {
    start(0, "hh");
    start_tutorial(&g_app, 0, 0);
    idle();
    key(SDLK_RIGHT); // the ring appears on d4, where the fox stands
    EXPECT_EQ(g_app.play.focus, point_of("d4"));
    key(SDLK_RETURN);
    EXPECT_EQ(g_app.play.selected, point_of("d4"));
    key(SDLK_UP);
    key(SDLK_RETURN);
    ASSERT_EQ(position().move_count, 1);
    frame_at(g_app.now + 1000); // judged once the slide is over
    EXPECT_EQ(tutorial_state().result, 1);
}

// A reason too long for the status line goes on two lines inside the panel, never cut short.
TEST_F(PlayFeedback, ALongReasonTakesTwoLinesInThePanel) {
    start(1, "hh", "c3-c4 d4-d5");
    tap_point("e3");
    tap_point("d4");
    ASSERT_EQ(notice(), "Geese never use the slanting lines in the Winter Field");
    canvas.clear();
    draw_side_panel_contents(&g_app, kFlock);
    // The flock's panel at x 1510: its text from x 1534, 332 wide, above the rule at y 212.
    int rows[2] = {0, 0};
    for (int y = 156; y < 210; y++) { // below the piece's picture
        for (int x = 1510; x < 1900; x++) {
            if (!canvas.changed(x, y)) continue;
            EXPECT_GE(x, 1534) << y;
            EXPECT_LT(x, 1534 + 332) << y;
            rows[y < 182 ? 0 : 1]++;
        }
    }
    EXPECT_GT(rows[0], 0);
    EXPECT_GT(rows[1], 0);
}

TEST(FocusStep, GoesToTheNearestPointThatLiesTheArrowsWay) {
    struct Case {
        const char* from;
        int32_t direction;
        const char* to;
    };
    const Case cases[] = {
        {"d4", 0, "d5"}, {"d4", 2, "e4"}, {"d4", 4, "d3"},
        {"d4", 6, "c4"}, {"c7", 6, "b5"}, // nothing straight left: the nearest point down that way
        {"f5", 0, "e6"}, {"a5", 2, "b5"}, {"c7", 0, "c7"},
        {"g3", 2, "g3"}, {"d1", 4, "d1"}, // the edge: the focus stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(focus_step(point_of(c.from), c.direction), point_of(c.to))
            << c.from << " " << c.direction;
    }
}

// A whole meadow game as the fox against the computer with nothing but the arrow keys and
// Enter: each turn the ring is walked to the piece, Enter picks it up, walked to the target,
// Enter moves it.
TEST_F(PlayFeedback, AWholeGamePlayedByArrowKeysAndEnter) {
    start(0, "hc");
    g_app.play.players[kFlock].level = 0;
    g_app.toast_start = 0;
    idle(); // the pointer parked off the board and never moved again
    const int32_t arrows[4] = {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT};
    // The keys that walk the ring from where it is to target, shortest first.
    auto walk_to = [&](Point target) {
        if (!g_app.play.focus_shown) key(SDLK_UP); // the first press only shows the ring
        ASSERT_TRUE(g_app.play.focus_shown);
        Point came_from[kPointCount];
        int32_t by_key[kPointCount];
        for (Point p = 0; p < kPointCount; p++) came_from[p] = -2;
        std::deque<Point> queue{g_app.play.focus};
        came_from[g_app.play.focus] = -1;
        while (!queue.empty()) {
            const Point p = queue.front();
            queue.pop_front();
            for (int k = 0; k < 4; k++) {
                const Point q = focus_step(p, 2 * k);
                if (came_from[q] != -2) continue;
                came_from[q] = p;
                by_key[q] = arrows[k];
                queue.push_back(q);
            }
        }
        ASSERT_NE(came_from[target], -2);
        std::vector<int32_t> keys;
        for (Point p = target; came_from[p] != -1; p = came_from[p])
            keys.insert(keys.begin(), by_key[p]);
        for (int32_t k : keys) key(k);
        ASSERT_EQ(g_app.play.focus, target);
    };
    int turns = 0;
    while (position().winner == -1 && turns < 200) {
        // Frames until the person may act: the computer thinks on its own thread.
        for (int i = 0; i < 20000 && position().winner == -1 &&
                        (!person_to_move(&g_app) || move_animating(&g_app));
             i++) {
            if (g_app.play.worker && g_app.play.worker_done.value.load() == 0) SDL_Delay(1);
            frame_at(g_app.now + 50);
        }
        if (position().winner != -1) break;
        ASSERT_TRUE(person_to_move(&g_app));
        // A capture when there is one, else the first move the rules list.
        Move legal[kMaxLegalMoves];
        const int32_t count = legal_moves(position(), legal);
        Move move = legal[0];
        for (int32_t i = 0; i < count; i++) {
            if (captured_point(position(), legal[i]) != -1) {
                move = legal[i];
                break;
            }
        }
        const int32_t before = position().move_count;
        if (g_app.play.selected != move_from(move)) {
            walk_to(move_from(move));
            key(SDLK_RETURN);
            ASSERT_EQ(g_app.play.selected, move_from(move));
        }
        walk_to(move_to(move));
        key(SDLK_RETURN);
        ASSERT_EQ(position().move_count, before + 1);
        ASSERT_EQ(last_move(), move);
        turns++;
    }
    EXPECT_NE(position().winner, -1);
    EXPECT_GT(turns, 3);
}

// The hint under a lesson never leaves one short word alone on its last line; the lesson's own
// text wraps as it always did.
TEST_F(PlayFeedback, TheHintLineKeepsItsLastWordCompany) {
    const float step = text_line_height(2.1f) * 1.12f;
    // How far the ink of the second line reaches to the right.
    auto second_line_reach = [&](bool hint, const char* text) {
        canvas.clear();
        const float end = hint ? draw_wrapped_hint(&g_app, 0.0f, kMainText, text)
                               : draw_wrapped_text(&g_app, 0.0f, kMainText, text);
        EXPECT_NEAR(end, 2.0f * step, 0.01f) << text; // two lines either way
        int reach = 0;
        for (int y = static_cast<int>(step) + 2; y < static_cast<int>(2.0f * step) - 2; y++) {
            for (int x = 54; x < 420; x++) {
                if (canvas.changed(x, y) && x > reach) reach = x;
            }
        }
        return reach - 54;
    };
    // As many words as fill the first line exactly, then one more: greedily wrapped, that one
    // stands alone.
    std::string full = "word";
    while (measure_text((full + " word").c_str(), 2.1f) <= 332.0f) full += " word";
    const std::string lone = full + " it";
    EXPECT_NEAR(second_line_reach(false, lone.c_str()), measure_text("it", 2.1f), 8.0f);
    EXPECT_NEAR(second_line_reach(true, lone.c_str()), measure_text("word it", 2.1f), 8.0f);
    // A last word that is not short stays alone.
    const std::string long_end = full + " extraordinarily";
    EXPECT_EQ(second_line_reach(false, long_end.c_str()),
              second_line_reach(true, long_end.c_str()));
}

} // namespace
