// The times of a move's animation: the board view draws it, play/ runs its sounds and waits
// for it.
#pragma once

#include <cstdint>

constexpr uint64_t kMoveAnimMs = 420;     // the moving piece's travel
constexpr uint64_t kCaptureDelayMs = 210; // from the move's start to the taken piece's flight
constexpr uint64_t kCaptureAnimMs = 520;  // the taken piece's flight
constexpr uint64_t kArrivalSoundMs = 315; // the arrival sound, from the move's start
constexpr uint64_t kResultDelayMs = 1440; // from the last move to the result panel

// The board's feedback on a refused click.
constexpr uint64_t kShakeMs = 250;   // a piece that cannot move shakes
constexpr uint64_t kFlashMs = 300;   // a point out of reach flashes red
constexpr uint64_t kNoticeMs = 3000; // the status line says why
