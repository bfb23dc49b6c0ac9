#include "draw/widgets.h"

#include "app/app.h"
#include "app/sound.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"

namespace {

constexpr Colour kShadow = rgba(8, 5, 3, 150);
constexpr Colour kFaceDisabled = rgba(50, 52, 38);
constexpr Colour kLabelDisabled = rgba(122, 120, 96);

} // namespace

int pointer_in_rect(const App* app, float x, float y, float w, float h) {
    const float px = app->input.mouse_x;
    const float py = app->input.mouse_y;
    return px >= x && px < x + w && py >= y && py < y + h;
}

int ui_button(App* app, float x, float y, float w, float h, const char* label, int enabled) {
    fill_round_rect(app->renderer, x, y + 3.0f, w, h, 12.0f, kShadow);
    const int inside = enabled && pointer_in_rect(app, x, y, w, h);
    fill_round_rect(app->renderer, x, y, w, h, 12.0f,
                    !enabled ? kFaceDisabled : (inside ? kButtonHover : kButtonFace));
    const float scale = h >= 60.0f ? 2.4f : 2.0f;
    draw_text_centered(app->renderer, x + w / 2.0f, y + h / 2.0f - 4.0f * scale, scale,
                       enabled ? kMainText : kLabelDisabled, "%s", label);
    if (inside && app->input.released) {
        app->input.released = 0;
        play_sound(sound_click);
        return 1;
    }
    return 0;
}

int ui_choice_row(App* app, float x, float y, float w, float h, const char* const* labels,
                  int count, int* selected, int enabled) {
    if (count <= 0) return 0;
    const int before = *selected;
    const float width = (w - 10.0f * static_cast<float>(count - 1)) / static_cast<float>(count);
    for (int i = 0; i < count; i++) {
        const float bx = x + static_cast<float>(i) * (width + 10.0f);
        if (*selected == i) {
            fill_round_rect(app->renderer, bx - 4.0f, y - 4.0f, width + 8.0f, h + 8.0f, 14.0f,
                            enabled ? kAccent : kBorder);
        }
        if (ui_button(app, bx, y, width, h, labels[i], enabled)) *selected = i;
    }
    return *selected != before;
}
