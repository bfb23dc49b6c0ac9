/*
 * Runs the game on a Position: lists legal moves, plays them, decides the end and takes moves
 * back. legal_moves is the one place that knows what is legal; the other checks ask it. apply_move
 * tests nothing, so a new move goes through play_move, and a move given as text through parse_move
 * before that. History grows in step with the board: after n moves, moves and move_sides hold n
 * entries and keys holds n + 1, the starting position included.
 */
#include "rules/position.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

// Copies what is declared before moves in one block, then just the used part of each history
// array. Entries of to beyond its move_count keep old contents. A field declared after moves is
// copied only if it gets a line of its own here.
void copy_live_position(Position& to, const Position& from) {
    std::memcpy(&to, &from, offsetof(Position, moves));
    const size_t n = static_cast<size_t>(from.move_count);
    std::memcpy(to.moves, from.moves, n * sizeof(Move));
    std::memcpy(to.move_sides, from.move_sides, n);
    std::memcpy(to.keys, from.keys, (n + 1) * sizeof(uint64_t));
}

uint64_t position_key(const Position& position) {
    uint64_t k = 0;
    // The board becomes a base-3 number. With point values 0 to 2 it stays below 3^33, about
    // 5.6e15, so the factor 70 below still fits in 64 bits.
    for (int p = 0; p < kPointCount; p++) k = k * 3 + position.points[p];
    const uint64_t c =
        position.jumping_piece >= 0 ? static_cast<uint64_t>(position.jumping_piece) + 1 : 0;
    // c runs from 0 (no jump under way) to 33, so 2 * c plus the side is at most 67 and never
    // reaches the board's part. A hunter in mid-jump on point 16 gives c = 17 and adds 34.
    return k * 70 + 2 * c + static_cast<uint64_t>(position.side_to_move);
}

void new_game(Position& position, int32_t variant) {
    std::memset(&position, 0, sizeof position);
    position.variant = (variant >= 0 && variant < kVariantCount) ? variant : 0;
    reset_to_start(position);
}

// Needs a valid position.variant. The moves and move_sides arrays are left as they are, because
// undo_moves replays from them after this call.
void reset_to_start(Position& position) {
    const Variant& v = variant_table[position.variant];
    position.jumping_piece = -1;
    position.plies_since_capture = 0;
    position.winner = -1;
    position.end_reason = end_none;
    position.last_captured = -1;
    position.move_count = 0;
    position.flock_count = 0;
    for (Point p = 0; p < kPointCount; p++) {
        const char c = v.layout[point_row(p)][point_column(p)];
        if (c == 'H') {
            position.points[p] = hunter_piece;
        } else if (c == 'g') {
            position.points[p] = flock_piece;
            position.flock_count++;
        } else {
            position.points[p] = empty_point;
        }
    }
    position.side_to_move = kFlock;
    position.win_threshold = v.win_threshold;
    position.keys[0] = position_key(position);
}

// Does not look at what stands on point itself, so the caller must know a hunter is there. From 16
// downwards over a flock piece on 23, the landing point is 28.
Point jump_target(const Position& position, Point point, Direction direction) {
    const Point m = neighbour(position.variant, point, direction);
    if (m == -1 || position.points[m] != flock_piece) return -1;
    const Point t = neighbour(position.variant, m, direction);
    return (t != -1 && position.points[t] == empty_point) ? t : -1;
}

int32_t legal_moves(const Position& position, Move* out) {
    if (position.winner != -1) return 0;
    const Variant& v = variant_table[position.variant];
    const Side side = position.side_to_move;
    int32_t n = 0;
    if (side == kHunter) {
        for (Point p = 0; p < kPointCount; p++) {
            if (position.points[p] != hunter_piece) continue;
            // During a jump sequence only the piece that began it may go on.
            if (position.jumping_piece != -1 && p != position.jumping_piece) continue;
            for (Direction d = 0; d < kDirectionCount; d++) {
                const Point t = jump_target(position, p, d);
                if (t != -1) out[n++] = make_move(p, t);
            }
        }
        if (position.jumping_piece != -1) {
            // A move from a point to itself ends the turn. Where capture is forced it is not
            // offered, and the sequence runs until no jump is left.
            if (!v.forced_capture)
                out[n++] = make_move(position.jumping_piece, position.jumping_piece);
            return n;
        }
        // One possible jump by either hunter hides the plain steps of both.
        if (n > 0 && v.forced_capture) return n;
    }
    const uint8_t piece = side == kHunter ? hunter_piece : flock_piece;
    for (Point p = 0; p < kPointCount; p++) {
        if (position.points[p] != piece) continue;
        for (Direction d = 0; d < kDirectionCount; d++) {
            if (side == kFlock) {
                // Row 0 is at the top, so a row step of 1 leads backwards for the flock; sideways
                // steps stay allowed.
                if (direction_row_step[d] == 1 && !v.flock_steps_back) continue;
                if ((d & 1) && !v.flock_slants) continue;
            }
            const Point t = neighbour(position.variant, p, d);
            if (t != -1 && position.points[t] == empty_point) out[n++] = make_move(p, t);
        }
    }
    return n;
}

