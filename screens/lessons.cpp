/*
 * Holds the tutorial's lessons as constant text and turns them into positions, moves, rings and
 * verdicts. A lesson is found by variant and slot; load_lesson_position builds its board through
 * position_from_text, and lesson_solution_move reads its solution one word at a time. lesson_rings
 * plays or inspects the start position on a scratch copy, while judge_lesson looks at the position
 * the learner has reached and its history. Both switch on the lesson's goal, so a new goal needs a
 * case in each. No state is kept between calls.
 */
#include "screens/lessons.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Serves both as the slot that closes a group and as the answer of lesson_at for a bad variant or
// index, so callers get a reference to a real Lesson and need no null test.
constexpr Lesson kNoLesson = {"", "", "", goal_reach, kHunter, "", "", ""};

// One group of lessons a variant, in the order of the variant table; each ends with an untitled
// slot.
const Lesson lesson_table[][kLessonSlots] = {
    // Summer Meadow
    {
        {"The fox moves",
         "You are the fox. The fox moves one step along a line, in any direction: up, down or "
         "sideways. Move to the ringed point.",
         "That is an ordinary move. It takes nothing.", goal_reach, kHunter, "d4", "c1 d1 e1 c2",
         "d4-d5"},
        {"Taking a goose",
         "The fox takes a goose by jumping over it. The goose must be right next to the fox, and "
         "the point straight behind it must be empty. Jump over the ringed goose.",
         "Got it! You land just behind the goose, and it is gone.", goal_take, kHunter, "d4",
         "d3 c1 d1 e1 b3 f3", "d4-d2"},
        {"Two in one turn",
         "After a jump the fox may jump again from where it landed, if there is another goose to "
         "take. Take both ringed geese in one turn.",
         "Two for one. You may stop after any jump with End turn, if going on looks dangerous.",
         goal_take, kHunter, "d5", "d4 c3 f3 g3 c1 d1 e1", "d5-d3 d3-b3"},
        {"The geese move",
         "Now you are the geese. A goose moves one step forward (up the board) or sideways, but "
         "never back, and it cannot jump. Move a goose to the ringed point.",
         "Geese cannot go back, so think before you leave a gap behind you.", goal_reach, kFlock,
         "d6", "c3 d2 e3 c1 d1 e1", "c3-c4"},
        {"Guard your geese",
         "The fox is about to jump over the ringed goose, because the point behind it is empty. "
         "Save it: fill that point with another goose, or move it away.",
         "A goose with a friend right behind it cannot be jumped. Keep your geese together.",
         goal_guard, kFlock, "d4", "d3 c2 e2 c1 d1 e1", "c2-d2"},
        {"Trap the fox",
         "The geese win when the fox cannot move or jump. Here it has run into a corner. Close "
         "the last way out.",
         "Trapped! Each goose beside the fox has another right behind it. But do not dawdle: if "
         "50 turns pass without a capture, or the same position comes up three times, the fox "
         "has held out and wins.",
         goal_win, kFlock, "c7", "d7 e7 c5 d6 b4 d3", "d6-c6"},
        kNoLesson,
    },
    // Winter Field
    {
        {"The fox slants",
         "You are the fox. The fox moves one step along a line, and here it may use the slanting "
         "lines too. Slip away to the ringed point.",
         "Only some points have slanting lines. Look at the board before you count on one.",
         goal_reach, kHunter, "d4", "c1 d1 e1 c2 d2 e2 a3 g3", "d4-e5"},
        {"Taking a goose",
         "The fox takes a goose by jumping over it, along a straight or slanting line. The goose "
         "must be right next to the fox, and the point straight behind it must be empty. Jump "
         "over the ringed goose.",
         "Got it! You land just behind the goose, and it is gone.", goal_take, kHunter, "c5",
         "d4 c1 d1 e1 c2 d2 e2 a3", "c5-e3"},
        {"Two in one turn",
         "After a jump the fox may jump again from where it landed, and it may turn. Take both "
         "ringed geese in one turn.",
         "Two for one. You may stop after any jump with End turn, if going on looks dangerous.",
         goal_take, kHunter, "c5", "d4 e4 c1 d1 e1 c2 d2 e2", "c5-e3 e3-e5"},
        {"The geese move",
         "Now you are the geese. A goose moves one step up, down or sideways, but it cannot use "
         "the slanting lines, and it cannot jump. Take a goose back to the ringed point.",
         "In this game the geese may step back, so you can mend a gap.", goal_reach, kFlock, "d6",
         "d3 c3 e3 b3 c2 c1 d1 e1 f3", "d3-d2"},
        {"Guard your geese",
         "The fox is about to jump slantwise over the ringed goose, because the point behind it "
         "is empty. Save it: fill that point, or move the goose away.",
         "Watch the slanting lines as well as the straight ones.", goal_guard, kFlock, "c5",
         "d4 c3 d3 c2 d2 e2 c1 d1 e1", "d3-e3"},
        {"Trap the fox",
         "The geese win when the fox cannot move or jump, not even slantwise. Here it has run "
         "into a corner. Close the last way out.",
         "Trapped! Every goose beside the fox has another right behind it. But do not dawdle: if "
         "50 turns pass without a capture, or the same position comes up three times, the fox "
         "has held out and wins.",
         goal_win, kFlock, "c7", "d7 c6 e7 c5 e5 d5 b4 f4", "d5-d6"},
        kNoLesson,
    },
    // Asalto
    {
        // The soldier stands on f3, not e3: from e3 the slanting step to d4 would also reach
        // the ringed point, and only c3-d4 counts.
        {"The soldiers move",
         "You are the soldiers, and you must storm the red fortress at the top. A soldier moves "
         "one step along a line: forward, slanting forward or sideways, but never back. Move to "
         "the ringed point.",
         "Soldiers take nobody. Their strength is in numbers.", goal_reach, kFlock, "c7 e7",
         "c3 f3 a3 d2", "c3-d4"},
        {"An officer strikes",
         "Now you are the two officers who hold the fortress. An officer moves one step along "
         "any line, and takes a soldier by jumping over him to the empty point straight behind. "
         "Jump over the ringed soldier.",
         "Taken. An officer who can jump must jump, even when he would rather stay at home.",
         goal_take, kHunter, "d5 c7", "d4 b3 f3 d1", "d5-d3"},
        {"Jump after jump",
         "If the officer can jump again from where he landed, he must go on. Take both ringed "
         "soldiers.",
         "Both gone, but look how far from the fortress he might end up.", goal_take, kHunter,
         "c5 e7", "d4 e4 b3 d1", "c5-e3 e3-e5"},
        {"Guard your soldiers",
         "You are the soldiers again. An officer is about to jump over the ringed soldier. Save "
         "him: put a man on the empty point behind him, or move him away.",
         "Safe. Advance shoulder to shoulder, with men behind.", goal_guard, kFlock, "d5 c7",
         "d4 c3 f3 d1", "c3-d3"},
        {"Lure him out",
         "An officer must jump when he can, so you can drag him out of the fortress. Step in "
         "front of him with nobody behind you.",
         "He has no choice: he must jump out and leave the fortress open. One soldier is a small "
         "price.",
         goal_lure, kFlock, "d5 c7", "d3 a3 b3 f3 g3 c1", "d3-d4"},
        {"Take the fortress",
         "The soldiers win when they stand on all nine points of the fortress, or when neither "
         "officer can move. One point is still empty.",
         "The fortress is yours! But do not dawdle: if 50 turns pass without a capture, or the "
         "same position comes up three times, the officers have held out and win.",
         goal_win, kFlock, "a3 g3", "c6 c7 d5 d6 d7 e5 e6 e7 c4", "c4-c5"},
        kNoLesson,
    },
};

