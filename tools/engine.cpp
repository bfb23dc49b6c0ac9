// quillmarsh-engine: the rules and the computer player on the command line, for players and for
// checking the engine (perft counts, searches, matches).
#include "tools/engine.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs one subcommand of the command line: main matches the first word against a table and hands
// over the rest, so each subcommand finds its own name in argv[0]. The engine_take_ helpers pull
// options out of argv in place, so they have to run before a subcommand counts its positional
// words. Move text is checked for length before it is played, and a refused list ends the run with
// status 2. Positions live on the heap, and each function that allocates one frees it on its
// failure paths. Status 1 stands for failed memory here, and 2 for bad input.
int engine_usage() {
    std::fprintf(stderr,
                 "usage: quillmarsh-engine moves VARIANT [MOVES] | perft VARIANT DEPTH [MOVES] | "
                 "best VARIANT LEVEL SEED [MOVES] [--seconds S | --nodes N] [--tables DIR] | "
                 "bench [DEPTH] | "
                 "match VARIANT HUNTER_LEVEL FLOCK_LEVEL GAMES SEED [--seconds S] [--tables DIR] | "
                 "solve meadow [MOVES] [--tables DIR] [--progress] [--check] | "
                 "solve meadow --stats [--tables DIR] [--progress] | "
                 "analyse VARIANT MOVES [--from TURN] [--search] [--nodes N] [--tables DIR]\n");
    return 2;
}

// Prints the usage itself on an unknown id, so callers just return 2 and must not call
// engine_usage again.
int engine_variant(const char* id) {
    const int v = variant_by_id(id);
    if (v < 0) engine_usage();
    return v;
}

// Cut, a list would end early and the answer be for another position.
static void say_list_too_long() {
    std::fprintf(stderr, "move list too long: more than %d bytes\n", kMoveListMost);
}

int engine_play_list(Position& position, const char* list) {
    if (!move_list_fits(list)) {
        say_list_too_long();
        return 0;
    }
    // Read only after play_move_words has returned 0.
    MoveWord refused;
    if (play_move_words(position, list, &refused)) return 1;
    // The refused word is a slice of the list with no terminator of its own, so the precision
    // limits how much is printed.
    std::fprintf(stderr, "not a legal move: %.*s\n", refused.length, refused.start);
    return 0;
}

// Scans from 1 to leave the subcommand's name alone, and goes on after a match so that a repeated
// flag is removed as well.
int engine_take_flag(int& argc, char** argv, const char* flag) {
    int found = 0;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], flag) != 0) continue;
        found = 1;
        for (int j = i; j + 1 < argc; j++) argv[j] = argv[j + 1];
        argc--;
        // The next word has just moved into slot i; without the step back it would be skipped, and
        // the second of two adjacent flags would stay in argv.
        i--;
    }
    return found;
}

// Without the option this returns 1 and leaves *nodes as the caller set it, so a caller that
// starts at 0 can read 0 as "no node limit". When the option is repeated, the last value wins.
int engine_take_nodes(int& argc, char** argv, uint64_t* nodes) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--nodes") != 0) continue;
        if (i + 1 >= argc) return 0;
        const char* text = argv[i + 1];
        // Nineteen digits reach at most 9999999999999999999, which is below the uint64_t maximum
        // of 18446744073709551615, so strtoull cannot overflow.
        if (!*text || std::strlen(text) > 19) return 0;
        for (const char* s = text; *s; s++) {
            // Digits only: strtoull by itself would take a minus sign and wrap the value round to
            // a huge count.
            if (*s < '0' || *s > '9') return 0;
        }
        *nodes = std::strtoull(text, nullptr, 10);
        if (*nodes == 0) return 0;
        // Closes the gap of two slots left by the option and its value; argc then drops by 2 and
        // slot i is looked at again.
        for (int j = i; j + 2 < argc; j++) argv[j] = argv[j + 2];
        argc -= 2;
        i--;
    }
    return 1;
}

