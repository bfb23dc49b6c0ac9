/*
 * Rebuilds the board of an earlier turn by copying the live position and undoing moves from its
 * end, so looking back leaves the game's own history alone; play_from_here is what takes moves
 * back. Functions ask reviewed_turn which turn is open, as play.review_turn may point past the
 * list. For drawing, show_reviewed_board swaps the earlier board's leading fields into
 * app->position, and restore_game_board must follow before the game is used again.
 */
#include "play/review.h"

#include <cstring>

#include "app/app.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "play/move_list.h"
#include "play/turn.h"
#include "store/settings.h"

namespace {

// The board after a turn, worked out again only when the turn or the game changes.
struct ReviewedBoard {
    int32_t end_ply = -1;
    int32_t variant = -1;
    Position position;
};

ReviewedBoard board;

// Where the history stands after turn (from 1).
int32_t end_of_turn(const App* app, int32_t turn) {
    int32_t count = 0;
    const Turn* turns = game_turn_list(app->position, &count);
    if (turn < 1 || turn > count) return app->position.move_count;
    // The sum counts the moves made by the turn's end: first_ply 6 with ply_count 2 gives 8, so
    // moves 0 to 7 stand.
    return turns[turn - 1].first_ply + turns[turn - 1].ply_count;
}

} // namespace

int32_t review_turn_count(const App* app) {
    int32_t count = 0;
    game_turn_list(app->position, &count);
    return count;
}

int32_t reviewed_turn(const App* app) {
    const int32_t turn = app->play.review_turn;
    if (turn <= 0 || app->play.lesson_mode) return 0;
    // A turn past the list is ignored but not cleared: with review_turn 9 and 6 turns left the
    // answer is 0 while the field stays 9.
    return turn <= review_turn_count(app) ? turn : 0;
}

void open_review(App* app, int32_t turn) {
    const int32_t count = review_turn_count(app);
    if (count == 0 || app->play.lesson_mode) return;
    app->play.review_turn = turn < 1 ? 1 : (turn > count ? count : turn);
    app->play.selected = -1;
    app->play.dragging = 0;
    // A finished game's result panel would hide the board being looked at.
    if (app->position.winner != -1) app->play.view_board = 1;
    redraw_next(app);
}

void step_review(App* app, int32_t delta) {
    const int32_t count = review_turn_count(app);
    const int32_t turn = reviewed_turn(app);
    if (turn == 0) {
        // With 12 turns, a delta of -1 opens turn 11. With a single turn the sum is 0, which
        // open_review raises to 1.
        if (delta < 0) open_review(app, count + delta);
        return;
    }
    if (turn + delta > count) {
        close_review(app);
    } else {
        open_review(app, turn + delta);
    }
}

void close_review(App* app) {
    // The raw field is tested, so a leftover turn that reviewed_turn ignores is cleared too.
    if (app->play.review_turn == 0) return;
    app->play.review_turn = 0;
    // The person on turn finds the piece in mid-jump selected again, as after any move.
    if (person_to_move(app)) app->play.selected = app->position.jumping_piece;
    redraw_next(app);
}

const Position& reviewed_position(const App* app) {
    const int32_t turn = reviewed_turn(app);
    if (turn == 0) return app->position;
    const Position& game = app->position;
    const int32_t end = end_of_turn(app, turn);
    // The board kept is right while the game's history begins with the moves it was played from.
    if (board.end_ply != end || board.variant != game.variant ||
        std::memcmp(board.position.moves, game.moves, sizeof(Move) * static_cast<size_t>(end))) {
        // With 12 moves played and a turn ending at 8, the last 4 are undone on the copy.
        // Comparing the moves as well as the end catches a game taken back and then played
        // differently to the same length.
        copy_live_position(board.position, game);
        undo_moves(board.position, game.move_count - end);
        board.end_ply = end;
        board.variant = game.variant;
    }
    return board.position;
}

