// The move list, the review of earlier turns, Play from here, and the moves copied out and
// pasted in through the clipboard.
#include <memory>

#include "draw/palette.h"
#include "play/leave_question.h"
#include "play/move_list.h"
#include "play/moves_text.h"
#include "play/review.h"
#include "play/turn.h"
#include "rules/turns.h"
#include "store/savefile.h"
#include "tests/board_support.h"
#include "tests/long_game.h"
#include "tests/play_support.h"

namespace {

// A meadow game of 9 turns in 10 moves: the fox's 6th turn is the chain b3xd3xf3; the fox is to
// move.
const char* const kMeadowGame = "c3-c4 d4-b4 c2-c3 b4-b3 c1-c2 b3-d3 d3-f3 d2-d3 f3-g3 e2-e3";
// A winter game of 57 turns, one step each, two moves before the geese win.
const char* const kWinterGame =
    "g4-g5 d4-e4 b3-b4 e4-f4 c3-c4 f4-e5 c2-c3 e5-e4 d3-d4 e4-f4 a4-a5 f4-e5 d2-d3 e5-d5 e3-e4 "
    "d5-e5 e2-e3 e5-f4 d1-d2 f4-e5 c4-c5 e5-f4 a5-b5 f4-e5 c1-c2 e5-f4 c3-c4 f4-e5 c2-c3 e5-f4 "
    "c5-d5 f4-e5 b5-c5 e5-d6 f3-f4 d6-c6 e4-e5 c6-d6 e3-e4 d6-e6 c5-c6 e6-d6 c4-c5 d6-c7 d5-d6 "
    "c7-d7 d4-d5 d7-c7 b4-b5 c7-d7 e5-e6 d7-c7 e4-e5 c7-d7 e6-e7 d7-c7 f4-f5";

class PlayReview : public PlayTest {
  protected:
    // The play screen's frame with the clock 20 ms on.
    void step() {
        g_app.now += 20;
        frame();
    }
    // The game of the first `turns` turns of the game in play, as a fresh Position.
    std::unique_ptr<Position> fresh_after(int32_t turns) {
        int32_t count = 0;
        const Turn* list = game_turn_list(g_app.position, &count);
        auto p = std::make_unique<Position>();
        new_game(*p, g_app.position.variant);
        const int32_t end = turns ? list[turns - 1].first_ply + list[turns - 1].ply_count : 0;
        for (int32_t i = 0; i < end; i++) EXPECT_TRUE(play_move(*p, g_app.position.moves[i]));
        return p;
    }
    // Where line `row` of the list (from 0) is clicked.
    float line_y(int32_t row) {
        const MoveListBox box = move_list_box(0);
        return box.y + kMoveListHead + kMoveListLine * static_cast<float>(row) + 15.0f;
    }
    float line_x() { return move_list_box(0).x + 200.0f; }
    // The board's pixels (x 440..1480, under the banner), copied after the frame.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> board_pixels() {
        SDL_FlushRenderer(canvas.renderer);
        const SDL_Rect box{440, 70, 1040, 990};
        SDL_Surface* part = SDL_CreateSurface(box.w, box.h, SDL_PIXELFORMAT_RGBA32);
        SDL_BlitSurface(canvas.surface, &box, part, nullptr);
        return {part, SDL_DestroySurface};
    }
};

bool same_board(const Position& a, const Position& b) {
    return std::memcmp(a.points, b.points, sizeof a.points) == 0 &&
           a.side_to_move == b.side_to_move && a.jumping_piece == b.jumping_piece &&
           a.flock_count == b.flock_count && a.winner == b.winner && a.move_count == b.move_count;
}

// The board after turn k is the game of its first k turns, drawn as that game would be drawn.
TEST_F(PlayReview, TheBoardAfterTurnKIsTheGameOfKTurns) {
    struct Case {
        int variant;
        const char* moves;
        int32_t turns; // in the list
        int32_t k;
    };
    const Case cases[] = {
        {0, kMeadowGame, 9, 1},
        {0, kMeadowGame, 9, 6}, // after the fox's chain
        {0, kMeadowGame, 9, 8},
        {2, "a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5 e6-e4 e4-g4 e3-f4", 11, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << " turn " << c.k);
        reset_app();
        start(c.variant, "hh", c.moves);
        ASSERT_EQ(review_turn_count(&g_app), c.turns);
        open_review(&g_app, c.k);
        step();
        ASSERT_EQ(reviewed_turn(&g_app), c.k);
        const auto want = fresh_after(c.k);
        EXPECT_TRUE(same_board(reviewed_position(&g_app), *want));
        const auto reviewed = board_pixels();
        // The game itself is untouched.
        EXPECT_EQ(g_app.position.move_count, std::strlen(c.moves) / 6 + 1);

        // The same game played only to turn k, with no review.
        const std::string words(c.moves, want->move_count ? want->move_count * 6 - 1 : 0);
        reset_app();
        start(c.variant, "hh", words.c_str());
        step();
        const auto played = board_pixels();
        EXPECT_EQ(differing_pixels(reviewed.get(), played.get()), 0);
    }
}

