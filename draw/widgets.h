// Immediate-mode widgets: drawn every frame, a click is the left button's release over an
// enabled widget that its press began on, and the first widget that acts clears the release.
//
// The keyboard focus: every enabled control of a frame passes through focus_stop (buttons and
// choice rows do it themselves), in reading order. Tab and Shift+Tab (and the arrow keys, where
// the screen leaves them to the focus) move the focus over the controls of the frame before;
// Enter or Space activates the focused control while its ring shows. The ring shows after a
// key moved the focus and hides when the pointer moves; the pointer moving onto a control moves
// the focus there.
#pragma once

#include <cstdint>

struct App;

constexpr int kFocusStops = 1100; // the saved-games list registers two stops a row, 500 rows

struct FocusStop {
    uint32_t id;
    float x, y, w, h;
};

struct FocusRing {
    uint32_t focused;     // the id of the focused control, 0 none
    int32_t last_index;   // its place among the stops when it was last seen
    int32_t shown;        // the ring shows: the keyboard moved the focus last
    int32_t screen;       // the screen the focus belongs to
    uint32_t scope;       // the overlay the last frame's stops belonged to (0 the screen itself)
    uint32_t frame_scope; // the same for this frame's
    int32_t arrows;       // in this frame the arrow keys are the focus's (a screen may keep them)
    uint32_t next_id;     // an id the caller gave for the next stop, 0 none
    int32_t pointer_moved;
    float pointer_x, pointer_y;
    int32_t count;
    FocusStop stops[kFocusStops];
};

// The overlays whose controls stand alone in the focus while they show.
enum FocusScope : uint32_t {
    scope_screen = 0,
    scope_result = 1, // the result panel
    scope_menu = 2,   // the in-game menu
    scope_leave = 3,  // "Leave the game in progress?"
};

// What focus_stop found: the control holds the visible ring, or Enter or Space activated it.
enum FocusHit : int { focus_none = 0, focus_ringed = 1, focus_activated = 2 };

// Before the screen of the frame draws: forgets the stops of the last frame's scope when the
// screen changed, and notes whether the pointer moved.
void focus_begin_frame(App* app);
// After the screen drew: Tab, Shift+Tab and the arrows that nobody took move the focus over the
// stops of this frame.
void focus_end_frame(App* app);
// Registers one control at its rectangle (drawn already: the ring goes over it). Its id is the
// rectangle's unless focus_name_next gave one. Returns focus_none, or focus_ringed, or
// focus_ringed | focus_activated (the activating key is then cleared).
int focus_stop(App* app, float x, float y, float w, float h);
// The id of the next stop, for controls that move (rows of a scrolled list).
void focus_name_next(App* app, uint32_t id);
// The stops drawn so far in this frame lie under an overlay: only those after it count.
void focus_scope(App* app, uint32_t scope);
// The screen keeps the arrow keys in this frame (the board takes them).
void focus_keep_arrows(App* app);
// 1 while the ring shows on a control: Enter and Space are the focus's, not the screen's.
int focus_takes_enter(const App* app);
// The id of the focused control, 0 none.
uint32_t focus_current(const App* app);
// Hides the ring (the keys went to something else, such as the board).
void focus_hide(App* app);

// 1 when x <= mouse_x < x + w and y <= mouse_y < y + h.
int pointer_in_rect(const App* app, float x, float y, float w, float h);
// The same test for where the left button last went down.
int press_in_rect(const App* app, float x, float y, float w, float h);
// A click on the rectangle: the left button came up over it in this frame after going down over
// it (in this frame or an earlier one). A press elsewhere dragged onto it is no click.
int released_in_rect(const App* app, float x, float y, float w, float h);
// Draws a button; 1 when it was clicked this frame (plays "click"). label is not a format.
// label_scale, when given, is the largest size of its label (a row of buttons of one size, see
// button_row_scale); else the size follows the button's height.
int ui_button(App* app, float x, float y, float w, float h, const char* label, int enabled,
              float label_scale = 0.0f);
// The one label size at which every label of a row of buttons, each w by h, fits its button.
float button_row_scale(const char* const* labels, int count, float w, float h);
// count equal buttons; the one at *selected is filled in the accent colour, a click stores its
// index there. One focus stop: Left and Right step the selection, Enter or Space takes the next
// option. 1 when the selection changed during the call. With late_click the change plays no
// "click": the caller plays it once the change took effect (the volume).
int ui_choice_row(App* app, float x, float y, float w, float h, const char* const* labels,
                  int count, int* selected, int enabled, int late_click = 0);
// A bar filled from the left to fraction (0..1) of its width, in the accent on a dark track.
void ui_progress_bar(App* app, float x, float y, float w, float h, float fraction);
