// The window as the player left it: its size, its place on the displays and whether it was
// maximized, kept in the settings from one run to the next.
#pragma once

#include <SDL3/SDL.h>

#include "store/settings.h"

constexpr int kMinWindowW = 960;
constexpr int kMinWindowH = 540;

struct WindowPlace {
    int w, h;
    int placed; // x and y hold a place; else the platform chooses one
    int x, y;
    int maximized;
};

// Where the window the settings keep opens on these displays (their usable areas, the primary
// one first): a size larger than its display is cut to it, a place off every display is dropped,
// and a kept place moves just far enough to bring the whole window onto its display. Without
// displays the settings stand as they are.
WindowPlace window_place(const Settings& settings, const SDL_Rect* displays, int count);
// The usable areas of the platform's displays, the primary one first, at most max; how many.
int display_areas(SDL_Rect* out, int max);
// Notes the window's size and place in g_settings while it is neither full screen, maximized nor
// minimized, and whether it is maximized. A hidden window (a screenshot run's) is left alone.
void note_window_state(SDL_Window* window);
