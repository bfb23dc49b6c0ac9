// The game-tree search below the root: a fail-soft negamax alpha-beta with principal-variation
// re-searches, a capture-only horizon, a transposition table, history ordering, repetition
// detection and a hand-made evaluation. Works on two bit masks, never on the game's Position.
#pragma once

#include <atomic>
#include <cstdint>

#include "ai/table.h"
#include "rules/board.h"
#include "rules/position.h"

constexpr int32_t win_score = 20000;
constexpr int32_t decisive_score = 19700;
constexpr int32_t infinite_score = 30000;
constexpr int32_t repetition_score = 500;
constexpr int32_t max_ply = 80;
constexpr int32_t no_capture_plies = 100;
constexpr uint64_t poll_interval = 2048;
constexpr int32_t capture_bonus = 1 << 24;
constexpr int32_t table_move_bonus = 1 << 28;
constexpr int32_t history_cap = 1 << 22;

constexpr int kKeyStackSize = 188;
// 256 KB: half a core's level-2 cache. A larger memo saves evaluations but its misses cost more
// than they save, most of all while other programs share the machine's caches.
constexpr int kEvalMemoBits = 15;
constexpr int kKeyFilterBits = 12;

struct SearchNode {
    uint64_t hunters; // bit p: Point p holds a hunter piece
    uint64_t flock;   // bit p: Point p holds a flock piece
    int32_t side;
    int32_t jumping_piece;
    int32_t plies_since_capture;
};

struct SearchContext {
    const Variant* variant_row;
    int32_t win_threshold;
    int8_t neighbours[kPointCount][kDirectionCount];
    uint64_t adjacent[kPointCount];
    uint64_t fortress_mask;
    TableEntry* table; // kTableSize entries, owned by the caller
    int32_t history[2][kPointCount][kPointCount];
    uint64_t key_stack[kKeyStackSize];
    int32_t key_count;
    // How many keys on the stack fall in each bucket (table_index's top bits), so that the
    // repetition scan is skipped when none can match. Rebuilt from the stack by search_node.
    uint8_t key_filter[1u << kKeyFilterBits];
    uint64_t nodes;
    double deadline;     // calendar seconds
    uint64_t node_limit; // stop at the first poll after this many nodes; 0 for no limit
    std::atomic<int32_t>* stop_flag;
    int32_t stopped;

    // Derived from the tables above by search_context_fill, for the move generator.
    // Steps by side and Point: every target as a mask, the steps by direction as moves (0 where
    // there is none), and the directions as bits of the step window (see add_steps).
    uint64_t step_mask[2][kPointCount];
    Move step_by_direction[2][kPointCount][kDirectionCount];
    uint32_t step_window[2][kPointCount];
    Move jump_move[kPointCount][kDirectionCount]; // the jumps below as moves
    // Jumps by Point, in direction order: over which Point to which Point.
    int8_t jump_over[kPointCount][kDirectionCount];
    int8_t jump_to[kPointCount][kDirectionCount];
    int8_t jump_count[kPointCount];
    uint64_t jump_over_mask[kPointCount]; // every Point a jump from here could pass over
    uint64_t jump_to_mask[kPointCount];   // every Point a jump from here could land on
    // The Point jumped over on the way from one Point to another, or -1.
    int8_t jump_mid[kPointCount][kPointCount];
    // By Point and the Point jumped over: the jump's place in the lists above and where it lands.
    int8_t jump_index[kPointCount][kPointCount];
    int8_t jump_land[kPointCount][kPointCount];
    // Evaluations already made, by pieces: the key's low 45 bits, a mark bit and the score from
    // the flock's view above them; 0 when empty. Emptied by search_context_fill.
    uint64_t eval_memo[1u << kEvalMemoBits];
};

// The move generation (ai/moves.cpp). Fills the variant, threshold, neighbour, adjacency,
// fortress and derived tables and empties the evaluation memo. Leaves the table pointer, history,
// key stack, counters, deadline, node limit and stop flag alone.
void search_context_fill(SearchContext& context, int32_t variant, int32_t win_threshold);
SearchNode search_node_from(const Position& position);
uint64_t search_key(const SearchNode& node);
SearchNode search_apply(const SearchContext& context, const SearchNode& node, Move move);

// The evaluation (ai/evaluate.cpp), for the side to move.
int32_t evaluate(const SearchContext& context, const SearchNode& node);

// The calendar clock in seconds (UTC seconds plus nanoseconds).
double search_clock();

// Score for the side to move; 0 once the search has stopped (check context.stopped).
int32_t search_node(SearchContext& context, const SearchNode& node, int32_t depth, int32_t ply,
                    int32_t alpha, int32_t beta);
// Score of child from the view of side_before; a same-side child (a jump going on) keeps depth.
int32_t search_child(SearchContext& context, int32_t side_before, const SearchNode& child,
                     int32_t depth, int32_t ply, int32_t alpha, int32_t beta);
