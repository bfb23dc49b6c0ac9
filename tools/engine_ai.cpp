// The computer player's subcommands: best, bench and match.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <strings.h>

#include "ai/choose.h"
#include "solve/query.h"
#include "tools/engine.h"

namespace {

// Lets the computer player choose moves in three ways: once for a given position, over a fixed set
// of positions to measure the search, or for both sides of whole games. Options are taken out of
// argv first, then the positional words are counted and parsed. Ordinary levels go through the
// search, while the perfect level reads its moves from the meadow's tables, which must be opened
// beforehand and checked for failure after a query. Randomness comes from seeds given or fixed in
// the code, not from the clock.
int parse_level(const char* text) {
    // The second character must be the terminator, so "12" is no level. An empty word fails the
    // first test, before text[1] is looked at.
    if (text[0] >= '0' && text[0] <= '3' && text[1] == 0) return text[0] - '0';
    // Tested apart from the names because this level has no entry in the game's level table.
    if (strcasecmp(text, "perfect") == 0) return kPerfectLevel;
    return level_by_name(text);
}

// Takes digits only, so signs and spaces are refused. There is no limit on length: past 64 bits
// strtoull gives the largest uint64_t, so callers that need a range test it themselves.
int parse_u64(const char* text, uint64_t* out) {
    if (!*text) return 0;
    for (const char* s = text; *s; s++) {
        if (*s < '0' || *s > '9') return 0;
    }
    *out = std::strtoull(text, nullptr, 10);
    return 1;
}

// Takes "--seconds S" out of argv (anywhere after the subcommand). Returns 0 on a bad value.
int take_seconds(int& argc, char** argv, double* seconds) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--seconds") != 0) continue;
        if (i + 1 >= argc) return 0;
        char* end = nullptr;
        const double s = std::strtod(argv[i + 1], &end);
        // Refuses text with no number, text after the number, zero and negatives. Writing !(s > 0)
        // rather than s <= 0 also catches NaN, and isfinite stops "inf", both of which strtod
        // accepts.
        if (end == argv[i + 1] || *end || !(s > 0) || !std::isfinite(s)) return 0;
        *seconds = s;
        for (int j = i; j + 2 < argc; j++) argv[j] = argv[j + 2];
        argc -= 2;
        // Looks at slot i again, since the words after the pair have moved down into it.
        i--;
    }
    return 1;
}

// Each step can be undone, so different inputs give different outputs, while neighbours such as 0
// and 1 end up far apart. That makes plain counters usable as seeds.
uint64_t mix64(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The steady clock does not jump when the system time is set, so a duration cannot come out
// negative.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The moves are played from the variant's start by engine_play_list, so each entry must be a legal
// game up to its last move.
struct BenchPosition {
    const char* name;
    const char* variant;
    const char* moves;
};

// Fixed positions for the node-count signature; changing them changes the signature.
constexpr BenchPosition kBenchPositions[] = {
    {"meadow-start", "meadow", ""},
    {"winter-start", "winter", ""},
    {"asalto-start", "asalto", ""},
    {"meadow-middle", "meadow", "e3-e4 d4-c4 d2-d3 c4-b4 c3-b3 b4-a4 c2-c3"},
    {"meadow-multijump", "meadow", "c3-d3 d4-c4 d3-d4 c4-c3 d4-d5 c3-d3 e3-e4 d3-e3 c2-c3 e3-e5"},
    {"winter-middle", "winter", "a4-a5 d4-d5 c3-c4 d5-e5 e3-e4 e5-e6 g4-g5 e6-d6"},
    {"winter-multijump", "winter",
     "a4-a5 d4-c5 g4-f4 c5-d4 g3-g4 d4-d5 a5-b5 d5-c5 f3-g3 c5-a5 f4-e4 a5-a4 g4-f4 a4-a5 "
     "g3-g4 a5-b5 c3-c4 b5-a5 d3-d4 a5-b5 d4-d5 b5-b4 c4-c5 b4-c4 d2-d3 c4-b4 c5-c4 b4-c5 "
     "e4-d4 c5-c3"},
    {"asalto-middle", "asalto", "d4-d5 c6-c7 b4-b5 e6-e7 f4-f5 c7-c6 a4-a5 e7-e6"},
    {"asalto-forced", "asalto",
     "a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5 e6-e4 e4-g4 e3-f4"},
    {"asalto-late", "asalto",
     "d4-d5 c6-d6 f4-e5 d6-f4 f4-d4 d4-d6 c4-d4 d6-d7 g3-f4 d7-d6 b4-b5 d6-e7 g4-g5 e6-d6 "
     "g5-f5 d6-e6 f5-g5 e6-d6 b5-a5 e7-d7 d4-c5 d6-b4 e3-e4 b4-c5"},
};

} // namespace