// The table is indexed directly by variant after a check against kVariantCount, so a variant added
// without its group here would be read past the end.
static_assert(sizeof lesson_table / sizeof lesson_table[0] == kVariantCount,
              "a group of lessons for each variant");

} // namespace

// The slot limit is tested before the title, so a group that filled all its slots would still end
// the loop inside the table.
int32_t lesson_count(int32_t variant) {
    if (variant < 0 || variant >= kVariantCount) return 0;
    int32_t n = 0;
    while (n < kLessonSlots && lesson_table[variant][n].title[0]) n++;
    return n;
}

// The reference points to constant static data and stays valid for the whole run. The slot after a
// group's last lesson is a legal index too and gives the untitled lesson.
const Lesson& lesson_at(int32_t variant, int32_t index) {
    if (variant < 0 || variant >= kVariantCount || index < 0 || index >= kLessonSlots) {
        return kNoLesson;
    }
    return lesson_table[variant][index];
}

namespace {

// Adds pieces to whatever already stands on the board, so the hunter's and the flock's lists can
// be placed one after the other. A null text places nothing and succeeds. On failure the pieces
// placed so far remain.
int32_t place_pieces(Position& position, const char* text, uint8_t piece) {
    const char* cursor = text ? text : "";
    while (*cursor) {
        if (*cursor == ' ') {
            cursor++;
            continue;
        }
        // A malformed name leaves the cursor where it was, so it must end the reading here.
        const Point point = parse_point(&cursor);
        // The occupied test catches a name repeated within one list and also a flock piece put on
        // a hunter's point. It must follow the test for a negative point, which would index before
        // the array.
        if (point < 0 || position.points[point] != empty_point) return 0;
        position.points[point] = piece;
        // Only the flock is counted, as Position has no such field for the hunter's pieces.
        if (piece == flock_piece) position.flock_count++;
    }
    return 1;
}

} // namespace

