// The computer's move choice: the four levels, the random number generator and the root of the
// search (shuffle, history for the repetition test, iterative deepening with noise, time limit).
// ai/ includes only rules/ and its own headers (scripts/check-layers.sh).
#pragma once

#include <atomic>
#include <cstdint>

#include "ai/search.h"
#include "rules/position.h"

using Level = int32_t; // index into level_table

struct LevelRow {
    const char* name;
    int32_t max_depth; // deepest iteration, in plies
    double seconds;    // time limit of one move choice
    int32_t noise;     // half-width of the random amount added to each root score
};

constexpr int kLevelCount = 4;
inline constexpr LevelRow level_table[kLevelCount] = {
    {"Easy", 1, 0.5, 70},
    {"Medium", 2, 1.0, 25},
    {"Hard", 5, 2.0, 5},
    {"Expert", 40, 3.0, 0},
};

// xoshiro128**, seeded by two splitmix64 outputs.
struct Rng {
    uint32_t s0, s1, s2, s3;
};

void rng_seed(Rng& rng, uint64_t seed);
uint32_t rng_next(Rng& rng);
uint32_t rng_below(Rng& rng, uint32_t n); // 0..n-1, n >= 1
float rng_float(Rng& rng);                // [0, 1)

// What one move choice did, for the engine and the tests.
struct SearchStats {
    int32_t depth;   // deepest completed iteration (0 if none completed)
    int32_t score;   // root score of the chosen move (0 if none was scored)
    int32_t stopped; // 1 when the time limit or the stop flag cut the search short
    uint64_t nodes;
    double seconds; // from the clock start of the search to the result
};

// The move for the side to move, or 0 when there is none. position must come from new_game.
Move choose_move(const Position& position, Level level, uint64_t seed,
                 std::atomic<int32_t>* stop_flag);
// The same with the time limit given in seconds instead of the level's; stats may be null.
Move choose_move_with(const Position& position, Level level, uint64_t seed,
                      std::atomic<int32_t>* stop_flag, double seconds, SearchStats* stats);

// The node budget of a hint and of the review of a turn: about a quarter of a second on one core.
// A budget of nodes rather than of time gives a position the same answer on every machine.
constexpr uint64_t kHintNodes = 5000000;
constexpr Level kHintLevel = 3; // searched as Expert: no noise, deepening until the budget is used
// The same with no time limit but a budget of nodes: the search stops at its first stop-flag
// check (every 2048 nodes) at or after node_limit nodes, so that the answer depends on the
// position, level, seed and budget alone.
Move choose_move_nodes(const Position& position, Level level, uint64_t seed,
                       std::atomic<int32_t>* stop_flag, uint64_t node_limit, SearchStats* stats);

// Index of the level named text, ignoring ASCII case; -1 when none matches.
int32_t level_by_name(const char* text);

// The root machinery that choose_move runs, open for fixed-depth benchmarks.
// Fisher-Yates from the end: the shuffle decides among root moves of equal score.
void shuffle_moves(Move* moves, int32_t count, Rng& rng);
// Fills the context for position (not the deadline, stop flag or table), pushes the game's keys
// since its last capture (replayed on scratch) and the root's, and returns the root node.
SearchNode search_prepare(SearchContext& context, const Position& position, Position& scratch);
// Iterative deepening over the root list (reordered in place) up to max_depth; noise 0 uses the
// null-window root tests. Returns the chosen move; stats may be null.
Move search_deepen(SearchContext& context, const SearchNode& root, Move* moves, int32_t count,
                   int32_t max_depth, int32_t noise, Rng& rng, SearchStats* stats);
