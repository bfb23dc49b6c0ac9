/*
 * Shows the game's turns as a scrolling list in which a click opens a turn for review. The turns
 * come from a cache that is worked out again when the move history changes, while scroll position,
 * marks and button rows live in the shared list state. update_move_list takes the input and
 * settles the scroll before drawing. move_list_key sums up what the drawn lines depend on; the
 * hover highlight is drawn apart from them, so a moving pointer leaves the key alone.
 */
#include "play/move_list.h"

#include <cstring>

#include "app/app.h"
#include "app/sound.h"
#include "board/looks.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "play/review.h"

namespace {

constexpr float kTextScale = 2.0f;
constexpr float kNumberScale = 1.8f;
constexpr float kBarWidth = 6.0f;
constexpr Colour kLatestFill = rgba(84, 94, 52);
constexpr Colour kHoverFill = rgba(255, 255, 255, 22);
constexpr Colour kReviewedText = rgba(30, 32, 22);
constexpr Colour kBarTrack = rgba(0, 0, 0, 90);

// The turns of the history they were worked out for.
struct TurnCache {
    int32_t variant = -1;
    // Equals no valid move count, so the first lookup works the turns out.
    int32_t move_count = -1;
    Move moves[kMaxHistory];
    int32_t count;
    // Part of move_list_key, where it shows a changed history even when the number of turns is the
    // same.
    int32_t generation; // counts the histories worked out
    Turn turns[kMaxHistory];
};

struct ListState {
    int32_t top;        // the first line shown
    int32_t follow = 1; // the latest turn stays in view as turns come
    int32_t seen_count; // the turns when the list last followed them
    // The reviewed turn last brought into view; -1 makes the next update do it again.
    int32_t seen_review;
    int32_t button_rows;
    int32_t mark_count;
    int32_t marks_generation;
    int8_t marks[kMaxHistory];
};

TurnCache cache;
ListState list;

int32_t clamp_top(int32_t top, int32_t count, int32_t rows) {
    // With 30 turns and 10 rows top runs from 0 to 20; with 5 turns it stays at 0.
    const int32_t last = count > rows ? count - rows : 0;
    return top < 0 ? 0 : (top > last ? last : top);
}

// Scrolls the least that brings line (from 0) into view.
void bring_into_view(int32_t line, int32_t count, int32_t rows) {
    if (line < list.top) list.top = line;
    if (line >= list.top + rows) list.top = line - rows + 1;
    list.top = clamp_top(list.top, count, rows);
}

} // namespace

MoveListBox move_list_box(int32_t button_rows_below) {
    // The top edge is fixed at 480, so button rows shorten the list from below: without them it is
    // 416 high.
    const float bottom = 896.0f - kMoveListButtonRow * static_cast<float>(button_rows_below);
    return MoveListBox{1510.0f, 480.0f, 380.0f, bottom - 480.0f};
}

int32_t move_list_rows(const MoveListBox& box) {
    // Rounded down, so a line that would fit just in part is not counted.
    const int32_t rows = static_cast<int32_t>((box.h - kMoveListHead - 12.0f) / kMoveListLine);
    return rows > 0 ? rows : 0;
}

// The result points into the shared cache: a later call with another history overwrites it. A move
// count out of range gives a count of 0, but still a non-null pointer.
const Turn* game_turn_list(const Position& position, int32_t* count) {
    const int32_t moves = position.move_count;
    if (moves < 0 || moves > kMaxHistory) {
        *count = 0;
        return cache.turns;
    }
    // The moves themselves are compared, because an undo followed by another move leaves the count
    // as it was.
    if (cache.variant != position.variant || cache.move_count != moves ||
        std::memcmp(cache.moves, position.moves, sizeof(Move) * static_cast<size_t>(moves)) != 0) {
        cache.variant = position.variant;
        cache.move_count = moves;
        std::memcpy(cache.moves, position.moves, sizeof(Move) * static_cast<size_t>(moves));
        cache.count = game_turns(position, cache.turns, kMaxHistory);
        cache.generation++;
    }
    *count = cache.count;
    return cache.turns;
}

namespace {

// Line `row` of the list's box, and whether the pointer is over it.
float row_y(const MoveListBox& box, int32_t row) {
    return box.y + kMoveListHead + kMoveListLine * static_cast<float>(row);
}

float line_width(const MoveListBox& box, int32_t count, int32_t rows) {
    // The scroll bar takes 14 when there are more turns than rows: a box 380 wide has lines of 360
    // without it and 346 with it. Drawing and hit tests share this width.
    return box.w - 20.0f - (count > rows ? kBarWidth + 8.0f : 0.0f);
}

// The row under the pointer, or -1; with clicked, the row clicked in this frame.
int32_t row_under_pointer(const App* app, const MoveListBox& box, int32_t count, int32_t rows,
                          int clicked = 0) {
    const float w = line_width(box, count, rows);
    for (int32_t row = 0; row < rows && list.top + row < count; row++) {
        const float y = row_y(box, row);
        // The gap of 2 between lines belongs to no row.
        const float h = kMoveListLine - 2.0f;
        if (clicked ? released_in_rect(app, box.x + 10.0f, y, w, h)
                    : pointer_in_rect(app, box.x + 10.0f, y, w, h)) {
            return row;
        }
    }
    return -1;
}

uint64_t mix(uint64_t hash, uint64_t value) {
    // Multiplying after each xor makes the order of the values count; the product wraps around, as
    // unsigned arithmetic allows.
    return (hash ^ value) * 0x100000001b3ULL;
}

} // namespace

