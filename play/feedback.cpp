#include "play/feedback.h"

#include <cstdarg>
#include <cstdio>

#include "app/app.h"
#include "board/anim_times.h"
#include "board/variants.h"
#include "draw/widgets.h"
#include "play/turn.h"

namespace {

constexpr Point kCentre = 16; // d4

// The frame clock as a start time: 0 stands for "not running", so a start at 0 counts as 1.
uint64_t start_time(const App* app) {
    return app->now > 0 ? app->now : 1;
}

// The notice shows in the status line (in a lesson, under its text) until it expires.
void set_notice(App* app, const char* format, ...) __attribute__((format(printf, 2, 3)));
void set_notice(App* app, const char* format, ...) {
    PlayState* play = &app->play;
    va_list args;
    va_start(args, format);
    std::vsnprintf(play->notice, sizeof play->notice, format, args);
    va_end(args);
    play->notice_start = start_time(app);
}

int has_move_from(const Position& position, Point p) {
    Move moves[kMaxLegalMoves];
    const int32_t count = legal_moves(position, moves);
    for (int32_t i = 0; i < count; i++) {
        if (move_from(moves[i]) == p) return 1;
    }
    return 0;
}

// The direction of the step from one point to its neighbour, or -1.
Direction step_direction(int32_t variant, Point from, Point to) {
    for (Direction d = 0; d < kDirectionCount; d++) {
        if (neighbour(variant, from, d) == to) return d;
    }
    return -1;
}

// A click on a point as the pointer makes it: pressed and released in the one frame.
void click_point(App* app, Point p) {
    FrameInput* in = &app->input;
    const FrameInput kept = *in;
    in->pressed = 1;
    in->released = 1;
    in->held = 0;
    in->right_click = 0;
    app->play.hover = p;
    handle_board_pointer(app);
    // The pointer's own click of this frame is not the key's; the buttons see the frame's own.
    in->pressed = kept.pressed;
    in->released = kept.released;
    in->held = kept.held;
    in->right_click = kept.right_click;
}

} // namespace

const char* refused_move_reason(const Position& position, Move move) {
    const Point from = move_from(move);
    const Point to = move_to(move);
    if (from < 0 || from >= kPointCount || to < 0 || to >= kPointCount) return nullptr;
    if (position.winner != -1 || position.points[to] != empty_point) return nullptr;
    const int32_t variant = known_variant(position.variant);
    const Side side = position.side_to_move;
    if (position.points[from] != (side == kHunter ? hunter_piece : flock_piece)) return nullptr;
    if (is_legal_move(position, move)) return nullptr;
    const Direction d = step_direction(variant, from, to);
    if (d == -1) return nullptr;
    const Variant& rules = variant_table[variant];
    const RuleWords& words = variant_row(variant).rules;
    if (side == kFlock) {
        if (direction_row_step[d] == 1 && !rules.flock_steps_back) return words.step_back;
        if (d % 2 == 1 && !rules.flock_slants) return words.slant;
        return nullptr;
    }
    bool jumpers[kPointCount] = {};
    if (position.jumping_piece == -1 && forced_jumpers(position, jumpers) > 0) {
        return words.must_jump;
    }
    return nullptr;
}

int refuse_selection(App* app, Point p) {
    PlayState* play = &app->play;
    const Position& position = app->position;
    bool jumpers[kPointCount] = {};
    const int32_t count = forced_jumpers(position, jumpers);
    const Point jumping = position.jumping_piece;
    if (count > 0 && !jumpers[p]) {
        // With two officers the one that must jump is the other; otherwise any of them.
        const int two = variant_table[known_variant(position.variant)].hunter_count == 2;
        set_notice(app, "%s",
                   two && (count == 1 || jumping != -1) ? "The other officer must jump"
                                                        : "An officer must jump");
        play->dragging = 0;
        return 1;
    }
    if (jumping != -1 || has_move_from(position, p)) return 0;
    const SideWords& words = variant_row(position.variant).words[position.side_to_move & 1];
    set_notice(app, "This %s cannot move", words.piece);
    play->selected = p;
    play->dragging = app->input.released ? 0 : 1; // picked up as any piece is
    play->shake_point = p;
    play->shake_start = start_time(app);
    redraw_next(app);
    return 1;
}

