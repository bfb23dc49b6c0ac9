// A game as long as the rules let one be, played through the rules: in the winter field, quiet
// moves that neither end the game nor come back to a position, and a capture only when the
// stretch without one nearly ends the game. For the tests of the longest move lists.
#pragma once

#include <cstdint>
#include <memory>

#include "rules/position.h"

inline std::unique_ptr<Position> long_game() {
    auto game = std::make_unique<Position>();
    auto trial = std::make_unique<Position>();
    new_game(*game, variant_winter);
    uint32_t state = 5u * 2654435761u + 1;
    while (game->winner == -1) {
        Move moves[kMaxLegalMoves];
        const int32_t n = legal_moves(*game, moves);
        const bool capture_due = game->plies_since_capture >= 95;
        state = state * 1664525u + 1013904223u;
        const int32_t offset = static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(n));
        Move best = moves[offset];
        int best_score = -1000;
        for (int32_t k = 0; k < n; k++) {
            const Move move = moves[(k + offset) % n];
            const bool takes = captured_point(*game, move) != -1;
            copy_live_position(*trial, *game);
            play_move(*trial, move);
            int score = trial->winner != -1 ? -100 : 0;
            if (takes) score += capture_due ? 50 : -50;
            const uint64_t key = trial->keys[trial->move_count];
            for (int32_t i = trial->move_count - trial->plies_since_capture; i < trial->move_count;
                 i++) {
                if (trial->keys[i] == key) score -= 10;
            }
            if (score > best_score) {
                best_score = score;
                best = move;
            }
        }
        play_move(*game, best);
    }
    return game;
}
