#include <cjson/cJSON.h>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/stat.h>

#include "app/app.h"
#include "store/autosave.h"
#include "store/saves_screen.h"
#include "tests/screen_harness.h"
#include "tests/store_fixtures.h"
#include "tests/store_support.h"

namespace {

// A fresh App whose preferences folder is a new scratch folder, with a game in play.
std::string fresh_app(int32_t variant = 0, int plies = 9) {
    const std::string folder = make_scratch_folder();
    clear_app(nullptr, folder);
    g_app.now = 5000;
    g_app.position = *random_game(variant, plies, 4);
    make_players(g_app.play.players, "Ann", "Bob");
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

void play_first_move() {
    Move moves[kMaxLegalMoves];
    ASSERT_GT(legal_moves(g_app.position, moves), 0);
    ASSERT_EQ(play_move(g_app.position, moves[0]), 1);
}

// In a folder that takes no files: every autosave logs one line, the first of the run also
// says so in a Toast, Save shows its own, and the old autosave stays as it was.
TEST(StoreAutosave, UnwritableFolderLogsEveryMoveAndSaysSoOnce) {
    const std::string folder = fresh_app(0, 0);
    autosave(&g_app);
    const std::string before = read_file(folder + "/autosave.json");
    fresh_app(0, 0); // a new run, in a new folder first
    autosave(&g_app);
    std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "%s/", folder.c_str());
    ImmutableFolder locked(folder);
    if (!locked.ok) GTEST_SKIP() << "chattr +i is not available here";
    LogCapture log;
    for (int i = 0; i < 5; i++) {
        play_first_move();
        g_app.toast_start = 0;
        autosave(&g_app);
        EXPECT_EQ(toast(), i == 0 ? "Could not autosave: cannot write the save file" : "<none>");
    }
    EXPECT_EQ(log.count("autosave: cannot write the save file"), 5);
    EXPECT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(save_game(&g_app), 0);
    EXPECT_EQ(toast(), "Could not save: cannot write the save file");
    EXPECT_EQ(read_file(folder + "/autosave.json"), before);
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"autosave.json"});
}

// The Toast comes with the first failure after a write that worked, never twice in a row.
TEST(StoreAutosave, FailureToastOncePerRunOfFailures) {
    const std::string folder = fresh_app(0, 0);
    const std::string path = folder + "/autosave.json";
    enum Change { same, blocked, freed };
    const struct {
        Change change;
        const char* toast;
    } steps[] = {
        {same, "<none>"},
        {blocked, "Could not autosave: cannot write the save file"},
        {same, "<none>"},
        {same, "<none>"},
        {freed, "<none>"},
        {same, "<none>"},
        {blocked, "Could not autosave: cannot write the save file"},
        {same, "<none>"},
    };
    LogCapture log;
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        // A folder with something in it where the autosave goes: the rename onto it fails.
        if (s.change != same) std::filesystem::remove_all(path);
        if (s.change == blocked) std::filesystem::create_directories(path + "/inside");
        play_first_move();
        g_app.toast_start = 0;
        autosave(&g_app);
        EXPECT_EQ(toast(), s.toast);
    }
    EXPECT_EQ(log.count("autosave: cannot write the save file"), 5); // every failure is logged
    EXPECT_EQ(log.lines.size(), 5u);
}

