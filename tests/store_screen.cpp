#include <cjson/cJSON.h>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "app/app.h"
#include "draw/layout_probe.h"
#include "play/leave_question.h"
#include "store/saves_screen.h"
#include "tests/screen_harness.h"
#include "tests/store_fixtures.h"
#include "tests/store_support.h"

namespace {

constexpr float kTop = 140.0f; // the first row's top with no scrolling

// The saved-games screen drawn on a 1920x1080 software canvas, one frame at a time.
struct SavesFixture : ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        g_app.screen = screen_saves;
        g_app.back_screen = screen_title;
        g_app.now = 10000;
        g_app.input.mouse_x = -1.0f;
        g_app.input.mouse_y = -1.0f;
        SavesScreen& saves = saves_screen_state();
        saves.list_stale = 1;
        saves.scroll = 0.0f;
        saves.pending_delete[0] = 0;
    }

    // save-2024MMDD-120000.json for day index i: later i, earlier day (20 May going back).
    static std::string name_for(int i) {
        char name[64];
        std::snprintf(name, sizeof name, "save-2024%02d%02d-120000.json", i < 20 ? 5 : 4,
                      i < 20 ? 20 - i : 50 - i);
        return name;
    }
    void write_save(const std::string& name, int32_t variant = 0, int plies = 4,
                    const char* first = "Ann") {
        auto game = random_game(variant, plies, 3);
        PlayerSlot players[2];
        make_players(players, first, "Bob");
        ASSERT_EQ(write_save_file((folder + "/" + name).c_str(), *game, players, "2024-05-01 12:00",
                                  nullptr, 0),
                  1);
    }
    void write_saves(int count) {
        for (int i = 0; i < count; i++) write_save(name_for(i), i % 3, i);
    }
    bool is(SDL_Color c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; }
    // Pixels of one colour in a box.
    int count_colour(int x0, int y0, int x1, int y1, int r, int g, int b) {
        int n = 0;
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) n += is(canvas.pixel(x, y), r, g, b);
        }
        return n;
    }
};

// Newest first whatever the folder's order. A file that does not read as a save is a row with
// its reason; the autosave and names too long to keep are left out.
TEST_F(SavesFixture, ListsEverySaveFileNewestFirst) {
    write_save("save-20240430-120000.json", 0, 2, "April");
    write_save("save-20240501-120000.json", 1, 2, "May");
    write_save("autosave.json");
    write_file(folder + "/save-20240502-120000.json", "{\"game\": \"quillmarsh\"");
    write_file(folder + "/save-20240503-120000.json",
               save_json(kAnnAndBob, R"("meadow")", R"(["d4-d5"])"));
    const std::string long_name = "save-20240503-120000-" + std::string(40, 'x') + ".json";
    ASSERT_GE(long_name.size(), 64u);
    write_save(long_name);
    std::filesystem::create_directory(folder + "/save-20240504-120000.json");
    frame();
    const SavesScreen& saves = saves_screen_state();
    const struct {
        const char* name;
        const char* reason;
    } rows[] = {
        {"save-20240504-120000.json", "not a Quillmarsh save file"},
        {"save-20240503-120000.json", "the save file holds a move that is not allowed"},
        {"save-20240502-120000.json", "not a Quillmarsh save file"},
        {"save-20240501-120000.json", ""},
        {"save-20240430-120000.json", ""},
    };
    ASSERT_EQ(saves.entry_count, 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_STREQ(saves.entries[i].name, rows[i].name);
        EXPECT_STREQ(saves.entries[i].reason, rows[i].reason);
    }
    EXPECT_STREQ(saves.entries[3].summary.players[0].name, "May");
    EXPECT_EQ(saves.list_stale, 0);
    // Odd rows carry the stripe; even rows show the panel.
    EXPECT_TRUE(is(canvas.pixel(1250, static_cast<int>(kTop) + 104 + 90), 46, 49, 34));
    EXPECT_FALSE(is(canvas.pixel(1250, static_cast<int>(kTop) + 90), 46, 49, 34));
    // Files added later show only when the list is rebuilt.
    write_save("save-20240601-120000.json");
    frame();
    EXPECT_EQ(saves_screen_state().entry_count, 5);
}

