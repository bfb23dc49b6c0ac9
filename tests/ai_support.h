// Small helpers shared by the computer player's tests.
#pragma once

#include <cstdlib>
#include <cstring>

#include "ai/choose.h"
#include "ai/search.h"
#include "rules/position.h"
#include "tests/hand_position.h"

inline SearchNode make_node(const char* hunters, const char* flock, int32_t side,
                            int32_t jumping_piece = -1, int32_t plies_since_capture = 0) {
    return SearchNode{points_mask(hunters), points_mask(flock), side, jumping_piece,
                      plies_since_capture};
}

// A fresh zeroed context with its table, filled for a variant, owned by the fixture.
struct ContextHolder {
    SearchContext* context;
    TableEntry* table;

    explicit ContextHolder(int32_t variant) {
        context = static_cast<SearchContext*>(std::calloc(1, sizeof(SearchContext)));
        table = static_cast<TableEntry*>(std::calloc(kTableSize, sizeof(TableEntry)));
        search_context_fill(*context, variant, variant_table[variant].win_threshold);
        context->table = table;
        context->deadline = 1e300;
    }
    ~ContextHolder() {
        std::free(table);
        std::free(context);
    }
    ContextHolder(const ContextHolder&) = delete;
    ContextHolder& operator=(const ContextHolder&) = delete;
};

// A Position set up by hand, as a lesson would: no history, so nothing is replayed.
inline Position* hand_position(int32_t variant, const char* hunters, const char* flock,
                               int32_t side, int32_t jumping_piece = -1) {
    auto* p = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    place_pieces(*p, variant, points_mask(hunters), points_mask(flock), side, jumping_piece);
    return p;
}

// A game played from the start through a space-separated move list; aborts on a bad move.
inline Position* played_position(int32_t variant, const char* list) {
    auto* p = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    new_game(*p, variant);
    if (!play_move_words(*p, list, nullptr)) std::abort();
    return p;
}
