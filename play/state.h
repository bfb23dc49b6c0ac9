// The records of a game: who plays each side, the setup screen's choices, and the play screen's
// state around the Position (selection, animations, the computer's worker and its mailbox).
#pragma once

#include <SDL3/SDL.h>
#include <atomic>
#include <cstdint>

#include "rules/position.h"

constexpr int kNameBytes = 24; // longest name kept, in bytes

// How long the board's feedback on a refused click lasts, in milliseconds.
constexpr uint64_t kShakeMs = 250;   // a piece that cannot move shakes
constexpr uint64_t kFlashMs = 300;   // a point out of reach flashes red
constexpr uint64_t kNoticeMs = 3000; // the status line says why

// A name holds no control bytes (below 0x20, and 0x7F): they would draw as boxes and run the
// name into the text after it.
constexpr bool is_name_byte(unsigned char byte) {
    return byte >= 0x20 && byte != 0x7F;
}

struct PlayerSlot {
    char name[28]; // NUL-terminated UTF-8, at most kNameBytes bytes
    int32_t computer;
    int32_t level; // 0 Easy .. 3 Expert; kept for a person too
    int32_t look;  // 0..3
};

struct GameSetup {
    PlayerSlot slots[2]; // indexed by Side: 0 hunter, 1 flock
    int32_t variant;
    int32_t editing_name; // 0 none, 1 or 2: slot 0 or slot 1 takes typed text
};

// An atomic that records can hold and still be copied or reset whole (tests do `g_app = App{}`);
// copies take the value, never the atomicity, and happen only while no worker runs.
struct SharedInt {
    std::atomic<int32_t> value{0};
    SharedInt() = default;
    SharedInt(const SharedInt& other) : value(other.value.load()) {}
    SharedInt& operator=(const SharedInt& other) {
        value.store(other.value.load());
        return *this;
    }
};

struct PlayState {
    PlayerSlot players[2]; // the game's own copy, indexed by Side
    int32_t game_active;
    int32_t paused;
    int32_t lesson_mode;
    int32_t menu_open;
    int32_t view_board;
    uint64_t turn_start;
    uint64_t result_at;
    int32_t win_sound_done;
    uint64_t warning_toast; // toast_start of the last warning shown, so the game's end can clear it
    int32_t hover;
    int32_t selected;
    int32_t dragging;
    uint64_t anim_start;
    int32_t anim_from;
    int32_t anim_to;
    int32_t anim_takes;
    int32_t move_sound_done;
    uint64_t capture_start;
    int32_t taken_point;
    int32_t capture_sound_done;
    // Feedback on a refused click (start times of the frame clock, 0 for none).
    int32_t shake_point;
    uint64_t shake_start;
    int32_t flash_point;
    uint64_t flash_start;
    char notice[80]; // why, in the status line of the side to move
    uint64_t notice_start;
    // The keyboard's focus on the board: shown after an arrow key, hidden when the pointer moves.
    int32_t focus;
    int32_t focus_shown;
    float focus_mouse_x;
    float focus_mouse_y;
    SDL_Thread* worker;
    SharedInt worker_done;
    SharedInt worker_cancel; // the search's stop flag
    Move worker_move;
    int32_t worker_ply;
    Position worker_position;
    int32_t worker_level;
    uint64_t worker_seed;
};
