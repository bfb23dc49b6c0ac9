/*
 * Judges each turn of one game by comparing the reviews of the positions before and after it.
 * analysis_start copies the game, splits it into turns and either fills exact_reviews on the
 * calling thread or starts workers that take positions from a shared counter and fill search. A
 * flag in ready publishes each finished review, and the query functions use only positions whose
 * flag is set. analysis_state has to be polled, since it also joins the workers once they are
 * done. Everything lives in g_analysis, whose arrays must not be freed or replaced while workers
 * run.
 */
#include "play/analysis.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "ai/review.h"
#include "app/app.h"
#include "board/variants.h"
#include "play/hint.h"
#include "play/tables.h"
#include "solve/review.h"

namespace {

constexpr int kMaxAnalysisThreads = 64;

// Position k stands before turn k; position turn_count after the last turn.
struct Analysis {
    Position* game; // the live part of the analysed game
    Turn* turns;
    int32_t turn_count;
    int32_t exact;
    int32_t failed_state;
    uint64_t nodes;       // the search's budget per choice
    // Just one of search and exact_reviews is allocated, as exact says.
    SearchReview* search; // by position
    ExactReview* exact_reviews;
    std::atomic<int32_t>* ready; // by position: its review is written
    std::atomic<int32_t> next;
    std::atomic<int32_t> cancel;
    std::atomic<int32_t> failed;
    SDL_Thread* threads[kMaxAnalysisThreads];
    int32_t thread_count;
};

Analysis g_analysis;

// For six moves in turns that start at plies 0, 1 and 4, positions 0 to 3 stand at plies 0, 1, 4
// and 6.
int32_t ply_before(int32_t k) {
    return k < g_analysis.turn_count ? g_analysis.turns[k].first_ply : g_analysis.game->move_count;
}

int review_thread(void*) {
    Analysis& a = g_analysis;
    auto* scratch = static_cast<Position*>(std::malloc(sizeof(Position)));
    if (!scratch) {
        a.failed.store(1);
        return 0;
    }
    for (;;) {
        if (a.cancel.load(std::memory_order_relaxed)) break;
        // The shared counter gives each position to one worker. There is one more position than
        // turns, so k equal to turn_count is still work.
        const int32_t k = a.next.fetch_add(1);
        if (k > a.turn_count) break;
        if (a.ready[k].load(std::memory_order_acquire)) continue; // kept from an earlier run
        // The shared game is only read; each worker takes the final position and undoes moves in
        // its own copy, for instance 2 of 6 to stand at ply 4.
        copy_live_position(*scratch, *a.game);
        undo_moves(*scratch, a.game->move_count - ply_before(k));
        if (search_review(*scratch, a.nodes, &a.cancel, &a.search[k])) {
            // The release store comes after the review is written and pairs with the acquire load
            // in judged, so a reader that sees 1 sees the whole review.
            a.ready[k].store(1, std::memory_order_release);
            wake_frame_loop();
        } else if (!a.cancel.load(std::memory_order_relaxed)) {
            // A search that stopped because of cancel is no failure: its position stays unready
            // and a later start takes it up.
            a.failed.store(1);
        }
    }
    std::free(scratch);
    return 0;
}

void join_threads() {
    Analysis& a = g_analysis;
    for (int32_t i = 0; i < a.thread_count; i++) SDL_WaitThread(a.threads[i], nullptr);
    a.thread_count = 0;
}

int same_game(const Position& game) {
    const Position* g = g_analysis.game;
    if (!g || g->variant != game.variant || g->move_count != game.move_count) return 0;
    // The search's judgement of a meadow game gives way once the tables can judge it exactly.
    if (!g_analysis.exact && g_analysis.thread_count == 0 && game.variant == variant_meadow &&
        game_tables()) {
        return 0;
    }
    for (int32_t i = 0; i < game.move_count; i++) {
        if (g->moves[i] != game.moves[i]) return 0;
    }
    return 1;
}

// Positions whose review is not written yet.
int32_t missing_positions() {
    int32_t missing = 0;
    for (int32_t k = 0; k <= g_analysis.turn_count; k++) missing += !g_analysis.ready[k].load();
    return missing;
}

int judged(int32_t k) {
    const Analysis& a = g_analysis;
    if (!a.ready || k < 0 || k >= a.turn_count) return 0;
    // The verdict compares the positions before and after the turn. Workers finish in no fixed
    // order, so a later turn can be judged before an earlier one.
    return a.ready[k].load(std::memory_order_acquire) &&
           a.ready[k + 1].load(std::memory_order_acquire);
}

int32_t verdict_of(int32_t k, const Move** best, int32_t* best_count) {
    const Analysis& a = g_analysis;
    const Turn& t = a.turns[k];
    const Move* played = a.game->moves + t.first_ply;
    if (a.exact) {
        *best = a.exact_reviews[k].moves;
        *best_count = a.exact_reviews[k].move_count;
        return exact_verdict(t.side, a.exact_reviews[k], a.exact_reviews[k + 1], played,
                             t.ply_count);
    }
    *best = a.search[k].moves;
    *best_count = a.search[k].move_count;
    return search_verdict(t.side, a.search[k], a.search[k + 1], played, t.ply_count);
}

// Judges every position on this thread from the tables. Returns 0 when they failed.
int run_exact(SolveReader& reader) {
    Analysis& a = g_analysis;
    auto* scratch = static_cast<Position*>(std::malloc(sizeof(Position)));
    if (!scratch) return 0;
    new_game(*scratch, a.game->variant);
    int ok = 1;
    // Goes forward with one board, playing only the moves between one position and the next, where
    // the workers go back from the end.
    for (int32_t k = 0; k <= a.turn_count && ok; k++) {
        for (int32_t ply = scratch->move_count; ply < ply_before(k); ply++) {
            play_move(*scratch, a.game->moves[ply]);
        }
        ok = exact_review(reader, *scratch, 0, &a.exact_reviews[k]);
        if (ok) a.ready[k].store(1, std::memory_order_release);
    }
    std::free(scratch);
    return ok;
}

} // namespace