void refuse_target(App* app, Point p) {
    PlayState* play = &app->play;
    const Position& position = app->position;
    if (p < 0 || p >= kPointCount || position.points[p] != empty_point) return;
    play->flash_point = p;
    play->flash_start = start_time(app);
    redraw_next(app);
    if (play->selected < 0) return;
    const char* reason = refused_move_reason(position, make_move(play->selected, p));
    if (reason) {
        set_notice(app, "%s", reason);
    } else {
        clear_board_notice(app); // an earlier reason would not be this click's
    }
}

void clear_board_notice(App* app) {
    app->play.notice[0] = '\0';
    app->play.notice_start = 0;
}

const char* board_notice(const App* app) {
    const PlayState& play = app->play;
    if (!play.notice_start || !play.notice[0]) return nullptr;
    if (!play.lesson_mode && app->now >= play.notice_start + kNoticeMs) return nullptr;
    return play.notice;
}

void clear_board_feedback(App* app) {
    PlayState* play = &app->play;
    clear_board_notice(app);
    play->shake_start = 0;
    play->flash_start = 0;
}

void update_board_feedback(App* app) {
    PlayState* play = &app->play;
    const uint64_t now = app->now;
    if (play->shake_start) {
        if (now >= play->shake_start + kShakeMs) {
            play->shake_start = 0;
            if (play->selected == play->shake_point) {
                play->selected = person_to_move(app) ? app->position.jumping_piece : -1;
                play->dragging = 0;
            }
        } else {
            redraw_next(app);
        }
    }
    if (play->flash_start) {
        if (now >= play->flash_start + kFlashMs) {
            play->flash_start = 0;
        } else {
            redraw_next(app);
        }
    }
    if (play->notice_start && !play->lesson_mode) {
        if (now >= play->notice_start + kNoticeMs) {
            play->notice_start = 0;
        } else {
            redraw_at(app, play->notice_start + kNoticeMs);
        }
    }
    const FrameInput& in = app->input;
    if (play->focus_shown &&
        (in.mouse_x != play->focus_mouse_x || in.mouse_y != play->focus_mouse_y)) {
        play->focus_shown = 0;
    }
}

Point focus_step(Point from, int32_t direction) {
    if (from < 0 || from >= kPointCount) return kCentre;
    const int32_t row_step = direction_row_step[direction & 7];
    const int32_t column_step = direction_column_step[direction & 7];
    Point best = from;
    int32_t best_score = 0;
    for (Point p = 0; p < kPointCount; p++) {
        const int32_t dr = point_row(p) - point_row(from);
        const int32_t dc = point_column(p) - point_column(from);
        // How far the point lies the arrow's way, and how far to the side of it.
        const int32_t ahead = dr * row_step + dc * column_step;
        const int32_t aside = dr * column_step - dc * row_step;
        if (ahead <= 0) continue;
        const int32_t score = ahead * ahead + 4 * aside * aside;
        if (best == from || score < best_score) {
            best = p;
            best_score = score;
        }
    }
    return best;
}

void board_keys(App* app) {
    PlayState* play = &app->play;
    FrameInput* in = &app->input;
    // One ring at a time: Tab put the buttons' ring up, so the board's goes.
    if (focus_takes_enter(app)) play->focus_shown = 0;
    int32_t direction = -1;
    switch (in->key) {
    case SDLK_UP:
        direction = 0;
        break;
    case SDLK_RIGHT:
        direction = 2;
        break;
    case SDLK_DOWN:
        direction = 4;
        break;
    case SDLK_LEFT:
        direction = 6;
        break;
    default:
        break;
    }
    const int plain = (in->key_mod & (SDL_KMOD_CTRL | SDL_KMOD_ALT | SDL_KMOD_GUI)) == 0;
    if (direction != -1 && plain) {
        in->key = 0;
        if (!play->focus_shown) {
            const Point s = play->selected;
            play->focus = s >= 0 && s < kPointCount ? s : kCentre;
            play->focus_shown = 1;
        } else {
            play->focus = focus_step(play->focus, direction);
        }
        play->focus_mouse_x = in->mouse_x;
        play->focus_mouse_y = in->mouse_y;
        focus_hide(app); // the buttons' ring goes
        redraw_next(app);
    }
    if (!play->focus_shown) return;
    play->hover = play->focus;
    if ((in->key == SDLK_RETURN || in->key == SDLK_SPACE) && plain) {
        // On the piece in mid-jump a click would do nothing: the key ends the turn as it would
        // without the ring.
        if (play->focus == app->position.jumping_piece && can_end_turn(app)) return;
        in->key = 0;
        click_point(app, play->focus);
        redraw_next(app);
    }
}
