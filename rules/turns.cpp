/*
 * Splits the flat move history of a Position into turns and writes turns and move lists as text.
 * game_turns and last_turn both ask continues_turn where one turn ends and the next begins; then
 * begin_turn clears a Turn and sets its start, and add_move appends the moves one by one.
 * turn_of_moves sends a loose list through the same two helpers, so a planned turn and a played
 * one come out alike. Nothing here changes the Position.
 */
#include "rules/turns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The point a move of side jumps over, or -1: a hunter's step goes one point along a line and
// only a jump goes two, so no board is needed to tell them apart.
Point jumped_point(Side side, Move move) {
    const Point from = move_from(move);
    const Point to = move_to(move);
    // The range test comes before any row or column is computed, since turn_of_moves passes on
    // unchecked moves and a byte of a Move can hold up to 255.
    if (side != kHunter || from >= kPointCount || to >= kPointCount) return -1;
    const int32_t dr = point_row(to) - point_row(from);
    const int32_t dc = point_column(to) - point_column(from);
    if (std::abs(dr) != 2 && std::abs(dc) != 2) return -1;
    // Half the distance from the start is the middle point: c5-e3 has dc = 2 and a row change of
    // two, which gives d4.
    return point_at(point_column(from) + dc / 2, point_row(from) + dr / 2);
}

// Records only the starting point; the first move must still go through add_move, or its landing
// and its ply are not counted.
void begin_turn(Turn& turn, Side side, int32_t ply, Move first) {
    turn = Turn{};
    turn.side = side;
    turn.first_ply = ply;
    turn.points[0] = static_cast<int8_t>(move_from(first));
    turn.point_count = 1;
}

void add_move(Turn& turn, Move move) {
    // Counted before the return below, so a stop move adds to ply_count but leaves no point.
    turn.ply_count++;
    if (move_from(move) == move_to(move)) return; // the stop move
    if (turn.point_count < kMaxTurnPoints) {
        turn.points[turn.point_count++] = static_cast<int8_t>(move_to(move));
    }
    const Point taken = jumped_point(turn.side, move);
    if (taken >= 0 && turn.taken_count < kMaxTurnTaken) {
        turn.taken[turn.taken_count++] = static_cast<int8_t>(taken);
    }
}

} // namespace

int32_t continues_turn(const Position& position, int32_t ply) {
    if (ply <= 0 || ply >= position.move_count) return 0;
    const Move before = position.moves[ply - 1];
    const Side side = position.move_sides[ply - 1];
    // After d4-b4 by the hunter, b4-b6 or the stop b4-b4 continues the turn. A move after that
    // stop does not, because a stop jumps over nothing.
    return position.move_sides[ply] == side && jumped_point(side, before) >= 0 &&
           move_from(position.moves[ply]) == move_to(before);
}

int32_t game_turns(const Position& position, Turn* out, int32_t room) {
    int32_t count = 0;
    for (int32_t ply = 0; ply < position.move_count; ply++) {
        if (!continues_turn(position, ply)) {
            count++;
            // Counting goes on when out is full, so a caller can compare the result with room. Ply
            // 0 starts a turn, so count is at least 1 before out[count - 1] is used.
            if (count <= room) {
                begin_turn(out[count - 1], position.move_sides[ply], ply, position.moves[ply]);
            }
        }
        if (count <= room) add_move(out[count - 1], position.moves[ply]);
    }
    return count;
}

int32_t last_turn(const Position& position, Turn* out) {
    if (position.move_count <= 0) return 0;
    // Walks back from the last move to the start of its turn; it ends at ply 0 at the latest,
    // where continues_turn returns 0.
    int32_t first = position.move_count - 1;
    while (continues_turn(position, first)) first--;
    begin_turn(*out, position.move_sides[first], first, position.moves[first]);
    for (int32_t ply = first; ply < position.move_count; ply++) add_move(*out, position.moves[ply]);
    return 1;
}

void turn_of_moves(Side side, int32_t first_ply, const Move* moves, int32_t count, Turn* out) {
    if (count <= 0) {
        *out = Turn{};
        out->side = side;
        out->first_ply = first_ply;
        return;
    }
    begin_turn(*out, side, first_ply, moves[0]);
    for (int32_t i = 0; i < count; i++) add_move(*out, moves[i]);
}

int32_t same_moves(const Move* a, int32_t a_count, const Move* b, int32_t b_count) {
    if (a_count != b_count) return 0;
    for (int32_t i = 0; i < a_count; i++) {
        if (a[i] != b[i]) return 0;
    }
    return 1;
}

void turn_text(const Turn& turn, char* out, size_t size) {
    if (size == 0) return;
    out[0] = 0;
    if (turn.point_count == 0) return;
    char text[kTurnTextSize];
    point_name(turn.points[0], text);
    size_t used = 2;
    if (turn.point_count == 1) { // a lone stop move
        text[used++] = '-';
        point_name(turn.points[0], text + used);
        used += 2;
    }
    // One mark serves the whole turn, chosen by whether anything was taken.
    const char mark = turn.taken_count > 0 ? 'x' : '-';
    for (int32_t i = 1; i < turn.point_count; i++) {
        text[used++] = mark;
        point_name(turn.points[i], text + used);
        used += 2;
    }
    text[used] = 0;
    std::snprintf(out, size, "%s", text);
}

size_t game_move_words(const Position& position, char* out, size_t size) {
    size_t total = 0;
    size_t used = 0;
    if (size > 0) out[0] = 0;
    for (int32_t i = 0; i < position.move_count; i++) {
        const size_t word = i ? 6 : 5;
        total += word;
        // The >= keeps a byte for the closing zero: two words need 5 + 6 + 1 = 12 bytes. Once a
        // word is left out, used stays behind total - word, so no later, shorter fit can leave a
        // gap in the game.
        if (used + word >= size || used < total - word) continue;
        if (i) out[used++] = ' ';
        move_name(position.moves[i], out + used);
        used += 5;
    }
    return total;
}

int32_t move_list_fits(const char* text) {
    return strnlen(text, kMoveListMost + 1) <= static_cast<size_t>(kMoveListMost);
}