int32_t position_from_text(Position& position, int32_t variant, const char* hunter,
                           const char* flock, int32_t side) {
    // Zero bytes give an empty board, no moves, no plies since a capture and end_none. The fields
    // set to -1 below are those where 0 would already mean something: a side for winner, a point
    // for last_captured and jumping_piece.
    std::memset(&position, 0, sizeof position);
    position.variant = known_variant(variant);
    position.winner = -1;
    position.last_captured = -1;
    position.jumping_piece = -1;
    if (!place_pieces(position, hunter, hunter_piece)) return 0;
    if (!place_pieces(position, flock, flock_piece)) return 0;
    // With 1, a lesson never ends for lack of flock pieces.
    position.win_threshold = 1;
    if (side != kHunter && side != kFlock) return 0;
    position.side_to_move = side;
    // Must come last: the key is made from the board, the jumping piece and the side to move, so
    // all three have to be final. It is the entry for the start position, before any move is
    // played.
    position.keys[0] = position_key(position);
    return 1;
}

int32_t load_lesson_position(Position& position, int32_t variant, int32_t index) {
    const Lesson& lesson = lesson_at(variant, index);
    return position_from_text(position, variant, lesson.hunter, lesson.flock, lesson.side);
}

// Skips i words and reads the next one. For "d5-d3 d3-b3", i = 1 passes the first word and its
// space and reads d3-b3; i = 2 reaches the end and returns 0. Callers rely on that 0 to end their
// loops, counting i up from 0.
int32_t lesson_solution_move(int32_t variant, int32_t index, int32_t i, Move* out) {
    if (i < 0) return 0;
    const char* s = lesson_at(variant, index).solution;
    while (*s == ' ') s++;
    for (int32_t k = 0; k < i; k++) {
        if (!*s) return 0;
        while (*s && *s != ' ') s++;
        while (*s == ' ') s++;
    }
    if (!*s) return 0;
    // parse_move accepts only a text that is one whole move, so the word is copied out and closed
    // with a zero instead of being read in place with the next word behind it. Five letters and
    // the zero fill the array.
    char word[6];
    int n = 0;
    while (n < 5 && s[n] && s[n] != ' ') {
        word[n] = s[n];
        n++;
    }
    word[n] = 0;
    return parse_move(word, out);
}

int32_t lesson_rings(int32_t variant, int32_t index, Point* out) {
    const Lesson& lesson = lesson_at(variant, index);
    // A Position with its history is too big for the stack of every caller.
    Position* scratch = new (std::nothrow) Position;
    // With no memory the lesson simply shows no rings; the caller cannot tell this from a lesson
    // that has nothing to ring.
    if (!scratch) return 0;
    int32_t count = 0;
    // The new Position is uninitialised until this call clears and fills it, so nothing may read
    // scratch before it has succeeded.
    if (load_lesson_position(*scratch, variant, index)) {
        Move move = 0;
        switch (lesson.goal) {
        case goal_reach:
            if (lesson_solution_move(variant, index, 0, &move)) out[count++] = move_to(move);
            break;
        case goal_take:
            // What a jump takes is read from the position after the move, so the solution is
            // really played on scratch. For "c5-e3 e3-e5" with geese on d4 and e4 the rings are
            // d4, then e4. The order of the conditions matters: room in out first, then a move to
            // read, then playing it. An illegal move ends the loop and keeps the rings found so
            // far.
            for (int32_t i = 0;
                 count < kMaxLessonRings && lesson_solution_move(variant, index, i, &move) &&
                 play_move(*scratch, move);
                 i++) {
                // A step in the solution takes nothing and rings nothing.
                if (scratch->last_captured >= 0) out[count++] = scratch->last_captured;
            }
            break;
        case goal_guard:
            // No limit is passed here; out is large enough because kMaxThreatened and
            // kMaxLessonRings are both 20. Raising the first alone would break that.
            count = threatened_pieces(*scratch, out);
            break;
        case goal_win:
            // Where filling the fortress wins, the ring marks the point the first solution move
            // fills, c5 for "c4-c5". In other variants the aim is to trap the hunter, so its own
            // pieces are ringed.
            if (variant_table[scratch->variant].fortress_win) {
                if (lesson_solution_move(variant, index, 0, &move)) out[count++] = move_to(move);
            } else {
                for (Point p = 0; p < kPointCount && count < kMaxLessonRings; p++) {
                    if (scratch->points[p] == hunter_piece) out[count++] = p;
                }
            }
            break;
        default: // lure, and anything unknown: nothing to ring
            break;
        }
    }
    // The cases leave by break, not return, so that each path after the allocation comes through
    // here.
    delete scratch;
    return count;
}

