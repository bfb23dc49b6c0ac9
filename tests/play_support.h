// Fixtures of the play tests: the App on a software canvas with a game of a chosen pairing, the
// recorded sounds, and clicks and drags by point name as the screenshot run makes them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shot.h"
#include "play/panels.h"
#include "play/setup.h"
#include "play/worker.h"
#include "rules/position.h"
#include "store/settings.h"
#include "tests/screen_harness.h"
#include "tests/shell_support.h"

// Every play_sound of the test program, in order (tests/play_sound_stub.cpp).
std::vector<int>& recorded_sounds();

class PlayTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_app.now = 1000;
        recorded_sounds().clear();
    }

    // A new game; players "hc" means a person for the hunter and the computer for the flock.
    void start(int variant, const char* players, const char* moves = "") {
        g_app.setup.variant = variant;
        g_app.setup.slots[0].computer = players[0] == 'c';
        g_app.setup.slots[1].computer = players[1] == 'c';
        start_game(&g_app);
        play(moves);
        recorded_sounds().clear();
    }
    // Moves played straight on the Position, as the command line does, then the play screen.
    void play(const char* moves) {
        play_words(moves);
        enter_play(&g_app);
    }
    const Position& position() const { return g_app.position; }
    Move last_move() const { return g_app.position.moves[g_app.position.move_count - 1]; }
    // A side panel's status line ("" when it says nothing); its colour in status_colour.
    std::string status(int32_t side) {
        status_colour = 0;
        const char* text = side_status(&g_app, side, &status_colour);
        return text ? text : "";
    }
    // Waits in real time until the computer's running search has stored its answer.
    void wait_for_answer() {
        ASSERT_NE(g_app.play.worker, nullptr);
        for (int i = 0; i < 2000 && g_app.play.worker_done.value.load() == 0; i++) SDL_Delay(5);
        ASSERT_EQ(g_app.play.worker_done.value.load(), 1);
    }
    Colour status_colour = 0;
};
