// Computer turns on the worker thread: the shortest turns, the menu and Pause holding an answer,
// cancelling, and answers for a game that has moved on.
#include "play/panels.h"
#include "play/turn.h"
#include "tests/play_support.h"

namespace {

class PlayWorker : public PlayTest {};

TEST_F(PlayWorker, ShortestTurnsCountFromTheLastMove) {
    struct Case {
        const char* players;
        const char* moves;
        int32_t ai_delay;
        uint64_t shortest;
    };
    const Case cases[] = {
        {"hc", "", 2, 450},                        // against a person
        {"cc", "", 0, 0},                          // two computers, no delay
        {"cc", "", 6, 8000},                       // two computers, the longest delay
        {"ch", "c3-c4 d4-d5 c4-d4 d5-d3", 2, 540}, // a jump sequence goes on
    };
    for (const Case& c : cases) {
        g_settings.ai_delay = c.ai_delay;
        start(0, c.players, c.moves);
        for (PlayerSlot& p : g_app.play.players) p.level = 0;
        const uint64_t t0 = 100000;
        g_app.play.turn_start = t0;
        const int32_t count = position().move_count;
        frame_at(t0);
        if (g_app.play.worker) wait_for_answer();
        if (c.shortest > 0) {
            frame_at(t0 + c.shortest - 1);
            EXPECT_EQ(position().move_count, count) << c.players << " delay " << c.ai_delay;
            EXPECT_EQ(status(position().side_to_move), "Moving...");
        }
        frame_at(t0 + c.shortest);
        EXPECT_EQ(position().move_count, count + 1) << c.players << " delay " << c.ai_delay;
        stop_worker(&g_app);
    }
}

// Against a person the reply waits for the person's piece to land, then the shortest turn: a
// slide lands at 420 ms, a capture's flight at 730 ms; a dropped piece has already landed.
TEST_F(PlayWorker, TheReplyWaitsForThePersonsMoveToLand) {
    struct Case {
        const char* players;
        const char* before; // played straight, then the person's move below
        const char* move;
        int dragged;
        uint64_t due; // after the person's move
    };
    const Case cases[] = {
        {"ch", "", "c3-c4", 0, 420 + 450},
        {"ch", "", "c3-c4", 1, 450},
        {"hc", "c3-c4", "d4-b4", 0, 730 + 450},
        {"hc", "c3-c4", "d4-b4", 1, 310 + 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.move) + (c.dragged ? " dropped" : " by clicks"));
        start(0, c.players, c.before);
        for (PlayerSlot& p : g_app.play.players) p.level = 0;
        const uint64_t t0 = 100000;
        g_app.now = t0;
        Move move = 0;
        ASSERT_TRUE(parse_move(c.move, &move));
        ASSERT_TRUE(play_move(g_app.position, move));
        after_move(&g_app, c.dragged);
        const int32_t count = position().move_count;
        frame_at(t0);
        ASSERT_NE(g_app.play.worker, nullptr); // the search overlaps the animation
        wait_for_answer();
        frame_at(t0 + c.due - 1);
        EXPECT_EQ(position().move_count, count);
        EXPECT_EQ(g_app.next_redraw, t0 + c.due); // the loop sleeps until then
        frame_at(t0 + c.due);
        EXPECT_EQ(position().move_count, count + 1);
        stop_worker(&g_app);
    }
}

TEST_F(PlayWorker, TheMenuAndPauseHoldAFinishedAnswer) {
    start(0, "hc");
    g_app.play.players[1].level = 0;
    frame_at(10000);
    // A level-0 search may already have answered: the status reads "Moving..." from then on.
    const std::string thinking = status(kFlock);
    if (thinking != "Thinking...") {
        EXPECT_EQ(thinking, "Moving...");
        EXPECT_EQ(g_app.play.worker_done.value.load(), 1);
    }
    wait_for_answer();
    g_app.play.menu_open = 1;
    frame_at(20000);
    EXPECT_EQ(position().move_count, 0);
    EXPECT_EQ(status(kFlock), "Moving...");
    g_app.play.menu_open = 0;
    frame_at(20001);
    EXPECT_EQ(position().move_count, 1);

    // Two computers paused: nothing starts; a running search finishes but its move waits.
    g_settings.ai_delay = 0;
    start(0, "cc");
    for (PlayerSlot& p : g_app.play.players) p.level = 0;
    frame_at(30000);
    g_app.play.paused = 1;
    wait_for_answer();
    frame_at(40000);
    EXPECT_EQ(position().move_count, 0);
    EXPECT_EQ(status(kFlock), "Paused");
    g_app.play.paused = 0;
    g_app.play.turn_start = 40000;
    frame_at(40000);
    EXPECT_EQ(position().move_count, 1);
}

TEST_F(PlayWorker, UndoWhileThinkingCancelsTheSearch) {
    start(0, "ch");
    g_app.play.players[0].level = 3; // Expert: thinks for seconds unless stopped
    clicks("c3 c4");
    frame();
    ASSERT_NE(g_app.play.worker, nullptr);
    EXPECT_EQ(status(kHunter), "Thinking...");
    undo_turn(&g_app);
    EXPECT_EQ(g_app.play.worker, nullptr);
    EXPECT_EQ(position().move_count, 0);
    EXPECT_EQ(status(kHunter), "");
    // The flock's person is to move: no new search starts.
    frame();
    EXPECT_EQ(g_app.play.worker, nullptr);
}

TEST_F(PlayWorker, LeavingDuringAnExpertSearchStopsIt) {
    start(0, "cc");
    for (PlayerSlot& p : g_app.play.players) p.level = 3;
    frame();
    ASSERT_NE(g_app.play.worker, nullptr);
    stop_worker(&g_app);
    EXPECT_EQ(g_app.play.worker, nullptr);
    EXPECT_EQ(g_app.play.worker_done.value.load(), 0);
    EXPECT_EQ(g_app.play.worker_cancel.value.load(), 0);
}

TEST_F(PlayWorker, AnAnswerForAnEarlierPositionIsDropped) {
    g_settings.ai_delay = 0;
    start(0, "cc");
    for (PlayerSlot& p : g_app.play.players) p.level = 0;
    frame_at(10000);
    wait_for_answer();
    // The game moves on behind the worker's back.
    ASSERT_TRUE(play_move(g_app.position, move_of("c3-c4")));
    frame_at(20000);
    EXPECT_EQ(position().move_count, 1);
    EXPECT_EQ(g_app.play.worker, nullptr);
    // The next frame searches for the fox.
    frame_at(20001);
    EXPECT_NE(g_app.play.worker, nullptr);
    EXPECT_EQ(g_app.play.worker_ply, 1);
}

} // namespace
