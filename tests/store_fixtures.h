// Save-file texts for the reader's table of cases, shared by the store tests and the fuzzer's
// seed corpus. Each case changes one thing of a plain, valid document.
#pragma once

#include <string>
#include <vector>

// A valid document of a meadow game between Ann (person, Hard, look 1) and Bob (computer, Easy,
// look 2); each argument replaces one member's JSON text ("" leaves the member out).
inline const char* kAnnAndBob =
    R"([{"name": "Ann", "computer": false, "level": "Hard", "look": 1},)"
    R"( {"name": "Bob", "computer": true, "level": "Easy", "look": 2}])";

// The arguments are pasted in as raw JSON text without escaping, so a case can give a member the
// wrong type, such as "0" for variant. players, variant and moves are values whose names are added
// here, while extra and game must bring their own name as well.
inline std::string save_json(const std::string& players = kAnnAndBob,
                             const std::string& variant = R"("meadow")",
                             const std::string& moves = "[]",
                             const std::string& extra = R"("moves_played": 0)",
                             const std::string& game = R"("game": "quillmarsh")") {
    // game opens the object and is the one argument without a test for empty: "" would leave "{, "
    // and the text would no longer be JSON. Cases that go through replaced() match this spelling
    // to the space, so a change here has to be carried over to the pieces they search for.
    std::string text = "{" + game + R"(, "version": 1, "saved": "2024-05-01 12:30")";
    // Each optional member brings its own leading comma, so any of them can be left out and the
    // rest still joins up.
    if (!extra.empty()) text += ", " + extra;
    if (!variant.empty()) text += R"(, "variant": )" + variant;
    if (!players.empty()) text += R"(, "players": )" + players;
    if (!moves.empty()) text += R"(, "moves": )" + moves;
    return text + "}";
}

// text with its first piece replaced by with.
inline std::string replaced(std::string text, const std::string& piece, const std::string& with) {
    // Only the first match counts. For "{" that is the brace of the root, so a member inserted
    // there comes before all others: {"variant": "winter", "game": ... stands ahead of the plain
    // "meadow".
    const size_t at = text.find(piece);
    // std::string::replace throws when the position is npos. With this test a piece that isn't
    // found gives the text back unchanged, and such a case then quietly checks the plain document.
    if (at != std::string::npos) text.replace(at, piece.size(), with);
    return text;
}

// Players whose first element is given and whose second is Bob as in save_json.
inline std::string first_player(const std::string& member_text) {
    // member_text is the inside of the object, without its braces. Bob has to stay equal to the
    // second player of kAnnAndBob, because the defaults of ReadExpectation describe him in both.
    return "[{" + member_text +
           R"(}, {"name": "Bob", "computer": true, "level": "Easy", "look": 2}])";
}

// What an accepted file reads as; the defaults are those of save_json.
struct ReadExpectation {
    std::string name0 = "Ann";
    std::string name1 = "Bob";
    // Only a JSON true makes a computer player; the number 1 is expected to read as a person, 0.
    int computer0 = 0;
    int computer1 = 1;
    // "Hard" reads as 2, "Easy" as 0 and "expert" as 3, whatever the letter case. A level that is
    // unknown or no string falls back to 1, not to 0.
    int level0 = 2;
    int level1 = 0;
    // Looks 0 to 3 are kept; 4, -1, 1e300 and text all fall back to 0.
    int look0 = 1;
    int look1 = 2;
    int variant = 0;
    // Counted from the moves list, not taken from the member of the same name: a file that says 99
    // but lists twelve moves expects 12.
    int moves_played = 0;
    std::string saved = "2024-05-01 12:30";
};

// The rows are filled by position, so the order of these members must match the initializers in
// reader_cases().
struct ReaderCase {
    const char* label;
    // A std::string and not a C string, because one case holds a zero byte with an "x" after it,
    // which would be lost at the terminator.
    std::string text;
    const char* error; // nullptr: the file is accepted and reads as expect
    // A row that leaves this out expects the values of the plain document, which is how the
    // accepted cases state that an oddity makes no difference.
    ReadExpectation expect{};
};

