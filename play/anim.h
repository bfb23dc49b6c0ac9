// A move's travel (420 ms), the taken piece's flight (520 ms from 210 ms in) and their sounds.
#pragma once

#include <cstdint>

struct App;

constexpr uint64_t kMoveAnimMs = 420;
constexpr uint64_t kCaptureDelayMs = 210;
constexpr uint64_t kCaptureAnimMs = 520;
constexpr uint64_t kArrivalSoundMs = 315;
constexpr uint64_t kResultDelayMs = 1440;

void start_move_animation(App* app, uint64_t start);
int move_animating(const App* app);
// Plays the sounds that are due (arrival, capture, the result's) and asks for the frames until
// the last of them.
void update_move_sounds(App* app);
// The sound of the game's end: "lose" when a person lost to the computer, else "win".
int end_sound(const App* app);
// The frame clock at which the last move's animations are over (turn_start when it had none).
uint64_t move_animation_end(const App* app);