void analysis_free() {
    // The workers read the game and write the reviews, so they must be joined before the memory
    // goes.
    analysis_cancel();
    Analysis& a = g_analysis;
    std::free(a.game);
    std::free(a.turns);
    std::free(a.search);
    std::free(a.exact_reviews);
    delete[] a.ready;
    a.game = nullptr;
    a.turns = nullptr;
    a.search = nullptr;
    a.exact_reviews = nullptr;
    a.ready = nullptr;
    a.turn_count = 0;
    a.exact = 0;
    a.failed_state = 0;
    a.failed.store(0);
}

void analysis_start(const Position& game, int32_t threads, uint64_t nodes) {
    Analysis& a = g_analysis;
    if (same_game(game)) {
        // A failed start can leave ready null, so failed_state is tested before missing_positions
        // reads it. A cancelled search falls through and resumes with the positions still missing.
        if (a.thread_count > 0 || a.failed_state || missing_positions() == 0) return;
    } else {
        // game must not be the stored copy, which is freed here before game is read.
        analysis_free();
        a.game = static_cast<Position*>(std::malloc(sizeof(Position)));
        a.turns = static_cast<Turn*>(std::calloc(kMaxHistory, sizeof(Turn)));
        if (!a.game || !a.turns) {
            a.failed_state = 1;
            return;
        }
        copy_live_position(*a.game, game);
        a.turn_count = game_turns(game, a.turns, kMaxHistory);
        const size_t positions = static_cast<size_t>(a.turn_count) + 1;
        a.ready = new (std::nothrow) std::atomic<int32_t>[positions]();
        SolveReader* reader = nullptr;
        if (game.variant == variant_meadow) reader = game_tables_reader();
        a.exact = reader != nullptr;
        if (a.exact) {
            a.exact_reviews =
                static_cast<ExactReview*>(std::calloc(positions, sizeof(ExactReview)));
        } else {
            a.search = static_cast<SearchReview*>(std::calloc(positions, sizeof(SearchReview)));
        }
        if (!a.ready || (!a.exact_reviews && !a.search)) {
            a.failed_state = 1;
            return;
        }
        if (a.exact) {
            if (run_exact(*reader)) return;
            // Damaged tables are closed (and said to be so): the search judges the game.
            if (!game_tables_failed()) {
                a.failed_state = 1;
                return;
            }
            // Drops the positions already judged exactly, so that exact and search reviews are not
            // mixed in one game.
            analysis_free();
            analysis_start(game, threads, nodes);
            return;
        }
    }
    a.nodes = nodes ? nodes : kHintNodes;
    if (threads <= 0) threads = solve_threads();
    if (threads > kMaxAnalysisThreads) threads = kMaxAnalysisThreads;
    if (threads > a.turn_count + 1) threads = a.turn_count + 1;
    // Starting again from 0 is cheap, since workers skip positions whose flag is set.
    a.next.store(0);
    a.cancel.store(0);
    a.failed.store(0);
    for (int32_t i = 0; i < threads; i++) {
        SDL_Thread* t = SDL_CreateThread(review_thread, "fox-review", nullptr);
        // Fewer threads than asked for still cover the game, because they share one counter.
        if (!t) break;
        a.threads[a.thread_count++] = t;
    }
    // No thread at all: the positions are left for a later try.
    if (a.thread_count == 0) a.failed_state = 1;
}

