// Questions about game Positions of the Summer Meadow, answered from the tables: the value of the
// position and of each move, the winner of the real game, and the perfect player's move.
// solve/ includes only rules/ and its own headers (scripts/check-layers.sh).
#pragma once

#include <cstdint>

#include "rules/position.h"
#include "solve/table.h"

// Each question reads the tables through the asking thread's own reader (solve/table.h); when
// a block did not decode its states read as draws and reader.failed is set.

// The goose count the tables must cover for this position, or 0 when the solver does not
// answer it (another variant, or a finished game).
int solve_needs_geese(const Position& position);

// The value for the side to move in the positional game, and the winning Side of the real game
// from here with the position's own plies_since_capture. The game must be unfinished and the
// tables opened up to its goose count.
struct SolveAnswer {
    SolveValue value;
    Side winner;
};
SolveAnswer solve_position(SolveReader& reader, const Position& position);
// A legal move's value for its mover (the move's own ply counted) and the real-game winner after
// it: the game's own winner when the move ends the game (repetition and the no-capture limit
// included), else the answer for the position after it. scratch receives the position after it.
SolveAnswer solve_move(SolveReader& reader, const Position& position, Move move, Position& scratch);

// The perfect player's move (0 when there is none): it keeps a real-game win (ending the game
// at once where it can, else the quickest positional win, else the best positional value); when
// lost it resists longest (never ending the game against itself while it has another move, nor
// leaving the opponent a reply that ends it, then the best positional value); either way it
// avoids moves that leave the opponent a reply ending the game at once (a repetition the tables
// do not see); from a draw it prefers the moves that leave the opponent the most losing replies.
// Moves of equal standing are told apart by the seed.
Move perfect_move(SolveReader& reader, const Position& position, uint64_t seed);
