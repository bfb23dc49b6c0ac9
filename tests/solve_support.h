// Helpers shared by the solver's tests: random states, Positions set up from them, and the
// 5- and 6-goose layers built in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/position.h"
#include "solve/build.h"
#include "solve/state.h"
#include "solve/table.h"
#include "solve/value.h"
#include "tests/hand_position.h"

struct TestRng {
    uint64_t s;
    uint64_t next() {
        uint64_t z = s += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t below(uint64_t n) { return next() % n; }
};

// A meadow Position holding a state, as a lesson sets one up: no history.
inline Position* state_position(int fox, uint64_t geese, int side, int jumping = -1) {
    auto* p = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    place_pieces(*p, 0, 1ull << fox, geese, side, jumping);
    return p;
}

// The geese and fox of a Position's board.
inline void position_state(const Position& p, int* fox, uint64_t* geese) {
    *geese = 0;
    for (int i = 0; i < kPointCount; i++) {
        if (p.points[i] == hunter_piece) *fox = i;
        if (p.points[i] == flock_piece) *geese |= 1ull << i;
    }
}

// Layers 5 up to `top` built in memory with every thread, freed with the record.
struct BuiltLayers {
    SolveLayer layers[kSolveMaxGeese + 1] = {};
    SolveCounts counts[kSolveMaxGeese + 1] = {};
    SolveLookup lookup = {};
    int ok = 1;

    explicit BuiltLayers(int top) {
        char error[200];
        for (int g = kSolveMinGeese; g <= top && ok; g++) {
            ok = solve_build_layer(g, lookup, solve_threads(), layers[g], counts[g], nullptr, error,
                                   sizeof error);
            lookup.raw[g] = &layers[g];
        }
    }
    ~BuiltLayers() {
        for (SolveLayer& l : layers) solve_free_layer(l);
    }
    BuiltLayers(const BuiltLayers&) = delete;
    BuiltLayers& operator=(const BuiltLayers&) = delete;
};

// A random state index of a layer, with the state it names.
inline uint64_t random_state(TestRng& rng, int count, int* fox, uint64_t* geese) {
    const uint64_t i = rng.below(layer_states(count));
    state_at(count, i, fox, geese);
    return i;
}

// The best value over a state's moves, from the values stored for its children.
inline SolveValue best_over_moves(const SolveLookup& l, int count, int side, int fox,
                                  uint64_t geese) {
    SolveMove moves[kSolveMaxMoves];
    const int n = solve_moves(fox, geese, side, moves);
    if (n == 0) return value_loss(0);
    SolveValue best = 0;
    for (int j = 0; j < n; j++) {
        const SolveMove& m = moves[j];
        SolveValue v;
        if (m.over >= 0) {
            v = jump_value(l, count, geese, m.over, m.to);
        } else if (side == kHunter) {
            v = value_of_move(lookup_value(l, count, kFlock, m.to, geese), false);
        } else {
            const uint64_t g = (geese & ~(1ull << m.from)) | 1ull << m.to;
            v = value_of_move(lookup_value(l, count, kHunter, fox, g), false);
        }
        if (j == 0 || value_rank(v) > value_rank(best)) best = v;
    }
    return best;
}

// The geese's need from their children's needs: the fox takes its longest way out, the geese
// their shortest; a capture counts 1 when it leaves the geese winning afresh.
inline uint8_t need_over_moves(const SolveLookup& l, int count, int side, int fox, uint64_t geese) {
    const SolveValue v = lookup_value(l, count, side, fox, geese);
    if (side == kHunter ? !is_loss(v) : !is_win(v)) return kNeedNone;
    constexpr int kNever = 1000;
    SolveMove moves[kSolveMaxMoves];
    const int n = solve_moves(fox, geese, side, moves);
    int need = side == kHunter ? 0 : kNever;
    for (int j = 0; j < n; j++) {
        const SolveMove& m = moves[j];
        int c;
        if (m.over >= 0) {
            c = capture_good(l, count, geese, m.over, m.to) ? 1 : kNever;
        } else {
            const int f = side == kHunter ? m.to : fox;
            const uint64_t g = side == kFlock ? (geese & ~(1ull << m.from)) | 1ull << m.to : geese;
            const uint8_t child = lookup_need(l, count, 1 - side, f, g);
            c = child == kNeedNone ? kNever : child + 1;
        }
        need = side == kHunter ? std::max(need, c) : std::min(need, c);
    }
    return need > kNeedLimit ? kNeedNone : static_cast<uint8_t>(need);
}

// A Bellman check of stored values and needs on random states of one layer and side: 20000
// of any kind, 5000 decided ones and up to 2000 losses (found by drawing at most 4 million).
struct BellmanSample {
    int checked[3];
    int wrong;
    char first_wrong[96];
};

inline BellmanSample bellman_sample(const SolveLookup& l, int count, int side, TestRng& rng) {
    BellmanSample s = {};
    const int want[3] = {20000, 5000, 2000};
    for (int kind = 0; kind < 3; kind++) {
        for (int tries = 0; tries < 4000000 && s.checked[kind] < want[kind]; tries++) {
            int fox = 0;
            uint64_t geese = 0;
            const uint64_t i = random_state(rng, count, &fox, &geese);
            const SolveValue v = lookup_value(l, count, side, fox, geese);
            if ((kind == 1 && v == kDraw) || (kind == 2 && !is_loss(v))) continue;
            s.checked[kind]++;
            if (v != best_over_moves(l, count, side, fox, geese) ||
                lookup_need(l, count, side, fox, geese) !=
                    need_over_moves(l, count, side, fox, geese)) {
                if (s.wrong++ == 0) {
                    std::snprintf(s.first_wrong, sizeof s.first_wrong,
                                  "count %d side %d index %llu", count, side,
                                  static_cast<unsigned long long>(i));
                }
            }
        }
    }
    return s;
}

// The tables for 5 and 6 geese, built and held in memory (the files have their own tests).
struct SmallTables {
    SolveTables* tables = tables_new("");
    SolveReader* reader = nullptr;
    SmallTables() {
        char error[200];
        for (int g = kSolveMinGeese; tables && g <= 6; g++) {
            SolveCounts counts;
            if (!solve_build_layer(g, tables->lookup, solve_threads(), tables->raw[g], counts,
                                   nullptr, error, sizeof error)) {
                tables_free(tables);
                tables = nullptr;
                break;
            }
            tables->lookup.raw[g] = &tables->raw[g];
        }
        if (tables) reader = tables_reader(*tables);
    }
    ~SmallTables() {
        reader_free(reader);
        tables_free(tables);
    }
    SmallTables(const SmallTables&) = delete;
    SmallTables& operator=(const SmallTables&) = delete;
};
