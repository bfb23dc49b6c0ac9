/*
 * Carries the window's size, place and maximized state between g_settings and the displays present
 * in this run. display_areas lists the displays, and window_place fits the kept values to that
 * list, returning a copy and leaving the settings as they were. note_window_state goes the other
 * way, copying a live window's state into g_settings in memory only; writing it to disk is left to
 * the caller.
 */
#include "app/window_state.h"

#include <cstring>

namespace {

// Enough of the window on a display to grab it there.
constexpr int kGrab = 64;

int overlap(int a, int a_size, int b, int b_size) {
    const int low = a > b ? a : b;
    const int high = a + a_size < b + b_size ? a + a_size : b + b_size;
    return high > low ? high - low : 0;
}

// The lower bound is applied last, so it wins if high is below low.
int clamp(int value, int low, int high) {
    if (value > high) value = high;
    return value < low ? low : value;
}

} // namespace

WindowPlace window_place(const Settings& settings, const SDL_Rect* displays, int count) {
    WindowPlace place{settings.window_w, settings.window_h, settings.window_placed != 0,
                      settings.window_x, settings.window_y, settings.window_maximized != 0};
    if (count <= 0) return place;
    // The display holding most of the window, if any holds enough of it.
    int on = -1;
    long long most = 0;
    // Without a kept place the loop does not run, and on stays -1.
    for (int i = 0; place.placed && i < count; i++) {
        const SDL_Rect& d = displays[i];
        const int across = overlap(place.x, place.w, d.x, d.w);
        const int down = overlap(place.y, place.h, d.y, d.h);
        // A window smaller than kGrab must lie wholly on the display in that direction.
        const int least_across = place.w < kGrab ? place.w : kGrab;
        const int least_down = place.h < kGrab ? place.h : kGrab;
        if (across < least_across || down < least_down) continue;
        const long long area = static_cast<long long>(across) * down;
        // On a tie the earlier display stays, which favours the primary one.
        if (area > most) {
            most = area;
            on = i;
        }
    }
    if (on < 0) place.placed = 0;
    const SDL_Rect& d = displays[on < 0 ? 0 : on];
    if (d.w > 0 && place.w > d.w) place.w = d.w;
    if (d.h > 0 && place.h > d.h) place.h = d.h;
    if (place.placed) {
        // On a display at x 0 and 1920 wide, a window 1600 wide kept at x 500 moves to 320. The
        // size must be cut first, or this range could be empty.
        place.x = clamp(place.x, d.x, d.x + d.w - place.w);
        place.y = clamp(place.y, d.y, d.y + d.h - place.h);
    }
    return place;
}

int display_areas(SDL_Rect* out, int max) {
    int count = 0;
    SDL_DisplayID* ids = SDL_GetDisplays(&count);
    if (!ids) return 0;
    const SDL_DisplayID primary = SDL_GetPrimaryDisplay();
    int n = 0;
    // The primary display first: a window without a place opens there.
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < count && n < max; i++) {
            if ((ids[i] == primary) != (pass == 0)) continue;
            SDL_Rect area{};
            // A display that reports neither its usable area nor its full bounds is left out.
            if (SDL_GetDisplayUsableBounds(ids[i], &area) || SDL_GetDisplayBounds(ids[i], &area))
                out[n++] = area;
        }
    }
    SDL_free(ids);
    return n;
}

void note_window_state(SDL_Window* window) {
    if (!window) return;
    const SDL_WindowFlags flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    g_settings.window_maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (g_settings.window_maximized) return; // the size to come back to is the one before
    int w = 0;
    int h = 0;
    // Width and height are kept only as a pair.
    if (SDL_GetWindowSize(window, &w, &h) && setting_in_range(&Settings::window_w, w) &&
        setting_in_range(&Settings::window_h, h)) {
        g_settings.window_w = w;
        g_settings.window_h = h;
    }
    // Some platforms (Wayland) never tell a window where it is.
    const char* driver = SDL_GetCurrentVideoDriver();
    int x = 0;
    int y = 0;
    // When no place can be read, the one noted earlier stays.
    if (driver && std::strcmp(driver, "wayland") != 0 && SDL_GetWindowPosition(window, &x, &y) &&
        setting_in_range(&Settings::window_x, x) && setting_in_range(&Settings::window_y, y)) {
        g_settings.window_placed = 1;
        g_settings.window_x = x;
        g_settings.window_y = y;
    }
}
