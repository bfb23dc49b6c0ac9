#include "app/app.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/sound.h"
#include "app/window_state.h"
#include "board/looks.h"
#include "draw/backdrop.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "play/turn.h"
#include "screens/rules_screen.h"
#include "screens/settings_screen.h"
#include "screens/setup_screen.h"
#include "screens/title_screen.h"
#include "screens/tutorial_screen.h"
#include "store/path.h"
#include "store/saves_screen.h"
#include "store/settings.h"

App g_app;

ScreenRow screen_table[kScreenCount] = {
    {.screen = screen_title, .name = "title", .function = title_screen},
    {.screen = screen_setup, .name = "setup", .function = setup_screen},
    {.screen = screen_play, .name = "play", .menu_name = "menu", .function = play_screen},
    {.screen = screen_saves, .name = "saves", .function = saves_screen},
    {.screen = screen_settings, .name = "settings", .function = settings_screen},
    {.screen = screen_rules, .name = "rules", .function = rules_screen},
    // Only a lesson opens the tutorial.
    {.screen = screen_tutorial, .function = tutorial_screen},
};

void reset_frame_input(FrameInput* input) {
    input->pressed = 0;
    input->released = 0;
    input->right_click = 0;
    input->backspaces = 0;
    input->wheel = 0.0f;
    input->key = 0;
    input->key_mod = 0;
    input->text[0] = 0;
}

void press_left_button(FrameInput* input) {
    input->held = 1;
    input->pressed = 1;
    input->press_x = input->mouse_x;
    input->press_y = input->mouse_y;
}

static void toggle_fullscreen(App* app) {
    g_settings.fullscreen = !g_settings.fullscreen;
    settings_changed(app);
}

void handle_event(App* app, SDL_Event* event) {
    FrameInput* input = &app->input;
    switch (event->type) {
    case SDL_EVENT_QUIT:
        app->quit = 1;
        break;
    case SDL_EVENT_KEY_DOWN: {
        const SDL_Keycode key = event->key.key;
        if (key == SDLK_F11 || (key == SDLK_RETURN && (event->key.mod & SDL_KMOD_ALT))) {
            toggle_fullscreen(app);
        } else if (key == SDLK_BACKSPACE) {
            input->backspaces++;
        } else {
            // Ctrl is read from the event: on a quick chord it is up again by the frame.
            input->key = static_cast<int32_t>(key);
            input->key_mod = event->key.mod;
        }
        break;
    }
    case SDL_EVENT_WINDOW_MOUSE_LEAVE:
        // Off the canvas, so that nothing stays lit; the next motion brings the pointer back.
        input->mouse_x = -1.0f;
        input->mouse_y = -1.0f;
        break;
    case SDL_EVENT_TEXT_INPUT: {
        const size_t used = std::strlen(input->text);
        const size_t room = sizeof input->text - 1 - used;
        const size_t length = std::strlen(event->text.text);
        const size_t take = length < room ? length : room;
        std::memcpy(input->text + used, event->text.text, take);
        input->text[used + take] = 0;
        break;
    }
    case SDL_EVENT_MOUSE_MOTION:
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_WHEEL:
        if (app->renderer) SDL_ConvertEventToRenderCoordinates(app->renderer, event);
        if (event->type == SDL_EVENT_MOUSE_MOTION) {
            input->mouse_x = event->motion.x;
            input->mouse_y = event->motion.y;
        } else if (event->type == SDL_EVENT_MOUSE_WHEEL) {
            input->wheel += event->wheel.y;
        } else {
            input->mouse_x = event->button.x;
            input->mouse_y = event->button.y;
            const int down = event->type == SDL_EVENT_MOUSE_BUTTON_DOWN;
            if (event->button.button == SDL_BUTTON_LEFT) {
                if (down) {
                    press_left_button(input);
                } else {
                    input->released = 1;
                    input->held = 0;
                }
            } else if (event->button.button == SDL_BUTTON_RIGHT && !down) {
                input->right_click = 1;
            }
        }
        break;
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_MOVED:
    case SDL_EVENT_WINDOW_MAXIMIZED:
    case SDL_EVENT_WINDOW_RESTORED:
        note_window_state(app->window);
        break;
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
    case SDL_EVENT_WINDOW_DISPLAY_CHANGED: {
        int w = 0;
        int h = 0;
        if (app->renderer && SDL_GetRenderOutputSize(app->renderer, &w, &h)) fit_board_art(w, h);
        break;
    }
    case SDL_EVENT_RENDER_TARGETS_RESET:
    case SDL_EVENT_RENDER_DEVICE_RESET:
        invalidate_backdrop(); // its picture is gone with the renderer's textures
        break;
    default:
        break;
    }
}

