#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "app/app.h"
#include "store/autosave.h"
#include "tests/store_fixtures.h"
#include "tests/store_support.h"

namespace {

// A fresh App whose preferences folder is a new scratch folder, with a game in play.
std::string fresh_app(int32_t variant = 0, int plies = 9) {
    g_app = App{};
    const std::string folder = make_scratch_folder();
    std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "%s/", folder.c_str());
    g_app.now = 5000;
    g_app.position = *random_game(variant, plies, 4);
    make_players(g_app.play.players, "Ann", "Bob");
    setup_defaults(&g_app.setup);
    g_app.play.hover = -1;
    g_app.play.selected = -1;
    return folder;
}

std::string toast() {
    return g_app.toast_start ? g_app.toast_text : "<none>";
}

TEST(StoreTimestamp, BothFormsOfTheSameClock) {
    char compact[kTimestampBytes];
    char readable[kTimestampBytes];
    format_timestamp(compact, 1);
    format_timestamp(readable, 0);
    ASSERT_TRUE(std::regex_match(compact, std::regex(R"(\d{8}-\d{6})"))) << compact;
    ASSERT_TRUE(std::regex_match(readable, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)"))) << readable;
    // The same date in both, unless midnight fell between the two calls.
    const std::string date =
        std::string(readable, 4) + std::string(readable + 5, 2) + std::string(readable + 8, 2);
    EXPECT_EQ(std::string(compact, 8), date);
    EXPECT_NE(std::string(compact, 4), "0000");
}

TEST(StoreAutosave, WritesTheGameInPlay) {
    const std::string folder = fresh_app(1, 14);
    autosave(&g_app);
    auto out = ReadOutputs::sentinel();
    ASSERT_EQ(out->read(folder + "/autosave.json"), 1) << out->error;
    EXPECT_EQ(out->position.move_count, g_app.position.move_count);
    EXPECT_EQ(std::memcmp(out->position.moves, g_app.position.moves,
                          sizeof(Move) * g_app.position.move_count),
              0);
    EXPECT_TRUE(same_slot(out->players[0], g_app.play.players[0]));
    EXPECT_TRUE(same_slot(out->players[1], g_app.play.players[1]));
    EXPECT_EQ(toast(), "<none>");
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"autosave.json"});
}

// In a folder that takes no files: every autosave logs one line and shows nothing, Save shows
// its Toast, and the old autosave stays as it was.
TEST(StoreAutosave, UnwritableFolderLogsEveryMoveAndSaveShowsIt) {
    const std::string folder = fresh_app(0, 0);
    autosave(&g_app);
    const std::string before = read_file(folder + "/autosave.json");
    ImmutableFolder locked(folder);
    if (!locked.ok) GTEST_SKIP() << "chattr +i is not available here";
    LogCapture log;
    for (int i = 0; i < 5; i++) {
        Move moves[kMaxLegalMoves];
        ASSERT_GT(legal_moves(g_app.position, moves), 0);
        ASSERT_EQ(play_move(g_app.position, moves[0]), 1);
        autosave(&g_app);
    }
    EXPECT_EQ(log.count("autosave: cannot write the save file"), 5);
    EXPECT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(toast(), "<none>");
    EXPECT_EQ(save_game(&g_app), 0);
    EXPECT_EQ(toast(), "Could not save: cannot write the save file");
    EXPECT_EQ(read_file(folder + "/autosave.json"), before);
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"autosave.json"});
}

// Two saves in the same second make one file, and both say "Game saved".
TEST(StoreSaveGame, SameSecondReplacesAndBothSaySaved) {
    const std::string folder = fresh_app(2, 6);
    for (int attempt = 0; attempt < 5; attempt++) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        char first[kTimestampBytes];
        char last[kTimestampBytes];
        format_timestamp(first, 1);
        g_app.toast_start = 0;
        ASSERT_EQ(save_game(&g_app), 1);
        EXPECT_EQ(toast(), "Game saved");
        g_app.toast_start = 0;
        Move moves[kMaxLegalMoves];
        ASSERT_GT(legal_moves(g_app.position, moves), 0);
        play_move(g_app.position, moves[0]);
        ASSERT_EQ(save_game(&g_app), 1);
        EXPECT_EQ(toast(), "Game saved");
        format_timestamp(last, 1);
        if (std::strcmp(first, last) != 0) continue; // a second went by: try again
        const std::string name = std::string("save-") + first + ".json";
        ASSERT_EQ(folder_names(folder), std::vector<std::string>{name});
        auto out = ReadOutputs::sentinel();
        ASSERT_EQ(out->read(folder + "/" + name), 1);
        EXPECT_EQ(out->position.move_count, g_app.position.move_count); // the second save
        return;
    }
    FAIL() << "no two saves within one second";
}