int engine_best(int argc, char** argv) {
    double seconds = 0;
    uint64_t nodes = 0;
    const char* tables_dir = nullptr;
    if (!take_seconds(argc, argv, &seconds) || !engine_take_nodes(argc, argv, &nodes)) {
        return engine_usage();
    }
    if (const int status = engine_take_tables(argc, argv, &tables_dir)) return status;
    // The name, VARIANT, LEVEL and SEED make four; whatever is left from argv[4] on is the move
    // list.
    if (argc < 4) return engine_usage();
    const int variant = engine_variant(argv[1]);
    if (variant < 0) return 2;
    const int level = parse_level(argv[2]);
    uint64_t seed = 0;
    if (level < 0 || !parse_u64(argv[3], &seed)) return engine_usage();
    if (level == kPerfectLevel && !engine_meadow_only(variant)) return 2;
    Position* position = nullptr;
    if (const int status = engine_start_position(variant, argv + 4, argc - 4, &position)) {
        return status;
    }
    // Starts at zero because the perfect level fills in no statistics, and its last line then
    // reports depth 0 and nodes 0.
    SearchStats stats{0, 0, 0, 0, 0.0};
    // The clock starts before the tables are opened, so for the perfect level time_ms includes
    // opening or building them.
    const auto start = std::chrono::steady_clock::now();
    Move move = 0;
    if (level == kPerfectLevel) {
        // A negative winner means the game is still going. In a finished game no tables are opened
        // and move stays 0.
        if (position->winner < 0) {
            EngineTables tables;
            // Asks only for the tables this position needs, unlike a match, which opens them up to
            // kSolveMaxGeese.
            if (!engine_open_tables(tables_dir, solve_needs_geese(*position), 0, 0, &tables)) {
                std::free(position);
                return 1;
            }
            move = perfect_move(*tables.reader, *position, seed);
            // Read before the tables are closed; after a failed block the move is dropped and no
            // bestmove line is printed.
            const int failed = engine_tables_failed(tables);
            engine_close_tables(tables);
            if (failed) {
                std::free(position);
                return 1;
            }
        }
    } else if (nodes > 0) {
        // A node limit takes precedence when --seconds is given too.
        move = choose_move_nodes(*position, level, seed, nullptr, nodes, &stats);
    } else {
        // Without --seconds the level's own time applies. The index is valid because the perfect
        // level has been dealt with above.
        if (seconds <= 0) seconds = level_table[level].seconds;
        move = choose_move_with(*position, level, seed, nullptr, seconds, &stats);
    }
    const double elapsed = seconds_since(start);
    std::free(position);

    char name[6] = "none";
    // Move 0 stands for no move and leaves "none" in the name.
    if (move) move_name(move, name);
    std::printf("bestmove %s\n", name);
    std::printf("depth %d nodes %llu time_ms %.0f nps %.0f\n", stats.depth,
                static_cast<unsigned long long>(stats.nodes), elapsed * 1000.0,
                elapsed > 0 ? static_cast<double>(stats.nodes) / elapsed : 0.0);
    return 0;
}

int engine_bench(int argc, char** argv) {
    int depth = 11;
    if (argc > 2) return engine_usage();
    if (argc == 2) {
        uint64_t d = 0;
        // The range is tested on the 64-bit value, before the cast to int could turn a huge number
        // into a small depth.
        if (!parse_u64(argv[1], &d) || d < 1 || d > 40) return engine_usage();
        depth = static_cast<int>(d);
    }
    auto* position = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    auto* scratch = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    auto* context = static_cast<SearchContext*>(std::calloc(1, sizeof(SearchContext)));
    TableEntry* table = table_alloc();
    int status = 0;
    uint64_t total = 0;
    double total_seconds = 0;
    for (const BenchPosition& b : kBenchPositions) {
        // Testing inside the loop sends a failed allocation through the same frees at the end as a
        // refused move list.
        if (!position || !scratch || !context || !table) {
            status = 1;
            break;
        }
        new_game(*position, variant_by_id(b.variant));
        if (!engine_play_list(*position, b.moves)) {
            status = 1;
            break;
        }
        Move moves[kMaxLegalMoves];
        const int32_t count = legal_moves(*position, moves);
        if (count == 0) continue;
        // Context and table are cleared for every position; otherwise entries from one search
        // could change the next one's node count. The clearing must come before table and deadline
        // are set, as it would wipe them.
        std::memset(static_cast<void*>(context), 0, sizeof(SearchContext));
        std::memset(static_cast<void*>(table), 0, kTableSize * sizeof(TableEntry));
        context->table = table;
        // An infinite deadline leaves the depth as the limit, so the node count does not hang on
        // the machine's speed.
        context->deadline = HUGE_VAL;
        const SearchNode root = search_prepare(*context, *position, *scratch);
        Rng rng;
        // A constant seed, so that repeated runs draw the same numbers.
        rng_seed(rng, 0);
        SearchStats stats;
        const auto start = std::chrono::steady_clock::now();
        const Move move = search_deepen(*context, root, moves, count, depth, 0, rng, &stats);
        // Only the search itself is timed; clearing the table and setting up the position stay out
        // of the nps figure.
        total_seconds += seconds_since(start);
        total += stats.nodes;
        char name[6];
        move_name(move, name);
        std::printf("position %s nodes %llu depth %d score %d bestmove %s\n", b.name,
                    static_cast<unsigned long long>(stats.nodes), stats.depth, stats.score, name);
    }
    // No total after a failure, since a sum over part of the positions would look like a different
    // signature.
    if (status == 0) {
        std::printf("bench %llu nodes %.0f nps\n", static_cast<unsigned long long>(total),
                    total_seconds > 0 ? static_cast<double>(total) / total_seconds : 0.0);
    }
    table_free(table);
    std::free(context);
    std::free(scratch);
    std::free(position);
    return status;
}