void analysis_cancel() {
    Analysis& a = g_analysis;
    if (a.thread_count == 0) return;
    // The searches are handed a pointer to this flag, and workers test it before each position. It
    // is lowered only after the join; otherwise a worker could miss it and go on.
    a.cancel.store(1, std::memory_order_relaxed);
    join_threads();
    a.cancel.store(0, std::memory_order_relaxed);
}

int32_t analysis_state(const Position& game) {
    Analysis& a = g_analysis;
    if (!same_game(game)) return analysis_none;
    if (a.failed_state) return analysis_failed;
    const int32_t missing = missing_positions();
    if (a.thread_count > 0) {
        if (missing > 0 && !a.failed.load()) return analysis_running;
        // Every position is done (or a thread failed): the threads are ending.
        join_threads();
    }
    if (a.failed.load()) {
        a.failed_state = 1;
        return analysis_failed;
    }
    // No threads and positions missing means the analysis was cancelled; what is done stays for
    // the next start.
    return missing == 0 ? analysis_done : analysis_none;
}

void analysis_progress(int32_t* done, int32_t* total) {
    *total = g_analysis.turn_count;
    *done = 0;
    // Counts turns, not positions: with positions 0, 1, 2 and 5 ready, only turns 0 and 1 are
    // judged, so done is 2.
    for (int32_t k = 0; k < g_analysis.turn_count; k++) *done += judged(k);
}

int32_t analysis_exact() {
    return g_analysis.exact;
}

int32_t analysis_turn(int32_t k, int32_t* verdict, char* better, size_t better_size) {
    if (!judged(k)) return 0;
    const Move* best = nullptr;
    int32_t best_count = 0;
    *verdict = verdict_of(k, &best, &best_count);
    // A better_size of 0 allows better to be null: only the verdict is asked for.
    if (better_size) better[0] = 0;
    if (*verdict != verdict_ok && better_size) {
        Turn b;
        const Turn& t = g_analysis.turns[k];
        turn_of_moves(t.side, t.first_ply, best, best_count, &b);
        turn_text(b, better, better_size);
    }
    return 1;
}

int32_t analysis_turn_side(int32_t k) {
    if (k < 0 || k >= g_analysis.turn_count) return kHunter;
    return g_analysis.turns[k].side;
}

int32_t analysis_banner(int32_t k, char* out, size_t size) {
    int32_t verdict = verdict_ok;
    char better[kTurnTextSize];
    if (!analysis_turn(k, &verdict, better, sizeof better) || verdict == verdict_ok) return 0;
    const Analysis& a = g_analysis;
    const Side mover = a.turns[k].side;
    const SideWords* words = variant_row(a.game->variant).words;
    if (a.exact) {
        const ExactReview& before = a.exact_reviews[k];
        std::snprintf(out, size, "This let the %s win. Better: %s (%s)", words[1 - mover].pieces,
                      better, exact_turn_words(before.best, before.winner == mover));
    } else if (verdict == verdict_blunder) {
        std::snprintf(out, size, "This let the %s force a win. Better: %s", words[1 - mover].pieces,
                      better);
    } else {
        std::snprintf(out, size, "A weaker turn. Better: %s", better);
    }
    return 1;
}

int32_t analysis_start_text(char* out, size_t size) {
    const Analysis& a = g_analysis;
    if (!a.exact || !a.ready || !a.ready[0].load()) return 0;
    const Side winner = a.exact_reviews[0].winner;
    // A start that neither side wins gives no line.
    if (winner != kHunter && winner != kFlock) return 0;
    std::snprintf(out, size, "Start: a win for the %s",
                  variant_row(a.game->variant).words[winner].pieces);
    return 1;
}