// A loaded game replaces the game, the players and the setup, stops the worker and shows the
// play screen, with the jumping piece selected for a person in the middle of a jump.
TEST(StoreLoad, ReplacesTheGameAndSelectsAPendingJump) {
    const std::string folder = fresh_app(0, 3);
    auto jumping = game_with_pending_jump(1);
    ASSERT_NE(jumping, nullptr);
    PlayerSlot people[2];
    make_players(people, "Hunter Ann", "Flock Bob");
    people[1].computer = 0;
    ASSERT_EQ(write_save_file((folder + "/save-20240501-120000.json").c_str(), *jumping, people,
                              "2024-05-01 12:00", nullptr, 0),
              1);
    g_app.screen = screen_saves;
    g_app.play.worker_cancel.value = 1;
    g_app.play.worker_done.value = 1;
    ASSERT_EQ(load_save(&g_app, "save-20240501-120000.json"), 1);
    EXPECT_EQ(g_app.position.move_count, jumping->move_count);
    EXPECT_EQ(g_app.position.jumping_piece, jumping->jumping_piece);
    EXPECT_EQ(g_app.position.variant, 1);
    for (int side = 0; side < 2; side++) {
        EXPECT_TRUE(same_slot(g_app.play.players[side], people[side]));
        EXPECT_TRUE(same_slot(g_app.setup.slots[side], people[side]));
    }
    EXPECT_EQ(g_app.setup.variant, 1);
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(g_app.play.game_active, 1);
    EXPECT_EQ(g_app.play.selected, jumping->jumping_piece);
    EXPECT_EQ(g_app.play.worker_cancel.value, 0); // the worker was stopped
    EXPECT_EQ(g_app.play.worker_done.value, 0);
    EXPECT_EQ(toast(), "<none>");
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"save-20240501-120000.json"});
}

// A failed load shows why and changes nothing: game, players, setup, screen, worker.
TEST(StoreLoad, FailureChangesNothing) {
    const std::string folder = fresh_app(0, 7);
    write_file(folder + "/save-bad.json", save_json(kAnnAndBob, R"("meadow")", R"(["d4-d5"])"));
    g_app.screen = screen_saves;
    g_app.play.worker_cancel.value = 1;
    g_app.play.worker_done.value = 1;
    const auto before = std::make_unique<App>(g_app);
    const struct {
        const char* name;
        const char* toast;
    } cases[] = {
        {"save-gone.json", "Could not load: not a Quillmarsh save file"},
        {"save-bad.json", "Could not load: the save file holds a move that is not allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_app.toast_start = 0;
        EXPECT_EQ(load_save(&g_app, c.name), 0);
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(std::memcmp(&g_app.position, &before->position, sizeof(Position)), 0);
        EXPECT_EQ(std::memcmp(g_app.play.players, before->play.players, sizeof(PlayerSlot) * 2), 0);
        EXPECT_EQ(std::memcmp(&g_app.setup, &before->setup, sizeof(GameSetup)), 0);
        EXPECT_EQ(g_app.screen, screen_saves);
        EXPECT_EQ(g_app.play.worker_cancel.value, 1);
        EXPECT_EQ(g_app.play.worker_done.value, 1);
    }
}

// "Continue" is offered for a readable autosave of an unfinished game only.
TEST(StoreResumable, OnlyAReadableUnfinishedAutosave) {
    const std::string folder = fresh_app(0, 0);
    EXPECT_EQ(autosave_resumable(&g_app), 0); // none yet
    autosave(&g_app);
    EXPECT_EQ(autosave_resumable(&g_app), 1);
    g_app.position = *random_game(2, kMaxHistory, 8);
    ASSERT_NE(g_app.position.winner, -1);
    autosave(&g_app);
    EXPECT_EQ(autosave_resumable(&g_app), 0);
    write_file(folder + "/autosave.json", save_json().substr(0, 40));
    EXPECT_EQ(autosave_resumable(&g_app), 0);
    // Asking changes neither the game in play nor the file.
    const std::string text = read_file(folder + "/autosave.json");
    EXPECT_NE(g_app.position.winner, -1);
    EXPECT_EQ(read_file(folder + "/autosave.json"), text);
}

} // namespace