int32_t is_legal_move(const Position& position, Move move) {
    Move list[kMaxLegalMoves];
    const int32_t n = legal_moves(position, list);
    for (int32_t i = 0; i < n; i++) {
        if (list[i] == move) return 1;
    }
    return 0;
}

// Works from the distance alone and does not check that a flock piece stands between. Ask before
// the move is applied, while the hunter is still on its starting point.
Point captured_point(const Position& position, Move move) {
    const Point from = move_from(move);
    const Point to = move_to(move);
    if (from >= kPointCount || to >= kPointCount) return -1;
    if (position.points[from] != hunter_piece) return -1;
    const int32_t dr = point_row(to) - point_row(from);
    const int32_t dc = point_column(to) - point_column(from);
    // A jump spans two rows or two columns, a step at most one, and ending the turn none. From 16
    // to 28 dr is 2 and dc is 0, which gives row 4, column 3: point 23.
    if (std::abs(dr) != 2 && std::abs(dc) != 2) return -1;
    return point_at(point_column(from) + dc / 2, point_row(from) + dr / 2);
}

static int32_t fortress_full(const Position& position) {
    for (Point p = 0; p < kPointCount; p++) {
        if (is_fortress_point(p) && position.points[p] != flock_piece) return 0;
    }
    return 1;
}

// The move must be legal and the game still running: with a winner already set, legal_moves
// returns 0 and the end test below would read that as a side without moves.
void apply_move(Position& position, Move move) {
    const Variant& v = variant_table[position.variant];
    const Side mover = position.side_to_move;
    const Point from = move_from(move);
    const Point to = move_to(move);
    const uint8_t piece = position.points[from];

    position.last_captured = captured_point(position, move);
    // Emptied before the target is filled, so a move that ends the turn, with from equal to to,
    // leaves the piece standing.
    position.points[from] = empty_point;
    position.points[to] = piece;
    position.plies_since_capture++;
    position.jumping_piece = -1;

    if (position.last_captured != -1) {
        position.points[position.last_captured] = empty_point;
        position.plies_since_capture = 0;
        position.flock_count--;
        // Below the threshold the hunter has already won, so no further jump is looked for.
        if (position.flock_count >= position.win_threshold) {
            for (Direction d = 0; d < kDirectionCount; d++) {
                if (jump_target(position, to, d) != -1) {
                    position.jumping_piece = to;
                    break;
                }
            }
        }
    }
    if (position.jumping_piece == -1) position.side_to_move = 1 - mover;

    position.move_sides[position.move_count] = static_cast<uint8_t>(mover);
    position.moves[position.move_count] = move;
    position.move_count++;
    // Taken after the side to move and the jumping piece are settled, as both are part of the key.
    const uint64_t key = position_key(position);
    position.keys[position.move_count] = key;

    // Game end: the first test that applies decides.
    Move list[kMaxLegalMoves];
    if (position.flock_count < position.win_threshold) {
        position.winner = kHunter;
        position.end_reason = too_few;
    } else if (v.fortress_win && mover == kFlock && fortress_full(position)) {
        position.winner = kFlock;
        position.end_reason = fortress_filled;
    } else if (legal_moves(position, list) == 0) {
        position.winner = 1 - position.side_to_move;
        position.end_reason = position.side_to_move == kHunter ? hunter_trapped : flock_stuck;
    } else if (position.plies_since_capture >= 100 || position.move_count >= kMaxHistory) {
        // A full history ends the game too; with a winner set, legal_moves offers nothing and
        // play_move adds no more moves.
        position.winner = kHunter;
        position.end_reason = no_capture_limit;
    } else {
        // A capture removes a piece for good, so only positions since the last one can recur. With
        // 12 moves and 4 plies since the capture, keys 8 to 12 are compared. The newest key
        // matches itself, so 3 means two earlier occurrences.
        int32_t seen = 0;
        // A hand-set Position (a lesson) may claim more plies than its history holds.
        int32_t first = position.move_count - position.plies_since_capture;
        if (first < 0) first = 0;
        for (int32_t i = first; i <= position.move_count; i++) {
            if (position.keys[i] == key) seen++;
        }
        if (seen >= 3) {
            position.winner = kHunter;
            position.end_reason = repetition;
        }
    }
}