// change edits a fresh set of defaults, so a row names only what differs. It is a plain function
// pointer, so the lambdas can't capture anything; that is why the expected names are written out
// instead of using twenty_four.
inline ReadExpectation expecting(void (*change)(ReadExpectation&)) {
    ReadExpectation e;
    change(e);
    return e;
}

// Twelve legal meadow moves.
inline const char* kTwelveMoves = R"(["c3-c4", "d4-d5", "e3-e4", "d5-d6", "c4-c5", "d6-d7",)"
                                  R"( "e4-e5", "d7-c7", "d2-d3", "c7-d7", "c2-c3", "d7-c7"])";

// Rejected texts come first, then accepted ones with a null error. Many rejected rows pass two
// empty objects as players, which the reader accepts with defaults, so the failure can only come
// from the variant or the moves. The cut at 60 bytes falls inside the value of "saved", which
// spans bytes 46 to 63.
inline std::vector<ReaderCase> reader_cases() {
    // The rows keep these pointers after the function returns, which works because string literals
    // live as long as the program.
    constexpr const char* kNotASave = "not a Quillmarsh save file";
    // Applies once moves is an array: an element that is no string, can't be parsed or is not
    // legal gives this error, while a moves value of another type gives kNotASave.
    constexpr const char* kBadMove = "the save file holds a move that is not allowed";
    // Exactly as long as the longest name kept. With "yzABCD" added it is 30 bytes and is cut back
    // to these 24. A two-byte letter after 23 bytes would end at 25 and is dropped whole; after 22
    // it ends at 24 and stays.
    const std::string twenty_four = "abcdefghijklmnopqrstuvwx";
    std::string thirty_escapes;
    // The raw string keeps the backslash, so the JSON parser makes the control byte. Thirty of
    // them exceed the 24-byte limit: a reader that cut before dropping them would return an empty
    // name.
    for (int i = 0; i < 30; i++) thirty_escapes += R"(\u0001)";
    return {
        {"not JSON", "quillmarsh", kNotASave},
        {"cut short", save_json().substr(0, 60), kNotASave},
        {"JSON with text after it", save_json() + " {}", kNotASave},
        {"a zero byte after the document", save_json() + std::string(1, '\0') + "x", kNotASave},
        {"root an array", "[" + save_json() + "]", kNotASave},
        {"root a string", R"("quillmarsh")", kNotASave},
        {"game in capitals", replaced(save_json(), "\"quillmarsh\"", "\"Quillmarsh\""), kNotASave},
        {"game missing", replaced(save_json(), "\"game\"", "\"name\""), kNotASave},
        {"one player", save_json(R"([{"name": "Ann"}])"), kNotASave},
        {"three players", save_json(R"([{"name": "Ann"}, {"name": "Bob"}, {"name": "Cy"}])"),
         kNotASave},
        {"players an object", save_json(R"({"a": {"name": "Ann"}, "b": {"name": "Bob"}})"),
         kNotASave},
        {"players missing", save_json(""), kNotASave},
        {"unknown variant", save_json(R"([{}, {}])", R"("autumn")"), kNotASave},
        {"variant in capitals", save_json(R"([{}, {}])", R"("Meadow")"), kNotASave},
        {"variant missing", save_json(R"([{}, {}])", ""), kNotASave},
        {"variant a number", save_json(R"([{}, {}])", "0"), kNotASave},
        {"moves a string", save_json(R"([{}, {}])", R"("meadow")", R"("c3-c4")"), kNotASave},
        {"moves an object", save_json(R"([{}, {}])", R"("meadow")", R"({"m": "c3-c4"})"),
         kNotASave},
        {"moves null", save_json(R"([{}, {}])", R"("meadow")", "null"), kNotASave},
        {"a move that is no string", save_json(R"([{}, {}])", R"("meadow")", R"(["c3-c4", 12])"),
         kBadMove},
        {"no move text", save_json(R"([{}, {}])", R"("meadow")", R"(["c3c4"])"), kBadMove},
        {"move text with a space", save_json(R"([{}, {}])", R"("meadow")", R"(["c3-c4 "])"),
         kBadMove},
        {"an illegal move", save_json(R"([{}, {}])", R"("meadow")", R"(["c3-c4", "d4-b2"])"),
         kBadMove},
        {"a move out of turn", save_json(R"([{}, {}])", R"("meadow")", R"(["d4-d5"])"), kBadMove},
        {"a stop move without a jump", save_json(R"([{}, {}])", R"("asalto")", R"(["d4-d4"])"),
         kBadMove},

        {"plain", save_json(), nullptr},
        {"member names in other letter case",
         R"({"Game": "quillmarsh", "VARIANT": "meadow", "Saved": "2024-05-01 12:30",)"
         R"( "PLAYERS": [{"NAME": "Ann", "Computer": false, "LEVEL": "Hard", "Look": 1},)"
         R"( {"name": "Bob", "COMPUTER": true, "level": "Easy", "look": 2}], "Moves": []})",
         nullptr},
        {"the first of a doubled member counts",
         replaced(save_json(), "{", R"({"variant": "winter", )"), nullptr,
         expecting([](ReadExpectation& e) { e.variant = 1; })},
        {"names missing",
         save_json(R"([{"look": 1, "level": "Hard"}, {"computer": true,)"
                   R"( "level": "Easy", "look": 2}])"),
         nullptr, expecting([](ReadExpectation& e) {
             // The fallback goes by position in the list. It is for names that are missing or no
             // strings; a string with nothing left after cleaning stays "".
             e.name0 = "Player 1";
             e.name1 = "Player 2";
         })},
        {"names that are no strings",
         save_json(R"([{"name": 7, "level": "Hard", "look": 1}, {"name": null, "computer": true,)"
                   R"( "level": "Easy", "look": 2}])"),
         nullptr, expecting([](ReadExpectation& e) {
             e.name0 = "Player 1";
             e.name1 = "Player 2";
         })},
        {"a 30-byte name",
         save_json(
             first_player(R"("name": ")" + twenty_four + R"(yzABCD", "level": "Hard", "look": 1)")),
         nullptr, expecting([](ReadExpectation& e) { e.name0 = "abcdefghijklmnopqrstuvwx"; })},
        {"a UTF-8 name across the cut",
         save_json(first_player(R"("name": "abcdefghijklmnopqrstuvw\u00e9", "level": "Hard",)"
                                R"( "look": 1)")),
         nullptr, expecting([](ReadExpectation& e) { e.name0 = "abcdefghijklmnopqrstuvw"; })},
        {"a UTF-8 name ending at the cut",
         save_json(first_player(R"("name": "abcdefghijklmnopqrstuv\u00e9x", "level": "Hard",)"
                                R"( "look": 1)")),
         nullptr,
         expecting([](ReadExpectation& e) { e.name0 = "abcdefghijklmnopqrstuv\xc3\xa9"; })},
        {"control bytes in names",
         save_json(R"([{"name": "A\tn\u0001n\u007f\n", "level": "Hard", "look": 1},)"
                   R"( {"name": "\u001bBob\r", "computer": true, "level": "Easy", "look": 2}])"),
         nullptr},
        {"control bytes do not count towards the cut",
         save_json(first_player(R"("name": ")" + thirty_escapes + twenty_four +
                                R"(yz", "level": "Hard", "look": 1)")),
         nullptr, expecting([](ReadExpectation& e) { e.name0 = "abcdefghijklmnopqrstuvwx"; })},
        // Raw bytes, as a hand-edited file may hold them: no whole character is dropped.
        {"broken UTF-8 in names",
         save_json("[{\"name\": \"A\xff"
                   "n\xc3n\xed\xa0\x80\", \"level\": \"Hard\", \"look\": 1}, {\"name\": \"\x80"
                   "Bob\xc0\xaf\", \"computer\": true, \"level\": \"Easy\", \"look\": 2}]"),
         nullptr},
        {"a name of control bytes only",
         save_json(first_player(R"("name": "\u0007\u0008", "level": "Hard", "look": 1)")), nullptr,
         expecting([](ReadExpectation& e) { e.name0 = ""; })},
        {"a level in small letters",
         save_json(first_player(R"("name": "Ann", "level": "expert", "look": 1)")), nullptr,
         expecting([](ReadExpectation& e) { e.level0 = 3; })},
        {"an unknown level",
         save_json(first_player(R"("name": "Ann", "level": "Expertise", "look": 1)")), nullptr,
         expecting([](ReadExpectation& e) { e.level0 = 1; })},
        {"a level as a number", save_json(first_player(R"("name": "Ann", "level": 3, "look": 1)")),
         nullptr, expecting([](ReadExpectation& e) { e.level0 = 1; })},
        {"look 3", save_json(first_player(R"("name": "Ann", "level": "Hard", "look": 3)")), nullptr,
         expecting([](ReadExpectation& e) { e.look0 = 3; })},
        {"look 4", save_json(first_player(R"("name": "Ann", "level": "Hard", "look": 4)")), nullptr,
         expecting([](ReadExpectation& e) { e.look0 = 0; })},
        {"look -1", save_json(first_player(R"("name": "Ann", "level": "Hard", "look": -1)")),
         nullptr, expecting([](ReadExpectation& e) { e.look0 = 0; })},
        {"look as text", save_json(first_player(R"("name": "Ann", "level": "Hard", "look": "2")")),
         nullptr, expecting([](ReadExpectation& e) { e.look0 = 0; })},
        {"look huge", save_json(first_player(R"("name": "Ann", "level": "Hard", "look": 1e300)")),
         nullptr, expecting([](ReadExpectation& e) { e.look0 = 0; })},
        {"computer as 1",
         save_json(first_player(R"("name": "Ann", "computer": 1, "level": "Hard", "look": 1)")),
         nullptr},
        {"computer true",
         save_json(first_player(R"("name": "Ann", "computer": true, "level": "Hard", "look": 1)")),
         nullptr, expecting([](ReadExpectation& e) { e.computer0 = 1; })},
        {"players that are no objects", save_json(R"([1, "two"])"), nullptr,
         expecting([](ReadExpectation& e) {
             e = ReadExpectation{};
             e.name0 = "Player 1";
             e.name1 = "Player 2";
             // Bob is a computer player by default, so his flag has to be cleared; the first
             // player's is 0 already. An element that is no object gets the same fallbacks as an
             // object without members.
             e.computer1 = 0;
             e.level0 = e.level1 = 1;
             e.look0 = e.look1 = 0;
         })},
        {"moves_played 99 with twelve moves",
         save_json(kAnnAndBob, R"("meadow")", kTwelveMoves, R"("moves_played": 99)"), nullptr,
         expecting([](ReadExpectation& e) { e.moves_played = 12; })},
        {"moves missing", replaced(save_json(), R"(, "moves": [])", ""), nullptr},
        {"saved missing", replaced(save_json(), R"(, "saved": "2024-05-01 12:30")", ""), nullptr,
         expecting([](ReadExpectation& e) { e.saved = ""; })},
        {"saved not a string", replaced(save_json(), R"("2024-05-01 12:30")", "20240501"), nullptr,
         expecting([](ReadExpectation& e) { e.saved = ""; })},
        {"a long saved text cut on a whole character",
         replaced(save_json(), R"("2024-05-01 12:30")",
                  R"("2024-05-01 12:30 and a little \u00e9")"),
         nullptr,
         expecting([](ReadExpectation& e) { e.saved = "2024-05-01 12:30 and a little "; })},
        {"other members ignored", replaced(save_json(), "{", R"({"board": [1, {"x": 2}], )"),
         nullptr},
    };
}