// An unreadable row has only "Delete": no "Load" face and a click there does nothing. Once it
// is deleted the list is empty and the hint shows.
TEST_F(SavesFixture, UnreadableRowCanOnlyBeDeleted) {
    write_file(folder + "/save-20240502-120000.json", "not a save");
    frame();
    const int face_y = static_cast<int>(kTop) + 24;
    EXPECT_FALSE(is(canvas.pixel(1310, face_y), 84, 94, 52));
    EXPECT_TRUE(is(canvas.pixel(1490, face_y), 84, 94, 52));
    EXPECT_EQ(count_colour(500, 436, 1420, 470, 190, 186, 160), 0); // no hint
    click(1380.0f, kTop + 40.0f);
    EXPECT_EQ(g_app.screen, screen_saves);
    EXPECT_EQ(g_app.toast_start, 0u);
    click(1560.0f, kTop + 40.0f); // "Delete"
    click(1450.0f, kTop + 40.0f); // "Yes"
    EXPECT_EQ(folder_names(folder).size(), 0u);
    frame();
    EXPECT_EQ(saves_screen_state().entry_count, 0);
    EXPECT_GT(count_colour(500, 436, 1420, 470, 190, 186, 160), 50);
}

// The details line ends with how the game stands, also in the debug font, where the whole line
// is wider than its room: the line is drawn smaller, and only a long winner's name is cut.
TEST_F(SavesFixture, DetailsEndWithHowTheGameStands) {
    const struct Case {
        const char* winner;
        int finished;
        const char* end;
    } cases[] = {
        {"Ann", 0, "in progress"},
        {"Ann", 1, "Ann won"},
        {"Annabel Fitzwilliam-Ro", 1, " won"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        uint32_t seed = 1;
        std::unique_ptr<Position> game = random_game(0, c.finished ? 400 : 6, seed);
        while (c.finished && game->end_reason == 0) game = random_game(0, 400, ++seed);
        PlayerSlot players[2];
        make_players(players, c.winner, c.winner);
        ASSERT_EQ(write_save_file((folder + "/" + name_for(0)).c_str(), *game, players,
                                  "2024-05-01 12:00", nullptr, 0),
                  1);
        saves_screen_state().list_stale = 1;
        layout_probe_start();
        frame();
        layout_probe_stop();
        int found = 0;
        for (int i = 0; i < layout_probe_count(); i++) {
            const ProbeBox& box = *layout_probe_box(i);
            const std::string text = box.text;
            if (box.kind != probe_text || text.rfind("Summer Meadow", 0) != 0) continue;
            found++;
            EXPECT_EQ(text.substr(text.size() - std::strlen(c.end)), c.end) << text;
            EXPECT_LE(box.x + box.w, 410.0f + 850.0f) << text;
        }
        EXPECT_EQ(found, 1);
    }
}

TEST_F(SavesFixture, NoSavesShowsTheHint) {
    frame();
    EXPECT_EQ(saves_screen_state().entry_count, 0);
    // The dim hint text around y 440..460 in the middle of the panel.
    EXPECT_GT(count_colour(500, 436, 1420, 470, 190, 186, 160), 50);
}

// Seven rows never scroll; ten scroll by at most 240, and the wheel brings the top back.
TEST_F(SavesFixture, ScrollIsClampedToTheRows) {
    write_saves(7);
    frame();
    scroll(-5.0f);
    EXPECT_EQ(saves_screen_state().scroll, 0.0f);

    write_saves(10);
    saves_screen_state().list_stale = 1;
    scroll(-1.0f);
    EXPECT_EQ(saves_screen_state().scroll, 60.0f);
    scroll(-100.0f);
    EXPECT_EQ(saves_screen_state().scroll, 240.0f);
    scroll(2.0f);
    EXPECT_EQ(saves_screen_state().scroll, 120.0f);
    scroll(100.0f);
    EXPECT_EQ(saves_screen_state().scroll, 0.0f);
}

// Row 7 of ten reaches past the visible band: it is cut at y 940 and its button is dead below
// that line, though the button's rectangle reaches to 946.
TEST_F(SavesFixture, HalfHiddenRowIsClippedAndDead) {
    write_saves(10);
    frame();
    const int row_top = static_cast<int>(kTop) + 7 * 104;
    EXPECT_TRUE(is(canvas.pixel(1250, 935), 46, 49, 34));
    EXPECT_FALSE(is(canvas.pixel(1250, 945), 46, 49, 34));
    EXPECT_FALSE(is(canvas.pixel(1380, 943), 84, 94, 52)); // the button's face is cut off too
    click(1380.0f, 943.0f);
    EXPECT_EQ(g_app.screen, screen_saves);
    EXPECT_EQ(g_app.toast_start, 0u);
    // Inside the band the same button loads row 7.
    click(1380.0f, static_cast<float>(row_top + 18 + 10));
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_STREQ(g_app.toast_text, "Loaded");
    EXPECT_EQ(g_app.position.move_count, 7);
    EXPECT_EQ(saves_screen_state().list_stale, 1);
}

// The band's buttons keep their face while the pointer is outside the band (over "Back").
TEST_F(SavesFixture, RowButtonsKeepTheirLookOutsideTheBand) {
    write_saves(2);
    hover(960.0f, 1020.0f);
    EXPECT_TRUE(is(canvas.pixel(1310, static_cast<int>(kTop) + 24), 84, 94, 52));
    hover(1380.0f, kTop + 30.0f);
    EXPECT_TRUE(is(canvas.pixel(1310, static_cast<int>(kTop) + 24), 118, 132, 70));
}

TEST_F(SavesFixture, DeleteAsksThenNoKeepsAndYesRemoves) {
    write_saves(3);
    frame();
    const float row1 = kTop + 104.0f;
    click(1560.0f, row1 + 40.0f); // "Delete" of row 1
    EXPECT_STREQ(saves_screen_state().pending_delete, name_for(1).c_str());
    frame();
    // "Delete?" in the accent colour, and "Yes" and "No" where "Load" and "Delete" were.
    EXPECT_GT(count_colour(1270, static_cast<int>(row1) + 36, 1390, static_cast<int>(row1) + 62,
                           246, 190, 80),
              20);
    EXPECT_EQ(count_colour(1270, static_cast<int>(kTop) + 36, 1390, static_cast<int>(kTop) + 62,
                           246, 190, 80),
              0);
    // Asking on another row moves the question there.
    click(1560.0f, kTop + 40.0f);
    EXPECT_STREQ(saves_screen_state().pending_delete, name_for(0).c_str());
    click(1580.0f, kTop + 40.0f); // "No"
    EXPECT_STREQ(saves_screen_state().pending_delete, "");
    frame();
    EXPECT_EQ(count_colour(1270, static_cast<int>(kTop) + 36, 1390, static_cast<int>(kTop) + 62,
                           246, 190, 80),
              0);
    EXPECT_EQ(folder_names(folder).size(), 3u);

    click(1560.0f, row1 + 40.0f);
    click(1450.0f, row1 + 40.0f); // "Yes"
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + name_for(1)));
    EXPECT_EQ(saves_screen_state().list_stale, 1);
    EXPECT_EQ(saves_screen_state().entry_count, 3); // this frame still shows the old list
    frame();
    ASSERT_EQ(saves_screen_state().entry_count, 2);
    EXPECT_STREQ(saves_screen_state().entries[1].name, name_for(2).c_str());
}

