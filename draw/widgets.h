// Immediate-mode widgets: drawn every frame, a click is the left button's release over an
// enabled widget, and the first widget that acts clears the release.
#pragma once

struct App;

// 1 when x <= mouse_x < x + w and y <= mouse_y < y + h.
int pointer_in_rect(const App* app, float x, float y, float w, float h);
// Draws a button; 1 when it was clicked this frame (plays "click"). label is not a format.
int ui_button(App* app, float x, float y, float w, float h, const char* label, int enabled);
// count equal buttons; the one at *selected is highlighted, a click stores its index there.
// 1 when the selection changed during the call.
int ui_choice_row(App* app, float x, float y, float w, float h, const char* const* labels,
                  int count, int* selected, int enabled);
// A bar filled from the left to fraction (0..1) of its width, in the accent on a dark track.
void ui_progress_bar(App* app, float x, float y, float w, float h, float fraction);
