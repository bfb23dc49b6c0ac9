#include "play/turn.h"

#include "app/app.h"
#include "app/sound.h"
#include "board/looks.h"
#include "draw/backdrop.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/widgets.h"
#include "play/anim.h"
#include "play/coach.h"
#include "play/feedback.h"
#include "play/hint.h"
#include "play/move_list.h"
#include "play/moves_text.h"
#include "play/panels.h"
#include "play/review.h"
#include "play/setup.h"
#include "play/worker.h"
#include "store/autosave.h"
#include "store/settings.h"

namespace {

int own_piece_at(const Position& position, Point p) {
    if (p < 0) return 0;
    const uint8_t want = position.side_to_move == kHunter ? hunter_piece : flock_piece;
    return position.points[p] == want;
}

// Who keeps the selection when it is dropped: the piece in mid-jump of a person, else nobody.
int32_t resting_selection(const App* app) {
    return person_to_move(app) ? app->position.jumping_piece : -1;
}

// Moves the selected piece to target when the move is legal; otherwise only the drag ends.
void move_selected(App* app, Point target) {
    PlayState* play = &app->play;
    const Move move = make_move(play->selected, target);
    if (!is_legal_move(app->position, move)) {
        play->dragging = 0;
        refuse_target(app, target);
        return;
    }
    const int dragged = play->dragging;
    if (play_move(app->position, move)) after_move(app, dragged);
}

// Where the left button last went down was on the board's square.
int pressed_on_board(const App* app) {
    const BoardPlacement board = play_board_placement(app->position.variant);
    return press_in_rect(app, board.x, board.y, board.size, board.size);
}

void release_on_selected(App* app) {
    PlayState* play = &app->play;
    if (play->dragging) {
        play->dragging = 0; // picked up and put back: it stays selected
        return;
    }
    play->selected = resting_selection(app);
    play->dragging = 0;
}

} // namespace

int both_computers(const App* app) {
    return app->play.players[0].computer && app->play.players[1].computer;
}

BoardPlacement play_board_placement(int32_t variant) {
    return BoardPlacement{440.0f, 20.0f, 1040.0f, variant};
}

int play_and_follow(App* app, Move move) {
    if (!play_move(app->position, move)) return 0;
    after_move(app, 0);
    return 1;
}

void after_move(App* app, int dragged) {
    PlayState* play = &app->play;
    play->anim_start = 0;
    play->capture_start = 0;
    // A dropped piece is already where it goes: its animation starts as if it had travelled.
    uint64_t start = app->now;
    if (dragged) start = app->now > kMoveAnimMs ? app->now - kMoveAnimMs : 1;
    start_move_animation(app, start);
    // The move may come after the board was drawn (the computer's, End turn).
    redraw_next(app);
    play->turn_start = app->now;
    play->win_sound_done = 0;
    play->view_board = 0;
    play->review_turn = 0;
    play->dragging = 0;
    clear_board_feedback(app);
    if (app->position.winner != -1) {
        play->selected = -1;
        play->result_at = app->now + kResultDelayMs;
        // A warning about the game going on would stand beside its result.
        if (app->toast_start != 0 && app->toast_start == play->warning_toast) app->toast_start = 0;
    } else {
        play->selected = resting_selection(app);
    }
    if (play->lesson_mode) return;
    if (app->position.winner == -1) announce_warnings(app);
    autosave(app);
}

void handle_board_pointer(App* app) {
    PlayState* play = &app->play;
    const FrameInput& in = app->input;
    const Position& position = app->position;
    const Point h = play->hover;

    if (in.right_click) {
        play->selected = resting_selection(app);
        play->dragging = 0;
    }
    const Point s = play->selected;
    if (in.pressed) {
        if (h == -1) {
            if (in.released && s != -1) play->dragging = 0;
            return;
        }
        if (own_piece_at(position, h)) {
            if (h == s) {
                if (in.released) release_on_selected(app);
                return;
            }
            // A piece that may not or cannot move says why instead.
            if (refuse_selection(app, h)) return;
            if (position.jumping_piece == -1) {
                play->selected = h;
                play->dragging = in.released ? 0 : 1;
                clear_board_notice(app);
                return;
            }
        }
        // A target (during a jump sequence another own piece counts as one, never legal).
        if (!in.released || s == -1) return;
        if (h == s) {
            release_on_selected(app);
        } else {
            move_selected(app, h);
        }
        return;
    }
    if (!in.released || s == -1) return;
    // A press that began off the board (on a button, a panel) makes no click on it: its release
    // only ends a drag, as one off the board does.
    const Point target = pressed_on_board(app) ? h : -1;
    if (target == s) {
        release_on_selected(app);
    } else if (target == -1) {
        play->dragging = 0;
    } else {
        move_selected(app, target);
    }
}

