// The computer player's subcommands; filled in with the search.
#include "tools/engine.h"

int engine_best(int, char**) { return engine_usage(); }
int engine_bench(int, char**) { return engine_usage(); }
int engine_match(int, char**) { return engine_usage(); }