// Joins the words with single spaces into one list before playing it, so moves may come as one
// quoted argument or as many.
int engine_start_position(int variant, char* const* words, int count, Position** out) {
    *out = nullptr;
    // The extra byte holds the terminator, so a joined list of exactly kMoveListMost bytes still
    // fits.
    char list[kMoveListMost + 1] = "";
    size_t used = 0;
    for (int i = 0; i < count; i++) {
        const int n =
            std::snprintf(list + used, sizeof list - used, "%s%s", used ? " " : "", words[i]);
        // snprintf returns the length it wanted to write, without the terminator; a result equal
        // to the room left already means the text was cut.
        if (n < 0 || static_cast<size_t>(n) >= sizeof list - used) {
            say_list_too_long();
            return 2;
        }
        used += static_cast<size_t>(n);
    }
    auto* position = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    if (!position) return 1;
    new_game(*position, variant);
    // *out is still null here, so the caller has nothing to free after a failure.
    if (!engine_play_list(*position, list)) {
        std::free(position);
        return 2;
    }
    *out = position;
    return 0;
}

// Zeroed memory, or null when there is none; the caller frees it and must call new_game before
// using it.
static Position* new_position() {
    return static_cast<Position*>(std::calloc(1, sizeof(Position)));
}

int engine_moves(int argc, char** argv) {
    if (argc < 2 || argc > 3) return engine_usage();
    const int variant = engine_variant(argv[1]);
    if (variant < 0) return 2;
    Position* position = new_position();
    if (!position) return 1;
    new_game(*position, variant);
    if (argc == 3 && !engine_play_list(*position, argv[2])) {
        std::free(position);
        return 2;
    }
    Move list[kMaxLegalMoves];
    const int n = legal_moves(*position, list);
    for (int i = 0; i < n; i++) {
        // Five characters for a move such as c3-c4, and the terminator.
        char name[6];
        move_name(list[i], name);
        std::printf("%s%s", i ? " " : "", name);
    }
    std::printf("\n");
    // The dash stays when jumping_piece is negative, that is, when no piece is in the middle of a
    // jump.
    char jumping[3] = "-";
    if (position->jumping_piece >= 0) point_name(position->jumping_piece, jumping);
    std::printf("side %d jumping %s winner %d reason %d flock %d plies %d count %d\n",
                position->side_to_move, jumping, position->winner, position->end_reason,
                position->flock_count, position->plies_since_capture, position->move_count);
    std::free(position);
    return 0;
}

// Leaf count below a position; the last ply is counted from the move list without playing it.
static uint64_t perft(Position* stack, int ply, int depth) {
    // Reached when DEPTH is 1: engine_perft has already played the root move, which is itself the
    // one leaf.
    if (depth == 0) return 1;
    const Position& here = stack[ply];
    Move list[kMaxLegalMoves];
    const int n = legal_moves(here, list);
    if (depth == 1) return static_cast<uint64_t>(n);
    uint64_t total = 0;
    // Each ply owns one slot of the stack, so the parent in stack[ply] stays intact while its
    // children are tried.
    Position& child = stack[ply + 1];
    for (int i = 0; i < n; i++) {
        // Copied afresh for every move, because play_move changes the child in place.
        copy_live_position(child, here);
        play_move(child, list[i]);
        total += perft(stack, ply + 1, depth - 1);
    }
    return total;
}

// Takes one or two digits, so the depth is 0 to 99, atoi cannot overflow and the stack allocated
// from it stays bounded.
static int parse_depth(const char* text, int* depth) {
    if (!*text || std::strlen(text) > 2) return 0;
    for (const char* s = text; *s; s++) {
        if (*s < '0' || *s > '9') return 0;
    }
    *depth = std::atoi(text);
    return 1;
}

