// A person's clicks and drags on the board, End turn, Undo and the play screen's keys.
#include <filesystem>
#include <string>

#include "play/anim.h"
#include "play/turn.h"
#include "tests/play_support.h"

namespace {

// Each frame 2000 ms on, as far apart as the scripted clicks.
class PlayTurn : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        frame_ms = 2000;
    }
};

// Clicks by point name on a game between two people; the flock moves first.
TEST_F(PlayTurn, SelectMoveAndDragByClicks) {
    struct Case {
        int variant;
        const char* moves;
        const char* clicks;
        int32_t move_count; // after the clicks
        const char* selected;
        const char* last_move; // nullptr: no move played by the clicks
        int dragged; // the move's animation started 420 ms early; -1: clicks came after it
    };
    const Case cases[] = {
        // Pick up and put back keeps the piece; a second click drops it.
        {0, "", "c3", 0, "c3", nullptr, 0},
        {0, "", "c3 c3", 0, nullptr, nullptr, 0},
        // Click, then click a target: the move slides; press, drag, release: no slide.
        {0, "", "c3 c4", 1, nullptr, "c3-c4", 0},
        {0, "", "c3>c4", 1, nullptr, "c3-c4", 1},
        // A piece already selected and then dragged still slides: only the picking press drags.
        {0, "", "c3 c3>c4", 1, nullptr, "c3-c4", 0},
        // Another own piece takes over the selection.
        {0, "", "c3 e3", 0, "e3", nullptr, 0},
        // Illegal targets leave the selection: the fox's point, a point out of reach.
        {0, "", "c3 d4", 0, "c3", nullptr, 0},
        {0, "", "c3>e4", 0, "c3", nullptr, 0},
        {0, "", "d4", 0, nullptr, nullptr, 0}, // the other side's piece
        {0, "", "a4", 0, nullptr, nullptr, 0}, // an empty point
        // Mid-chain the jumping piece stays selected; another own piece is no way out.
        {0, "c3-c4 d4-d5 c4-d4", "d5 d3", 4, "d3", "d5-d3", 0},
        {0, "c3-c4 d4-d5 c4-d4", "d5 d3 d3", 4, "d3", "d5-d3", -1},
        {2, "a4-a5 e6-e7 c4-c5", "c6 c4", 4, "c4", "c6-c4", 0},
        {2, "a4-a5 e6-e7 c4-c5", "c6 c4 e7", 4, "c4", "c6-c4", -1},
    };
    for (const Case& c : cases) {
        start(c.variant, "hh", c.moves);
        const uint64_t before = g_app.now;
        clicks(c.clicks);
        const PlayState& play = g_app.play;
        EXPECT_EQ(position().move_count, c.move_count) << c.clicks;
        EXPECT_EQ(play.selected, c.selected ? point_of(c.selected) : -1) << c.clicks;
        EXPECT_EQ(play.dragging, 0) << c.clicks;
        if (c.last_move && position().move_count > 0) {
            char name[6];
            move_name(last_move(), name);
            EXPECT_STREQ(name, c.last_move) << c.clicks;
            if (c.dragged < 0) continue;
            // The move was made on the last scripted release, 2000 ms before the clock now.
            const uint64_t made = g_app.now - 2000;
            EXPECT_GT(made, before);
            EXPECT_EQ(play.anim_start, c.dragged ? made - kMoveAnimMs : made) << c.clicks;
        }
    }
}

TEST_F(PlayTurn, PointerOffTheBoardAndRightClick) {
    start(0, "hh");
    float x = 0.0f;
    float y = 0.0f;
    board_point_position(play_board_placement(0), point_of("c3"), &x, &y);
    // Pressed on c3, released far off the board: the drag ends, the goose stays selected.
    press(x, y);
    EXPECT_EQ(g_app.play.dragging, 1);
    release(100.0f, 100.0f);
    EXPECT_EQ(g_app.play.selected, point_of("c3"));
    EXPECT_EQ(g_app.play.dragging, 0);
    EXPECT_EQ(position().move_count, 0);
    // Pressed and released in one frame on the piece: selected and put back at once.
    tap(x, y);
    EXPECT_EQ(g_app.play.selected, -1);
    tap(x, y);
    EXPECT_EQ(g_app.play.selected, point_of("c3"));
    // A right click drops it, but never the piece in the middle of a jump.
    right_click();
    EXPECT_EQ(g_app.play.selected, -1);
    start(0, "hh", "c3-c4 d4-d5 c4-d4");
    clicks("d5 d3");
    right_click();
    EXPECT_EQ(g_app.play.selected, point_of("d3"));
}

