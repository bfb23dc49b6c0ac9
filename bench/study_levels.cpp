// How often each computer level keeps a won game of the Summer Meadow: positions reached by play
// between the levels where the side to move wins the real game and some move throws the win
// away; each level (at its own time limit) moves once in each, and the tables judge the move.
//
//   quillmarsh-study [POSITIONS [SEED]] [--tables DIR]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/choose.h"
#include "solve/query.h"

namespace {

uint64_t mix64(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Found {
    Position* position;
    int moves;  // legal moves
    int losing; // of which lose the real game
};

// Legal moves, and how many of them lose the real game for the side to move.
int losing_moves(SolveReader& t, const Position& p, Position& scratch, int* moves) {
    Move list[kMaxLegalMoves];
    *moves = legal_moves(p, list);
    int losing = 0;
    for (int i = 0; i < *moves; i++) {
        losing += solve_move(t, p, list[i], scratch).winner != p.side_to_move;
    }
    return losing;
}

void print_moves(const Position& p) {
    for (int i = 0; i < p.move_count; i++) {
        char name[6];
        move_name(p.moves[i], name);
        std::printf("%s%s", i ? " " : "", name);
    }
}

struct StudyOptions {
    const char* dir = nullptr; // the tables' folder; the default one when not given
    int wanted = 40;
    uint64_t seed = 1;
};

// POSITIONS [SEED] in that order and --tables DIR anywhere. 0 when POSITIONS is out of range.
int read_options(int argc, char** argv, StudyOptions* options) {
    int plain = 0;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--tables") == 0 && i + 1 < argc) {
            options->dir = argv[++i];
        } else if (plain++ == 0) {
            options->wanted = std::atoi(argv[i]);
        } else {
            options->seed = std::strtoull(argv[i], nullptr, 10);
        }
    }
    return options->wanted >= 1 && options->wanted <= 1000;
}

// The tables of every goose count and a reader over them; nullptr (with the message printed)
// when they cannot be opened.
SolveReader* open_reader(const char* dir, SolveTables** tables) {
    char folder[1100];
    char error[1400];
    *tables = nullptr;
    if (dir) {
        std::snprintf(folder, sizeof folder, "%s", dir);
    } else if (!tables_default_dir(folder, sizeof folder, error, sizeof error)) {
        std::fprintf(stderr, "study: %s\n", error);
        return nullptr;
    }
    SolveTables* opened = tables_new(folder);
    if (!opened || !tables_open(*opened, kSolveMaxGeese, 0, 1, error, sizeof error)) {
        std::fprintf(stderr, "study: %s\n", opened ? error : "not enough memory");
        tables_free(opened);
        return nullptr;
    }
    SolveReader* reader = tables_reader(*opened);
    if (!reader) {
        std::fprintf(stderr, "study: not enough memory\n");
        tables_free(opened);
        return nullptr;
    }
    *tables = opened;
    return reader;
}

// Games between the three quicker levels; from each game at most one position, drawn at random
// among its candidates, half with the fox to move and half with the geese. Gives the number
// found; per_side counts them by the side to move.
int find_positions(SolveReader& reader, const StudyOptions& options, Position* game,
                   Position* scratch, Found* found, int per_side[2]) {
    const int wanted = options.wanted;
    int count = 0;
    for (uint64_t g = 0; count < wanted && g < 20000; g++) {
        const uint64_t game_seed = mix64(options.seed ^ mix64(g));
        const Level levels[2] = {static_cast<Level>(g % 3), static_cast<Level>(g / 3 % 3)};
        new_game(*game, 0);
        int candidates = 0;
        Position* pick = nullptr;
        Found pick_info = {};
        while (game->winner < 0) {
            const Side side = game->side_to_move;
            if (per_side[side] < (wanted + 1 - side) / 2 &&
                solve_position(reader, *game).winner == side) {
                int moves = 0;
                const int losing = losing_moves(reader, *game, *scratch, &moves);
                // Reservoir sampling: each candidate of the game equally likely.
                if (losing > 0) candidates++;
                if (losing > 0 && mix64(game_seed + 77 * candidates) % candidates == 0) {
                    if (!pick) pick = static_cast<Position*>(std::malloc(sizeof(Position)));
                    if (pick) {
                        std::memcpy(pick, game, sizeof(Position));
                        pick_info = Found{pick, moves, losing};
                    }
                }
            }
            const uint64_t move_seed = mix64(game_seed + static_cast<uint64_t>(game->move_count));
            const Move m = choose_move_with(*game, levels[side], move_seed, nullptr, 0.2, nullptr);
            if (!play_move(*game, m)) break;
        }
        if (pick) {
            found[count++] = pick_info;
            per_side[pick->side_to_move]++;
        }
    }
    return count;
}

// Each level moves once in position i (number i + 1); the line says whether it keeps the win.
void judge_levels(SolveReader& reader, const Found& found, int i, uint64_t seed, Position* scratch,
                  int kept[kLevelCount][2]) {
    const Position& p = *found.position;
    const SolveAnswer a = solve_position(reader, p);
    std::printf("position %d side %d geese %d plies %d moves %d losing %d value %s %d:", i + 1,
                p.side_to_move, p.flock_count, p.plies_since_capture, found.moves, found.losing,
                is_win(a.value)    ? "win"
                : is_loss(a.value) ? "loss"
                                   : "draw",
                value_plies(a.value));
    for (Level level = 0; level < kLevelCount; level++) {
        const Move m = choose_move(
            p, level, mix64(seed + 1000 * static_cast<uint64_t>(i) + static_cast<uint64_t>(level)),
            nullptr);
        const int keeps = solve_move(reader, p, m, *scratch).winner == p.side_to_move;
        kept[level][p.side_to_move] += keeps;
        char name[6];
        move_name(m, name);
        std::printf(" %s %s %s", level_table[level].name, name, keeps ? "keeps" : "loses");
    }
    std::printf("\n  moves: ");
    print_moves(p);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    StudyOptions options;
    if (!read_options(argc, argv, &options)) {
        std::fprintf(stderr, "usage: quillmarsh-study [POSITIONS [SEED]] [--tables DIR]\n");
        return 2;
    }
    SolveTables* tables = nullptr;
    SolveReader* reader = open_reader(options.dir, &tables);
    if (!reader) return 1;
    auto* game = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    auto* scratch = static_cast<Position*>(std::calloc(1, sizeof(Position)));
    auto* found =
        static_cast<Found*>(std::calloc(static_cast<size_t>(options.wanted), sizeof(Found)));
    if (!game || !scratch || !found) return 1;

    int per_side[2] = {0, 0};
    const int count = find_positions(*reader, options, game, scratch, found, per_side);
    int kept[kLevelCount][2] = {};
    for (int i = 0; i < count; i++) judge_levels(*reader, found[i], i, options.seed, scratch, kept);
    for (Level level = 0; level < kLevelCount; level++) {
        std::printf("level %s kept %d of %d (fox %d of %d, geese %d of %d)\n",
                    level_table[level].name, kept[level][0] + kept[level][1], count, kept[level][0],
                    per_side[0], kept[level][1], per_side[1]);
    }
    for (int i = 0; i < count; i++) std::free(found[i].position);
    std::free(found);
    std::free(scratch);
    std::free(game);
    reader_free(reader);
    tables_free(tables);
    return 0;
}
