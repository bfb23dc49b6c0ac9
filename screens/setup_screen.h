// The new-game setup screen: each side's name, person or computer, level and look, the variant,
// then "Start game". Edits the App's GameSetup in place.
#pragma once

#include <cstdint>

struct App;

void setup_screen(App* app);
void draw_player_panel(App* app, int32_t side, float x);
