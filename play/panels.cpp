/*
 * Draws the play screen's panels from the current Position and PlayState, keeping no state of its
 * own between frames. A side panel is a frame coloured by side_panel_highlight with contents laid
 * over it: the player, one status line chosen by side_status, and the goal or the tray of taken
 * pieces. Warnings go out as toasts worked out from the position's key history. The result panel
 * and the menu draw their buttons and act on the clicks in the same pass, so calling them can
 * start a game, open a review, change the screen or set the quit flag.
 */
#include "play/panels.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/choose.h"
#include "app/app.h"
#include "board/looks.h"
#include "board/variants.h"
#include "board/view.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "play/anim.h"
#include "play/feedback.h"
#include "play/hint.h"
#include "play/moves_text.h"
#include "play/review.h"
#include "play/setup.h"
#include "play/turn.h"
#include "store/autosave.h"

namespace {

// How many flock pieces must be taken to leave one fewer than win_threshold. With a flock of 13
// and a threshold of 9 this gives 5: four taken leave 9, the fifth leaves 8.
int32_t tray_slots(const Variant& variant) {
    return variant.flock_count - variant.win_threshold + 1;
}

// Tries the legal moves until one captures; captured_point gives -1 for a plain step. The moves
// are those of the side to move, so the answer concerns the hunter when it is on turn, which
// side_status makes sure of before calling.
int hunter_can_take(const Position& position) {
    Move moves[kMaxLegalMoves];
    const int32_t count = legal_moves(position, moves);
    for (int32_t i = 0; i < count; i++) {
        if (captured_point(position, moves[i]) != -1) return 1;
    }
    return 0;
}

// Left edge of the side's panel. Panels are 380 wide, so the left one spans 30 to 410 and the
// right one 1510 to 1890.
float side_panel_x(int32_t side) {
    return side == kHunter ? 30.0f : 1510.0f;
}

// The order matters: a pause hides whatever the worker is doing. "Thinking..." needs a worker that
// has not reported done; with no worker, or a finished one, the computer's move is taken to be
// under way.
const char* computer_status(const App* app) {
    const PlayState& play = app->play;
    if (play.paused) return "Paused";
    if (play.worker && play.worker_done.value.load() == 0) return "Thinking...";
    return "Moving...";
}

} // namespace

// The first match wins: the result, the computer's state, a board notice, a hint, a jump in
// progress, then the side's plain prompt. The colour is written before any return, so it is set
// even when the result is nullptr.
const char* side_status(const App* app, int32_t side, Colour* colour) {
    const Position& position = app->position;
    const Variant& variant = variant_table[position.variant];
    *colour = kMainText;
    if (position.winner == side) {
        *colour = kAccent;
        return "Winner!";
    }
    // After this line the game is running and this side is on turn; the checks below rely on both.
    if (position.winner != -1 || position.side_to_move != side) return nullptr;
    if (app->play.players[side].computer) return computer_status(app);
    if (const char* notice = board_notice(app)) {
        *colour = kAccent;
        return notice;
    }
    if (const char* hint = hint_status(app, side)) {
        *colour = kAccent;
        return hint;
    }
    // In the middle of a chain of jumps the general prompt would mislead: the same piece goes on,
    // and whether it may stop depends on forced_capture.
    if (position.jumping_piece != -1) {
        *colour = kAccent;
        return variant.forced_capture ? "You must jump again" : "Jump again, or stop";
    }
    const SideWords* words = variant_row(position.variant).words;
    // The flock returns here, before the capture test, which is meant for the hunter's moves.
    if (side == kFlock) return words[kFlock].prompt;
    if (hunter_can_take(position)) {
        *colour = kAccent;
        return variant.forced_capture ? "You must jump!" : "You can jump!";
    }
    return words[kHunter].prompt;
}