// A file removed after the list was built: the Toast says why and the list drops it.
TEST_F(SavesFixture, LoadOfAVanishedFileStaysHere) {
    write_saves(2);
    frame();
    std::filesystem::remove(folder + "/" + name_for(0));
    click(1380.0f, kTop + 40.0f);
    EXPECT_EQ(g_app.screen, screen_saves);
    EXPECT_STREQ(g_app.toast_text, "Could not load: not a Quillmarsh save file");
    frame();
    ASSERT_EQ(saves_screen_state().entry_count, 1);
    EXPECT_STREQ(saves_screen_state().entries[0].name, name_for(1).c_str());
}

// A file damaged after the list was built: the failed Load leaves it listed, with its reason,
// not the hint of an empty folder.
TEST_F(SavesFixture, LoadOfAFileDamagedMeanwhileListsItAsUnreadable) {
    write_saves(1);
    frame();
    write_file(folder + "/" + name_for(0), "{");
    click(1380.0f, kTop + 40.0f);
    EXPECT_STREQ(g_app.toast_text, "Could not load: not a Quillmarsh save file");
    frame();
    ASSERT_EQ(saves_screen_state().entry_count, 1);
    EXPECT_STREQ(saves_screen_state().entries[0].reason, "not a Quillmarsh save file");
    EXPECT_EQ(count_colour(500, 436, 1420, 470, 190, 186, 160), 0);
}

