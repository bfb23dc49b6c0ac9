// A move's travel, the taken piece's flight and their sounds (times in board/anim_times.h).
#pragma once

#include <cstdint>

#include "board/anim_times.h"

struct App;

void start_move_animation(App* app, uint64_t start);
int move_animating(const App* app);
// Plays the sounds that are due (arrival, capture, the result's) and asks for the frames until
// the last of them.
void update_move_sounds(App* app);
// The sound of the game's end: "lose" when a person lost to the computer, else "win".
int end_sound(const App* app);
// The frame clock at which the last move's animations are over (turn_start when it had none).
uint64_t move_animation_end(const App* app);