int can_end_turn(const App* app) {
    const Position& position = app->position;
    if (!person_to_move(app) || position.jumping_piece == -1) return 0;
    return is_legal_move(position, make_move(position.jumping_piece, position.jumping_piece));
}

int undo_enabled(const App* app) {
    const Position& position = app->position;
    if (!app->play.game_active || position.move_count == 0) return 0;
    if (both_computers(app)) return app->play.paused || position.winner != -1;
    for (int32_t i = 0; i < position.move_count; i++) {
        if (!app->play.players[position.move_sides[i]].computer) return 1;
    }
    return 0;
}

void undo_turn(App* app) {
    Position& position = app->position;
    PlayState* play = &app->play;
    int32_t n = 1;
    if (!both_computers(app)) {
        // The computer's replies go back together with the person's move before them.
        while (n < position.move_count &&
               play->players[position.move_sides[position.move_count - n]].computer) {
            n++;
        }
    }
    take_back_moves(app, n);
}

void take_back_moves(App* app, int32_t count) {
    stop_worker(app);
    PlayState* play = &app->play;
    undo_moves(app->position, count);
    play->review_turn = 0;
    play->selected = resting_selection(app);
    play->dragging = 0;
    play->capture_start = 0;
    play->anim_start = 0;
    play->view_board = 0;
    play->result_at = 0;
    play->turn_start = app->now;
    clear_board_feedback(app);
    play_sound(sound_undo);
    if (!play->lesson_mode) autosave(app);
}

