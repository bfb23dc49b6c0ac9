/*
 * Runs the save-file reader and writer on real files in scratch folders. The reader tests put text
 * on disk, read it into a ReadOutputs filled with sentinel values, and check either the values
 * read or that a refusal left the sentinel alone. The writer tests go the other way: they build a
 * game, write it, then read it back or compare bytes, and list the folder to see what else the
 * writer left there. The failure tests first put the disk or the folder into a state where writing
 * must fail. The last test checks the UTF-8 cut on plain buffers, with no file involved.
 */
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "draw/utf8.h"
#include "store/savefile.h"
#include "tests/store_fixtures.h"
#include "tests/store_support.h"

namespace {

constexpr const char* kNotASave = "not a Quillmarsh save file";
constexpr const char* kCannotWrite = "cannot write the save file";

// The reader's table: every refusal leaves all three outputs as they were and gives its message;
// every accepted file reads as expected. The file itself is never changed.
TEST(StoreReader, TableOfCases) {
    const std::string folder = make_scratch_folder();
    for (const ReaderCase& c : reader_cases()) {
        SCOPED_TRACE(c.label);
        const std::string path = folder + "/case.json";
        write_file(path, c.text);
        // A fresh sentinel for each case: values left by an accepted file would otherwise make the
        // untouched() check of the next refusal meaningless.
        auto out = ReadOutputs::sentinel();
        const int ok = out->read(path);
        EXPECT_EQ(read_file(path), c.text);
        if (c.error) {
            EXPECT_EQ(ok, 0);
            EXPECT_STREQ(out->error, c.error);
            EXPECT_TRUE(out->untouched());
            continue;
        }
        // Fatal, because after a wrong refusal the outputs still hold the sentinel and the
        // comparisons below would only add noise. It ends the whole table, so later cases do not
        // run.
        ASSERT_EQ(ok, 1) << out->error;
        const ReadExpectation& e = c.expect;
        EXPECT_STREQ(out->players[0].name, e.name0.c_str());
        EXPECT_STREQ(out->players[1].name, e.name1.c_str());
        EXPECT_EQ(out->players[0].computer, e.computer0);
        EXPECT_EQ(out->players[1].computer, e.computer1);
        EXPECT_EQ(out->players[0].level, e.level0);
        EXPECT_EQ(out->players[1].level, e.level1);
        EXPECT_EQ(out->players[0].look, e.look0);
        EXPECT_EQ(out->players[1].look, e.look1);
        EXPECT_EQ(out->position.variant, e.variant);
        EXPECT_EQ(out->position.move_count, e.moves_played);
        EXPECT_EQ(out->summary.variant, e.variant);
        EXPECT_EQ(out->summary.moves_played, e.moves_played);
        EXPECT_STREQ(out->summary.saved, e.saved.c_str());
        EXPECT_TRUE(same_slot(out->summary.players[0], out->players[0]));
        EXPECT_TRUE(same_slot(out->summary.players[1], out->players[1]));
        // The rest of a name's buffer is zero, so slots compare and copy whole.
        const size_t used = std::strlen(out->players[0].name);
        // Starts at the terminator itself: for "Ann" it checks byte 3 up to the end of the buffer.
        for (size_t i = used; i < sizeof out->players[0].name; i++) {
            EXPECT_EQ(out->players[0].name[i], 0);
        }
    }
}

// What is refused by the file itself rather than its text, with the same sentinel check.
TEST(StoreReader, FilesRefusedBySizeOrKind) {
    const std::string folder = make_scratch_folder();
    const std::string valid = save_json();
    std::string largest = valid;
    // The padding goes in after the first character, where JSON allows whitespace, so the text
    // stays valid while its size lands exactly on the limit. save_json() must be no longer than
    // the limit, or the unsigned subtraction wraps and insert throws.
    largest.insert(1, kSaveFileMaxBytes - valid.size(), ' ');
    ASSERT_EQ(largest.size(), kSaveFileMaxBytes);
    write_file(folder + "/largest.json", largest);
    // One trailing space more than the accepted file, so size is the only thing that can get it
    // refused.
    write_file(folder + "/too-large.json", largest + " ");
    write_file(folder + "/empty.json", "");
    std::filesystem::create_directory(folder + "/folder.json");
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A reader that opened it that way would hang the test rather than fail it.
    ASSERT_EQ(mkfifo((folder + "/pipe.json").c_str(), 0600), 0);

    auto out = ReadOutputs::sentinel();
    EXPECT_EQ(out->read(folder + "/largest.json"), 1) << out->error;
    // "missing.json" is never created; a file that is not there gets the same message as one of
    // the wrong size or kind.
    for (const char* name :
         {"too-large.json", "empty.json", "folder.json", "pipe.json", "missing.json"}) {
        SCOPED_TRACE(name);
        out = ReadOutputs::sentinel();
        EXPECT_EQ(out->read(folder + "/" + name), 0);
        EXPECT_STREQ(out->error, kNotASave);
        EXPECT_TRUE(out->untouched());
    }
    // No error buffer, or one of size 0, is fine.
    PlayerSlot players[2];
    auto position = std::make_unique<Position>();
    EXPECT_EQ(
        read_save_file((folder + "/empty.json").c_str(), *position, players, nullptr, nullptr, 0),
        0);
    // Three letters and the terminator fill all four bytes. With a size of 0 the reader may not
    // write even a terminator, so "abc" has to survive the next call.
    char tiny[4] = "abc";
    EXPECT_EQ(
        read_save_file((folder + "/empty.json").c_str(), *position, players, nullptr, tiny, 0), 0);
    EXPECT_STREQ(tiny, "abc");
    // With the real size of 4 the message is cut to three characters plus the terminator: "not a
    // Quillmarsh..." becomes "not".
    EXPECT_EQ(read_save_file((folder + "/empty.json").c_str(), *position, players, nullptr, tiny,
                             sizeof tiny),
              0);
    EXPECT_STREQ(tiny, "not");
}

// Compares moves only up to move_count, so array entries beyond it may differ. The count check is
// fatal because it gives the length for the memcmp after it, but an ASSERT here leaves only this
// helper: the calling test goes on.
void expect_same_game(const Position& a, const Position& b) {
    ASSERT_EQ(a.move_count, b.move_count);
    EXPECT_EQ(std::memcmp(a.moves, b.moves, sizeof(Move) * a.move_count), 0);
    EXPECT_EQ(std::memcmp(a.points, b.points, sizeof a.points), 0);
    EXPECT_EQ(a.variant, b.variant);
    EXPECT_EQ(a.side_to_move, b.side_to_move);
    EXPECT_EQ(a.jumping_piece, b.jumping_piece);
    EXPECT_EQ(a.winner, b.winner);
    EXPECT_EQ(a.end_reason, b.end_reason);
    EXPECT_EQ(a.flock_count, b.flock_count);
    EXPECT_EQ(a.plies_since_capture, b.plies_since_capture);
}

// Written and read back, a game is the same game: every variant, a jump that may go on, and
// finished games with their winner and reason.
TEST(StoreRoundTrip, GamesComeBackTheSame) {
    const std::string folder = make_scratch_folder();
    std::vector<std::pair<std::string, std::unique_ptr<Position>>> games;
    for (int32_t variant = 0; variant < kVariantCount; variant++) {
        games.emplace_back("start of " + std::to_string(variant), random_game(variant, 0, 1));
        games.emplace_back("middle of " + std::to_string(variant), random_game(variant, 37, 5));
        games.emplace_back("pending jump in " + std::to_string(variant),
                           game_with_pending_jump(variant));
        // Asks for as many plies as the history holds and relies on the seed to reach an end
        // before that. The winner check below stops the test if a change to the rules or the
        // generator leaves such a game unfinished.
        games.emplace_back("finished " + std::to_string(variant),
                           random_game(variant, kMaxHistory, 11 + variant));
    }
    for (auto& [label, game] : games) {
        SCOPED_TRACE(label);
        ASSERT_NE(game, nullptr);
        // rfind(..., 0) == 0 means "starts with". The labels therefore select the checks:
        // rewording one above without changing it here silently drops its guard.
        if (label.rfind("pending", 0) == 0) {
            ASSERT_NE(game->jumping_piece, -1);
        }
        if (label.rfind("finished", 0) == 0) {
            ASSERT_NE(game->winner, -1);
        }
        PlayerSlot players[2];
        make_players(players, "Zoë Quill", "Marsh Computer");
        // The games share one path, so from the second one on each write also replaces an existing
        // save.
        const std::string path = folder + "/save-round.json";
        char error[128] = "";
        ASSERT_EQ(
            write_save_file(path.c_str(), *game, players, "2024-05-01 12:30", error, sizeof error),
            1)
            << error;
        auto out = ReadOutputs::sentinel();
        ASSERT_EQ(out->read(path), 1) << out->error;
        expect_same_game(*game, out->position);
        EXPECT_TRUE(same_slot(out->players[0], players[0]));
        EXPECT_TRUE(same_slot(out->players[1], players[1]));
        EXPECT_EQ(out->summary.moves_played, game->move_count);
        EXPECT_STREQ(out->summary.saved, "2024-05-01 12:30");
    }
}

// The writer's order and layout, byte for byte.
TEST(StoreWriter, MatchesTheGoldenFile) {
    // Zero plies gives the starting position, and the moves are then played from fixed text, so
    // the golden bytes do not depend on the random generator.
    auto game = random_game(0, 0, 1);
    Move move = 0;
    for (const char* text : {"c3-c4", "d4-d5", "c4-c5"}) {
        ASSERT_EQ(parse_move(text, &move), 1);
        ASSERT_EQ(play_move(*game, move), 1);
    }
    // The braces zero both slots. Fields not set below, such as computer in slot 0 and look in
    // slot 1, reach the file as 0.
    PlayerSlot players[2]{};
    copy_player_name(&players[0], "Ann \"Fox\" Lee");
    copy_player_name(&players[1], "Computer");
    players[0].level = 1;
    players[0].look = 2;
    players[1].computer = 1;
    players[1].level = 3;
    const std::string path = make_scratch_folder() + "/save-golden.json";
    ASSERT_EQ(write_save_file(path.c_str(), *game, players, "2024-05-01 12:30", nullptr, 0), 1);
    // The whole text is compared, so a change to key order, spacing or escaping in the writer
    // needs the golden file changed with it.
    EXPECT_EQ(read_file(path), read_file(QM_SOURCE_DIR "/tests/store_golden.json"));
    EXPECT_EQ(folder_names(path.substr(0, path.rfind('/'))),
              std::vector<std::string>{"save-golden.json"});
}

// Every failure to write: the message, the old file byte for byte, and no temporary.
TEST(StoreWriter, FailuresKeepTheOldFileAndLeaveNoTemporary) {
    auto game = random_game(1, 20, 3);
    PlayerSlot players[2];
    make_players(players, "Ann", "Bob");
    const std::string old_text = save_json();

    // A folder that refuses new files.
    {
        const std::string folder = make_scratch_folder();
        write_file(folder + "/autosave.json", old_text);
        // Locked only after the old save is in place, since an immutable folder takes no new
        // entries. Plain permission bits would not stop a test run as root; this attribute does,
        // but setting it needs a privilege, hence the skip.
        ImmutableFolder locked(folder);
        if (!locked.ok) GTEST_SKIP() << "chattr +i is not available here";
        char error[128] = "";
        EXPECT_EQ(write_save_file((folder + "/autosave.json").c_str(), *game, players, "x", error,
                                  sizeof error),
                  0);
        EXPECT_STREQ(error, kCannotWrite);
        EXPECT_EQ(read_file(folder + "/autosave.json"), old_text);
        EXPECT_EQ(folder_names(folder), std::vector<std::string>{"autosave.json"});
    }
    // A file that cannot be written whole (the disk fills up half way).
    {
        const std::string folder = make_scratch_folder();
        write_file(folder + "/autosave.json", old_text);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit is lowered, so it can be raised again without privileges.
        small.rlim_cur = 64;
        // Going over the limit sends SIGXFSZ, which kills the process by default; ignored, it lets
        // the write fail with an error instead. It must be ignored before the limit drops and
        // restored after the limit is back.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        char error[128] = "";
        const int ok = write_save_file((folder + "/autosave.json").c_str(), *game, players, "x",
                                       error, sizeof error);
        // Restored before any EXPECT runs, because the limit holds for every file this process
        // writes, not just the save.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(ok, 0);
        EXPECT_STREQ(error, kCannotWrite);
        EXPECT_EQ(read_file(folder + "/autosave.json"), old_text);
        EXPECT_EQ(folder_names(folder), std::vector<std::string>{"autosave.json"});
    }
    // A target the rename cannot replace: a folder with something in it.
    {
        const std::string folder = make_scratch_folder();
        // Here the temporary can be written whole and only the last step fails, so this covers
        // cleaning up after a successful write.
        std::filesystem::create_directories(folder + "/autosave.json/inside");
        char error[128] = "";
        EXPECT_EQ(write_save_file((folder + "/autosave.json").c_str(), *game, players, "x", error,
                                  sizeof error),
                  0);
        EXPECT_STREQ(error, kCannotWrite);
        EXPECT_EQ(folder_names(folder), std::vector<std::string>{"autosave.json"});
        // folder_names lists only the top level, so the inner folder needs its own check.
        EXPECT_TRUE(std::filesystem::is_directory(folder + "/autosave.json/inside"));
    }
    // A folder that does not exist.
    {
        char error[128] = "";
        // "none" is never created: the writer reports the failure and does not make missing parent
        // folders.
        const std::string path = make_scratch_folder() + "/none/autosave.json";
        EXPECT_EQ(write_save_file(path.c_str(), *game, players, "x", error, sizeof error), 0);
        EXPECT_STREQ(error, kCannotWrite);
    }
}

// A temporary left behind by a killed run neither stops the next save nor survives it, and one
// that is a link is replaced, not followed.
TEST(StoreWriter, LeftoverTemporaryIsReplaced) {
    const std::string folder = make_scratch_folder();
    auto game = random_game(2, 15, 9);
    PlayerSlot players[2];
    make_players(players, "Ann", "Bob");
    const std::string path = folder + "/autosave.json";
    // The test relies on the writer naming its temporary after the target plus ".tmp". Under
    // another name this leftover would stay and show up in the listing.
    write_file(path + ".tmp", "{\"half\": ");
    ASSERT_EQ(write_save_file(path.c_str(), *game, players, "x", nullptr, 0), 1);
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"autosave.json"});

    write_file(folder + "/elsewhere.txt", "keep me");
    // Opening the link for writing would go through it and overwrite elsewhere.txt, which is why
    // that file gets known content first.
    std::filesystem::create_symlink(folder + "/elsewhere.txt", path + ".tmp");
    ASSERT_EQ(write_save_file(path.c_str(), *game, players, "x", nullptr, 0), 1);
    EXPECT_EQ(read_file(folder + "/elsewhere.txt"), "keep me");
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"autosave.json", "elsewhere.txt"}));
    auto out = ReadOutputs::sentinel();
    ASSERT_EQ(out->read(path), 1);
    expect_same_game(*game, out->position);
}