int32_t play_move(Position& position, Move move) {
    if (!is_legal_move(position, move)) return 0;
    apply_move(position, move);
    return 1;
}

// Replays the moves that remain instead of reversing the last ones, which also restores counts,
// winner and jump state. The game must have begun from the variant's own layout. Each apply_move
// writes back the entry just read, so the list survives its own replay.
void undo_moves(Position& position, int32_t count) {
    if (count < 0) count = 0;
    if (count > position.move_count) count = position.move_count;
    const int32_t n = position.move_count - count;
    reset_to_start(position);
    for (int32_t i = 0; i < n; i++) apply_move(position, position.moves[i]);
}

// Asks what the hunter could capture if it were to move now, on a copy so the game is untouched. A
// piece that can be jumped in two ways is listed twice. The result is 0 when the game is over, and
// also when memory runs out.
int32_t threatened_pieces(const Position& position, Point* out) {
    Position* copy = static_cast<Position*>(std::malloc(sizeof(Position)));
    if (!copy) return 0;
    std::memcpy(copy, &position, sizeof(Position));
    copy->side_to_move = kHunter;
    Move list[kMaxLegalMoves];
    const int32_t n = legal_moves(*copy, list);
    int32_t written = 0;
    for (int32_t i = 0; i < n && written < kMaxThreatened; i++) {
        const Point c = captured_point(*copy, list[i]);
        if (c != -1) out[written++] = c;
    }
    std::free(copy);
    return written;
}

int32_t forced_jumpers(const Position& position, bool out[kPointCount]) {
    for (Point p = 0; p < kPointCount; p++) out[p] = false;
    if (!variant_table[known_variant(position.variant)].forced_capture) return 0;
    if (position.winner != -1 || position.side_to_move != kHunter) return 0;
    Move list[kMaxLegalMoves];
    const int32_t n = legal_moves(position, list);
    int32_t jumpers = 0;
    for (int32_t i = 0; i < n; i++) {
        const Point from = move_from(list[i]);
        // Drops plain steps, which are listed when no jump exists, and counts a hunter with
        // several jumps once.
        if (captured_point(position, list[i]) == -1 || out[from]) continue;
        out[from] = true;
        jumpers++;
    }
    return jumpers;
}

void move_name(Move move, char* out) {
    point_name(move_from(move), out);
    // Replaces the NUL from the first point_name; the second call ends the text, so out needs six
    // bytes.
    out[2] = '-';
    point_name(move_to(move), out + 3);
}

int32_t parse_move(const char* text, Move* out) {
    const char* cursor = text;
    const Point from = parse_point(&cursor);
    // text[2] is read only after two valid characters, so a short text is not read past its end.
    if (from == -1 || cursor != text + 2 || text[2] != '-') return 0;
    cursor = text + 3;
    const Point to = parse_point(&cursor);
    if (to == -1 || cursor != text + 5 || *cursor != 0) return 0;
    *out = make_move(from, to);
    return 1;
}

Move move_of(const char* text) {
    Move move = kNoMove;
    return parse_move(text, &move) ? move : kNoMove;
}

// Words before the refused one stay played, so a caller that wants all or nothing must keep its
// own copy.
int32_t play_move_words(Position& position, const char* text, MoveWord* refused) {
    const char* s = text;
    for (;;) {
        while (*s == ' ' || *s == ',') s++;
        if (!*s) return 1;
        const char* start = s;
        while (*s && *s != ' ' && *s != ',') s++;
        const size_t length = static_cast<size_t>(s - start);
        char word[6] = "";
        // Five characters and a NUL fit, the length of d4-d3; a longer word is refused below
        // without being parsed.
        if (length < sizeof word) {
            std::memcpy(word, start, length);
            word[length] = 0;
        }
        Move move = 0;
        if (length >= sizeof word || !parse_move(word, &move) || !play_move(position, move)) {
            if (refused) {
                const size_t most = 0x7fffffff;
                *refused = MoveWord{start, static_cast<int32_t>(length < most ? length : most)};
            }
            return 0;
        }
    }
}