// With an unfinished game in play "Load" asks first; while it asks the list takes no clicks.
// "Keep playing" goes back to the game; "Leave it" loads the row asked about.
TEST_F(SavesFixture, LoadAsksBeforeLeavingAGameInProgress) {
    write_saves(3);
    g_app.position = *random_game(0, 5, 7);
    g_app.play.game_active = 1;
    ASSERT_EQ(g_app.position.winner, -1);
    frame();
    for (const char* answer : {"Keep playing", "Leave it"}) {
        SCOPED_TRACE(answer);
        g_app.screen = screen_saves;
        frame();
        EXPECT_FALSE(is(canvas.pixel(559, 520), 246, 190, 80));
        click(1380.0f, kTop + 104.0f + 40.0f); // "Load" of row 1
        EXPECT_EQ(g_app.screen, screen_saves);
        EXPECT_EQ(g_app.position.move_count, 5);
        frame();
        EXPECT_TRUE(is(canvas.pixel(559, 520), 246, 190, 80)); // the question's frame
        click(1380.0f, kTop + 40.0f);                          // row 0 under the dimming
        click(1560.0f, kTop + 40.0f);
        click(960.0f, 1020.0f); // "Back"
        EXPECT_EQ(g_app.screen, screen_saves);
        EXPECT_STREQ(saves_screen_state().pending_delete, "");
        EXPECT_EQ(g_app.position.move_count, 5);
        g_app.toast_start = 0;
        if (std::string(answer) == "Keep playing") {
            click(780.0f, 585.0f);
            EXPECT_EQ(g_app.screen, screen_play);
            EXPECT_EQ(g_app.position.move_count, 5);
            EXPECT_EQ(g_app.toast_start, 0u);
            EXPECT_EQ(saves_screen_state().list_stale, 1);
        } else {
            click(1140.0f, 585.0f);
            EXPECT_EQ(g_app.screen, screen_play);
            EXPECT_EQ(g_app.position.move_count, 1); // row 1 holds one move
            EXPECT_STREQ(g_app.toast_text, "Loaded");
        }
    }
    // A game without a move, or a finished one, is left without a question.
    for (const int finished : {0, 1}) {
        g_app.position = finished ? *random_game(2, kMaxHistory, 8) : *random_game(0, 0, 1);
        ASSERT_EQ(g_app.position.winner != -1, finished == 1);
        g_app.screen = screen_saves;
        frame();
        click(1380.0f, kTop + 2 * 104.0f + 40.0f); // "Load" of row 2
        EXPECT_EQ(g_app.screen, screen_play);
        EXPECT_EQ(g_app.position.move_count, 2);
    }
}

TEST_F(SavesFixture, BackAndEscapeReturnAndMarkTheListStale) {
    write_saves(1);
    frame();
    click(1560.0f, kTop + 40.0f);
    g_app.back_screen = screen_play;
    click(960.0f, 1020.0f); // "Back"
    EXPECT_EQ(g_app.screen, screen_play);
    EXPECT_EQ(saves_screen_state().list_stale, 1);
    EXPECT_STREQ(saves_screen_state().pending_delete, "");

    g_app.screen = screen_saves;
    g_app.back_screen = screen_title;
    frame();
    key(SDLK_ESCAPE);
    EXPECT_EQ(g_app.screen, screen_title);
    EXPECT_EQ(g_app.input.key, 0);
    EXPECT_EQ(saves_screen_state().list_stale, 1);
}