int engine_match(int argc, char** argv) {
    double seconds = 0;
    const char* tables_dir = nullptr;
    if (!take_seconds(argc, argv, &seconds)) return engine_usage();
    if (const int status = engine_take_tables(argc, argv, &tables_dir)) return status;
    if (argc != 6) return engine_usage();
    const int variant = engine_variant(argv[1]);
    if (variant < 0) return 2;
    // Indexed by side_to_move, the hunter's level first and the flock's second; wins uses the same
    // order.
    const int levels[2] = {parse_level(argv[2]), parse_level(argv[3])};
    uint64_t games = 0;
    uint64_t seed = 0;
    if (levels[0] < 0 || levels[1] < 0 || !parse_u64(argv[4], &games) ||
        !parse_u64(argv[5], &seed)) {
        return engine_usage();
    }
    // Stays null when neither side plays the perfect level.
    EngineTables tables{nullptr, nullptr};
    if (levels[0] == kPerfectLevel || levels[1] == kPerfectLevel) {
        if (!engine_meadow_only(variant)) return 2;
        // Opened once for the whole match and up to the full number of geese, since the games pass
        // through many positions.
        if (!engine_open_tables(tables_dir, kSolveMaxGeese, 0, 0, &tables)) return 1;
    }
    auto* position = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    if (!position) {
        engine_close_tables(tables);
        return 1;
    }
    uint64_t wins[2] = {0, 0};
    uint64_t total_moves = 0;
    double total_seconds = 0;
    for (uint64_t game = 0; game < games; game++) {
        // Each game's seed depends only on SEED and the game's number, so game 5 gets the same
        // seed whether 5 or 500 are played.
        const uint64_t game_seed = mix64(seed ^ mix64(game));
        new_game(*position, variant);
        while (position->winner < 0) {
            const int32_t side = position->side_to_move;
            const auto start = std::chrono::steady_clock::now();
            // Adding move_count gives the decisions within a game different seeds as the count
            // advances.
            const uint64_t move_seed =
                mix64(game_seed + static_cast<uint64_t>(position->move_count));
            Move move = 0;
            if (levels[side] == kPerfectLevel) {
                move = perfect_move(*tables.reader, *position, move_seed);
                // Checked after every query, because a block that does not decode is read as draws
                // and would quietly spoil the results.
                if (engine_tables_failed(tables)) {
                    std::free(position);
                    engine_close_tables(tables);
                    return 1;
                }
            } else {
                // A given --seconds applies to both sides alike; otherwise each side gets the time
                // of its own level.
                const double limit = seconds > 0 ? seconds : level_table[levels[side]].seconds;
                move =
                    choose_move_with(*position, levels[side], move_seed, nullptr, limit, nullptr);
            }
            total_seconds += seconds_since(start);
            total_moves++;
            // A refused move must end the match: the loop waits for a winner, and a position that
            // does not advance might never have one.
            if (!play_move(*position, move)) {
                std::fprintf(stderr, "the computer chose an illegal move\n");
                std::free(position);
                engine_close_tables(tables);
                return 1;
            }
        }
        // Any other result, such as a draw, counts for neither side, and the test keeps the index
        // within wins.
        if (position->winner == kHunter || position->winner == kFlock) wins[position->winner]++;
        std::printf("game %llu winner %d reason %d moves %d\n",
                    static_cast<unsigned long long>(game + 1), position->winner,
                    position->end_reason, position->move_count);
        // Shows each result as its game ends, even when stdout is a pipe or a file and would be
        // buffered.
        std::fflush(stdout);
    }
    // With GAMES 0 no move is made, and the average is printed as 0.0 instead of dividing by zero.
    std::printf("hunter_wins %llu flock_wins %llu avg_ms_per_move %.1f\n",
                static_cast<unsigned long long>(wins[0]), static_cast<unsigned long long>(wins[1]),
                total_moves ? total_seconds * 1000.0 / static_cast<double>(total_moves) : 0.0);
    std::free(position);
    engine_close_tables(tables);
    return 0;
}
