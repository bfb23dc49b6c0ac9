// Fixtures of the play tests: the App on a software canvas with a game of a chosen pairing, the
// recorded sounds, and clicks and drags by point name as the screenshot run makes them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shot.h"
#include "play/setup.h"
#include "play/worker.h"
#include "rules/position.h"
#include "store/settings.h"
#include "tests/shell_support.h"

// Every play_sound of the test program, in order (tests/play_sound_stub.cpp).
std::vector<int>& recorded_sounds();

inline Point point_of(const char* name) {
    const char* cursor = name;
    return parse_point(&cursor);
}

class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_app = App{};
        g_app.renderer = canvas.renderer;
        folder = make_scratch_folder();
        std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "%s/", folder.c_str());
        g_settings = kDefaultSettings;
        setup_defaults(&g_app.setup);
        g_app.play.hover = -1;
        g_app.play.selected = -1;
        g_app.now = 1000;
        recorded_sounds().clear();
    }
    void TearDown() override {
        stop_worker(&g_app);
        g_app = App{};
        g_settings = kDefaultSettings;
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
        MoveWord refused{};
        EXPECT_TRUE(play_move_words(g_app.position, moves, &refused))
            << std::string(refused.start ? refused.start : "", refused.length);
        enter_play(&g_app);
    }
    // Clicks and drags by point name ("d5", "d5>d4"), each press and release one frame.
    void clicks(const char* list) { run_click_list(list); }
    void frame() { run_frame(); }
    const Position& position() const { return g_app.position; }
    Move last_move() const { return g_app.position.moves[g_app.position.move_count - 1]; }

    Canvas canvas;
    std::string folder;
};
