#include "screens/settings_screen.h"

#include "app/app.h"
#include "board/looks.h"
#include "board/view.h"
#include "draw/backdrop.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "store/settings.h"

namespace {

constexpr int32_t kEscape = 27;

const char* const kOffOn[] = {"Off", "On"};
const char* const kVolumes[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
const char* const kTurnTimes[] = {"None", "0.5 s", "1 s", "2 s", "3 s", "5 s", "8 s"};

struct SettingsRow {
    const char* label;
    const char* description; // nullptr for none
    float label_y;
    float row_y;
    float row_width;
    const char* const* options;
    int count;
    int32_t Settings::*field;
};

const SettingsRow kRows[] = {
    {"Sound", nullptr, 200, 190, 260, kOffOn, 2, &Settings::sound},
    {"Volume", nullptr, 284, 274, 700, kVolumes, 10, &Settings::volume},
    {"Undo", "Offer the Undo button during a game", 386, 376, 260, kOffOn, 2, &Settings::undo},
    {"Show possible moves", "Where a chosen piece can go, and what it would take", 488, 478, 260,
     kOffOn, 2, &Settings::hints},
    {"Computer turn time", "Shortest turn when two computers play each other", 590, 580, 700,
     kTurnTimes, 7, &Settings::ai_delay},
    {"Board letters and numbers", "Name the points along the frame", 692, 682, 260, kOffOn, 2,
     &Settings::coords},
    {"Full screen", "Also F11", 794, 784, 260, kOffOn, 2, &Settings::fullscreen},
};

} // namespace

void settings_screen(App* app) {
    SDL_Renderer* r = app->renderer;
    if (begin_backdrop(r, screen_backdrop_key(screen_settings, 0))) {
        draw_table_background(app);
        draw_text_centered(r, 960.0f, 60.0f, 6.0f, kMainText, "Settings");
        draw_panel(r, 260.0f, 150.0f, 1400.0f, 790.0f, kPanelFill, kBorder);
    }
    end_backdrop(r);

    int changed = 0;
    for (const SettingsRow& row : kRows) {
        draw_text(r, 300.0f, row.label_y, 2.6f, kMainText, "%s", row.label);
        if (row.description) {
            draw_text(r, 300.0f, row.label_y + 34.0f, 1.6f, kDimText, "%s", row.description);
        }
        // The volume is stored from 1 and shown from option 0; it reads the sound switch after
        // the Sound row, so switching sound off greys it out in the same frame.
        const int is_volume = row.field == &Settings::volume;
        const int offset = is_volume ? 1 : 0;
        int choice = g_settings.*row.field - offset;
        const int enabled = !is_volume || g_settings.sound;
        if (ui_choice_row(app, 900.0f, row.row_y, row.row_width, 56.0f, row.options, row.count,
                          &choice, enabled)) {
            g_settings.*row.field = choice + offset;
            changed = 1;
        }
    }
    if (changed) settings_changed(app);

    if (ui_button(app, 760.0f, 970.0f, 400.0f, 70.0f, "Done", 1) || app->input.key == kEscape) {
        app->input.key = 0;
        app->screen = app->back_screen;
    }
}