// Taken pieces are the variant's full flock less those still on the board. With 13 at the start
// and 10 left, 3 are taken, but 2 are shown until kCaptureAnimMs has passed since capture_start. A
// capture_start of 0 means no capture is being animated.
int32_t tray_pieces_shown(const App* app) {
    const Position& position = app->position;
    int32_t taken = variant_table[position.variant].flock_count - position.flock_count;
    const PlayState& play = app->play;
    if (play.capture_start && app->now < play.capture_start + kCaptureAnimMs) taken--;
    return taken;
}

namespace {

// The goal's lines within the panel, shrunk where a font makes them wider.
void draw_goal(App* app, int32_t side, float x) {
    // The panel's 380 less a margin of 24 on either side.
    constexpr float kWidth = 332.0f;
    SDL_Renderer* r = app->renderer;
    const Position& position = app->position;
    const Variant& variant = variant_table[position.variant];
    const VariantRow& row = variant_row(position.variant);
    const char* flock = row.words[kFlock].pieces;
    if (side == kFlock) {
        draw_text_fit(r, x + 24.0f, 232.0f, 1.8f, kWidth, kDimText, "%d %s left",
                      position.flock_count, flock);
        draw_text(r, x + 24.0f, 280.0f, 1.8f, kMainText, "To win:");
        draw_lines_fit(r, x + 24.0f, 314.0f, 28.0f, 1.8f, kWidth, kDimText, row.flock_goal, 2);
        return;
    }
    // The hunter's side shows its goal as a number and as a tray with one slot for each piece
    // needed, so the text and the rings share n.
    const int32_t n = tray_slots(variant);
    draw_text(r, x + 24.0f, 232.0f, 1.8f, kMainText, "To win:");
    draw_text_fit(r, x + 24.0f, 260.0f, 1.8f, kWidth, kDimText, "Jump over and take %d %s", n,
                  flock);
    const int32_t taken = tray_pieces_shown(app);
    const PlayState& play = app->play;
    const int32_t kind = piece_kind_for(position.variant, kFlock);
    for (int32_t i = 0; i < n; i++) {
        float sx = 0.0f;
        float sy = 0.0f;
        tray_slot_position(i, &sx, &sy);
        // Each slot gets its ring, filled or not; pieces are then drawn over the first slots, in
        // order.
        draw_ring(r, sx, sy, 15.0f, 7.0f, rgba(0, 0, 0, 100));
        if (i < taken) draw_piece(r, kind, play.players[kFlock].look, sx, sy, 50.0f, 0.0f, 255);
    }
}

} // namespace

// 0 doubles as "no highlight": draw_side_panel_frame tests for it and then draws the bare panel.
Colour side_panel_highlight(const App* app, int32_t side) {
    const Position& position = app->position;
    if (position.winner == side) return kAccent;
    if (position.winner != -1 || position.side_to_move != side) return 0;
    return look_colour(piece_kind_for(position.variant, side), app->play.players[side].look);
}

void draw_side_panel_frame(App* app, int32_t side) {
    const float x = side_panel_x(side);
    const Colour highlight = side_panel_highlight(app, side);
    // The highlight is a rectangle 7 units larger than the panel on every side. It must be drawn
    // first: the panel then covers its middle and leaves a coloured rim.
    if (highlight)
        fill_round_rect(app->renderer, x - 7.0f, 23.0f, 394.0f, 444.0f, 20.0f, highlight);
    draw_panel(app->renderer, x, 30.0f, 380.0f, 430.0f, kPanelFill, kBorder);
}