void update_move_list(App* app, int enabled) {
    const MoveListBox box = move_list_box(list.button_rows);
    const int32_t rows = move_list_rows(box);
    int32_t count = 0;
    game_turn_list(app->position, &count);
    if (enabled && app->input.released) {
        const int32_t row = row_under_pointer(app, box, count, rows, 1);
        if (row >= 0) {
            // Consumed, so that nothing later in the frame takes the same click.
            app->input.released = 0;
            play_sound(sound_click);
            if (list.top + row + 1 == count) {
                close_review(app);
            } else {
                open_review(app, list.top + row + 1);
            }
        }
    }
    // Follow the latest turn as it comes, and the reviewed one as it is stepped to.
    const int32_t reviewed = reviewed_turn(app);
    if (count != list.seen_count) {
        // A new turn leaves a list that was scrolled back where it is, but an undo scrolls to the
        // latest turn in any case.
        if (list.follow || count < list.seen_count) bring_into_view(count - 1, count, rows);
        list.seen_count = count;
    }
    if (reviewed != list.seen_review) {
        if (reviewed > 0) bring_into_view(reviewed - 1, count, rows);
        list.seen_review = reviewed;
    }
    if (enabled && app->input.wheel != 0.0f && pointer_in_rect(app, box.x, box.y, box.w, box.h)) {
        // A wheel step of 1.0 scrolls three lines. A step of 0.2 is cut to 0 and still moves one
        // line, so that small steps are not lost. Positive values scroll towards the first turn.
        const int32_t lines = static_cast<int32_t>(app->input.wheel * 3.0f);
        list.top -= lines != 0 ? lines : (app->input.wheel > 0 ? 1 : -1);
        app->input.wheel = 0.0f;
    }
    list.top = clamp_top(list.top, count, rows);
    // Worked out last, so the next new turn is judged by the view before it came. With 30 turns
    // and 10 rows, top 20 follows and top 19 does not; scrolling back to the end resumes
    // following.
    list.follow = list.top + rows >= count;
}

uint64_t move_list_key(const App* app) {
    int32_t count = 0;
    game_turn_list(app->position, &count);
    uint64_t hash = 0xcbf29ce484222325ULL;
    // Whatever draw_move_list_frame reads must enter the key, or a change to it would go
    // unnoticed. The variant, which picks the pieces, is covered by the generation, since a change
    // of variant rebuilds the cache.
    hash = mix(hash, static_cast<uint64_t>(cache.generation));
    hash = mix(hash, static_cast<uint64_t>(count));
    hash = mix(hash, static_cast<uint64_t>(list.top));
    hash = mix(hash, static_cast<uint64_t>(list.button_rows));
    hash = mix(hash, static_cast<uint64_t>(reviewed_turn(app)));
    hash = mix(hash, static_cast<uint64_t>(list.marks_generation));
    hash = mix(hash, static_cast<uint64_t>(app->play.players[0].look));
    return mix(hash, static_cast<uint64_t>(app->play.players[1].look));
}

