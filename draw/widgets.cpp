/*
 * Draws buttons, choice rows and progress bars straight to the renderer and answers clicks and
 * keys in the same call, sharing state through app->focus and app->input. A frame runs
 * focus_begin_frame, then the screen's widgets, then focus_end_frame. Enabled buttons and rows
 * pass through focus_stop, which lists them for that frame, and focus_end_frame steps the focus
 * over the finished list, so a moved ring is first drawn in the next frame. Input is consumed by
 * clearing app->input.released or app->input.key, so the order of the calls decides who gets it.
 */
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
constexpr Colour kChosenHover = rgba(255, 212, 120);
constexpr Colour kChosenLabel = rgba(30, 32, 22);
constexpr Colour kChosenLabelDisabled = rgba(54, 54, 38);
constexpr Colour kRing = kMainText;
constexpr float kRingGap = 9.0f;
constexpr float kRingWidth = 3.0f;

// FNV-1a over the rectangle in whole units: the same control has the same id in every frame.
uint32_t rect_id(float x, float y, float w, float h) {
    uint32_t hash = 2166136261u;
    for (float v : {x, y, w, h}) {
        // Adding a half before the cut rounds positive values, so 99.6 and 100.4 both become 100
        // and a small drift keeps the id. The step through int32_t matters for controls left of or
        // above the origin: converting a negative float straight to an unsigned type is undefined.
        const uint32_t word = static_cast<uint32_t>(static_cast<int32_t>(v + 0.5f));
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 0xffu;
            hash *= 16777619u;
        }
    }
    // 0 means no focus in FocusRing::focused and no given name in next_id, so no rectangle may
    // hash to it.
    return hash ? hash : 1u;
}

int in_rect(float px, float py, float x, float y, float w, float h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

int is_enter(int32_t key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE;
}

void draw_ring(App* app, float x, float y, float w, float h) {
    stroke_round_rect(app->renderer, x - kRingGap, y - kRingGap, w + 2.0f * kRingGap,
                      h + 2.0f * kRingGap, 12.0f + kRingGap, kRingWidth, kRing);
}

// The step of a navigation key: +1 on, -1 back, 0 none.
int focus_step(const App* app) {
    const FrameInput& in = app->input;
    const int shift = (in.key_mod & SDL_KMOD_SHIFT) != 0;
    if (in.key == SDLK_TAB) return shift ? -1 : 1;
    if (!app->focus.arrows) return 0;
    if (in.key == SDLK_DOWN || in.key == SDLK_RIGHT) return 1;
    if (in.key == SDLK_UP || in.key == SDLK_LEFT) return -1;
    return 0;
}

struct Face {
    Colour face;
    Colour label;
};

// A label's size by its button's height.
float label_scale_for(float h) {
    return h >= 60.0f ? 2.4f : 2.0f;
}

int button(App* app, float x, float y, float w, float h, const char* label, int enabled, int chosen,
           int click, float label_scale) {
    // A chosen option stands on its highlight, not on a shadow.
    if (!chosen) fill_round_rect(app->renderer, x, y + 3.0f, w, h, 12.0f, kShadow);
    const int inside = enabled && pointer_in_rect(app, x, y, w, h);
    Face look{kFaceDisabled, kLabelDisabled};
    if (chosen) {
        look = !enabled ? Face{kBorder, kChosenLabelDisabled}
                        : Face{inside ? kChosenHover : kAccent, kChosenLabel};
    } else if (enabled) {
        look = Face{inside ? kButtonHover : kButtonFace, kMainText};
    }
    fill_round_rect(app->renderer, x, y, w, h, 12.0f, look.face);
    draw_label(app->renderer, x, y, w, h, label_scale > 0.0f ? label_scale : label_scale_for(h),
               look.label, label);
    // A disabled button leaves the release in place for a later widget; an enabled one clears it
    // so that nothing drawn after it at the same spot acts on the same click.
    if (enabled && released_in_rect(app, x, y, w, h)) {
        app->input.released = 0;
        if (click) play_sound(sound_click);
        return 1;
    }
    return 0;
}

} // namespace

