/*
 * Answers a player's request for the best turn. ask_hint takes it at once from the solved tables
 * when they can give it, and otherwise hands a copy of the position to a worker thread through
 * g_hint. hint_frame then polls for the end of the search, joins the thread and shows the turn, or
 * drops a question whose position is gone. The marks on the board live in app->play.hint and their
 * text in g_hint.status, and the two are set and cleared together.
 */
#include "play/hint.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <cstdio>

#include "ai/review.h"
#include "app/app.h"
#include "play/anim.h"
#include "play/review.h"
#include "play/tables.h"
#include "solve/review.h"

namespace {

struct HintJob {
    // Non-null from the start of a search until the main thread has joined it, so it doubles as
    // the flag for a running search.
    SDL_Thread* thread;
    std::atomic<int32_t> done;
    std::atomic<int32_t> cancel; // the search's stop flag
    int32_t ok;
    int32_t ply; // of the position searched
    uint64_t key;
    Position position; // the private copy the search reads
    SearchReview review;
    char status[kTurnTextSize + 40];
};

HintJob g_hint;

int hint_thread(void*) {
    g_hint.ok = search_review(g_hint.position, kHintNodes, &g_hint.cancel, &g_hint.review);
    // Stored last: whoever sees done at 1 can rely on ok and review being written. The wake-up
    // then lets the frame loop come round to collect them.
    g_hint.done.store(1);
    wake_frame_loop();
    return 0;
}

uint64_t position_key_now(const Position& position) {
    return position.keys[position.move_count];
}

// Puts the turn on the board and its text in the status line.
void show_hint(App* app, const Turn& turn, const char* words) {
    HintMarks& marks = app->play.hint;
    const Position& position = app->position;
    marks.ply = position.move_count;
    marks.key = position_key_now(position);
    marks.piece = turn.points[0];
    // points[0] is where the piece stands and the rest are its landings, so a turn of three points
    // gives two landings.
    marks.landing_count = 0;
    for (int32_t i = 1; i < turn.point_count; i++)
        marks.landings[marks.landing_count++] = turn.points[i];
    char text[kTurnTextSize];
    turn_text(turn, text, sizeof text);
    // Mid-chain the best may be to stop where the piece stands.
    if (marks.landing_count == 0) std::snprintf(text, sizeof text, "End turn");
    if (words) {
        std::snprintf(g_hint.status, sizeof g_hint.status, "Hint: %s (%s)", text, words);
    } else {
        std::snprintf(g_hint.status, sizeof g_hint.status, "Hint: %s", text);
    }
    redraw_next(app);
}

int hint_shown(const App* app) {
    return hint_is_for(app->play.hint, app->position);
}

// The finished search's best turn, when it found one, on the board and in the status line.
void show_search_hint(App* app) {
    if (!g_hint.ok || g_hint.review.move_count == 0) return;
    const Position& position = app->position;
    Turn turn;
    turn_of_moves(position.side_to_move, position.move_count, g_hint.review.moves,
                  g_hint.review.move_count, &turn);
    show_hint(app, turn, nullptr);
}

void clear_marks(App* app) {
    app->play.hint.landing_count = 0;
    // A ply of -1 fits no position and tells hint_frame that nothing is left to clear.
    app->play.hint.ply = -1;
    g_hint.status[0] = 0;
}

} // namespace

const char* exact_turn_words(uint16_t best_value, int32_t mover_wins) {
    // The value just tells a draw from a decided game. Who wins comes from mover_wins, so a value
    // that counts as a loss still reads "keeps the win" when mover_wins is set.
    if (!is_win(best_value) && !is_loss(best_value)) return "holds the draw";
    return mover_wins ? "keeps the win" : "loses slowest";
}

int exact_hint(SolveReader& reader, const Position& position, Turn* turn, const char** words) {
    if (!solve_needs_geese(position)) return 0;
    ExactReview review;
    if (!exact_review(reader, position, 0, &review) || review.move_count == 0) return 0;
    turn_of_moves(position.side_to_move, position.move_count, review.moves, review.move_count,
                  turn);
    *words = exact_turn_words(review.best, review.winner == position.side_to_move);
    return 1;
}

int hint_allowed(const App* app) {
    const PlayState& play = app->play;
    // A running search still reads g_hint.position, so a second request must not overwrite it
    // before the join.
    if (!play.game_active || play.lesson_mode || play.menu_open || g_hint.thread) return 0;
    if (reviewed_turn(app)) return 0;
    const Position& position = app->position;
    if (position.winner != -1 || play.players[position.side_to_move].computer) return 0;
    return !move_animating(app);
}

void ask_hint(App* app) {
    if (!hint_allowed(app)) return;
    const Position& position = app->position;
    if (position.variant == variant_meadow && solve_needs_geese(position)) {
        SolveReader* reader = game_tables_reader();
        Turn turn;
        const char* words = nullptr;
        if (reader && exact_hint(*reader, position, &turn, &words)) {
            show_hint(app, turn, words);
            return;
        }
        // Damaged tables are closed (and said to be so): the search answers.
        game_tables_failed();
    }
    clear_marks(app);
    // The job is filled in before the thread is created, since the worker may read it at once.
    copy_live_position(g_hint.position, position);
    g_hint.ply = position.move_count;
    g_hint.key = position_key_now(position);
    g_hint.cancel.store(0, std::memory_order_relaxed);
    g_hint.done.store(0);
    g_hint.thread = SDL_CreateThread(hint_thread, "fox-hint", nullptr);
    if (!g_hint.thread) {
        // No thread: search here, the screen stands still for a quarter of a second.
        hint_thread(nullptr);
        g_hint.done.store(0);
        show_search_hint(app);
    }
}

void stop_hint(App* app) {
    if (g_hint.thread) {
        // The flag asks the search to give up, and the wait blocks until the worker has returned;
        // after that g_hint belongs to the main thread again.
        g_hint.cancel.store(1, std::memory_order_relaxed);
        SDL_WaitThread(g_hint.thread, nullptr);
        g_hint.thread = nullptr;
    }
    g_hint.cancel.store(0, std::memory_order_relaxed);
    g_hint.done.store(0);
    clear_marks(app);
}

void hint_frame(App* app) {
    const Position& position = app->position;
    // The count alone is not enough: after an undo and a different move the ply may be 12 again,
    // and the key tells the two positions apart.
    const bool same = position.move_count == g_hint.ply && position_key_now(position) == g_hint.key;
    if (g_hint.thread) {
        // A move, an undo or the menu: the question is gone.
        if (!same || app->play.menu_open || position.winner != -1) {
            stop_hint(app);
            return;
        }
        if (g_hint.done.load() != 1) return;
        // The worker has nothing left but its wake-up and return, so this join is short.
        SDL_WaitThread(g_hint.thread, nullptr);
        g_hint.thread = nullptr;
        g_hint.done.store(0);
        show_search_hint(app);
        return;
    }
    if (app->play.hint.ply != -1 && (!hint_shown(app) || app->play.menu_open)) {
        clear_marks(app);
    }
}

int hint_thinking() {
    return g_hint.thread != nullptr;
}

const char* hint_status(const App* app, int32_t side) {
    if (app->position.side_to_move != side || app->play.players[side].computer) return nullptr;
    if (g_hint.thread) return "Thinking...";
    if (hint_shown(app) && g_hint.status[0]) return g_hint.status;
    return nullptr;
}