void draw_move_list_frame(App* app) {
    SDL_Renderer* r = app->renderer;
    const MoveListBox box = move_list_box(list.button_rows);
    draw_panel(r, box.x, box.y, box.w, box.h, kPanelFill, kBorder);
    const int32_t rows = move_list_rows(box);
    int32_t count = 0;
    const Turn* turns = game_turn_list(app->position, &count);
    const int32_t reviewed = reviewed_turn(app);

    draw_text(r, box.x + 24.0f, box.y + 16.0f, 2.2f, kMainText, "Moves");
    if (count == 0) {
        draw_text(r, box.x + 24.0f, box.y + kMoveListHead + 6.0f, 1.8f, kDimText, "No moves yet");
    }
    const float line_x = box.x + 10.0f;
    const float line_w = line_width(box, count, rows);
    for (int32_t row = 0; row < rows && list.top + row < count; row++) {
        const int32_t index = list.top + row;
        const Turn& turn = turns[index];
        const float y = row_y(box, row);
        const int is_reviewed = index + 1 == reviewed;
        // Tested first, so a latest turn under review gets the review's fill.
        if (is_reviewed) {
            fill_round_rect(r, line_x, y, line_w, kMoveListLine - 2.0f, 8.0f, kAccent);
        } else if (index == count - 1) {
            fill_round_rect(r, line_x, y, line_w, kMoveListLine - 2.0f, 8.0f, kLatestFill);
        }
        const Colour text = is_reviewed ? kReviewedText : kMainText;
        const Colour dim = is_reviewed ? kReviewedText : kDimText;
        char number[12];
        std::snprintf(number, sizeof number, "%d", index + 1);
        // Right-aligned, so that the numbers' last digits line up.
        draw_text(r, line_x + 52.0f - measure_text(number, kNumberScale), y + 8.0f, kNumberScale,
                  dim, "%s", number);
        const int32_t side = turn.side & 1;
        draw_piece(r, piece_kind_for(app->position.variant, side), app->play.players[side].look,
                   line_x + 76.0f, y + 28.0f, 28.0f, 0.0f, 255);
        char words[kTurnTextSize];
        turn_text(turn, words, sizeof words);
        const int32_t mark = turn_mark(index + 1);
        const char* mark_text = mark == verdict_blunder ? "??" : mark == verdict_mistake ? "?" : "";
        // Room kept free at the line's end, so that the turn's text is fitted to what is left and
        // does not run under the mark.
        const float mark_w = mark ? measure_text(mark_text, kTextScale) + 8.0f : 0.0f;
        const float text_x = line_x + 98.0f;
        draw_text(r, text_x, y + 7.0f, kTextScale, text, "%s",
                  fit_text(words, kTextScale, line_x + line_w - 8.0f - mark_w - text_x));
        if (mark) {
            const Colour mark_colour = mark == verdict_blunder ? kBlunderMark : kMistakeMark;
            draw_text(r, line_x + line_w - 6.0f - measure_text(mark_text, kTextScale), y + 7.0f,
                      kTextScale, is_reviewed ? kReviewedText : mark_colour, "%s", mark_text);
        }
    }
    // More turns than rows also keeps the divisor count - rows below above zero.
    if (count > rows && rows > 0) {
        const float track_x = box.x + box.w - 12.0f - kBarWidth;
        const float track_y = box.y + kMoveListHead;
        const float track_h = kMoveListLine * static_cast<float>(rows) - 2.0f;
        fill_round_rect(r, track_x, track_y, kBarWidth, track_h, 3.0f, kBarTrack);
        const float share = static_cast<float>(rows) / static_cast<float>(count);
        // The thumb's share of the track is the share of turns in view, but at least 24 high. With
        // 10 of 40 turns shown it fills a quarter, and top 15 of 30 puts it halfway along its free
        // travel.
        const float thumb_h = track_h * share < 24.0f ? 24.0f : track_h * share;
        const float at = static_cast<float>(list.top) / static_cast<float>(count - rows);
        fill_round_rect(r, track_x, track_y + (track_h - thumb_h) * at, kBarWidth, thumb_h, 3.0f,
                        kBorder);
    }
}

void draw_move_list_hover(App* app, int enabled) {
    if (!enabled) return;
    const MoveListBox box = move_list_box(list.button_rows);
    const int32_t rows = move_list_rows(box);
    int32_t count = 0;
    game_turn_list(app->position, &count);
    const int32_t row = row_under_pointer(app, box, count, rows);
    if (row < 0 || list.top + row + 1 == reviewed_turn(app)) return;
    fill_round_rect(app->renderer, box.x + 10.0f, row_y(box, row), line_width(box, count, rows),
                    kMoveListLine - 2.0f, 8.0f, kHoverFill);
}

int32_t move_list_top() {
    return list.top;
}

void set_move_list_button_rows(int32_t rows) {
    rows = rows < 0 ? 0 : rows;
    if (rows == list.button_rows) return;
    list.button_rows = rows;
    // A shorter or longer list brings the reviewed turn (or the latest it follows) into view
    // again at the next update.
    list.seen_review = -1;
    // A list that was scrolled back keeps its place, apart from the clamp in the next update.
    if (list.follow) list.seen_count = -1;
}

int32_t move_list_button_rows() {
    return list.button_rows;
}

void move_list_follow_latest() {
    list.follow = 1;
    // Matches no count, so the next update scrolls to the end even when no turn was added.
    list.seen_count = -1;
}

// Copies the verdicts, so the caller's array may be a local one. Null or a negative count clears
// the marks. The generation rises even for equal marks, so callers should compare first to keep
// the key steady.
void set_turn_marks(const int8_t* verdicts, int32_t count) {
    if (count < 0 || !verdicts) count = 0;
    if (count > kMaxHistory) count = kMaxHistory;
    if (count) std::memcpy(list.marks, verdicts, static_cast<size_t>(count));
    list.mark_count = count;
    list.marks_generation++;
}

int32_t turn_mark(int32_t turn) {
    // Turns count from 1, and those past the marks handed in have none.
    if (turn < 1 || turn > list.mark_count) return 0;
    return list.marks[turn - 1];
}
