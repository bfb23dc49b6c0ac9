/*
 * Lays a yes-or-no question over the screen that asked it. At the start of that screen's frame the
 * real input is put aside in s_leave and a blank one left in its place; once the screen has drawn
 * itself, leave_question puts the input back for its own two buttons. The two calls must therefore
 * frame the screen's own work, in that order.
 */
#include "play/leave_question.h"

#include <cstdio>

#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/widgets.h"

namespace {

LeaveQuestion s_leave{-1, {}, 0, {}};

} // namespace

LeaveQuestion& leave_question_state() {
    return s_leave;
}

int game_in_progress(const App* app) {
    const PlayState& play = app->play;
    return play.game_active && !play.lesson_mode && app->position.move_count > 0 &&
           app->position.winner == -1;
}

void ask_to_leave(App* app, const char* name) {
    s_leave.screen = app->screen;
    std::snprintf(s_leave.name, sizeof s_leave.name, "%s", name);
}

int leave_question_holds_input(App* app) {
    if (s_leave.screen != app->screen) return 0;
    s_leave.kept = app->input;
    s_leave.holding = 1;
    FrameInput& in = app->input;
    // Left of and above the screen's corner at 0, 0, so the pointer rests on nothing there.
    in.mouse_x = -1.0f;
    in.mouse_y = -1.0f;
    in.pressed = 0;
    in.released = 0;
    in.right_click = 0;
    in.wheel = 0.0f;
    in.key = 0;
    in.text[0] = 0;
    in.backspaces = 0;
    return 1;
}

LeaveAnswer leave_question(App* app) {
    // In the frame that opens the question nothing was put aside, and an old copy must not replace
    // the live input.
    if (s_leave.holding) app->input = s_leave.kept;
    s_leave.holding = 0;
    if (s_leave.screen != app->screen) return leave_none;
    SDL_Renderer* r = app->renderer;
    fill_rect(r, 0.0f, 0.0f, kLogicalWidth, kLogicalHeight, rgba(0, 0, 0, 150));
    draw_panel(r, 560.0f, 420.0f, 800.0f, 240.0f, kDarkFill, kAccent);
    draw_text_centered(r, 960.0f, 460.0f, 3.4f, kMainText, "Leave the game in progress?");
    focus_scope(app, scope_leave);
    const int keep = ui_button(app, 610.0f, 550.0f, 340.0f, 70.0f, "Keep playing", 1);
    if (keep || app->input.key == SDLK_ESCAPE) {
        app->input.key = 0;
        s_leave.screen = -1;
        app->screen = screen_play;
        return leave_keep_playing;
    }
    if (ui_button(app, 970.0f, 550.0f, 340.0f, 70.0f, "Leave it", 1)) {
        // Closes the question but leaves the name in s_leave, where the asking screen can still
        // read it.
        s_leave.screen = -1;
        return leave_it;
    }
    return leave_none;
}