// Slot 0 has no terminator, so the writer must bound the name by length instead of searching for
// its end. Slot 1 holds a real tab, which the writer keeps as an escape and the reader drops:
// "Tab", tab, "here" comes back as "Tabhere".
TEST(StoreWriter, NamesAreWrittenWholeAndCutOnACharacter) {
    PlayerSlot players[2]{};
    // A name buffer filled to the end without its terminator still writes at most 24 bytes.
    std::memset(players[0].name, 'a', sizeof players[0].name);
    std::snprintf(players[1].name, sizeof players[1].name, "%s", "Tab\there \"quoted\" \\");
    const std::string path = make_scratch_folder() + "/save-names.json";
    auto game = random_game(0, 3, 2);
    ASSERT_EQ(write_save_file(path.c_str(), *game, players, "", nullptr, 0), 1);
    // In the raw string the backslashes are literal, so this looks for the escaped form as it
    // stands in the file.
    EXPECT_NE(read_file(path).find(R"("Tab\there \"quoted\" \\")"), std::string::npos);
    auto out = ReadOutputs::sentinel();
    ASSERT_EQ(out->read(path), 1);
    EXPECT_EQ(std::string(out->players[0].name), std::string(24, 'a'));
    EXPECT_STREQ(out->players[1].name, "Tabhere \"quoted\" \\"); // control bytes stay out
}

// A new save never takes the place of a file or a link already under its name, and leaves no
// temporary when it gives way.
TEST(StoreWriter, NewSaveNeverReplaces) {
    const std::string folder = make_scratch_folder();
    auto game = random_game(0, 5, 4);
    PlayerSlot players[2];
    make_players(players, "Ann", "Bob");
    write_file(folder + "/save-taken.json", "someone else's");
    // The link points at nothing, so a check that follows links would take the name for free.
    std::filesystem::create_symlink(folder + "/elsewhere", folder + "/save-link.json");
    char error[128] = "";
    // The result -1 means the name is taken, apart from the 0 of a failed write. No message comes
    // with it, so error is still empty after the loop and a caller has to look at the result.
    for (const char* name : {"save-taken.json", "save-link.json"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(write_new_save_file((folder + "/" + name).c_str(), *game, players, "x", error,
                                      sizeof error),
                  -1);
    }
    EXPECT_STREQ(error, "");
    EXPECT_EQ(read_file(folder + "/save-taken.json"), "someone else's");
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/save-link.json"));
    EXPECT_EQ(folder_names(folder),
              (std::vector<std::string>{"save-link.json", "save-taken.json"}));
    ASSERT_EQ(write_new_save_file((folder + "/save-free.json").c_str(), *game, players, "x", error,
                                  sizeof error),
              1);
    auto out = ReadOutputs::sentinel();
    ASSERT_EQ(out->read(folder + "/save-free.json"), 1);
    expect_same_game(*game, out->position);
    // The names come back in alphabetical order, not in the order the files were made.
    EXPECT_EQ(folder_names(folder),
              (std::vector<std::string>{"save-free.json", "save-link.json", "save-taken.json"}));
}

// Two limits apply and the smaller wins: max bytes, and the buffer less its terminator. With max
// 20, eleven letters are cut to seven by the 8-byte buffer. A character that does not fit whole is
// dropped: "ab" plus a two-byte character gives "ab" at max 3 and all four bytes at max 4.
TEST(StoreText, Utf8CutEndsOnAWholeCharacter) {
    char out[8];
    const struct {
        const char* text;
        size_t max;
        const char* expect;
    } cases[] = {
        {"abcdef", 4, "abcd"},     {"ab\xc3\xa9xy", 3, "ab"},     {"ab\xc3\xa9xy", 4, "ab\xc3\xa9"},
        {"a\xe2\x82\xac", 3, "a"}, {"a\xf0\x9f\xa6\x8a", 4, "a"}, {"abcdefghijk", 20, "abcdefg"},
    };
    for (const auto& c : cases) {
        // Filled with a nonzero byte so that the check of the last byte shows the copy zeroes the
        // end of the buffer even after a short result such as "a".
        std::memset(out, 'z', sizeof out);
        copy_utf8_cut(out, sizeof out, c.text, c.max);
        EXPECT_STREQ(out, c.expect) << c.text;
        EXPECT_EQ(out[sizeof out - 1], 0);
    }
}

} // namespace
