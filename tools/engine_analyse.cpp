// The analyse subcommand: every turn of a game judged, exactly by the meadow's tables or by the
// node-bounded search, with the better turn where it fell short.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/review.h"
#include "solve/review.h"
#include "solve/threads.h"
#include "tools/engine.h"

namespace {

// The game's turns and one review per position from the first analysed turn on: position k
// stands before turn k, position turn_count after the last turn.
struct Analysis {
    const Position* game;
    const Turn* turns;
    int32_t turn_count;
    int32_t first;
    uint64_t nodes;       // the search's budget per choice
    SearchReview* search; // by position, or null when the tables judge
    ExactReview* exact;
    std::atomic<int32_t> next;
    std::atomic<int32_t> failed;
};

int32_t ply_before(const Analysis& a, int32_t k) {
    return k < a.turn_count ? a.turns[k].first_ply : a.game->move_count;
}

// The game as it stood before turn k, in out.
void position_before(const Analysis& a, int32_t k, Position& out) {
    copy_live_position(out, *a.game);
    undo_moves(out, a.game->move_count - ply_before(a, k));
}

// One thread's share of the searches: positions taken in turn until none is left.
void search_worker(Analysis* a) {
    auto* scratch = static_cast<Position*>(std::malloc(sizeof(Position)));
    if (!scratch) {
        a->failed = 1;
        return;
    }
    for (;;) {
        const int32_t k = a->next.fetch_add(1);
        if (k > a->turn_count) break;
        if (k < a->first) continue;
        position_before(*a, k, *scratch);
        if (!search_review(*scratch, a->nodes, nullptr, &a->search[k])) a->failed = 1;
    }
    std::free(scratch);
}

int run_searches(Analysis& a) {
    const int positions = a.turn_count - a.first + 1;
    int threads = solve_threads();
    if (threads > positions) threads = positions;
    a.next = a.first;
    if (!run_threads(threads, [&a](int) { search_worker(&a); })) {
        std::fprintf(stderr, "analyse: %s\n", kNoThreads);
        return 1;
    }
    if (!a.failed) return 0;
    std::fprintf(stderr, "analyse: not enough memory\n");
    return 1;
}

int run_exact(Analysis& a, const char* tables_dir) {
    auto* scratch = static_cast<Position*>(std::malloc(sizeof(Position)));
    if (!scratch) return 1;
    position_before(a, a.first, *scratch);
    EngineTables tables;
    // Geese are only ever taken: the first position needs the most layers.
    if (!engine_open_tables(tables_dir, solve_needs_geese(*scratch), 0, 0, &tables)) {
        std::free(scratch);
        return 1;
    }
    int status = 0;
    for (int32_t k = a.first; k <= a.turn_count && status == 0; k++) {
        // One position after the other: each is the one before with a turn more played.
        for (int32_t ply = scratch->move_count; ply < ply_before(a, k); ply++) {
            play_move(*scratch, a.game->moves[ply]);
        }
        if (!exact_review(*tables.reader, *scratch, 0, &a.exact[k])) status = 1;
    }
    if (engine_tables_failed(tables)) {
        status = 1;
    } else if (status) {
        std::fprintf(stderr, "analyse: not enough memory\n");
    }
    engine_close_tables(tables);
    std::free(scratch);
    return status;
}

void print_turns(const Analysis& a) {
    static const char* const verdicts[] = {"ok", "?", "??"};
    for (int32_t k = a.first; k < a.turn_count; k++) {
        const Turn& t = a.turns[k];
        const Move* played = a.game->moves + t.first_ply;
        const Move* best = nullptr;
        int32_t best_count = 0;
        int32_t verdict = 0;
        if (a.search) {
            verdict = search_verdict(t.side, a.search[k], a.search[k + 1], played, t.ply_count);
            best = a.search[k].moves;
            best_count = a.search[k].move_count;
        } else {
            verdict = exact_verdict(t.side, a.exact[k], a.exact[k + 1], played, t.ply_count);
            best = a.exact[k].moves;
            best_count = a.exact[k].move_count;
        }
        char text[kTurnTextSize];
        char better[kTurnTextSize] = "-";
        turn_text(t, text, sizeof text);
        if (verdict != verdict_ok) {
            Turn b;
            turn_of_moves(t.side, t.first_ply, best, best_count, &b);
            turn_text(b, better, sizeof better);
        }
        std::printf("%d %s %s %s %s\n", k + 1, t.side == kHunter ? "hunter" : "flock", text,
                    verdicts[verdict], better);
    }
}

// Takes "--from TURN" out of argv. Returns 0 on a bad value.
int take_from(int& argc, char** argv, int32_t* from) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--from") != 0) continue;
        if (i + 1 >= argc) return 0;
        char* end = nullptr;
        const long n = std::strtol(argv[i + 1], &end, 10);
        if (end == argv[i + 1] || *end || n < 1 || n > kMaxHistory) return 0;
        *from = static_cast<int32_t>(n);
        for (int j = i; j + 2 < argc; j++) argv[j] = argv[j + 2];
        argc -= 2;
        i--;
    }
    return 1;
}

} // namespace

int engine_analyse(int argc, char** argv) {
    const char* tables_dir = nullptr;
    int32_t from = 1;
    uint64_t nodes = 0;
    if (const int status = engine_take_tables(argc, argv, &tables_dir)) return status;
    const int by_search = engine_take_flag(argc, argv, "--search");
    if (!take_from(argc, argv, &from) || !engine_take_nodes(argc, argv, &nodes)) {
        return engine_usage();
    }
    if (argc < 2) return engine_usage();
    for (int i = 2; i < argc; i++) {
        if (argv[i][0] == '-' && argv[i][1] == '-') return engine_usage();
    }
    const int variant = engine_variant(argv[1]);
    if (variant < 0) return 2;
    Position* game = nullptr;
    if (const int status = engine_start_position(variant, argv + 2, argc - 2, &game)) {
        return status;
    }
    auto* turns = static_cast<Turn*>(std::calloc(kMaxHistory, sizeof(Turn)));
    const int32_t count = turns ? game_turns(*game, turns, kMaxHistory) : 0;
    const bool exact = variant == variant_meadow && !by_search;
    void* reviews = std::calloc(static_cast<size_t>(count) + 1,
                                exact ? sizeof(ExactReview) : sizeof(SearchReview));
    int status = 1;
    if (turns && reviews) {
        Analysis a{game,    turns,   count, from - 1, nodes ? nodes : kHintNodes,
                   nullptr, nullptr, {0},   {0}};
        if (a.first >= count) {
            status = 0;
        } else if (exact) {
            a.exact = static_cast<ExactReview*>(reviews);
            status = run_exact(a, tables_dir);
        } else {
            a.search = static_cast<SearchReview*>(reviews);
            status = run_searches(a);
        }
        if (status == 0) print_turns(a);
    }
    std::free(reviews);
    std::free(turns);
    std::free(game);
    return status;
}