namespace {

// The status line; a longer one (why a click was refused) is drawn a little smaller, or on two
// smaller lines broken where the two come out most even.
void draw_status(SDL_Renderer* r, float x, Colour colour, const char* status) {
    // The same inner width as the goal's lines, so status and goal end at the same edge.
    constexpr float kWidth = 332.0f;
    // A little smaller still on one line, centred where the full size stands.
    for (float scale = 2.4f; scale > 2.05f; scale -= 0.1f) {
        if (measure_text(status, scale) > kWidth) continue;
        const float y = 170.0f + 0.5f * (text_line_height(2.4f) - text_line_height(scale));
        draw_text(r, x, y, scale, colour, "%s", status);
        return;
    }
    constexpr float kSmall = 2.0f;
    const size_t length = std::strlen(status);
    // 0 means no break was found, which is unambiguous because the search starts at byte 1.
    size_t best = 0;
    // Starting from the full width rejects any break that leaves either line too wide.
    float best_width = kWidth;
    char first[128];
    // Staying below the size of first leaves room for the NUL after i bytes, so a break further
    // along is not considered.
    for (size_t i = 1; i < length && i < sizeof first; i++) {
        if (status[i] != ' ') continue;
        std::snprintf(first, sizeof first, "%.*s", static_cast<int>(i), status);
        // A break is judged by its wider line. If one space gives lines of 300 and 120 and another
        // 220 and 200, the second wins with 220.
        const float wide =
            std::fmax(measure_text(first, kSmall), measure_text(status + i + 1, kSmall));
        if (wide <= best_width) {
            best = i;
            best_width = wide;
        }
    }
    // No space splits the text into two lines that fit, so it goes on one line through fit_text,
    // held to the width.
    if (best == 0) {
        draw_text(r, x, 170.0f, kSmall, colour, "%s", fit_text(status, kSmall, kWidth));
        return;
    }
    const float step = text_line_height(kSmall);
    draw_text(r, x, 156.0f, kSmall, colour, "%.*s", static_cast<int>(best), status);
    // The + 1 skips the space at the break, which would otherwise indent the second line.
    draw_text(r, x, 156.0f + step, kSmall, colour, "%s", status + best + 1);
}

} // namespace

void draw_side_panel_contents(App* app, int32_t side) {
    SDL_Renderer* r = app->renderer;
    const Position& position = app->position;
    const PlayerSlot& player = app->play.players[side];
    const float x = side_panel_x(side);
    const int32_t kind = piece_kind_for(position.variant, side);
    draw_piece(r, kind, player.look, x + 66.0f, 142.0f, 100.0f, 0.0f, 255);
    draw_text_fit(r, x + 130.0f, 54.0f, 3.0f, 238.0f, kMainText, "%s", player.name);
    if (player.computer) {
        // The level indexes level_table, so a value outside the table falls back to 1.
        const int32_t level = player.level >= 0 && player.level < kLevelCount ? player.level : 1;
        draw_text_fit(r, x + 130.0f, 100.0f, 1.9f, 226.0f, kDimText, "%s%s",
                      level_table[level].name, " computer");
    } else {
        draw_text(r, x + 130.0f, 100.0f, 1.9f, kDimText, "%s%s", "Human", "");
    }
    Colour colour = kMainText;
    const char* status = side_status(app, side, &colour);
    if (status) draw_status(r, x + 24.0f, colour, status);
    // Keeps the border colour's lower three bytes and replaces its top byte with 120.
    fill_rect(r, x + 24.0f, 212.0f, 332.0f, 2.0f, (kBorder & 0x00ffffffu) | (120u << 24));
    draw_goal(app, side, x);
}

void draw_side_panel(App* app, int32_t side) {
    draw_side_panel_frame(app, side);
    draw_side_panel_contents(app, side);
}

void draw_header(App* app) {
    const Position& position = app->position;
    // While the game runs this is the number of the move about to be made: 1 before any move. Once
    // it is won it is the number of moves made, so a game that ends with move 41 stays at 41.
    const int32_t move = position.winner == -1 ? position.move_count + 1 : position.move_count;
    // Within the panels' column, clear of the board.
    draw_text_fit(app->renderer, 34.0f, 944.0f, 2.0f, 376.0f, kDimText, "%s  \u00b7  Move %d",
                  variant_row(position.variant).name, move);
}