// A release acts only where its press began: on the same button, or on the board for the board.
// Points by name, other places as "x,y"; the fox is to move after "c3-c4" in a game of people.
TEST_F(PlayTurn, AReleaseActsOnlyWhereItsPressBegan) {
    constexpr const char* kUndo = "121,1022";
    constexpr const char* kMenu = "1799,1022";
    constexpr const char* kNewGame = "960,573"; // rows of the in-game menu
    constexpr const char* kSettings = "960,661";
    constexpr const char* kPanel = "220,600"; // the flock's side panel, where nothing is a control
    struct Case {
        const char* what;
        int menu_open; // before the clicks
        std::string clicks;
        int32_t screen, menu_after, move_count;
        const char* selected;
    };
    const Case cases[] = {
        {"Settings dragged to New game", 1, std::string(kSettings) + ">" + kNewGame, screen_play, 1,
         1, nullptr},
        {"a click on New game", 1, kNewGame, screen_setup, 0, 1, nullptr},
        {"the fox dragged onto Undo", 0, std::string("d4>") + kUndo, screen_play, 0, 1, "d4"},
        {"the fox dragged onto Menu", 0, std::string("d4>") + kMenu, screen_play, 0, 1, "d4"},
        {"a click on Undo", 0, kUndo, screen_play, 0, 0, nullptr},
        {"a press on the panel released on the fox's target", 0,
         std::string("d4 ") + kPanel + ">d5", screen_play, 0, 1, "d4"},
        {"a press on Undo released on the fox's target", 0, std::string("d4 ") + kUndo + ">d5",
         screen_play, 0, 1, "d4"},
        {"the fox clicked and then its target", 0, "d4 d5", screen_play, 0, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(0, "hh", "c3-c4");
        g_app.play.menu_open = c.menu_open;
        clicks(c.clicks.c_str());
        EXPECT_EQ(g_app.screen, c.screen);
        EXPECT_EQ(g_app.play.menu_open, c.menu_after);
        EXPECT_EQ(position().move_count, c.move_count);
        if (c.screen == screen_play) {
            EXPECT_EQ(g_app.play.selected, c.selected ? point_of(c.selected) : -1);
            EXPECT_EQ(g_app.play.dragging, 0);
        }
    }
}

TEST_F(PlayTurn, EndTurnIsOfferedOnlyWhereTheStopMoveIsLegal) {
    start(0, "hh", "c3-c4 d4-d5 c4-d4");
    clicks("d5 d3");
    EXPECT_TRUE(can_end_turn(&g_app));
    key(' ');
    EXPECT_EQ(position().side_to_move, kFlock);
    EXPECT_EQ(move_from(last_move()), move_to(last_move()));
    EXPECT_EQ(g_app.play.anim_start, 0u); // the stop move does not animate

    start(0, "hh", "c3-c4 d4-d5 c4-d4");
    clicks("d5 d3");
    key(SDLK_RETURN);
    EXPECT_EQ(position().side_to_move, kFlock);

    // An officer who can jump on must: no End turn, and Space changes nothing.
    start(2, "hh", "a4-a5 e6-e7 c4-c5");
    clicks("c6 c4");
    EXPECT_FALSE(can_end_turn(&g_app));
    const int32_t count = position().move_count;
    key(' ');
    EXPECT_EQ(position().move_count, count);
}

TEST_F(PlayTurn, UndoTakesBackThePersonsTurnWithTheComputersReplies) {
    struct Case {
        const char* players;
        const char* moves;
        int paused;
        int enabled;
        int32_t count_after;
    };
    const Case cases[] = {
        // Person fox against computer geese: the geese's reply goes back with the fox's move.
        {"hc", "c3-c4 d4-d5 c4-d4", 0, 1, 1},
        // Person geese against the computer's fox whose reply was a double jump: three moves.
        {"ch", "c3-c4 d4-d5 c4-d4 d5-d3 d3-f3", 0, 1, 2},
        // The computer has not answered yet: only the person's move.
        {"ch", "c3-c4", 0, 1, 0},
        // Only the computer has moved: nothing of the person's to take back.
        {"hc", "c3-c4", 0, 0, 1},
        // Two people: one move at a time; two computers: only when paused, one move.
        {"hh", "c3-c4 d4-d5", 0, 1, 1},
        {"cc", "c3-c4 d4-d5", 0, 0, 2},
        {"cc", "c3-c4 d4-d5", 1, 1, 1},
    };
    for (const Case& c : cases) {
        start(0, c.players, c.moves);
        g_app.play.paused = c.paused;
        EXPECT_EQ(undo_enabled(&g_app), c.enabled) << c.players << " " << c.moves;
        key('z', SDL_KMOD_LCTRL);
        EXPECT_EQ(position().move_count, c.count_after) << c.players << " " << c.moves;
        if (c.enabled) {
            EXPECT_EQ(recorded_sounds().front(), 5); // "undo"
        }
        stop_worker(&g_app);
    }
}

TEST_F(PlayTurn, UndoStepsBackOneJumpAtATimeAndFollowsTheSetting) {
    start(0, "hh", "c3-c4 d4-d5 c4-d4 d5-d3 d3-f3");
    const int32_t count = position().move_count;
    g_app.play.view_board = 1;
    undo_turn(&g_app);
    EXPECT_EQ(position().move_count, count - 1);
    EXPECT_EQ(g_app.play.view_board, 0);
    EXPECT_EQ(g_app.play.selected, point_of("d3")); // the fox is mid-jump again
    // Without the undo setting there is no button and Ctrl+Z does nothing.
    g_settings.undo = 0;
    key('z', SDL_KMOD_LCTRL);
    EXPECT_EQ(position().move_count, count - 1);
}

// On a quick chord Ctrl is up again before the frame runs: only the key's own event knows it
// was held. Plain z and s do nothing.
TEST_F(PlayTurn, CtrlChordsComeFromTheKeyEvent) {
    start(0, "hh", "c3-c4 d4-d5");
    SDL_SetModState(SDL_KMOD_NONE);
    auto chord = [](SDL_Keycode key, SDL_Keymod mod) {
        reset_frame_input(&g_app.input);
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.key = key;
        e.key.mod = mod;
        e.key.down = true;
        handle_event(&g_app, &e);
        run_frame();
    };
    auto saves = [this] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            count += entry.path().filename().string().rfind("save-", 0) == 0;
        }
        return count;
    };
    chord(SDLK_Z, SDL_KMOD_NONE);
    chord(SDLK_S, SDL_KMOD_NONE);
    EXPECT_EQ(position().move_count, 2);
    EXPECT_EQ(saves(), 0);
    chord(SDLK_Z, SDL_KMOD_LCTRL);
    EXPECT_EQ(position().move_count, 1);
    chord(SDLK_S, SDL_KMOD_RCTRL);
    EXPECT_EQ(saves(), 1);
    EXPECT_STREQ(g_app.toast_text, "Game saved");
    // The modifiers last one frame, as the key does.
    reset_frame_input(&g_app.input);
    EXPECT_EQ(g_app.input.key_mod, 0u);
}

TEST_F(PlayTurn, EscapeOpensTheMenuAndTheNextEscapeClosesIt) {
    start(0, "hh");
    key(SDLK_ESCAPE);
    EXPECT_EQ(g_app.play.menu_open, 1);
    key(SDLK_ESCAPE);
    EXPECT_EQ(g_app.play.menu_open, 0);
    // With the menu open the board takes no clicks.
    key(SDLK_ESCAPE);
    clicks("c3 c4");
    EXPECT_EQ(position().move_count, 0);
}

TEST_F(PlayTurn, SpacePausesTwoComputers) {
    g_settings.ai_delay = 6;
    start(0, "cc");
    key(' ');
    EXPECT_EQ(g_app.play.paused, 1);
    key(' ');
    EXPECT_EQ(g_app.play.paused, 0);
}

} // namespace
