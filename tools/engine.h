// Shared pieces of the quillmarsh-engine command line.
// tools/ includes rules/, ai/, solve/ and draw/, never the game's screens or shell
// (scripts/check-layers.sh).
#pragma once

#include "rules/position.h"
#include "rules/turns.h"

// Variant index for an id, or -1 (after printing the usage line).
int engine_variant(const char* id);
// Plays a move list (words split at spaces and commas) from the start of position's variant.
// On a word that does not parse or is not legal, prints "not a legal move: WORD" on stderr and
// returns 0, as it does for a list longer than kMoveListMost ("move list too long: more than N
// bytes"); returns 1 when every word was played.
int engine_play_list(Position& position, const char* list);
// A new Position of the variant with the move words (each argument one or more words) played
// from its start, in *out for the caller to free. On failure *out is null and the result is the
// exit status: 1 without memory, 2 for a move that is not legal or a list longer than
// kMoveListMost bytes (after its message).
int engine_start_position(int variant, char* const* words, int count, Position** out);
// Prints the usage text on stderr and returns 2.
int engine_usage();
// Takes a flag without a value out of argv (anywhere after the subcommand); 1 when it was there.
int engine_take_flag(int& argc, char** argv, const char* flag);
// Takes "--nodes N" (N from 1) out of argv into *nodes. Returns 0 on a bad value.
int engine_take_nodes(int& argc, char** argv, uint64_t* nodes);

struct SolveTables;
struct SolveReader;
// The engine-only level that plays from the meadow's tables (not in the game's level table).
constexpr int kPerfectLevel = 4;
// Takes "--tables DIR" out of argv (anywhere after the subcommand). Returns 0, or the exit
// status after the usage line (no DIR) or a message (a DIR too long).
int engine_take_tables(int& argc, char** argv, const char** dir);
// The tables and the reader of the engine's one thread.
struct EngineTables {
    SolveTables* tables;
    SolveReader* reader;
};
// Opens the tables in dir (null: the cache folder) up to `geese` geese, building what is
// missing (check_blocks: or damaged in any block); prints "solve: ..." and returns 0 on failure.
// progress_lines: the build's progress as lines "progress P" on stdout, and "progress 100" once
// the tables are open; otherwise a progress line on stderr when it is a terminal.
int engine_open_tables(const char* dir, int geese, int check_blocks, int progress_lines,
                       EngineTables* out);
void engine_close_tables(EngineTables& t);
// After queries: 0, or 1 after "solve: a block of the tables does not decode" when one did not
// (its states were read as draws, so the answers cannot be trusted).
int engine_tables_failed(const EngineTables& t);
// 1 for the meadow; otherwise prints "solve: only the meadow is solved" and returns 0.
int engine_meadow_only(int variant);

// Subcommands; argv[0] is the subcommand's name. Each returns the exit status.
int engine_moves(int argc, char** argv);
int engine_perft(int argc, char** argv);
int engine_best(int argc, char** argv);
int engine_bench(int argc, char** argv);
int engine_match(int argc, char** argv);
int engine_solve(int argc, char** argv);
int engine_analyse(int argc, char** argv);
