// Looking back at the game in play: the board as it stood after an earlier turn, a banner over
// the board's top edge, and "Play from here" to take the game back to it. The game itself never
// changes while a review is open: the board takes no moves and the computer's answer waits.
// The reviewed turn is the PlayState's review_turn (0: no review). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/position.h"

struct App;

// The turns of the game in play (as the move list has them).
int32_t review_turn_count(const App* app);
// The turn shown, from 1, or 0 while no review is open (also once the game it was opened for
// has been replaced).
int32_t reviewed_turn(const App* app);
// Opens (or moves) the review at turn, kept within 1..the latest turn; nothing without turns.
// The result panel of a finished game steps aside for it.
void open_review(App* app, int32_t turn);
// Moves the review by delta turns; from the game, a step back opens it at the turn before the
// latest; a step past the latest turn closes it.
void step_review(App* app, int32_t delta);
void close_review(App* app);
// The board after the reviewed turn (the game's own Position while no review is open).
const Position& reviewed_position(const App* app);

// "Play from here" is offered: a review is open at an earlier turn than the latest, Undo is on,
// and a person plays one side.
int can_play_from_here(const App* app);
// Takes the game back to the position after the reviewed turn as Undo does, and closes the
// review; 0 when it is not offered.
int play_from_here(App* app);

// The review's keys of this frame: Left/Right (unless the board's own keys have them: board_keys
// set), Page Up/Page Down, Home and End, and Escape while a review is open. A key it acted on
// is consumed.
void review_keys(App* app, int board_keys);
// Draws the review's board in the game's place: the board view shows the reviewed position and
// none of the game's selection or animation. Use as
//     ReviewBoard kept = show_reviewed_board(app); draw...; restore_game_board(app, kept);
// The reviewed position is the game's own history cut short: only the fields before the history
// differ, and those are all that is swapped.
constexpr size_t kPositionHead = offsetof(Position, moves);
struct ReviewBoard {
    int32_t active;
    unsigned char head[kPositionHead];
    int32_t selected, hover;
    uint64_t anim_start, capture_start;
};
ReviewBoard show_reviewed_board(App* app);
void restore_game_board(App* app, const ReviewBoard& kept);
// The banner over the board with "Turn %d of %d" and, when offered, "Play from here" (which
// takes clicks while enabled).
void review_banner(App* app, int enabled);
