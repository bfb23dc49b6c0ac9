// A game's history read as turns, as a player tells them: one side's moves in a row, a capture
// chain whole (its stop move included), with the points the piece went through and the pieces it
// took; and the game's moves as the text that a move list is read from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/position.h"

// Each capture takes a flock piece, so a turn never takes more than the board holds.
constexpr int kMaxTurnTaken = kPointCount - 1;
constexpr int kMaxTurnPoints = kMaxTurnTaken + 1; // where the piece started, then each landing
constexpr int kMaxTurnMoves = kMaxTurnTaken + 1;  // each jump, then the stop move
constexpr int kTurnTextSize = 3 * kMaxTurnPoints + 1;
// Room for every move of any game as words: five letters and a space or the closing zero each.
constexpr int kMoveWordsSize = 6 * kMaxHistory;
// The longest move list taken anywhere (pasted, on the command line, by the engine), in bytes:
// the text of the longest history a game can hold, as game_move_words writes it, one word a move
// (a capture chain is a word for each jump). The rules end a game far sooner (100 moves without
// a capture end it), but the history is the bound that holds for every Position. A longer list
// is refused, never cut.
constexpr int kMoveListMost = kMoveWordsSize - 1;
// 1 when text is no longer than kMoveListMost; reads at most one byte past that.
int32_t move_list_fits(const char* text);

// What a review of a game says of a turn: written "ok", "?" and "??".
enum TurnVerdict : int32_t { verdict_ok = 0, verdict_mistake = 1, verdict_blunder = 2 };

struct Turn {
    Side side;
    int32_t first_ply; // where its first move stands in the history
    int32_t ply_count; // its moves, a closing stop move included
    int32_t point_count;
    int32_t taken_count;
    int8_t points[kMaxTurnPoints]; // the piece's start, then each landing in order
    int8_t taken[kMaxTurnTaken];   // the points of the pieces taken, in order
};

// Whether the history's move at ply goes on the turn of the move before it: the same side, after
// a capture, from where that capture landed (a further jump or the stop move).
int32_t continues_turn(const Position& position, int32_t ply);

// The turns of the whole history into out, up to `room` of them; returns how many the history
// has (never more than move_count).
int32_t game_turns(const Position& position, Turn* out, int32_t room);
// The turn of the history's last move; 0 when there is no move, else 1.
int32_t last_turn(const Position& position, Turn* out);

// The turn that the moves would make, played by side from the history's ply first_ply on (they
// are not checked); an empty turn when count is 0.
void turn_of_moves(Side side, int32_t first_ply, const Move* moves, int32_t count, Turn* out);
// Whether two turns' moves are the same.
int32_t same_moves(const Move* a, int32_t a_count, const Move* b, int32_t b_count);

// "e3-e4" for a step, "d4xb4xb6" for a capture chain (the stop move adds nothing).
void turn_text(const Turn& turn, char* out, size_t size);

// The moves of the game as the words that play_move_words reads, one space between them. Only
// whole words are written (kMoveWordsSize holds any game); returns the length of the whole text.
size_t game_move_words(const Position& position, char* out, size_t size);