void focus_begin_frame(App* app) {
    FocusRing& f = app->focus;
    if (f.screen != app->screen) {
        f.screen = app->screen;
        f.focused = 0;
        f.last_index = -1;
    }
    const FrameInput& in = app->input;
    f.pointer_moved = in.mouse_x != f.pointer_x || in.mouse_y != f.pointer_y;
    f.pointer_x = in.mouse_x;
    f.pointer_y = in.mouse_y;
    // Only the ring goes; the focused id stays, so the next Tab goes on from that control.
    if (f.pointer_moved) f.shown = 0;
    f.count = 0;
    f.arrows = 1;
    f.next_id = 0;
    f.frame_scope = 0;
}

void focus_end_frame(App* app) {
    FocusRing& f = app->focus;
    int index = -1;
    for (int32_t i = 0; i < f.count; i++) {
        if (f.stops[i].id == f.focused) index = i;
    }
    if (index >= 0) f.last_index = index;
    // An overlay opened or closed: what was focused behind or on it is gone.
    if (f.frame_scope != f.scope && index < 0) {
        f.focused = 0;
        f.last_index = -1;
    }
    f.scope = f.frame_scope;
    // A screen changed in this frame: the stops were the old screen's.
    if (f.screen != app->screen) return;
    const int step = focus_step(app);
    if (!step || f.count == 0) return;
    app->input.key = 0;
    int32_t next = 0;
    if (index >= 0) {
        // Adding count keeps the left side of % from going negative: with 5 stops, back from 0
        // gives (0 - 1 + 5) % 5 = 4, and on from 4 gives 0.
        next = (index + step + f.count) % f.count;
    } else if (f.focused && f.last_index >= 0) {
        // Gone from its place (disabled): the control now there, or the one before it.
        const int32_t at = f.last_index < f.count ? f.last_index : f.count - 1;
        // With five stops and the one at 2 disabled, four remain: forward lands on 2, the control
        // that moved up into the gap, and back lands on 1.
        next = step > 0 ? at : (at - 1 + f.count) % f.count;
    } else {
        next = step > 0 ? 0 : f.count - 1;
    }
    f.focused = f.stops[next].id;
    f.last_index = next;
    f.shown = 1;
    redraw_next(app);
}

int focus_stop(App* app, float x, float y, float w, float h) {
    FocusRing& f = app->focus;
    uint32_t id = f.next_id ? f.next_id : rect_id(x, y, w, h);
    f.next_id = 0;
    // Once the list is full a control can still take the focus from the pointer, but Tab cannot
    // reach it, since focus_end_frame sees only listed stops.
    if (f.count < kFocusStops) f.stops[f.count] = FocusStop{id, x, y, w, h};
    const int32_t index = f.count < kFocusStops ? f.count++ : -1;
    // A resting pointer must not count, or it would pull the focus back from where the keys moved
    // it.
    if (f.pointer_moved && pointer_in_rect(app, x, y, w, h)) {
        f.focused = id;
        f.last_index = index;
    }
    if (!f.shown || f.focused != id) return focus_none;
    draw_ring(app, x, y, w, h);
    if (!is_enter(app->input.key)) return focus_ringed;
    app->input.key = 0;
    return focus_ringed | focus_activated;
}

void focus_name_next(App* app, uint32_t id) {
    app->focus.next_id = id;
}

void focus_scope(App* app, uint32_t scope) {
    FocusRing& f = app->focus;
    f.count = 0;
    f.frame_scope = scope;
}

void focus_keep_arrows(App* app) {
    app->focus.arrows = 0;
}

int focus_takes_enter(const App* app) {
    return app->focus.shown && app->focus.focused != 0;
}

uint32_t focus_current(const App* app) {
    return app->focus.focused;
}

void focus_hide(App* app) {
    app->focus.shown = 0;
}

int pointer_in_rect(const App* app, float x, float y, float w, float h) {
    return in_rect(app->input.mouse_x, app->input.mouse_y, x, y, w, h);
}

int press_in_rect(const App* app, float x, float y, float w, float h) {
    return in_rect(app->input.press_x, app->input.press_y, x, y, w, h);
}