// Raises at most one toast for the current position; a repetition takes precedence over the
// countdown to the 100 plies without a capture.
void announce_warnings(App* app) {
    const Position& position = app->position;
    const int32_t c = position.plies_since_capture;
    const int32_t m = position.move_count;
    if (c < 0) return;
    const VariantRow& row = variant_row(position.variant);
    int32_t seen = 0;
    // Searches back no further than the last capture, since the flock's smaller number rules out
    // an earlier position coming up again. The current position counts itself, so seen is 2 when
    // it stood once before. The test for i >= 0 guards the keys when c exceeds m.
    for (int32_t i = m - c; i <= m; i++) {
        if (i >= 0 && position.keys[i] == position.keys[m]) seen++;
    }
    if (seen == 2) {
        show_toast(app, "This position has come up twice. A third time wins for the %s",
                   row.words[kHunter].pieces);
    } else {
        const int32_t turns = (100 - c) / 2;
        // Warnings come at c = 60, 80 and 90, for 20, 10 and 5 turns. Odd counts must be refused
        // because the division rounds: c = 79 would also give 10 and announce it a ply early.
        if (c % 2 != 0 || c < 60 || c > 100 || (turns != 20 && turns != 10 && turns != 5)) return;
        show_toast(app, "%d turns left to take the %s", turns, row.flock_aim);
    }
    // Reached just when one of the toasts above was raised; the early returns leave the earlier
    // value in place.
    app->play.warning_toast = app->toast_start;
}

void result_reason(const Position& position, char* out, size_t out_size) {
    const SideWords* words = variant_row(position.variant).words;
    const char* hunters = words[kHunter].pieces;
    const char* flock = words[kFlock].pieces;
    // A side of one piece is named in the singular: "the fox is", "the officers are".
    const int one = variant_table[known_variant(position.variant)].hunter_count == 1;
    const char* is = one ? "is" : "are";
    const char* has = one ? "has" : "have";
    switch (position.end_reason) {
    case hunter_trapped:
        std::snprintf(out, out_size, "The %s %s trapped", hunters, is);
        break;
    case fortress_filled:
        std::snprintf(out, out_size, "The soldiers have taken the fortress");
        break;
    case too_few:
        std::snprintf(out, out_size, "Only %d %s are left, too few to win", position.flock_count,
                      flock);
        break;
    case flock_stuck:
        std::snprintf(out, out_size, "The %s cannot move", flock);
        break;
    case repetition:
        std::snprintf(out, out_size, "The %s %s held out: the same position came up three times",
                      hunters, has);
        break;
    // Any end reason not named above is worded as the capture limit: 50 turns each are the 100
    // plies that announce_warnings counts down.
    default:
        std::snprintf(out, out_size, "The %s %s held out: 50 turns each without a capture", hunters,
                      has);
        break;
    }
}

