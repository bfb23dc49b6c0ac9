// The records of a game: the play screen's state around the Position (selection, animations,
// the computer's worker and its mailbox), with who plays each side from play/players.h.
// play/ includes rules/, ai/, draw/, board/ and the shell's shared headers (app/app.h,
// app/sound.h, store/settings.h); of store/ only store/autosave.h, where a move autosaves
// (scripts/check-layers.sh).
#pragma once

#include <SDL3/SDL.h>
#include <atomic>
#include <cstdint>

#include "play/players.h"
#include "rules/position.h"
#include "rules/turns.h"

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

// A hint on the board: the piece to move and each landing of its turn, for one position.
struct HintMarks {
    int32_t ply;  // the Position's move_count it is for, -1 when there is none
    uint64_t key; // and its key
    int32_t piece;
    int32_t landing_count;
    int8_t landings[kMaxTurnPoints];
};

// Whether the hint was given for this position: a move or an undo leaves it behind.
inline bool hint_is_for(const HintMarks& hint, const Position& position) {
    const int32_t ply = position.move_count;
    return hint.ply == ply && ply >= 0 && ply <= kMaxHistory && hint.key == position.keys[ply];
}

struct PlayState {
    PlayerSlot players[2]; // the game's own copy, indexed by Side
    int32_t game_active;
    int32_t paused;
    int32_t lesson_mode;
    int32_t menu_open;
    int32_t view_board;
    int32_t review_turn; // the turn the board shows from the move list, from 1; 0: the game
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
    HintMarks hint;
};
