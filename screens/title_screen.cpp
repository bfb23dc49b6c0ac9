#include "screens/title_screen.h"

#include "app/app.h"
#include "board/looks.h"
#include "board/view.h"
#include "draw/palette.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "play/leave_question.h"
#include "play/moves_text.h"
#include "play/setup.h"
#include "screens/tutorial_screen.h"
#include "store/autosave.h"

namespace {

constexpr float kButtonX = 1220.0f;
constexpr float kButtonW = 480.0f;
constexpr float kButtonH = 70.0f;

struct TitleState {
    Position shown; // the start position on the board
    int32_t shown_variant = -1;
    int32_t autosave_check = -1; // -1 to be read, else autosave_resumable's answer
};

TitleState title;

struct MenuEntry {
    const char* label;
    int32_t screen;
};

const MenuEntry kEntries[] = {
    {"Load game", screen_saves},
    {"Settings", screen_settings},
    {"How to play", screen_rules},
};

// Read only when the title is entered, never in a frame with a click: the column a click lands
// on must be the one the player saw.
void refresh_autosave_check(App* app) {
    if (title.autosave_check == -1) title.autosave_check = autosave_resumable(app);
}

void draw_title(App* app) {
    SDL_Renderer* r = app->renderer;
    const GameSetup& setup = app->setup;
    if (setup.variant != title.shown_variant) {
        title.shown_variant = setup.variant;
        new_game(title.shown, setup.variant);
    }
    const BoardPlacement placement{70.0f, 80.0f, 920.0f, title.shown.variant};
    if (begin_backdrop(r, screen_backdrop_key(screen_title, placement.variant))) {
        draw_table_background(app);
        draw_board_with_shadow(app, placement);
    }
    end_backdrop(r);
    const float size = board_piece_size(placement);
    for (Point p = 0; p < kPointCount; p++) {
        const uint8_t content = title.shown.points[p];
        if (content == empty_point) continue;
        const int32_t side = content == hunter_piece ? kHunter : kFlock;
        float x = 0.0f;
        float y = 0.0f;
        board_point_position(placement, p, &x, &y);
        draw_piece(r, piece_kind_for(title.shown.variant, side), setup.slots[side].look, x, y, size,
                   0.0f, 255);
    }
    // The column right of the board.
    constexpr float kColumnW = 880.0f;
    draw_text_centered_fit(r, 1460.0f, 110.0f, 10.0f, kColumnW, kAccent, "Quillmarsh");
    draw_text_centered_fit(r, 1460.0f, 238.0f, 3.0f, kColumnW, kMainText,
                           "One sly fox, a whole flock of geese");
    draw_text_centered_fit(r, 1460.0f, 296.0f, 2.0f, kColumnW, kDimText,
                           "With Asalto: two officers hold a fortress against an army");

    float y0 = 376.0f;
    refresh_autosave_check(app);
    if (app->play.game_active && app->position.winner == -1) {
        y0 = 460.0f;
        if (ui_button(app, kButtonX, 376.0f, kButtonW, kButtonH, "Continue", 1)) {
            enter_play(app);
            return;
        }
    } else if (title.autosave_check == 1) {
        y0 = 460.0f;
        if (ui_button(app, kButtonX, 376.0f, kButtonW, kButtonH, "Continue", 1)) {
            // A file that no longer loads is no game to continue.
            if (!load_save(app, "autosave.json")) title.autosave_check = 0;
            return;
        }
    }
    if (ui_button(app, kButtonX, y0, kButtonW, kButtonH, "New game", 1)) app->screen = screen_setup;
    if (ui_button(app, kButtonX, y0 + 84.0f, kButtonW, kButtonH, "Tutorial", 1)) {
        start_tutorial(app, setup.variant, 0);
        return;
    }
    for (int i = 0; i < 3; i++) {
        const MenuEntry& entry = kEntries[i];
        if (ui_button(app, kButtonX, y0 + 168.0f + 84.0f * static_cast<float>(i), kButtonW,
                      kButtonH, entry.label, 1)) {
            app->back_screen = screen_title;
            app->screen = entry.screen;
        }
    }
    if (ui_button(app, kButtonX, y0 + 420.0f, kButtonW, kButtonH, "Quit", 1) ||
        app->input.key == SDLK_ESCAPE) {
        app->quit = 1;
    }
    draw_text(r, 20.0f, 1046.0f, 1.6f, kDimText, "Version %s", QM_VERSION);
}

} // namespace

void title_screen(App* app) {
    leave_question_holds_input(app);
    draw_title(app);
    // Moves pasted here start a game of the setup's variant and players with them played.
    if (app->screen == screen_title) paste_on_ctrl_v(app);
    if (leave_question(app) == leave_it && pasted_game_asked()) start_pasted_game(app);
    // Everything that changes the autosave (a move, a save, a load, a game played to its end)
    // happens off this screen, so it is read again on the way back.
    if (app->screen != screen_title) title.autosave_check = -1;
}
