// Checks of the whole table, run by `make tables` once it is built (it takes too long to build
// for the ordinary test run). QM_SOLVE_TABLES names the folder; without it the test is skipped.
#include <gtest/gtest.h>

#include "solve/query.h"
#include "solve/review.h"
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

TEST(SolveFullTable, AnalysisFindsTheSlipsOfAGameFromTheStart) {
    const char* dir = std::getenv("QM_SOLVE_TABLES");
    if (!dir || !*dir) GTEST_SKIP() << "QM_SOLVE_TABLES names no folder with the full table";
    SolveTables* tables = tables_new(dir);
    ASSERT_NE(tables, nullptr);
    char error[1400];
    ASSERT_TRUE(tables_open(*tables, kSolveMaxGeese, 0, show_none, error, sizeof error)) << error;
    SolveReader* reader = tables_reader(*tables);
    ASSERT_NE(reader, nullptr);
    // The fox walks to a5, where eight geese shut it in; the geese look away for one turn.
    auto* game = static_cast<Position*>(std::calloc(2, sizeof(Position)));
    Position& before = game[1];
    new_game(*game, 0);
    ASSERT_TRUE(play_move_words(*game,
                                "c3-d3 d4-d5 c2-c3 d5-c5 d2-c2 c5-b5 d1-d2 b5-c5 e3-f3 c5-b5 "
                                "f3-f4 b5-a5 f4-g4",
                                nullptr));
    ExactReview r[14];
    for (int ply = 0; ply <= game->move_count; ply++) {
        copy_live_position(before, *game);
        undo_moves(before, game->move_count - ply);
        ASSERT_TRUE(exact_review(*reader, before, 0, &r[ply])) << ply;
    }
    EXPECT_EQ(r[0].winner, kHunter); // the start: a positional draw, the fox's real game
    EXPECT_EQ(r[0].value, kDraw);
    for (int ply = 0; ply < game->move_count; ply++) {
        const Side mover = game->move_sides[ply];
        const int32_t slip = ply == 11 || ply == 12 ? verdict_blunder : verdict_ok;
        EXPECT_EQ(exact_verdict(mover, r[ply], r[ply + 1], game->moves + ply, 1), slip) << ply;
    }
    EXPECT_EQ(r[12].winner, kFlock);
    EXPECT_TRUE(is_win(r[12].best)); // the geese's better turn keeps their win
    std::free(game);
    reader_free(reader);
    tables_free(tables);
}

} // namespace