// Needs a finished game, because winner indexes the players; a value of -1 would read outside the
// array.
void result_panel(App* app) {
    SDL_Renderer* r = app->renderer;
    const Position& position = app->position;
    PlayState* play = &app->play;
    const int32_t winner = position.winner;
    draw_panel(r, 480.0f, 375.0f, 960.0f, 330.0f, kDarkFill, kAccent);
    focus_scope(app, scope_result);
    draw_piece(r, piece_kind_for(position.variant, winner), play->players[winner].look, 576.0f,
               527.0f, 124.0f, 0.0f, 255);
    char title[64];
    std::snprintf(title, sizeof title, "%s wins!", play->players[winner].name);
    draw_text_fit(r, 676.0f, 425.0f, 4.2f, 740.0f, kAccent, "%s", title);

    char reason[160];
    result_reason(position, reason, sizeof reason);
    draw_text_fit(r, 676.0f, 487.0f, 2.2f, 740.0f, kMainText, "%s", reason);

    // The row's labels keep one size, as a row of buttons should.
    static const char* const kLabels[] = {"Rematch", "Swap sides", "New game", "View board",
                                          "Main menu"};
    const float scale = button_row_scale(kLabels, 5, 170.0f, 64.0f);
    // Draws button i and tells whether it was clicked. A step of 184 leaves gaps of 14 between
    // buttons 170 wide; the five span 507 to 1413, which is 27 in from both panel edges.
    const auto row_button = [&](int i) {
        return ui_button(app, 507.0f + 184.0f * static_cast<float>(i), 601.0f, 170.0f, 64.0f,
                         kLabels[i], 1, scale);
    };
    const int rematch = row_button(0);
    const int swap = !rematch && row_button(1);
    if (rematch || swap) {
        // The setup is filled from the game just played, since the setup screen's choices may
        // differ from it. The swap has to follow the copy, and both must come before
        // remember_setup and start_game.
        app->setup.slots[0] = play->players[0];
        app->setup.slots[1] = play->players[1];
        if (swap) swap_sides(&app->setup);
        app->setup.variant = position.variant;
        remember_setup(app);
        start_game(app);
        // The game on the board has been replaced, so the remaining buttons of the old result are
        // skipped.
        return;
    }
    if (row_button(2)) {
        app->screen = screen_setup;
    }
    // The board is looked at as in any review, from the last turn back.
    if (row_button(3)) {
        play->view_board = 1;
        open_review(app, review_turn_count(app));
    }
    if (row_button(4)) {
        app->screen = screen_title;
    }
}

void in_game_menu(App* app) {
    SDL_Renderer* r = app->renderer;
    PlayState* play = &app->play;
    fill_rect(r, 0.0f, 0.0f, kLogicalWidth, kLogicalHeight, rgba(0, 0, 0, 150));
    // Nine rows 88 apart, the panel centred on the screen around them.
    draw_panel(r, 660.0f, 85.0f, 600.0f, 910.0f, kDarkFill, kBorder);
    draw_text_centered(r, 960.0f, 115.0f, 4.0f, kMainText, "Menu");
    focus_scope(app, scope_menu);

    // A row of the menu. Entries with a screen share one branch below, while those with -1 are
    // told apart by their index, so moving or inserting rows means changing the index tests too.
    struct Entry {
        const char* label;
        int32_t screen; // -1: no screen change
    };
    static const Entry kEntries[] = {
        {"Resume", -1},
        {"Save game", -1},
        {"Copy moves", -1},
        {"Load game", screen_saves},
        {"New game", screen_setup},
        {"Settings", screen_settings},
        {"How to play", screen_rules},
        {"Main menu", screen_title},
        {"Quit", -1},
    };
    constexpr int kCount = sizeof kEntries / sizeof kEntries[0];
    for (int i = 0; i < kCount; i++) {
        const Entry& entry = kEntries[i];
        const float y = 185.0f + 88.0f * static_cast<float>(i);
        const int clicked = ui_button(app, 700.0f, y, 520.0f, 72.0f, entry.label, 1);
        if (i == 0 && (clicked || app->input.key == SDLK_ESCAPE)) {
            // Clears the key so that the Escape that closed the menu is not acted on again later
            // in the frame.
            app->input.key = 0;
            play->menu_open = 0;
        } else if (i == 1 && clicked) {
            play->menu_open = 0;
            save_game(app);
        } else if (i == 2 && clicked) {
            play->menu_open = 0;
            copy_moves(app);
        } else if (clicked && entry.screen >= 0) {
            // The menu is closed before leaving, so it is not still open when play is shown again;
            // back_screen records where the opened screen was called from.
            play->menu_open = 0;
            app->back_screen = screen_play;
            // The loop goes on after a click, so the rows below are still drawn in this frame.
            app->screen = entry.screen;
        } else if (i == kCount - 1 && clicked) {
            app->quit = 1;
        }
    }
}
