/*
 * Turns a variant's board into the lookup tables that move generation reads, and gives callers
 * plain functions around the inline node code. search_context_fill must run before search_apply,
 * which reads the jump tables. It works in passes, each relying on the tables of the one before.
 */
#include "ai/moves.h"

#include <cstring>

void search_context_fill(SearchContext& c, int32_t variant, int32_t win_threshold) {
    if (variant < 0 || variant >= kVariantCount) variant = 0;
    const Variant& v = variant_table[variant];
    c.variant_row = &v;
    c.win_threshold = win_threshold;
    c.fortress_mask = 0;
    for (int32_t p = 0; p < kPointCount; p++) {
        c.adjacent[p] = 0;
        for (int32_t d = 0; d < kDirectionCount; d++) {
            const Point n = neighbour(variant, p, d);
            c.neighbours[p][d] = static_cast<int8_t>(n);
            if (n >= 0) c.adjacent[p] |= bit(n);
        }
        if (is_fortress_point(p)) c.fortress_mask |= bit(p);
    }
    // A separate pass, because a jump looks up the neighbours of a neighbour, and that place may
    // come later in Point order.
    for (int32_t p = 0; p < kPointCount; p++) {
        for (int32_t side = 0; side < 2; side++) {
            uint64_t mask = 0;
            uint32_t window = 0;
            for (int32_t d = 0; d < kDirectionCount; d++) {
                const int32_t t = c.neighbours[p][d];
                // A barred direction keeps a 0 entry; add_steps may write it out but does not
                // count it, as its window bit is clear.
                c.step_by_direction[side][p][d] = 0;
                if (t < 0 || !side_steps_in(v, side, d)) continue;
                c.step_by_direction[side][p][d] = make_move(p, t);
                mask |= bit(t);
                window |= 1u << window_bit(d);
            }
            c.step_mask[side][p] = mask;
            c.step_window[side][p] = window;
        }
        int32_t n = 0;
        c.jump_over_mask[p] = 0;
        c.jump_to_mask[p] = 0;
        // Slots are numbered in direction order, which lets add_jumps emit jumps in that order by
        // taking the lowest set bit first.
        for (int32_t d = 0; d < kDirectionCount; d++) {
            const int32_t m = c.neighbours[p][d];
            if (m < 0 || c.neighbours[m][d] < 0) continue;
            c.jump_over[p][n] = static_cast<int8_t>(m);
            c.jump_over_mask[p] |= bit(m);
            c.jump_to[p][n] = c.neighbours[m][d];
            c.jump_to_mask[p] |= bit(c.neighbours[m][d]);
            c.jump_move[p][n] = make_move(p, c.neighbours[m][d]);
            n++;
        }
        c.jump_count[p] = static_cast<int8_t>(n);
    }
    // All bits set reads as -1, so apply_of takes a pair of places without a jump as a plain step.
    std::memset(c.jump_mid, -1, sizeof c.jump_mid);
    std::memset(c.jump_index, -1, sizeof c.jump_index);
    std::memset(c.jump_land, -1, sizeof c.jump_land);
    // A zero entry matches no position, because memo_tag sets bit 46 in each tag.
    std::memset(c.eval_memo, 0, sizeof c.eval_memo);
    for (int32_t p = 0; p < kPointCount; p++) {
        for (int32_t k = 0; k < c.jump_count[p]; k++) {
            c.jump_mid[p][c.jump_to[p][k]] = c.jump_over[p][k];
            c.jump_index[p][c.jump_over[p][k]] = static_cast<int8_t>(k);
            c.jump_land[p][c.jump_over[p][k]] = c.jump_to[p][k];
        }
    }
}

SearchNode search_node_from(const Position& position) {
    SearchNode node{0, 0, position.side_to_move, position.jumping_piece,
                    position.plies_since_capture};
    for (int32_t p = 0; p < kPointCount; p++) {
        if (position.points[p] == hunter_piece) node.hunters |= bit(p);
        if (position.points[p] == flock_piece) node.flock |= bit(p);
    }
    return node;
}

uint64_t search_key(const SearchNode& node) {
    return key_of(node);
}

SearchNode search_apply(const SearchContext& c, const SearchNode& node, Move move) {
    return apply_of(c, node, move);
}