namespace {

// Counts the hunter's jumps over the whole history, by distance alone, because the boards on which
// the earlier moves were played are not kept.
int32_t hunter_jumps(const Position& position) {
    // Keeps the loop inside moves and move_sides, which have kMaxHistory entries.
    const int32_t n = position.move_count < kMaxHistory ? position.move_count : kMaxHistory;
    int32_t jumps = 0;
    for (int32_t i = 0; i < n; i++) {
        if (position.move_sides[i] != kHunter) continue;
        const Point from = move_from(position.moves[i]);
        const Point to = move_to(position.moves[i]);
        if (from >= kPointCount || to >= kPointCount) continue;
        const int32_t rows = std::abs(point_row(from) - point_row(to));
        const int32_t columns = std::abs(point_column(from) - point_column(to));
        // A step changes row and column by at most one. A straight jump such as d5-d3 changes one
        // of them by two, a slanting one such as c5-e3 both, and a stop move neither.
        if (rows == 2 || columns == 2) jumps++;
    }
    return jumps;
}

} // namespace

// Reads only the Position and the table, so it can be called after each move. The variant comes
// from the Position, and the index must be that of the lesson it was loaded from, or the moves are
// measured against another solution.
int32_t judge_lesson(const Position& position, int32_t index) {
    if (position.move_count <= 0) return 0;
    const int32_t variant = position.variant;
    const Lesson& lesson = lesson_at(variant, index);
    int32_t solution_moves = 0;
    Move first = 0;
    // Counts the solution's moves and keeps the first. The loop has no step of its own:
    // solution_moves is both the count and the next index to read, and the first index without a
    // readable move ends it.
    for (Move m = 0; lesson_solution_move(variant, index, solution_moves, &m);) {
        if (solution_moves == 0) first = m;
        solution_moves++;
    }
    Point threatened[kMaxThreatened];
    switch (lesson.goal) {
    case goal_reach:
        // Looks at the first move played, so later moves cannot change the verdict. The starting
        // point counts as well: another piece that lands on the ringed point is a miss.
        return solution_moves > 0 && move_from(position.moves[0]) == move_from(first) &&
                       move_to(position.moves[0]) == move_to(first)
                   ? 1
                   : -1;
    case goal_take:
        // Compares numbers of jumps, not which pieces were taken. With a solution of two jumps,
        // one jump gives 1 < 2; the verdict then stays 0 while jumping_piece still names a point,
        // as the chain may go on, and becomes -1 once it does not.
        if (hunter_jumps(position) >= solution_moves) return 1;
        return position.jumping_piece >= 0 ? 0 : -1;
    case goal_guard:
        // The winner test comes first, so a move that ends the game does not count as guarding.
        // Only the number of threatened pieces matters; the array is there because the call needs
        // somewhere to write.
        return position.winner == -1 && threatened_pieces(position, threatened) == 0 ? 1 : -1;
    case goal_lure:
        // The opposite of guarding: after d3-d4 in front of an officer on d5, the point behind the
        // soldier is the d3 he just left, so he can be taken.
        return position.winner == -1 && threatened_pieces(position, threatened) > 0 ? 1 : -1;
    case goal_win:
        // There is no undecided verdict here: a move that leaves the game open is already a miss,
        // so the lesson has to be won by the time it is judged.
        return position.winner == lesson.side ? 1 : -1;
    default:
        // An unknown goal counts as missed, not as undecided, so a caller waiting for a verdict
        // does not wait for ever.
        return -1;
    }
}
