#include "screens/settings_screen.h"

#include "app/app.h"
#include "app/sound.h"
#include "board/looks.h"
#include "board/view.h"
#include "draw/backdrop.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "store/settings.h"

namespace {

// Rows from the top by their places; a row that works only while the one above it is on (the
// volume under the sound) stands closer to it.
constexpr float kFirstLabelY = 200.0f;
constexpr float kRowPitch = 102.0f;
constexpr float kJoinedPitch = 84.0f;

const SettingRow* row_at(int32_t place) {
    for (const SettingRow& row : settings_table) {
        if (row.label && row.place == place) return &row;
    }
    return nullptr;
}

} // namespace

void settings_screen(App* app) {
    SDL_Renderer* r = app->renderer;
    if (begin_backdrop(r, screen_backdrop_key(screen_settings, variant_meadow))) {
        draw_table_background(app);
        draw_text_centered(r, 960.0f, 60.0f, 6.0f, kMainText, "Settings");
        draw_panel(r, 260.0f, 150.0f, 1400.0f, 790.0f, kPanelFill, kBorder);
    }
    end_backdrop(r);

    int changed = 0;
    int click = 0;
    float label_y = kFirstLabelY;
    const SettingRow* above = nullptr;
    for (int32_t place = 0; place < kSettingCount; place++) {
        const SettingRow* row = row_at(place);
        if (!row) continue;
        if (above) label_y += above->field == row->needs ? kJoinedPitch : kRowPitch;
        above = row;
        draw_text(r, 300.0f, label_y, 2.6f, kMainText, "%s", row->label);
        if (row->description) {
            // Clear of the choices on the right.
            draw_text_fit(r, 300.0f, label_y + 34.0f, 1.6f, 580.0f, kDimText, "%s",
                          row->description);
        }
        // A row reads the setting it needs after that setting's own row, so switching the sound
        // off greys out the volume in the same frame.
        int choice = g_settings.*row->field - row->first_value;
        const int enabled = !row->needs || g_settings.*row->needs;
        if (ui_choice_row(app, 900.0f, label_y - 10.0f, row->width, 56.0f, row->options.names,
                          row->options.count, &choice, enabled, row->late_click)) {
            g_settings.*row->field = choice + row->first_value;
            changed = 1;
            click = row->late_click;
        }
    }
    if (changed) settings_changed(app);
    if (click) play_sound(sound_click);

    if (ui_button(app, 760.0f, 970.0f, 400.0f, 70.0f, "Done", 1) || app->input.key == SDLK_ESCAPE) {
        app->input.key = 0;
        app->screen = app->back_screen;
    }
}
