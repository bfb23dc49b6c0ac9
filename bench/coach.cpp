// The coach's figures: the hint's time per variant (median over positions from games between
// the levels), the analysis of a 60-turn game on the cores the process may use (taskset limits
// them), and the opening of the meadow's tables as the game does it.
//
//   quillmarsh-coach hints [POSITIONS]
//   quillmarsh-coach analyse [TURNS]
//   quillmarsh-coach tables
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "ai/review.h"
#include "bench/stats.h"
#include "play/analysis.h"
#include "play/hint.h"
#include "play/tables.h"
#include "solve/query.h"

namespace {

double now_ms() {
    return static_cast<double>(SDL_GetTicksNS()) / 1e6;
}

long rss_kb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
    }
    std::fclose(f);
    return kb;
}

// A game played by quick searches from seed, up to plies moves (or its end).
void play_game(Position& p, int variant, uint64_t seed, int plies) {
    new_game(p, variant);
    for (int i = 0; i < plies && p.winner < 0; i++) {
        const Move m =
            choose_move_nodes(p, 0, seed + static_cast<uint64_t>(i), nullptr, 4000, nullptr);
        if (!play_move(p, m)) break;
    }
}

int hints(int count) {
    auto* p = static_cast<Position*>(std::malloc(sizeof(Position)));
    SolveReader* reader = game_tables_reader();
    for (int variant = 0; variant < kVariantCount; variant++) {
        std::vector<double> search_ms, exact_ms;
        uint64_t nodes = 0;
        for (int i = 0; i < count; i++) {
            play_game(*p, variant, 1000u * static_cast<uint64_t>(i + 1), 4 + (i * 7) % 40);
            if (p->winner >= 0) continue;
            SearchReview r;
            double t = now_ms();
            search_review(*p, kHintNodes, nullptr, &r);
            search_ms.push_back(now_ms() - t);
            nodes += r.nodes;
            if (variant == 0 && reader) {
                Turn turn;
                const char* words = nullptr;
                t = now_ms();
                exact_hint(*reader, *p, &turn, &words);
                exact_ms.push_back(now_ms() - t);
            }
        }
        const double total_ms = std::accumulate(search_ms.begin(), search_ms.end(), 0.0);
        std::printf("%s: search hint median %.0f ms over %zu positions (%.1f M nodes/s)",
                    variant_table[variant].id, median(search_ms), search_ms.size(),
                    static_cast<double>(nodes) / 1e3 / std::max(1.0, total_ms));
        if (!exact_ms.empty()) std::printf("; exact hint median %.2f ms", median(exact_ms));
        std::printf("\n");
    }
    std::free(p);
    return 0;
}

int analyse(int turns) {
    auto* p = static_cast<Position*>(std::malloc(sizeof(Position)));
    play_game(*p, 1, 77, 4 * turns);
    // Cut back to the wanted number of turns.
    std::vector<Turn> list(kMaxHistory);
    int32_t n = game_turns(*p, list.data(), kMaxHistory);
    if (n > turns) undo_moves(*p, p->move_count - list[turns].first_ply);
    n = game_turns(*p, list.data(), kMaxHistory);
    const double t = now_ms();
    analysis_start(*p, 0);
    while (analysis_state(*p) == analysis_running) SDL_Delay(2);
    std::printf("analysis of a %d-turn winter game: %.2f s on %d threads (state %d)\n", n,
                (now_ms() - t) / 1e3, solve_threads(), analysis_state(*p));
    analysis_free();
    std::free(p);
    return 0;
}

int tables() {
    const long before = rss_kb();
    const double t = now_ms();
    const SolveTables* open = game_tables();
    const double ms = now_ms() - t;
    if (!open) {
        std::printf("no tables\n");
        return 1;
    }
    const long opened = rss_kb();
    // An exact analysis of a long game touches blocks in every layer.
    auto* p = static_cast<Position*>(std::malloc(sizeof(Position)));
    play_game(*p, 0, 5, 120);
    const double a = now_ms();
    analysis_start(*p, 0);
    const double analysed_ms = now_ms() - a;
    std::printf(
        "tables opened in %.2f ms (the module's own clock %.2f ms); resident %ld kB before, "
        "%ld kB open, %ld kB after an exact analysis of %d moves in %.1f ms\n",
        ms, game_tables_open_ms(), before, opened, rss_kb(), p->move_count, analysed_ms);
    analysis_free();
    std::free(p);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "hints";
    const int n = argc > 2 ? std::atoi(argv[2]) : 0;
    if (std::strcmp(what, "hints") == 0) return hints(n > 0 ? n : 50);
    if (std::strcmp(what, "analyse") == 0) return analyse(n > 0 ? n : 60);
    if (std::strcmp(what, "tables") == 0) return tables();
    std::fprintf(stderr, "usage: quillmarsh-coach hints [POSITIONS] | analyse [TURNS] | tables\n");
    return 2;
}
