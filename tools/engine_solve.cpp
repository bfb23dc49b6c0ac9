// The solver's subcommand, solve, and the tables that it and the perfect level read.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "solve/query.h"
#include "tools/engine.h"

namespace {

// Answers what a position is worth from the solved tables, and holds the table handling other
// subcommands call too. engine_solve strips its options from argv, then prints either the counts
// per number of geese or a position's value followed by a line for each legal move. Tables and the
// reader made from them travel as one pair: engine_open_tables fills it, engine_tables_failed has
// to be asked after the reads and before their answers are used, and engine_close_tables releases
// it.
void value_text(SolveValue v, char* out, size_t size) {
    if (is_win(v)) {
        std::snprintf(out, size, "win %d", value_plies(v));
    } else if (is_loss(v)) {
        std::snprintf(out, size, "loss %d", value_plies(v));
    } else {
        std::snprintf(out, size, "draw");
    }
}

const char* side_text(Side side) {
    return side == kHunter ? "hunter" : "flock";
}

// Reads counts for the whole range of geese, so the tables must have been opened with
// kSolveMaxGeese.
int print_stats(SolveTables& tables) {
    for (int g = kSolveMinGeese; g <= kSolveMaxGeese; g++) {
        const SolveCounts& c = tables.files[g].counts;
        for (int side = 0; side < 2; side++) {
            std::printf("geese %d side %d wins %llu draws %llu losses %llu\n", g, side,
                        static_cast<unsigned long long>(c.wins[side]),
                        static_cast<unsigned long long>(c.draws[side]),
                        static_cast<unsigned long long>(c.losses[side]));
        }
    }
    return 0;
}

// Every answer is read before any is printed: a block that does not decode prints none.
int print_position(EngineTables& tables, const Position& position) {
    Position* scratch = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    if (!scratch) return 1;
    const SolveAnswer root = solve_position(*tables.reader, position);
    Move list[kMaxLegalMoves];
    SolveAnswer answers[kMaxLegalMoves];
    const int n = legal_moves(position, list);
    for (int i = 0; i < n; i++)
        answers[i] = solve_move(*tables.reader, position, list[i], *scratch);
    std::free(scratch);
    // One check after the loop covers the root and all the moves, since a failed read shows in the
    // reader and not in the answer.
    if (engine_tables_failed(tables)) return 1;
    char text[32];
    value_text(root.value, text, sizeof text);
    std::printf("value %s game %s\n", text, side_text(root.winner));
    for (int i = 0; i < n; i++) {
        char name[6];
        move_name(list[i], name);
        value_text(answers[i].value, text, sizeof text);
        std::printf("%s %s %s\n", name, text, side_text(answers[i].winner));
    }
    return 0;
}

} // namespace

int engine_tables_failed(const EngineTables& t) {
    if (!t.reader->failed) return 0;
    std::fprintf(stderr, "solve: a block of the tables does not decode\n");
    return 1;
}

// Removes each "--tables DIR" pair from argv, so later code can count on fixed positions; when
// repeated, the last one wins. Returns 0 to go on, otherwise the exit status. The stored dir
// points into argv and is not a copy.
int engine_take_tables(int& argc, char** argv, const char** dir) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--tables") != 0) continue;
        if (i + 1 >= argc || !*argv[i + 1]) return engine_usage();
        // Cut, the name would be another folder, and the tables would be built there.
        if (std::strlen(argv[i + 1]) >= kTablesDirSize) {
            std::fprintf(stderr, "tables folder name too long: %.60s...\n", argv[i + 1]);
            return 2;
        }
        *dir = argv[i + 1];
        for (int j = i; j + 2 < argc; j++) argv[j] = argv[j + 2];
        argc -= 2;
        // The next argument has slid into slot i, so the loop must look at that slot again.
        i--;
    }
    return 0;
}

// Returns 1 with the pair filled, or 0 after printing the reason. The pair is emptied first and
// set only once both halves exist, so a failed open never leaves a half-filled one. A null dir
// means the default folder.
int engine_open_tables(const char* dir, int geese, int check_blocks, int progress_lines,
                       EngineTables* out) {
    *out = EngineTables{nullptr, nullptr};
    char folder[kTablesDirSize];
    char error[1400];
    if (dir) {
        std::snprintf(folder, sizeof folder, "%s", dir);
    } else if (!tables_default_dir(folder, sizeof folder, error, sizeof error)) {
        std::fprintf(stderr, "solve: %s\n", error);
        return 0;
    }
    SolveTables* tables = tables_new(folder);
    if (!tables) {
        std::fprintf(stderr, "solve: not enough memory\n");
        return 0;
    }
    // Asked-for progress lines come first; otherwise progress shows only when standard error is a
    // terminal, so redirected output stays free of it.
    const int show = progress_lines ? show_lines : isatty(2) ? show_terminal : show_none;
    if (!tables_open(*tables, geese, check_blocks, show, error, sizeof error)) {
        std::fprintf(stderr, "solve: %s\n", error);
        tables_free(tables);
        return 0;
    }
    SolveReader* reader = tables_reader(*tables);
    if (!reader) {
        std::fprintf(stderr, "solve: not enough memory\n");
        tables_free(tables);
        return 0;
    }
    *out = EngineTables{tables, reader};
    if (progress_lines) {
        std::printf("progress 100\n");
        // Standard output is buffered when piped, so without the flush a waiting program would see
        // this line late.
        std::fflush(stdout);
    }
    return 1;
}

// The reader was made from the tables, so it goes before them.
void engine_close_tables(EngineTables& t) {
    reader_free(t.reader);
    tables_free(t.tables);
    t = EngineTables{nullptr, nullptr};
}

int engine_meadow_only(int variant) {
    if (variant == variant_meadow) return 1;
    std::fprintf(stderr, "solve: only the meadow is solved\n");
    return 0;
}

int engine_solve(int argc, char** argv) {
    const char* dir = nullptr;
    if (const int status = engine_take_tables(argc, argv, &dir)) return status;
    const int progress = engine_take_flag(argc, argv, "--progress");
    // Every block is read and checked, so that a build asked for mends a damaged file.
    const int check = engine_take_flag(argc, argv, "--check");
    // Options are gone by now, which leaves the variant in argv[1] and the position's arguments
    // from argv[2] on.
    if (argc < 2) return engine_usage();
    const int variant = engine_variant(argv[1]);
    if (variant < 0) return 2;
    if (!engine_meadow_only(variant)) return 2;
    if (argc == 3 && std::strcmp(argv[2], "--stats") == 0) {
        // Every block is checked here, so that this also finds and mends a damaged file.
        EngineTables tables;
        if (!engine_open_tables(dir, kSolveMaxGeese, 1, progress, &tables)) return 1;
        const int status = print_stats(*tables.tables);
        engine_close_tables(tables);
        return status;
    }
    // Catches unknown options, and also --stats when it is not the only argument left.
    for (int i = 2; i < argc; i++) {
        if (argv[i][0] == '-' && argv[i][1] == '-') return engine_usage();
    }
    Position* position = nullptr;
    if (const int status = engine_start_position(variant, argv + 2, argc - 2, &position)) {
        return status;
    }
    int status = 0;
    // A finished game has a winner of 0 or more and is answered without opening, or building, any
    // tables.
    if (position->winner >= 0) {
        std::printf("value over game %s\n", side_text(position->winner));
    } else {
        EngineTables tables;
        status = engine_open_tables(dir, solve_needs_geese(*position), check, progress, &tables)
                     ? print_position(tables, *position)
                     : 1;
        engine_close_tables(tables);
    }
    std::free(position);
    return status;
}
