// The store's figures: the autosave of one move with its syncs (it runs inside a frame on the
// main thread), reading the longest game the rules allow, and rebuilding the saved-games list
// from 500 files.
#include <SDL3/SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cjson/cJSON.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/stats.h"
#include "play/setup.h"
#include "store/autosave.h"
#include "store/savefile.h"
#include "store/saves_screen.h"

namespace {

// Seeded generators choose among the legal moves, so the same games are built on every run and
// timings stay comparable. Those games then go through the autosave, the save-file reader and the
// saved-games list, each in its own folder under this root. main must set it before the benchmarks
// run and removes the whole tree after them. The autosave and list benchmarks also share g_app,
// and each points pref_dir at its own folder before it measures.
std::string scratch;

std::string new_folder(const char* name) {
    const std::string folder = scratch + "/" + name;
    // The library may call a benchmark function more than once, so files left by an earlier call
    // are cleared first and cannot add to the next one's work.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void set_players(PlayerSlot* players) {
    players[0] = PlayerSlot{};
    players[1] = PlayerSlot{};
    copy_player_name(&players[0], "Player 1");
    copy_player_name(&players[1], "Computer");
    // These fields only go into the saved data; the moves in this file are picked by the
    // generators here, not by a computer player.
    players[1].computer = 1;
    players[1].level = 2;
}

// 1 when playing move would end the game; *gives is set when the hunter could take after it.
bool ends_game(const Position& position, Move move, bool* gives) {
    // One static copy serves every call, so the caller's position stays untouched but the function
    // is not reentrant.
    static Position after;
    after = position;
    play_move(after, move);
    // Only the count of threatened pieces matters; the list is discarded. The hunter is side 0, so
    // gives can be true only when that side is to move next and the game is still running.
    Point taken[kMaxThreatened];
    *gives = after.winner == -1 && after.side_to_move == 0 && threatened_pieces(after, taken) > 0;
    return after.winner != -1;
}

// A long game of the variant: captures are put off until the no-capture limit is near, and moves
// that would end the game are avoided while others exist.
std::unique_ptr<Position> long_game(int32_t variant, uint32_t seed) {
    auto position = std::make_unique<Position>();
    new_game(*position, variant);
    uint32_t random = seed * 2654435761u + 7;
    // The only way out is a position without legal moves.
    for (;;) {
        Move moves[kMaxLegalMoves];
        const int32_t n = legal_moves(*position, moves);
        if (n == 0) break;
        // At 91 plies quiet moves are still preferred; from 92 on, a capture is sought.
        const bool want_capture = position->plies_since_capture >= 92;
        std::vector<Move> best;
        std::vector<Move> fine;
        for (int32_t i = 0; i < n; i++) {
            bool gives = false;
            if (ends_game(*position, moves[i], &gives)) continue;
            const bool takes = captured_point(*position, moves[i]) != -1;
            fine.push_back(moves[i]);
            // The hunter captures by its own move, while the other side can only offer a piece for
            // the hunter to take next. Below the limit the same test prefers moves that neither
            // take nor offer.
            const bool capture_now = position->side_to_move == 0 ? takes : gives;
            if (capture_now == want_capture) best.push_back(moves[i]);
        }
        // Falls back in steps: moves that fit the current aim, then those that do not end the
        // game, then, when every move ends it, any legal one.
        const std::vector<Move>& pick = !best.empty() ? best : fine;
        // Unsigned arithmetic wraps, which the generator relies on. The shift below drops the low
        // bits, which repeat with short periods in a generator of this kind.
        random = random * 1664525u + 1013904223u;
        const Move move = pick.empty() ? moves[(random >> 8) % static_cast<uint32_t>(n)]
                                       : pick[(random >> 8) % pick.size()];
        play_move(*position, move);
    }
    return position;
}

std::unique_ptr<Position> longest_game() {
    std::unique_ptr<Position> longest;
    for (int32_t variant = 0; variant < kVariantCount; variant++) {
        for (uint32_t seed = 1; seed <= 6; seed++) {
            auto game = long_game(variant, seed);
            // The strict comparison keeps the earlier game on a tie.
            if (!longest || game->move_count > longest->move_count) longest = std::move(game);
        }
    }
    return longest;
}

// One autosave per move of a game, 100 moves, each timed on its own.
void BM_AutosavePerMove(benchmark::State& state) {
    const std::string folder = new_folder("autosave");
    std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "%s/", folder.c_str());
    set_players(g_app.play.players);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        ms.clear();
        new_game(g_app.position, variant_asalto);
        uint32_t random = 99;
        state.ResumeTiming();
        for (int i = 0; i < 100; i++) {
            state.PauseTiming();
            Move moves[kMaxLegalMoves];
            int32_t n = legal_moves(g_app.position, moves);
            // A game can finish before 100 moves; a fresh one then starts, so there is always a
            // move to play and an autosave to time.
            if (n == 0) {
                new_game(g_app.position, variant_asalto);
                n = legal_moves(g_app.position, moves);
            }
            random = random * 1664525u + 1013904223u;
            play_move(g_app.position, moves[(random >> 8) % static_cast<uint32_t>(n)]);
            state.ResumeTiming();
            // A separate clock around the call alone gives one sample per autosave, from which the
            // median and the worst case come; the benchmark's own time is the sum for 100 moves.
            const auto start = std::chrono::steady_clock::now();
            autosave(&g_app);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    state.counters["median_ms"] = median(ms);
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
}
BENCHMARK(BM_AutosavePerMove)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// read_save_file on the longest game found (the rules end every game long before 4096 moves).
void BM_ReadLongestGame(benchmark::State& state) {
    // Searching for the longest game is slow next to reading it, so it is done once and kept for
    // later calls.
    static const std::unique_ptr<Position> game = longest_game();
    PlayerSlot players[2];
    set_players(players);
    const std::string path = new_folder("longest") + "/save-longest.json";
    if (!write_save_file(path.c_str(), *game, players, "2024-05-01 12:30", nullptr, 0)) {
        state.SkipWithError("cannot write the game");
        return;
    }
    auto out = std::make_unique<Position>();
    PlayerSlot read_players[2];
    for (auto _ : state) {
        if (!read_save_file(path.c_str(), *out, read_players, nullptr, nullptr, 0)) {
            state.SkipWithError("the game does not read");
        }
    }
    state.counters["moves"] = game->move_count;
    state.counters["variant"] = game->variant;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ReadLongestGame)->Unit(benchmark::kMillisecond);

// The saved-games list rebuilt from 500 files of 40-move games.
void BM_RebuildList500(benchmark::State& state) {
    const std::string folder = new_folder("list");
    std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "%s/", folder.c_str());
    PlayerSlot players[2];
    set_players(players);
    for (int i = 0; i < 500; i++) {
        auto game = std::make_unique<Position>();
        new_game(*game, i % 3);
        // Seeds run from 1 to 500, giving each file its own move sequence.
        uint32_t random = static_cast<uint32_t>(i) + 1;
        for (int k = 0; k < 40; k++) {
            Move moves[kMaxLegalMoves];
            const int32_t n = legal_moves(*game, moves);
            if (n == 0) break;
            random = random * 1664525u + 1013904223u;
            play_move(*game, moves[(random >> 8) % static_cast<uint32_t>(n)]);
        }
        char name[64];
        // The index fills four digits to keep names unique: 7 gives /save-20240007-120000.json.
        // The leading slash joins the name to the folder.
        std::snprintf(name, sizeof name, "/save-2024%04d-120000.json", i);
        write_save_file((folder + name).c_str(), *game, players, "2024-05-01 12:30", nullptr, 0);
    }
    for (auto _ : state) rebuild_save_list(&g_app);
    // Shows how many entries the last rebuild listed, so a time can be read against the work
    // really done.
    state.counters["rows"] = saves_screen_state().entry_count;
}
BENCHMARK(BM_RebuildList500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qm-bench-store-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
    // pattern holds the real folder name only afterwards.
    if (!mkdtemp(pattern.data())) return 1;
    scratch = pattern;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch);
    return 0;
}