void play_screen(App* app) {
    PlayState* play = &app->play;
    Position& position = app->position;
    FrameInput* in = &app->input;
    const BoardPlacement placement = play_board_placement(position.variant);
    // Left and Right belong to the board while a person may move on it; the review has them at
    // every other time, and its other keys always. The list takes its clicks before it is drawn.
    if (!play->menu_open) {
        const int board_keys = position.winner == -1 && person_to_move(app) &&
                               !move_animating(app) && !reviewed_turn(app);
        review_keys(app, board_keys);
    }
    coach_before_list(app);
    update_move_list(app, !play->menu_open);
    // What stays the same from one turn to the next is drawn once and kept, the list with it.
    BackdropKey backdrop = screen_backdrop_key(screen_play, position.variant);
    backdrop.marks[0] = side_panel_highlight(app, kHunter);
    backdrop.marks[1] = side_panel_highlight(app, kFlock);
    backdrop.contents = move_list_key(app);
    if (begin_backdrop(app->renderer, backdrop)) {
        draw_table_background(app);
        draw_side_panel_frame(app, kFlock);
        draw_side_panel_frame(app, kHunter);
        draw_board_with_shadow(app, placement);
        draw_point_names(app, placement);
        draw_move_list_frame(app);
    }
    end_backdrop(app->renderer);

    const int reviewing = reviewed_turn(app) != 0;
    // Undo acts on the game, so it waits while an earlier turn is shown; at the latest turn (a
    // finished game's "View board") it takes back as usual.
    const int reviewing_past = reviewing && reviewed_turn(app) < review_turn_count(app);

    int input_on = 0;
    int overlay = 0;
    int result_shows = 0;
    if (position.winner != -1) {
        const int due = app->now >= play->result_at;
        result_shows = due && !play->view_board && !play->menu_open;
        overlay = play->menu_open || result_shows;
    } else {
        overlay = play->menu_open;
        input_on = !play->menu_open && !reviewing && person_to_move(app) && !move_animating(app);
    }
    const int save_enabled = !overlay;
    // The arrow keys are the board's while no panel lies over it.
    if (!overlay) focus_keep_arrows(app);

    update_board_feedback(app);
    play->hover = input_on ? board_point_at(placement, in->mouse_x, in->mouse_y) : -1;
    if (input_on) board_keys(app);
    draw_side_panel_contents(app, kFlock);
    draw_side_panel_contents(app, kHunter);
    const ReviewBoard kept = show_reviewed_board(app);
    draw_board_contents(app, placement);
    restore_game_board(app, kept);
    if (input_on) handle_board_pointer(app);
    draw_move_list_hover(app, !play->menu_open);
    draw_header(app);

    const int ctrl = (in->key_mod & SDL_KMOD_CTRL) != 0;
    if (g_settings.undo) {
        const int enabled = !overlay && !reviewing_past && undo_enabled(app);
        const int clicked = ui_button(app, 30.0f, 990.0f, 182.0f, 64.0f, "Undo", enabled);
        if (clicked || (enabled && ctrl && in->key == SDLK_Z)) undo_turn(app);
    }
    // Hint shares End turn's place: during a capture chain End turn takes it, H still asks.
    const int end_turn_shown = input_on && can_end_turn(app);
    if (!play->lesson_mode && !both_computers(app)) {
        const int enabled = hint_allowed(app);
        const int clicked =
            !end_turn_shown && ui_button(app, 228.0f, 990.0f, 182.0f, 64.0f, "Hint", enabled);
        if (clicked || (enabled && !ctrl && in->key == SDLK_H)) {
            if (!clicked) in->key = 0;
            ask_hint(app);
        }
    }
    if (end_turn_shown) {
        fill_round_rect(app->renderer, 223.0f, 985.0f, 192.0f, 74.0f, 15.0f, kAccent);
        const int clicked = ui_button(app, 228.0f, 990.0f, 182.0f, 64.0f, "End turn", 1);
        // With the focus ring on a button the keys are the button's.
        const int keyed =
            !focus_takes_enter(app) && (in->key == SDLK_SPACE || in->key == SDLK_RETURN);
        if (clicked || keyed) {
            in->key = 0;
            const Point j = position.jumping_piece;
            if (play_move(position, make_move(j, j))) after_move(app, 0);
        }
    }
    if (position.winner != -1 && app->now >= play->result_at && play->view_board) {
        if (ui_button(app, 1510.0f, 910.0f, 380.0f, 64.0f, "Result", !play->menu_open)) {
            play->view_board = 0;
            close_review(app);
        }
    } else if (both_computers(app) && position.winner == -1) {
        const int clicked = ui_button(app, 1510.0f, 910.0f, 380.0f, 64.0f,
                                      play->paused ? "Resume" : "Pause", !play->menu_open);
        if (clicked || (in->key == SDLK_SPACE && !play->menu_open && !focus_takes_enter(app))) {
            if (!clicked) in->key = 0;
            play->paused = !play->paused;
            play->turn_start = app->now;
        }
    }
    if (ui_button(app, 1510.0f, 990.0f, 182.0f, 64.0f, "Save", save_enabled) ||
        (ctrl && in->key == SDLK_S)) {
        save_game(app);
    }
    if (ctrl && in->key == SDLK_C) {
        in->key = 0;
        copy_moves(app);
    }
    review_banner(app, !play->menu_open);
    coach_after_banner(app, !play->menu_open);
    if (ui_button(app, 1708.0f, 990.0f, 182.0f, 64.0f, "Menu", !play->menu_open)) {
        play->menu_open = 1;
    } else if (!play->menu_open && in->key == SDLK_ESCAPE) {
        in->key = 0;
        play->menu_open = 1;
    }
    update_move_sounds(app);
    if (play->menu_open) {
        in_game_menu(app);
    } else if (result_shows) {
        result_panel(app);
    }
    if (app->screen == screen_play) {
        hint_frame(app);
        computer_turn(app);
    }
}