int engine_perft(int argc, char** argv) {
    if (argc < 3 || argc > 4) return engine_usage();
    const int variant = engine_variant(argv[1]);
    if (variant < 0) return 2;
    int depth = 0;
    if (!parse_depth(argv[2], &depth)) return engine_usage();
    // One slot per ply, with room to spare: DEPTH 3 uses stack[0] to stack[2], and DEPTH 1 still
    // needs stack[1] for the root move.
    Position* stack =
        static_cast<Position*>(std::calloc(static_cast<size_t>(depth) + 2, sizeof(Position)));
    if (!stack) return 1;
    new_game(stack[0], variant);
    if (argc == 4 && !engine_play_list(stack[0], argv[3])) {
        std::free(stack);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    // The position itself is the single leaf. The loop below would pass perft a depth of -1, which
    // its end tests do not catch.
    if (depth == 0) {
        total = 1;
    } else {
        Move list[kMaxLegalMoves];
        const int n = legal_moves(stack[0], list);
        for (int i = 0; i < n; i++) {
            copy_live_position(stack[1], stack[0]);
            play_move(stack[1], list[i]);
            // The root move has used up one ply, hence depth - 1. The counts printed for the root
            // moves add up to the total.
            const uint64_t count = perft(stack, 1, depth - 1);
            char name[6];
            move_name(list[i], name);
            std::printf("%s %llu\n", name, static_cast<unsigned long long>(count));
            total += count;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("total %llu\n", static_cast<unsigned long long>(total));
    // The nodes here are the counted leaves, not the positions passed on the way; the test avoids
    // dividing by a zero time.
    std::printf("nodes/s %.0f\n", seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
    std::free(stack);
    return 0;
}

// Help that was asked for goes to stdout with status 0, while engine_usage writes to stderr and
// gives 2.
static int engine_help() {
    std::printf(
        "Usage: quillmarsh-engine COMMAND ARGUMENTS\n"
        "The rules and the computer player of Quillmarsh on the command line. VARIANT is\n"
        "meadow, winter or asalto; MOVES is one argument of moves like c3-c4, separated by\n"
        "spaces or commas, played from the variant's start.\n\n"
        "  moves VARIANT [MOVES]              legal moves, then the position's state\n"
        "  perft VARIANT DEPTH [MOVES]        move-path counts per root move and in total\n"
        "  best VARIANT LEVEL SEED [MOVES] [--seconds S | --nodes N]\n"
        "                                     the computer's move; LEVEL is 0..3 or\n"
        "                                     easy, medium, hard, expert (perfect: the\n"
        "                                     meadow's tables); --nodes bounds the search\n"
        "                                     by nodes instead of the clock\n"
        "  bench [DEPTH]                      search speed on fixed positions\n"
        "  match VARIANT HUNTER_LEVEL FLOCK_LEVEL GAMES SEED [--seconds S]\n"
        "                                     computer against computer, with the results\n"
        "  solve meadow [MOVES] [--progress] [--check]\n"
        "                                     the solved meadow's value of the position\n"
        "                                     and of every move (--stats: table counts;\n"
        "                                     --check: every block checked, a damaged\n"
        "                                     table built again)\n"
        "  analyse VARIANT MOVES [--from TURN] [--search] [--nodes N]\n"
        "                                     every turn judged: ok, ? or ??, and the\n"
        "                                     better turn; the meadow by its tables\n"
        "  --tables DIR                       where the meadow's tables are kept\n"
        "  --help                             print this text and exit\n"
        "  --version                          print the version and exit\n");
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) return engine_usage();
    if (std::strcmp(argv[1], "--help") == 0) return engine_help();
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("quillmarsh-engine %s\n", QM_VERSION);
        return 0;
    }
    struct Command {
        const char* name;
        int (*run)(int, char**);
    };
    static const Command commands[] = {
        {"moves", engine_moves},     {"perft", engine_perft}, {"best", engine_best},
        {"bench", engine_bench},     {"match", engine_match}, {"solve", engine_solve},
        {"analyse", engine_analyse},
    };
    for (const Command& c : commands) {
        // Dropping the program's name puts the subcommand at argv[0], so its arguments start at
        // argv[1] and argc counts the name.
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    }
    return engine_usage();
}