// With more readable files than rows, the newest 500 make the list.
TEST_F(SavesFixture, AtMost500AndTheNewestOfThem) {
    auto game = random_game(0, 2, 1);
    PlayerSlot players[2];
    make_players(players, "Ann", "Bob");
    char* printed = save_document_text(*game, players, "2024-05-01 12:00");
    const std::string text = printed;
    cJSON_free(printed);
    for (int i = 0; i < 505; i++) {
        char name[64];
        std::snprintf(name, sizeof name, "save-20240101-%06d.json", i);
        write_file(folder + "/" + name, text);
    }
    frame();
    const SavesScreen& saves = saves_screen_state();
    ASSERT_EQ(saves.entry_count, 500);
    EXPECT_STREQ(saves.entries[0].name, "save-20240101-000504.json");
    EXPECT_STREQ(saves.entries[499].name, "save-20240101-000005.json");
}

// A row's time to the second, from the file's name; the minute-only text of a name of another
// form stands as it is.
TEST(SavedTime, SecondsFromTheName) {
    struct Case {
        const char* name;
        const char* text;
        const char* shown;
    } cases[] = {
        {"save-20240501-093005.json", "2024-05-01 09:30", "2024-05-01 09:30:05"},
        {"save-20240501-093005_02.json", "2024-05-01 09:30", "2024-05-01 09:30:05"},
        {"save-20241231-235960.json", "2024-12-31 23:59", "2024-12-31 23:59:60"},
        {"save-20241331-120000.json", "2024-05-01 09:30", "2024-05-01 09:30"},
        {"save-20240501-246000.json", "2024-05-01 09:30", "2024-05-01 09:30"},
        {"save-2024051-093005.json", "2024-05-01 09:30", "2024-05-01 09:30"},
        {"save-mine.json", "2024-05-01 09:30", "2024-05-01 09:30"},
        {"save-mine.json", "", ""},
    };
    for (const Case& c : cases) {
        SaveEntry entry{};
        std::snprintf(entry.name, sizeof entry.name, "%s", c.name);
        std::snprintf(entry.summary.saved, sizeof entry.summary.saved, "%s", c.text);
        char shown[64];
        saved_time(entry, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.name;
    }
}

// A list longer than the band shows a scrollbar whose thumb follows the scroll; seven rows fit
// and show none.
TEST_F(SavesFixture, ScrollbarShowsWhereTheListStands) {
    const int bar_x = 1669;
    write_saves(7);
    idle();
    EXPECT_FALSE(is(canvas.pixel(bar_x, 150), 128, 124, 84));
    EXPECT_FALSE(is(canvas.pixel(bar_x, 500), 46, 49, 34));
    reset_app();
    g_app.screen = screen_saves;
    saves_screen_state().list_stale = 1;
    write_saves(10); // 1040 of rows in a band of 800: a thumb of 615, 185 to travel
    idle();
    EXPECT_TRUE(is(canvas.pixel(bar_x, 150), 128, 124, 84));
    EXPECT_TRUE(is(canvas.pixel(bar_x, 740), 128, 124, 84));
    EXPECT_TRUE(is(canvas.pixel(bar_x, 800), 46, 49, 34));
    scroll(-100.0f); // as far down as it goes
    EXPECT_FLOAT_EQ(saves_screen_state().scroll, 240.0f);
    idle();
    EXPECT_TRUE(is(canvas.pixel(bar_x, 300), 46, 49, 34));
    EXPECT_TRUE(is(canvas.pixel(bar_x, 400), 128, 124, 84));
    EXPECT_TRUE(is(canvas.pixel(bar_x, 930), 128, 124, 84));
}

} // namespace
