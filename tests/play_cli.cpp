// The game the command line asks for: players, a demonstration, scripted moves, the screen.
#include "app/start.h"
#include "play/anim.h"
#include "tests/play_support.h"

namespace {

class PlayCommandLine : public PlayTest {
  protected:
    void run(std::vector<const char*> args) {
        args.insert(args.begin(), "quillmarsh");
        Options options;
        parse_options(static_cast<int>(args.size()), const_cast<char**>(args.data()), &options);
        reset_app();
        g_app.now = 5000;
        log.lines.clear();
        apply_command_line(&g_app, &options);
    }
    const PlayerSlot& player(int side) const { return g_app.play.players[side]; }
};

TEST_F(PlayCommandLine, PlayersAndDemo) {
    run({"--players", "cc"});
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(g_app.play.game_active, 1);
    EXPECT_EQ(player(0).computer + player(1).computer, 2);
    EXPECT_STREQ(player(0).name, "Computer 1");
    EXPECT_EQ(g_app.toast_start, 0u);

    // One letter starts a game with the default players.
    run({"--players", "c"});
    EXPECT_EQ(g_app.play.game_active, 1);
    EXPECT_EQ(player(0).computer, 0);
    EXPECT_EQ(player(1).computer, 1);
    EXPECT_STREQ(player(1).name, "Computer");

    // The demonstration overrides the players: two Hard computers.
    run({"--players", "hh", "--demo", "1", "--variant", "asalto"});
    EXPECT_STREQ(player(0).name, "Computer 1");
    EXPECT_STREQ(player(1).name, "Computer 2");
    EXPECT_EQ(player(0).level, 2);
    EXPECT_EQ(player(1).computer, 1);
    EXPECT_EQ(g_app.position.variant, 2);

    // Nothing asked for: the title, no game, and the board shows the chosen variant's start.
    run({"--variant", "winter"});
    EXPECT_EQ(g_app.screen, screen_title);
    EXPECT_EQ(g_app.play.game_active, 0);
    EXPECT_EQ(g_app.position.variant, 1);
    EXPECT_EQ(g_app.position.winner, -1);
    run({"--variant", "Winter"});
    EXPECT_EQ(g_app.position.variant, 0);
}

TEST_F(PlayCommandLine, ScriptedMovesSkipWhatIsNotLegal) {
    run({"--moves", "c3-c4,d4-d5 e3-e5 c4-d4,, x d5-d3", "--anim", "100"});
    EXPECT_EQ(g_app.position.move_count, 4);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "not a legal move: e3-e5");
    EXPECT_EQ(log.lines[1], "not a legal move: x");
    // The play screen with the fox mid-jump selected, and the last move animated from time 1.
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(g_app.play.selected, point_of("d3")); // the person's fox is mid-jump
    EXPECT_EQ(g_app.play.anim_start, 1u);
    EXPECT_EQ(g_app.play.anim_from, point_of("d5"));
    EXPECT_EQ(g_app.toast_start, 0u);

    run({"--moves", "c3-c4 d4-d5 c4-d4 d5-d3", "--players", "ch"});
    EXPECT_EQ(g_app.play.selected, -1);   // the computer's fox selects nothing
    EXPECT_EQ(g_app.play.anim_start, 0u); // no "--anim"
}

TEST_F(PlayCommandLine, TheScreenComesAfterTheGame) {
    run({"--moves", "c3-c4", "--screen", "title"});
    EXPECT_EQ(g_app.screen, screen_title);
    EXPECT_EQ(g_app.position.move_count, 1);
    run({"--screen", "menu"});
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(g_app.play.menu_open, 1);
    run({"--players", "hh", "--screen", "play"});
    EXPECT_EQ(g_app.play.menu_open, 0);
    run({"--screen", "nowhere"});
    EXPECT_EQ(g_app.screen, screen_title);
}

} // namespace