// The first autosave of a run keeps a file that does not read as a save, replacing an older
// kept one; a readable autosave, finished or not, is simply replaced.
TEST(StoreAutosave, KeepsAnUnreadableAutosaveBeforeReplacingIt) {
    const auto finished = random_game(2, kMaxHistory, 8);
    ASSERT_NE(finished->winner, -1);
    PlayerSlot players[2];
    make_players(players, "Ann", "Bob");
    char* printed = save_document_text(*finished, players, "2024-05-01 12:00");
    const std::string finished_text = printed;
    cJSON_free(printed);
    const std::string older = "an older damaged one";
    const std::string kept_line = "autosave: kept an unreadable autosave as autosave-damaged.json";
    const struct {
        const char* label;
        std::string text; // "<none>": no autosave; "<fifo>": a pipe under the name
        bool kept;
    } cases[] = {
        {"no autosave", "<none>", false},
        {"a readable unfinished game", save_json(), false},
        {"a readable finished game", finished_text, false},
        {"an illegal move", save_json(kAnnAndBob, R"("meadow")", R"(["c3-c4", "d4-b2"])"), true},
        {"not JSON", "quillmarsh", true},
        {"an empty file", "", true},
        {"a pipe", "<fifo>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string folder = fresh_app(1, 6);
        const std::string path = folder + "/autosave.json";
        const std::string damaged = folder + "/autosave-damaged.json";
        write_file(damaged, older);
        if (c.text == "<fifo>") {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else if (c.text != "<none>") {
            write_file(path, c.text);
        }
        LogCapture log;
        autosave(&g_app);
        auto out = ReadOutputs::sentinel();
        ASSERT_EQ(out->read(path), 1) << out->error;
        EXPECT_EQ(out->position.move_count, g_app.position.move_count);
        EXPECT_EQ(log.count(kept_line), c.kept ? 1 : 0);
        EXPECT_EQ(log.lines.size(), c.kept ? 1u : 0u);
        if (c.text == "<fifo>") {
            EXPECT_EQ(std::filesystem::status(damaged).type(), std::filesystem::file_type::fifo);
        } else {
            EXPECT_EQ(read_file(damaged), c.kept ? c.text : older);
        }
        EXPECT_EQ(folder_names(folder),
                  (std::vector<std::string>{"autosave-damaged.json", "autosave.json"}));
        EXPECT_EQ(toast(), "<none>");
    }
}

// Empties folder and runs act with the clock's compact stamp until the clock still shows that
// second after it (at most five tries). The stamp, or "" when every try crossed a second.
std::string in_one_second(const std::string& folder,
                          const std::function<void(const std::string&)>& act) {
    for (int attempt = 0; attempt < 5; attempt++) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        char before[kTimestampBytes];
        char after[kTimestampBytes];
        format_timestamp(before, 1);
        act(before);
        format_timestamp(after, 1);
        if (std::strcmp(before, after) == 0) return before;
    }
    return "";
}

// Two saves in the same second make two files, both say "Game saved", and the list shows the
// later one first.
TEST(StoreSaveGame, SameSecondMakesTwoFilesTheLaterListedFirst) {
    const std::string folder = fresh_app(2, 6);
    std::vector<std::string> toasts;
    const std::string stamp = in_one_second(folder, [&](const std::string&) {
        toasts.clear();
        for (int save = 0; save < 2; save++) {
            if (save) play_first_move();
            g_app.toast_start = 0;
            EXPECT_EQ(save_game(&g_app), 1);
            toasts.push_back(toast());
        }
    });
    ASSERT_NE(stamp, "") << "no two saves within one second";
    EXPECT_EQ(toasts, (std::vector<std::string>{"Game saved", "Game saved"}));
    const std::string plain = "save-" + stamp + ".json";
    const std::string second = "save-" + stamp + "_02.json";
    ASSERT_EQ(folder_names(folder), (std::vector<std::string>{plain, second}));
    rebuild_save_list(&g_app);
    const SavesScreen& saves = saves_screen_state();
    ASSERT_EQ(saves.entry_count, 2);
    EXPECT_EQ(saves.entries[0].name, second);
    EXPECT_EQ(saves.entries[0].summary.moves_played, g_app.position.move_count);
    EXPECT_EQ(saves.entries[1].name, plain);
    EXPECT_EQ(saves.entries[1].summary.moves_played, g_app.position.move_count - 1);
}

// The names of one second, in the order of the saves, come out of the list's descending byte
// order latest first, and a save of the next second before all of them.
TEST(StoreSaveGame, SameSecondNamesSortLatestFirst) {
    std::vector<std::string> names;
    char name[64];
    for (int32_t attempt = 1; attempt <= kMaxSavesPerSecond; attempt++) {
        save_name("20240501-123045", attempt, name, sizeof name);
        names.push_back(name);
    }
    EXPECT_EQ(names[0], "save-20240501-123045.json");
    EXPECT_EQ(names[1], "save-20240501-123045_02.json");
    save_name("20240501-123046", 1, name, sizeof name);
    names.push_back(name);
    std::vector<std::string> listed = names;
    std::sort(listed.begin(), listed.end(), std::greater<>());
    EXPECT_EQ(listed, std::vector<std::string>(names.rbegin(), names.rend()));
}

// A name already taken, by a save or by a link, is never written over: the next one is used.
TEST(StoreSaveGame, NeverReplacesAnotherFile) {
    const std::string folder = fresh_app(0, 4);
    const std::string stamp = in_one_second(folder, [&](const std::string& now) {
        write_file(folder + "/save-" + now + ".json", "someone else's");
        std::filesystem::create_symlink(folder + "/elsewhere",
                                        folder + "/save-" + now + "_02.json");
        EXPECT_EQ(save_game(&g_app), 1);
    });
    ASSERT_NE(stamp, "") << "no save within one second";
    const std::string plain = "save-" + stamp + ".json";
    const std::string second = "save-" + stamp + "_02.json";
    const std::string third = "save-" + stamp + "_03.json";
    EXPECT_EQ(read_file(folder + "/" + plain), "someone else's");
    EXPECT_FALSE(std::filesystem::exists(folder + "/elsewhere"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/" + second));
    auto out = ReadOutputs::sentinel();
    EXPECT_EQ(out->read(folder + "/" + third), 1);
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{plain, second, third}));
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
