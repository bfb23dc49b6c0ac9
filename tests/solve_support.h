// Helpers shared by the solver's tests: random states, Positions set up from them, and the
// 5- and 6-goose layers built in memory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rules/position.h"
#include "solve/build.h"
#include "solve/state.h"
#include "solve/value.h"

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
    new_game(*p, 0);
    std::memset(p->points, 0, sizeof p->points);
    p->points[fox] = hunter_piece;
    p->flock_count = 0;
    for (int i = 0; i < kPointCount; i++) {
        if (geese >> i & 1) {
            p->points[i] = flock_piece;
            p->flock_count++;
        }
    }
    p->side_to_move = side;
    p->jumping_piece = jumping;
    p->keys[0] = position_key(*p);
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
