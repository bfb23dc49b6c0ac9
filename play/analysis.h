// The review's analysis of a whole game: every turn of both sides judged, exactly and at once in
// the meadow with the tables open, else by the node-bounded search on worker threads ("fox-review",
// one per core the process may use: the positions are independent). Its results are kept for the
// game until the game changes. Started, polled and cancelled from the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/position.h"

enum AnalysisState : int32_t {
    analysis_none = 0, // nothing asked, or cancelled, or the game changed
    analysis_running = 1,
    analysis_done = 2,
    analysis_failed = 3, // out of memory, or the tables did not decode
};

// Starts the analysis of game (nothing when this game is already analysed or being analysed).
// threads 0 takes every core the process may use; nodes 0 is the hint's budget per choice
// (kHintNodes). Without tables (or outside the meadow) the search runs in the background; with
// them the whole game is judged before this returns.
void analysis_start(const Position& game, int32_t threads, uint64_t nodes = 0);
// Stops the threads; a finished analysis stays.
void analysis_cancel();
// The state for this game: analysis_none when the analysis is of another game.
int32_t analysis_state(const Position& game);
// Turns judged so far and the game's turns ("Analysing %d of %d").
void analysis_progress(int32_t* done, int32_t* total);
// Whether the analysis is exact (the tables judged it).
int32_t analysis_exact();
// A judged turn k (from 0) of the analysed game: its verdict (TurnVerdict), and the better turn's
// text (kTurnTextSize) when it fell short. 0 when turn k is not judged (yet).
int32_t analysis_turn(int32_t k, int32_t* verdict, char* better, size_t better_size);
// The side that played turn k of the analysed game.
int32_t analysis_turn_side(int32_t k);
// The review banner's words for turn k: "This let the geese win. Better: d4-c4 (holds the draw)"
// in the meadow, "This let the fox force a win. Better: ..." or "A weaker turn. Better: ..."
// elsewhere. 0 when turn k was no mistake or is not judged.
int32_t analysis_banner(int32_t k, char* out, size_t size);
// "Start: a win for the fox" (exact analyses only); 0 otherwise.
int32_t analysis_start_text(char* out, size_t size);
// Frees what the analysis holds (after analysis_cancel).
void analysis_free();
