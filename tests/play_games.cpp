// Whole games on the play screen, to their end, for every variant and pairing: the people's
// moves by scripted clicks and drags, the computers' through the worker.
#include "play/turn.h"
#include "tests/play_support.h"

namespace {

// Plays one whole game per variant and pairing through the play screen's own input and frame path.
// Each step either makes a person's pseudo-random legal move with scripted input, or runs a frame
// and waits for the computer's worker. The simulated clock then moves on, so later frames can act
// on the answer. The game must reach a winner within the step limit.
std::string list_of(Move move);

class PlayGames : public PlayTest,
                  public ::testing::WithParamInterface<std::tuple<int, std::string>> {};

TEST_P(PlayGames, PlaysToTheEnd) {
    const int variant = std::get<0>(GetParam());
    const char* players = std::get<1>(GetParam()).c_str();
    g_settings.ai_delay = 0;
    start(variant, players);
    for (PlayerSlot& p : g_app.play.players) p.level = 0;
    uint32_t seed = 12345u + static_cast<uint32_t>(variant);
    int person_moves = 0;
    // A step is not always a move: a computer's turn can take several, so 3000 bounds steps, and a
    // game still unfinished then fails below.
    for (int step = 0; step < 3000 && position().winner == -1; step++) {
        if (person_to_move(&g_app)) {
            Move moves[kMaxLegalMoves];
            const int32_t count = legal_moves(position(), moves);
            ASSERT_GT(count, 0);
            seed = seed * 1103515245u + 12345u;
            // The low bits of this generator repeat with short periods, so the index comes from
            // bit 8 up. The fixed seed makes a failing game repeatable.
            const Move move = moves[(seed >> 8) % static_cast<uint32_t>(count)];
            const int32_t before = position().move_count;
            char from[3];
            char to[3];
            point_name(move_from(move), from);
            point_name(move_to(move), to);
            // A move from a point to itself ends a chain of jumps.
            if (move_from(move) == move_to(move)) {
                key(' '); // End turn
            } else {
                // Mid-chain the jumping piece is already selected: click the target only.
                std::string list;
                if (g_app.play.selected == move_from(move)) {
                    list = std::string(to);
                } else if (person_moves % 2) {
                    list = std::string(from) + ">" + to;
                } else {
                    list = std::string(from) + " " + to;
                }
                clicks(list.c_str());
            }
            ASSERT_EQ(position().move_count, before + 1) << list_of(move);
            person_moves++;
        } else {
            frame();
            if (g_app.play.worker) {
                // Waits in real time, about 4 seconds at least, since the search ignores the
                // simulated clock.
                for (int i = 0; i < 4000 && !g_app.play.worker_done.value.load(); i++) SDL_Delay(1);
            }
        }
        // One second outlasts a move's animation, 420 ms for a step and 730 ms for a jump.
        g_app.now += 1000;
    }
    EXPECT_NE(position().winner, -1);
    // The result shows once it is due.
    g_app.now += 2000;
    frame();
    EXPECT_GE(g_app.now, g_app.play.result_at);
}

std::string list_of(Move move) {
    char name[6];
    move_name(move, name);
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryVariantAndPairing, PlayGames,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(std::string("hh"), std::string("hc"),
                                                              std::string("ch"),
                                                              std::string("cc"))),
                         [](const auto& param_info) {
                             return std::string(variant_table[std::get<0>(param_info.param)].id) +
                                    "_" + std::get<1>(param_info.param);
                         });

} // namespace
