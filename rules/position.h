// The state of one game and every operation on it: legal moves, captures, multi-jumps, game end,
// undo and move notation. No global state: a Position may be copied and searched on any thread.
#pragma once

#include <cstdint>

#include "rules/board.h"

// From Point in the low byte, to Point in the high byte. The stop move has from == to.
using Move = uint16_t;

constexpr Move make_move(Point from, Point to) {
    return static_cast<Move>((from & 0xff) | ((to & 0xff) << 8));
}
constexpr Point move_from(Move m) {
    return m & 0xff;
}
constexpr Point move_to(Move m) {
    return m >> 8;
}

constexpr int kMaxHistory = 4096;
constexpr int kMaxLegalMoves = 200; // room a legal_moves buffer must have
constexpr int kMaxThreatened = 20;

enum EndReason : int32_t {
    end_none = 0,
    hunter_trapped = 1,
    fortress_filled = 2,
    too_few = 3,
    flock_stuck = 4,
    repetition = 5,
    no_capture_limit = 6,
};

enum PointContent : uint8_t { empty_point = 0, hunter_piece = 1, flock_piece = 2 };

struct Position {
    int32_t variant;
    uint8_t points[kPointCount];
    int32_t flock_count;
    int32_t win_threshold;
    int32_t side_to_move;
    int32_t jumping_piece;
    int32_t plies_since_capture;
    int32_t winner;
    int32_t end_reason;
    int32_t last_captured;
    int32_t move_count;
    Move moves[kMaxHistory];
    uint8_t move_sides[kMaxHistory];
    uint64_t keys[kMaxHistory + 1];
};

// Key for the repetition rule: board as a base-3 number, times 70, plus 2 * (jumping piece + 1)
// plus the side to move.
uint64_t position_key(const Position& position);

void new_game(Position& position, int32_t variant);
// Copies only the live part of a Position (the history up to move_count), which is all that a
// search over copies reads; the rest of the record is left as it was.
void copy_live_position(Position& to, const Position& from);
void reset_to_start(Position& position);

int32_t legal_moves(const Position& position, Move* out);
int32_t is_legal_move(const Position& position, Move move);
Point captured_point(const Position& position, Move move);

// Plays a move known to be legal; only play_move and undo_moves call it.
void apply_move(Position& position, Move move);
// Plays the move if it is legal (returns 1); otherwise returns 0 and changes nothing.
int32_t play_move(Position& position, Move move);
void undo_moves(Position& position, int32_t count);

Point jump_target(const Position& position, Point point, Direction direction);
int32_t threatened_pieces(const Position& position, Point* out);
// While the variant forces capture and the hunter is to move with a jump at hand: marks in out
// the hunter's pieces that can jump, and returns how many (0 otherwise, with out cleared).
int32_t forced_jumpers(const Position& position, bool out[kPointCount]);

// "c3-c4" into out[6].
void move_name(Move move, char* out);
// Whole text "c3-c4" only; returns 1 and writes *out, else 0 and leaves *out.
int32_t parse_move(const char* text, Move* out);

// From and to 255: never a legal move.
constexpr Move kNoMove = 0xffff;
// The move written as text ("c3-c4"), or kNoMove when text is not one.
Move move_of(const char* text);

// One word of a move list, within the list's text.
struct MoveWord {
    const char* start;
    int32_t length;
};
// Plays the words of text (split at spaces and commas) in order, each read by parse_move and
// played by play_move. Returns 1 when every word was played; else 0 at the first word that is
// not a move or not legal, with the words before it played and *refused (when given) naming it.
int32_t play_move_words(Position& position, const char* text, MoveWord* refused);
