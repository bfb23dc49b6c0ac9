// Positions laid out by hand for the rules, computer player, solver and play tests, as a lesson
// sets one up: pieces on named points, the side to move, no history.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rules/position.h"

// Bit mask of the Points named in a space-separated list such as "d4 c3"; aborts on a bad name.
inline uint64_t points_mask(const char* names) {
    uint64_t mask = 0;
    const char* s = names;
    while (*s) {
        if (*s == ' ') {
            s++;
            continue;
        }
        const Point p = parse_point(&s);
        if (p < 0) std::abort();
        mask |= 1ull << p;
    }
    return mask;
}

// The variant's new game with only the pieces of the two masks on the board (a point in both
// holds a flock piece), the side to move and the piece in the middle of a jump, or -1.
inline void place_pieces(Position& p, int32_t variant, uint64_t hunters, uint64_t flock,
                         int32_t side, int32_t jumping_piece = -1) {
    new_game(p, variant);
    std::memset(p.points, 0, sizeof p.points);
    p.flock_count = 0;
    for (int i = 0; i < kPointCount; i++) {
        if (hunters >> i & 1) p.points[i] = hunter_piece;
        if (flock >> i & 1) {
            p.points[i] = flock_piece;
            p.flock_count++;
        }
    }
    p.side_to_move = side;
    p.jumping_piece = jumping_piece;
    p.keys[0] = position_key(p);
}