int can_play_from_here(const App* app) {
    const int32_t turn = reviewed_turn(app);
    if (turn == 0 || turn >= review_turn_count(app) || !g_settings.undo) return 0;
    return app->play.game_active && !both_computers(app);
}

int play_from_here(App* app) {
    if (!can_play_from_here(app)) return 0;
    // The end is worked out first, because taking moves back shortens the history the turn list is
    // read from.
    const int32_t end = end_of_turn(app, reviewed_turn(app));
    take_back_moves(app, app->position.move_count - end);
    redraw_next(app);
    return 1;
}

void review_keys(App* app, int board_keys) {
    FrameInput* in = &app->input;
    const int32_t key = in->key;
    const int open = reviewed_turn(app) != 0;
    // An open review claims the arrows even when board_keys is set; with no review open,
    // board_keys leaves them to the board.
    const int arrows = open || !board_keys;
    if (key == SDLK_PAGEUP || (arrows && key == SDLK_LEFT)) {
        step_review(app, -1);
    } else if (key == SDLK_PAGEDOWN || (arrows && key == SDLK_RIGHT)) {
        if (!open) return;
        step_review(app, 1);
    } else if (key == SDLK_HOME) {
        open_review(app, 1);
    } else if (key == SDLK_END || (key == SDLK_ESCAPE && open)) {
        if (!open) return;
        close_review(app);
    } else {
        return;
    }
    in->key = 0;
}

ReviewBoard show_reviewed_board(App* app) {
    ReviewBoard kept{};
    // Here active stays 0, which makes restore_game_board do nothing, so callers can pair the two
    // calls unconditionally.
    if (reviewed_turn(app) == 0) return kept;
    // This must come before the head is overwritten, because a rebuild reads the live game.
    const Position& shown = reviewed_position(app);
    kept.active = 1;
    std::memcpy(kept.head, &app->position, kPositionHead);
    PlayState* play = &app->play;
    kept.selected = play->selected;
    kept.hover = play->hover;
    kept.anim_start = play->anim_start;
    kept.capture_start = play->capture_start;
    std::memcpy(static_cast<void*>(&app->position), &shown, kPositionHead);
    play->selected = -1;
    play->hover = -1;
    play->anim_start = 0;
    play->capture_start = 0;
    return kept;
}

void restore_game_board(App* app, const ReviewBoard& kept) {
    if (!kept.active) return;
    std::memcpy(static_cast<void*>(&app->position), kept.head, kPositionHead);
    PlayState* play = &app->play;
    play->selected = kept.selected;
    play->hover = kept.hover;
    play->anim_start = kept.anim_start;
    play->capture_start = kept.capture_start;
}

void review_banner(App* app, int enabled) {
    const int32_t turn = reviewed_turn(app);
    if (turn == 0) return;
    SDL_Renderer* r = app->renderer;
    char text[96];
    std::snprintf(text, sizeof text, "Turn %d of %d  \xC2\xB7  Esc or End: back to the game", turn,
                  review_turn_count(app));
    const int offer = can_play_from_here(app);
    constexpr float kScale = 2.2f;
    constexpr float kButtonW = 210.0f;
    const float text_w = measure_text(text, kScale);
    // The button adds its 210 and a gap of 20: text 300 wide gives 578, and centring on 960 puts x
    // at 671.
    const float w = text_w + 48.0f + (offer ? kButtonW + 20.0f : 0.0f);
    const float x = 960.0f - w / 2.0f;
    constexpr float y = 4.0f;
    constexpr float h = 60.0f;
    draw_panel(r, x, y, w, h, kDarkFill, kAccent);
    draw_text(r, x + 24.0f, y + h / 2.0f - 4.0f * kScale, kScale, kMainText, "%s", text);
    if (offer && ui_button(app, x + w - kButtonW - 10.0f, y + 8.0f, kButtonW, h - 16.0f,
                           "Play from here", enabled)) {
        play_from_here(app);
    }
}