int toast_strength(uint64_t now, uint64_t start, float* strength) {
    if (start == 0) return 0;
    const uint64_t elapsed = now - start; // unsigned: a start in the future reads as long past
    if (elapsed > kToastMs) return 0;
    *strength = elapsed <= kToastFullMs ? 1.0f
                                        : static_cast<float>(kToastMs - elapsed) /
                                              static_cast<float>(kToastMs - kToastFullMs);
    return 1;
}

void draw_toast(App* app) {
    float k = 0.0f;
    if (!toast_strength(app->now, app->toast_start, &k)) return;
    // Steady at first, then fading frame by frame; the frame after the end no longer draws it.
    if (app->now - app->toast_start < kToastFullMs)
        redraw_at(app, app->toast_start + kToastFullMs + 1);
    else
        redraw_next(app);
    // On the screen however long it is, smaller where a font makes it wider.
    constexpr float kMostWidth = kLogicalWidth - 140.0f;
    const float scale = fit_scale(app->toast_text, 2.4f, kMostWidth);
    const char* shown = fit_text(app->toast_text, scale, kMostWidth);
    const float w = measure_text(shown, scale) + 60.0f;
    fill_round_rect(app->renderer, (kLogicalWidth - w) / 2.0f, 470.0f, w, 70.0f, 16.0f,
                    rgba(26, 28, 18, static_cast<uint32_t>(240.0f * k)));
    draw_text_centered(app->renderer, kLogicalWidth / 2.0f, fitted_top(495.0f, 2.4f, scale), scale,
                       rgba(246, 196, 84, static_cast<uint32_t>(255.0f * k)), "%s", shown);
}

namespace {

// The current screen and the Toast over it, with the frames they ask for.
void draw_screen(App* app) {
    app->next_redraw = kNoRedraw;
    const int32_t screen = app->screen;
    focus_begin_frame(app);
    if (app->screen >= 0 && app->screen < kScreenCount && screen_table[app->screen].function) {
        screen_table[app->screen].function(app);
    }
    focus_end_frame(app);
    draw_toast(app);
    // A new screen shows from the next frame.
    if (app->screen != screen) redraw_next(app);
}

} // namespace

void run_frame() {
    App* app = &g_app;
    SDL_SetRenderDrawColor(app->renderer, 0, 0, 0, 255);
    SDL_RenderClear(app->renderer);
    draw_screen(app);
    draw_letterbox_cloth(app->renderer);
}

void run_unseen_frame() {
    App* app = &g_app;
    // An empty clip rectangle: the screen queues its drawing as in any frame, but the renderer
    // fills no pixel of it. Nothing is cleared either: that would ignore the clip.
    const SDL_Rect nothing{0, 0, 0, 0};
    SDL_SetRenderClipRect(app->renderer, &nothing);
    draw_screen(app);
    SDL_SetRenderClipRect(app->renderer, nullptr);
}

void redraw_at(App* app, uint64_t at) {
    if (at < app->next_redraw) app->next_redraw = at;
}

void redraw_next(App* app) {
    redraw_at(app, app->now);
}

int32_t frame_wait_ms(const App* app, uint64_t ticks) {
    if (app->next_redraw == kNoRedraw) return -1;
    if (app->next_redraw <= ticks) return 0;
    const uint64_t wait = app->next_redraw - ticks;
    return wait < INT32_MAX ? static_cast<int32_t>(wait) : INT32_MAX;
}

void wake_frame_loop() {
    SDL_Event event{};
    event.type = SDL_EVENT_USER;
    // Without an event queue (a test, or after shutdown) there is no loop to wake.
    SDL_PushEvent(&event);
}

void show_toast(App* app, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(app->toast_text, sizeof app->toast_text, format, args);
    va_end(args);
    // 0 means "no Toast", so one set at clock 0 counts from 1.
    app->toast_start = app->now ? app->now : 1;
}

void pref_file_path(const App* app, const char* name, char* out, size_t out_size) {
    if (app->no_pref_folder) {
        if (out_size > 0) out[0] = 0;
        return;
    }
    join_path(app->pref_dir, name, out, out_size);
}

void apply_display_settings(App* app) {
    sound_configure(g_settings.sound, g_settings.volume);
    if (app->window && !(SDL_GetWindowFlags(app->window) & SDL_WINDOW_HIDDEN)) {
        SDL_SetWindowFullscreen(app->window, g_settings.fullscreen != 0);
    }
}

void settings_changed(App* app) {
    apply_display_settings(app);
    if (!app->pref_read_only) save_settings(app->pref_dir);
}