// The review's keys from the game and inside a review. Left and Right are the board's while a
// person may move on it.
TEST_F(PlayReview, KeysOpenStepAndCloseTheReview) {
    struct Case {
        const char* what;
        const char* players;
        int32_t open_at; // 0: from the game
        int32_t key;
        int32_t reviewed; // afterwards
    };
    const Case cases[] = {
        {"Left on a person's board", "hh", 0, SDLK_LEFT, 0},
        {"Page Up on a person's board", "hh", 0, SDLK_PAGEUP, 8},
        {"Left on the computer's turn", "ch", 0, SDLK_LEFT, 8},
        {"Right from the game", "ch", 0, SDLK_RIGHT, 0},
        {"Home", "hh", 0, SDLK_HOME, 1},
        {"End from the game", "hh", 0, SDLK_END, 0},
        {"Left in a review", "hh", 5, SDLK_LEFT, 4},
        {"Left at turn 1", "hh", 1, SDLK_LEFT, 1},
        {"Right in a review", "hh", 5, SDLK_RIGHT, 6},
        {"Right at the latest turn", "hh", 9, SDLK_RIGHT, 0},
        {"Page Down", "hh", 5, SDLK_PAGEDOWN, 6},
        {"End in a review", "hh", 3, SDLK_END, 0},
        {"Escape in a review", "hh", 3, SDLK_ESCAPE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_app();
        g_app.setup.slots[0].level = 0;
        start(0, c.players, kMeadowGame);
        if (c.open_at) open_review(&g_app, c.open_at);
        key(c.key);
        EXPECT_EQ(reviewed_turn(&g_app), c.reviewed);
        EXPECT_EQ(g_app.play.menu_open, 0); // Escape closed the review, not opened the menu
        stop_worker(&g_app);
    }
    // Escape from the game still opens the menu.
    reset_app();
    start(0, "hh", kMeadowGame);
    key(SDLK_ESCAPE);
    EXPECT_EQ(g_app.play.menu_open, 1);
}

// While the review is open the board takes no move, Undo is off and the computer's move waits
// however long its answer has been ready; closing the review plays it.
TEST_F(PlayReview, TheComputersMoveWaitsForTheReview) {
    g_app.setup.slots[0].level = 0;
    start(0, "ch", kMeadowGame);
    ASSERT_EQ(position().side_to_move, kHunter);
    const int32_t before = position().move_count;
    step(); // the search starts
    ASSERT_NE(g_app.play.worker, nullptr);
    open_review(&g_app, 2);
    wait_for_answer();
    for (int i = 0; i < 100; i++) step(); // two seconds on
    EXPECT_EQ(position().move_count, before);
    EXPECT_EQ(reviewed_turn(&g_app), 2);
    key(SDLK_ESCAPE);
    EXPECT_EQ(reviewed_turn(&g_app), 0);
    step();
    EXPECT_EQ(position().move_count, before + 1);
}

// In a review a person's clicks on the board move nothing, and Ctrl+Z takes nothing back.
TEST_F(PlayReview, TheBoardTakesNoMoveInAReview) {
    start(0, "hh", "c3-c4 d4-d5");
    open_review(&g_app, 1);
    clicks("e3 e4");
    key('z', SDL_KMOD_CTRL);
    EXPECT_EQ(position().move_count, 2);
    EXPECT_EQ(g_app.play.selected, -1);
    key(SDLK_END);
    clicks("e3 e4");
    EXPECT_EQ(position().move_count, 3);
}

// "View board" after the end opens the review at the last turn; Undo still takes back there,
// and the review closes with it.
TEST_F(PlayReview, ViewBoardReviewsTheLastTurnAndUndoStillWorks) {
    start(0, "hc",
          "d2-d3 d4-d2 e3-e4 d2-d3 e2-d2 d3-b3 e4-e5 b3-a3 c2-c3 a3-b3 d2-e2 b3-d3 e5-e6 d3-d2 "
          "c1-c2 d2-d3 e2-d2 d3-e3 e1-e2 e3-e1");
    ASSERT_EQ(position().winner, kHunter);
    step();
    click(1059.0f + 85.0f, 601.0f + 32.0f); // "View board"
    EXPECT_EQ(reviewed_turn(&g_app), review_turn_count(&g_app));
    EXPECT_EQ(g_app.play.view_board, 1);
    EXPECT_FALSE(can_play_from_here(&g_app));
    key('z', SDL_KMOD_CTRL);
    EXPECT_EQ(position().winner, -1);
    EXPECT_EQ(reviewed_turn(&g_app), 0);
    // Stepping back from there is a review of an earlier turn, where Undo waits.
    stop_worker(&g_app);
    g_app.play.players[kFlock].computer = 0;
    open_review(&g_app, 2);
    const int32_t moves = position().move_count;
    key('z', SDL_KMOD_CTRL);
    EXPECT_EQ(position().move_count, moves);
}

// Play from here takes the game back to the reviewed turn as Undo does; it is offered only with
// a person playing, Undo on, and an earlier turn than the latest.
TEST_F(PlayReview, PlayFromHere) {
    struct Case {
        const char* players;
        int undo_setting;
        int32_t k;
        bool offered;
    };
    const Case cases[] = {
        {"hc", 1, 4, true},  {"hh", 1, 6, true},  {"ch", 1, 1, true},
        {"cc", 1, 4, false}, {"hh", 0, 4, false}, {"hh", 1, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.players << " undo " << c.undo_setting << " turn " << c.k);
        reset_app();
        g_settings.undo = c.undo_setting;
        g_app.setup.slots[0].level = 0;
        g_app.setup.slots[1].level = 0;
        start(0, c.players, kMeadowGame);
        g_app.play.paused = 1; // two computers keep still
        open_review(&g_app, c.k);
        EXPECT_EQ(can_play_from_here(&g_app) != 0, c.offered);
        const auto want = fresh_after(c.offered ? c.k : 9);
        recorded_sounds().clear();
        EXPECT_EQ(play_from_here(&g_app) != 0, c.offered);
        EXPECT_TRUE(same_board(position(), *want));
        if (!c.offered) {
            stop_worker(&g_app);
            continue;
        }
        EXPECT_EQ(reviewed_turn(&g_app), 0);
        EXPECT_EQ(recorded_sounds(), std::vector<int>{sound_undo});
        // The autosave holds the game taken back.
        auto saved = std::make_unique<Position>();
        PlayerSlot players[2];
        char error[128];
        const std::string path = folder + "/autosave.json";
        ASSERT_TRUE(read_save_file(path.c_str(), *saved, players, nullptr, error, sizeof error))
            << error;
        EXPECT_TRUE(same_board(*saved, *want));
        stop_worker(&g_app);
    }
}

// The banner's button does the same, and is absent at the latest turn.
TEST_F(PlayReview, TheBannersButton) {
    start(0, "hh", kMeadowGame);
    open_review(&g_app, 3);
    step();
    // The button is the banner's last 220 units; find its face by the widget's colour.
    int button_x = -1;
    for (int x = 1500; x > 960; x--) {
        const SDL_Color c = canvas.pixel(x, 34);
        if (c.r == 84 && c.g == 94 && c.b == 52) {
            button_x = x - 40;
            break;
        }
    }
    ASSERT_GT(button_x, 0);
    click(static_cast<float>(button_x), 34.0f);
    EXPECT_EQ(reviewed_turn(&g_app), 0);
    EXPECT_EQ(review_turn_count(&g_app), 3);
}

// One line per turn, the latest highlighted and in view; the wheel scrolls; a click reviews a
// line and a click on the latest ends the review.
TEST_F(PlayReview, TheListScrollsAndTakesClicks) {
    start(1, "hh", kWinterGame);
    step();
    const MoveListBox box = move_list_box(0);
    const int32_t rows = move_list_rows(box);
    const int32_t turns = review_turn_count(&g_app);
    ASSERT_EQ(turns, 57);
    ASSERT_EQ(rows, 11);
    EXPECT_EQ(move_list_top(), turns - rows);
    // The latest line, the last row, carries the highlight.
    auto highlighted = [&](int32_t row, Colour colour) {
        return same_rgb(canvas.pixel(static_cast<int>(box.x + 16), static_cast<int>(line_y(row))),
                        colour);
    };
    EXPECT_TRUE(highlighted(rows - 1, rgba(84, 94, 52)));
    EXPECT_FALSE(highlighted(rows - 2, rgba(84, 94, 52)));
    // The wheel over the list scrolls, three lines a notch, back to the start at most; elsewhere
    // it does nothing.
    hover(line_x(), line_y(0));
    scroll(100.0f);
    EXPECT_EQ(move_list_top(), 0);
    hover(200.0f, 600.0f);
    scroll(-10.0f);
    EXPECT_EQ(move_list_top(), 0);
    hover(line_x(), line_y(0));
    scroll(-1.0f);
    EXPECT_EQ(move_list_top(), 3);
    scroll(1.0f);
    // A click on the first line reviews turn 1, highlighted in the accent.
    click(line_x(), line_y(0));
    EXPECT_EQ(reviewed_turn(&g_app), 1);
    EXPECT_EQ(g_app.input.released, 0);
    step();
    EXPECT_TRUE(highlighted(0, kAccent));
    // Stepping on brings the reviewed turn into view; in a review the analysis row stands under
    // the list, which shows fewer lines.
    const int32_t review_rows = move_list_rows(move_list_box(1));
    for (int i = 0; i < rows; i++) key(SDLK_RIGHT);
    EXPECT_EQ(reviewed_turn(&g_app), rows + 1);
    EXPECT_EQ(move_list_top(), rows + 1 - review_rows);
    EXPECT_TRUE(highlighted(review_rows - 1, kAccent));
    // A click on the latest line ends the review.
    scroll(-100.0f);
    click(line_x(), line_y(review_rows - 1));
    EXPECT_EQ(reviewed_turn(&g_app), 0);
    step();
    // A new turn is followed while the end of the list is in view, not once scrolled away.
    scroll(2.0f);
    play_words("c7-d7");
    step();
    EXPECT_EQ(move_list_top(), turns - rows - 6);
    scroll(-100.0f);
    play_words("c6-c7");
    step();
    ASSERT_EQ(position().winner, kFlock);
    EXPECT_EQ(move_list_top(), turns + 2 - rows);
}

// A line of the list takes a release only after a press on the same line.
TEST_F(PlayReview, ALineTakesOnlyAReleaseAfterAPressOnIt) {
    struct Case {
        const char* what;
        int32_t press_row, release_row, reviewed;
    };
    const Case cases[] = {
        {"line 2", 1, 1, 2},
        {"line 2 to line 3", 1, 2, 0},
        {"the board to line 2", -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_app();
        start(0, "hh", kMeadowGame);
        step();
        ASSERT_EQ(move_list_top(), 0);
        if (c.press_row >= 0) {
            press(line_x(), line_y(c.press_row));
        } else {
            press(960.0f, 540.0f);
        }
        hover(line_x(), line_y(c.release_row));
        release(line_x(), line_y(c.release_row));
        EXPECT_EQ(reviewed_turn(&g_app), c.reviewed);
    }
}

// A row of buttons under the list takes its height off the list's bottom: fewer lines, the
// latest one still in view, nothing drawn where the buttons go.
TEST_F(PlayReview, ARowOfButtonsUnderTheListShortensIt) {
    start(1, "hh", kWinterGame);
    set_move_list_button_rows(1);
    step();
    const MoveListBox box = move_list_box(1);
    EXPECT_EQ(box.y + box.h, move_list_box(0).y + move_list_box(0).h - kMoveListButtonRow);
    EXPECT_EQ(move_list_rows(box), 8);
    EXPECT_EQ(move_list_top(), review_turn_count(&g_app) - 8);
    const int below = static_cast<int>(box.y + box.h + 30.0f);
    const SDL_Color c = canvas.pixel(static_cast<int>(box.x + 100.0f), below);
    set_move_list_button_rows(0);
    step();
    EXPECT_FALSE(same_pixel(c, canvas.pixel(static_cast<int>(box.x + 100.0f), below)));
    EXPECT_EQ(move_list_top(), review_turn_count(&g_app) - 11);
}

// A line never runs out of its box: a long chain is shortened, the list's right edge and the
// column beside it stay clear of text.
TEST_F(PlayReview, LinesAreClippedToTheList) {
    start(0, "hh", "c3-c4");
    // A made-up history whose last turn is a chain of 14 legs up and down the c column: the list
    // reads the history's moves only.
    Position& p = g_app.position;
    const char* legs[] = {"c7-c5", "c5-c3", "c3-c1", "c1-c3", "c3-c5", "c5-c7", "c7-c5"};
    for (int i = 0; i < 14; i++) {
        p.moves[p.move_count] = move_of(legs[i % 7]);
        p.move_sides[p.move_count++] = kHunter;
    }
    set_turn_marks(nullptr, 0);
    step();
    const MoveListBox box = move_list_box(0);
    const int right = static_cast<int>(box.x + box.w);
    const int top = static_cast<int>(line_y(1)) - 8;
    int bright_inside = 0;
    for (int y = top; y < top + 16; y++) {
        for (int x = right - 10; x < right + 30; x++) {
            const SDL_Color c = canvas.pixel(x, y);
            EXPECT_LT(c.r + c.g + c.b, 600) << x << "," << y;
        }
        for (int x = right - 60; x < right - 20; x++) {
            const SDL_Color c = canvas.pixel(x, y);
            bright_inside += c.r + c.g + c.b >= 600;
        }
    }
    EXPECT_GT(bright_inside, 0); // the shortened text reaches the line's end
    set_turn_marks(nullptr, 0);
}

// "Copy moves" puts the moves on the clipboard as words; Ctrl+V on the title plays them on a
// new game of the setup's variant and players.
TEST_F(PlayReview, MovesRoundTripThroughTheClipboard) {
    start(0, "hh", kMeadowGame);
    g_app.play.menu_open = 1;
    frame();
    click(960.0f, 185.0f + 2 * 88.0f + 36.0f); // "Copy moves"
    EXPECT_EQ(g_app.play.menu_open, 0);
    EXPECT_STREQ(g_app.toast_text, "Moves copied");
    char* clip = SDL_GetClipboardText();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, kMeadowGame);
    SDL_free(clip);

    // Ctrl+C on the play screen does the same.
    SDL_SetClipboardText("");
    key('c', SDL_KMOD_CTRL);
    clip = SDL_GetClipboardText();
    EXPECT_STREQ(clip, kMeadowGame);
    SDL_free(clip);

    // Pasted on the title after the game ended, so no question: the same game again.
    reset_app();
    g_app.setup.slots[0].computer = 0;
    g_app.setup.slots[1].computer = 0;
    g_app.screen = screen_title;
    frame();
    key('v', SDL_KMOD_CTRL);
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(position().move_count, 10);
    EXPECT_EQ(review_turn_count(&g_app), 9);
    EXPECT_EQ(g_app.play.players[kFlock].computer, 0);
    char words[kMoveWordsSize];
    game_move_words(position(), words, sizeof words);
    EXPECT_STREQ(words, kMeadowGame);
}

// Pasted text that is not a legal game starts nothing; the setup's name field keeps Ctrl+V;
// over a game in progress the leave question comes first.
TEST_F(PlayReview, PastingRefusesAndAsks) {
    const std::string too_long =
        "Too many moves to paste: more than " + std::to_string(kMoveListMost) + " bytes";
    const std::string e_acute = "\xc3\xa9";
    std::string twelve;
    for (int i = 0; i < 12; i++) twelve += e_acute;
    const std::string cut_word = "Not a legal move: a" + twelve.substr(0, 11 * e_acute.size());
    struct Case {
        std::string text;
        int32_t screen;
        int editing;
        const char* toast; // nullptr: a game of two moves started
    };
    const Case cases[] = {
        {"c3-c4 d4-d5 c4-c3", screen_title, 0, "Not a legal move: c4-c3"},
        {"c3-c4\nd4-d5 hello", screen_setup, 0, "Not a legal move: hello"},
        {"c3-c4 d4-d5", screen_setup, 1, ""},
        {"c3-c4\r\nd4-d5\n", screen_setup, 0, nullptr},
        // The word is cut to 24 bytes on a whole character.
        {"c3-c4 a" + twelve, screen_title, 0, cut_word.c_str()},
        // No word at all: no game, with or without a question.
        {",,,,,", screen_title, 0, "The clipboard holds no moves"},
        {" ,\n\t, \r", screen_setup, 0, "The clipboard holds no moves"},
        {"", screen_title, 0, "The clipboard holds no moves"},
        // Longer than any game's moves: refused whole, never cut to the moves that fit.
        {"c3-c4 d4-d5" + std::string(kMoveListMost - 11, ' '), screen_title, 0, nullptr},
        {"c3-c4 d4-d5" + std::string(kMoveListMost - 10, ' '), screen_title, 0, too_long.c_str()},
        {std::string(26000, ' ') + "c3-c4", screen_setup, 0, too_long.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        reset_app();
        SDL_SetClipboardText(c.text.c_str());
        g_app.screen = c.screen;
        g_app.setup.editing_name = c.editing;
        frame();
        key('v', SDL_KMOD_CTRL);
        if (c.toast) {
            EXPECT_EQ(g_app.screen, c.screen);
            EXPECT_EQ(g_app.play.game_active, 0);
            EXPECT_STREQ(g_app.toast_start ? g_app.toast_text : "", c.toast);
        } else {
            EXPECT_EQ(g_app.screen, screen_play);
            EXPECT_EQ(position().move_count, 2);
        }
    }
    // A game in progress: the question, and "Keep playing" keeps it.
    reset_app();
    start(0, "hh", "e3-e4");
    SDL_SetClipboardText("c3-c4 d4-d5");
    g_app.screen = screen_title;
    frame();
    key('v', SDL_KMOD_CTRL);
    EXPECT_EQ(leave_question_state().screen, screen_title);
    key(SDLK_ESCAPE);
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(position().move_count, 1);
    // Text without a move asks nothing: there is no game to leave for.
    SDL_SetClipboardText(",,,,,");
    g_app.screen = screen_title;
    frame();
    key('v', SDL_KMOD_CTRL);
    EXPECT_EQ(leave_question_state().screen, -1);
    EXPECT_STREQ(g_app.toast_text, "The clipboard holds no moves");
    EXPECT_EQ(position().move_count, 1);
}

// The text the platform hands over ends at a NUL byte: what follows it is not read.
TEST_F(PlayReview, PastedTextEndsAtANulByte) {
    static const char kWithNul[] = "c3-c4 d4-d5\0e3-e4";
    SDL_ClipboardDataCallback give = [](void*, const char*, size_t* size) -> const void* {
        *size = sizeof kWithNul - 1;
        return kWithNul;
    };
    const char* types[] = {"text/plain;charset=utf-8"};
    ASSERT_TRUE(SDL_SetClipboardData(give, nullptr, nullptr, types, 1));
    g_app.screen = screen_title;
    frame();
    key('v', SDL_KMOD_CTRL);
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(position().move_count, 2);
    EXPECT_EQ(g_app.toast_start, 0u);
}

// The longest game's copied moves come back whole through the clipboard.
TEST_F(PlayReview, ALongGamePastesWhole) {
    const auto game = long_game();
    ASSERT_GE(game->move_count, 700);
    auto words = std::make_unique<char[]>(kMoveWordsSize);
    ASSERT_LE(game_move_words(*game, words.get(), kMoveWordsSize), size_t{kMoveListMost});
    SDL_SetClipboardText(words.get());
    g_app.setup.variant = variant_winter;
    g_app.screen = screen_setup;
    frame();
    key('v', SDL_KMOD_CTRL);
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(position().move_count, game->move_count);
    EXPECT_EQ(position().end_reason, game->end_reason);
}

// The menu's nine rows stay inside the screen, evenly spaced, the panel around them.
TEST_F(PlayReview, TheMenuKeepsItsRowsInsideTheScreen) {
    start(0, "hh", "c3-c4");
    g_app.play.menu_open = 1;
    frame();
    // Each row's face at its centre, 88 apart, the last one inside the panel and the screen.
    for (int row = 0; row < 9; row++) {
        const int y = 185 + 88 * row + 36;
        EXPECT_TRUE(same_rgb(canvas.pixel(720, y), rgba(84, 94, 52))) << row;
        EXPECT_FALSE(same_rgb(canvas.pixel(720, y + 44), rgba(84, 94, 52))) << row;
    }
    EXPECT_TRUE(same_rgb(canvas.pixel(960, 990), kDarkFill, 12));
    EXPECT_FALSE(same_rgb(canvas.pixel(960, 1000), kDarkFill, 12));
    click(960.0f, 185.0f + 8 * 88.0f + 36.0f);
    EXPECT_EQ(g_app.quit, 1);
}

} // namespace
