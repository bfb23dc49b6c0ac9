#include "play/panels.h"

#include "app/app.h"

void tray_slot_position(int32_t slot, float* x, float* y) {
    *x = 72.0f + 42.0f * static_cast<float>(slot % 8);
    *y = 366.0f + 56.0f * static_cast<float>(slot / 8);
}

void draw_side_panel(App*, int32_t) {}
void draw_header(App*) {}
void announce_warnings(App*) {}
void result_panel(App*) {}
void in_game_menu(App*) {}