int released_in_rect(const App* app, float x, float y, float w, float h) {
    return app->input.released && pointer_in_rect(app, x, y, w, h) &&
           press_in_rect(app, x, y, w, h);
}

float button_row_scale(const char* const* labels, int count, float w, float h) {
    return fit_scale_all(labels, count, label_scale_for(h), w - 2.0f * kLabelMargin);
}

int ui_button(App* app, float x, float y, float w, float h, const char* label, int enabled,
              float label_scale) {
    int clicked = button(app, x, y, w, h, label, enabled, 0, 1, label_scale);
    // Registered after the face is drawn, so the ring lies on top. The release path has already
    // played its click inside button, so only the key path plays one here.
    if (enabled && (focus_stop(app, x, y, w, h) & focus_activated)) {
        play_sound(sound_click);
        clicked = 1;
    }
    return clicked;
}

int ui_choice_row(App* app, float x, float y, float w, float h, const char* const* labels,
                  int count, int* selected, int enabled, int late_click) {
    if (count <= 0) return 0;
    const int before = *selected;
    // The keys first, so that the row shows its new choice in the same frame.
    const int hit = enabled ? focus_stop(app, x, y, w, h) : focus_none;
    if (hit & focus_ringed) {
        FrameInput& in = app->input;
        // An index out of range counts as nothing chosen: from -1, Enter, Left and Right all
        // select option 0.
        const int current = *selected >= 0 && *selected < count ? *selected : -1;
        int want = current;
        if (hit & focus_activated) {
            want = (current + 1) % count;
        } else if (in.key == SDLK_LEFT) {
            // The arrows stop at the ends while Enter wraps round: of three options, Right on the
            // last stays at 2 and Enter goes to 0. The key is cleared even at an end, or
            // focus_end_frame could use it to leave the row.
            want = current > 0 ? current - 1 : 0;
            in.key = 0;
        } else if (in.key == SDLK_RIGHT) {
            want = current < count - 1 ? current + 1 : count - 1;
            in.key = 0;
        }
        if (want != current) {
            *selected = want;
            if (!late_click) play_sound(sound_click);
        }
    }
    // Gaps of 10 lie between the options only: a row 320 wide with three of them gives (320 - 20)
    // / 3 = 100 each, starting at 0, 110 and 220 from x.
    const float width = (w - 10.0f * static_cast<float>(count - 1)) / static_cast<float>(count);
    const int keyed = *selected;
    // The options of a row keep one size, the size at which the longest fits.
    const float scale = button_row_scale(labels, count, width, h);
    for (int i = 0; i < count; i++) {
        const float bx = x + static_cast<float>(i) * (width + 10.0f);
        const int chosen = *selected == i;
        if (chosen) {
            fill_round_rect(app->renderer, bx - 4.0f, y - 4.0f, width + 8.0f, h + 8.0f, 14.0f,
                            enabled ? kAccent : kBorder);
        }
        // A click on the chosen option changes nothing and clicks at once.
        const int click = !late_click || i == keyed;
        if (button(app, bx, y, width, h, labels[i], enabled, chosen, click, scale)) *selected = i;
    }
    return *selected != before;
}

void ui_progress_bar(App* app, float x, float y, float w, float h, float fraction) {
    if (!(fraction > 0.0f)) fraction = 0.0f; // NaN too
    if (fraction > 1.0f) fraction = 1.0f;
    const float radius = h / 2.0f;
    fill_round_rect(app->renderer, x, y, w, h, radius, kBorder);
    fill_round_rect(app->renderer, x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f, radius - 1.0f,
                    kDarkFill);
    const float inset = 3.0f;
    // For w = 206 and h = 22 the full length is 200 and the bar's height 16, so a fraction of 0.05
    // asks for 10 but is drawn 16 wide.
    const float inner = (w - 2.0f * inset) * fraction;
    // Too narrow a bar cannot be rounded at both ends: it grows from a disc.
    if (inner > 0.0f) {
        const float ih = h - 2.0f * inset;
        const float iw = inner < ih ? ih : inner;
        fill_round_rect(app->renderer, x + inset, y + inset, iw, ih, ih / 2.0f, kAccent);
    }
}
