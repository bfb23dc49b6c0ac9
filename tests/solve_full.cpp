// Checks of the whole table, run by `make tables` once it is built (it takes too long to build
// for the ordinary test run). QM_SOLVE_TABLES names the folder; without it the test is skipped.
#include <gtest/gtest.h>

#include "solve/query.h"
#include "tests/solve_support.h"

namespace {

TEST(SolveFullTable, BellmanOnASampleOfEveryLayer) {
    const char* dir = std::getenv("QM_SOLVE_TABLES");
    if (!dir || !*dir) GTEST_SKIP() << "QM_SOLVE_TABLES names no folder with the full table";
    SolveTables* tables = tables_new(dir);
    ASSERT_NE(tables, nullptr);
    char error[1400];
    for (int g = kSolveMinGeese; g <= kSolveMaxGeese; g++) {
        char name[64], path[1200];
        table_file_name(g, name, sizeof name);
        std::snprintf(path, sizeof path, "%s/%s", dir, name);
        int missing = 0;
        ASSERT_TRUE(table_read(path, g, tables->files[g], &missing, error, sizeof error)) << error;
        ASSERT_TRUE(table_unpack(tables->files[g], g, tables->raw[g]));
        tables->lookup.raw[g] = &tables->raw[g];
        const SolveCounts& c = tables->files[g].counts;
        for (int side = 0; side < 2; side++) {
            EXPECT_EQ(c.wins[side] + c.draws[side] + c.losses[side], layer_states(g));
        }
    }
    TestRng rng{41};
    for (int g = kSolveMinGeese; g <= kSolveMaxGeese; g++) {
        for (int side = 0; side < 2; side++) {
            const BellmanSample s = bellman_sample(tables->lookup, g, side, rng);
            EXPECT_EQ(s.wrong, 0) << s.first_wrong;
            EXPECT_EQ(s.checked[1], 5000) << "geese " << g << " side " << side;
        }
    }
    // From the start the fox wins the real game.
    Position* p = state_position(16, 0, kFlock);
    new_game(*p, 0);
    SolveReader* reader = tables_reader(*tables);
    EXPECT_EQ(solve_position(*reader, *p).winner, kHunter);
    reader_free(reader);
    tables_free(tables);
    std::free(p);
}

} // namespace
