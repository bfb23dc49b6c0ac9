/*
 * Turns a game into JSON text and back. Writing goes from the position to a cJSON tree, then to
 * printed text, then to write_file_whole; the two public writers differ only in the replace flag
 * they pass. Reading loads the whole file, parses it, then checks the document while replaying its
 * moves into a private Position. The caller's outputs are filled in one place, after the last
 * check has passed. No state is kept between calls.
 */
#include "store/savefile.h"

#include <cerrno>
#include <cjson/cJSON.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

#include "ai/choose.h"
#include "draw/files.h"
#include "draw/utf8.h"

namespace {

constexpr const char* kOutOfMemory = "out of memory";
constexpr const char* kNotASave = "not a Quillmarsh save file";
constexpr const char* kBadMove = "the save file holds a move that is not allowed";

// Gives 0 so that callers can report and return in one statement. A null error or a size of 0
// drops the message.
int fail(char* error, size_t error_size, const char* message) {
    if (error && error_size) std::snprintf(error, error_size, "%s", message);
    return 0;
}

// ------------------------------------------------------------------ writing

int add_player(cJSON* list, const PlayerSlot& slot) {
    cJSON* player = cJSON_CreateObject();
    if (!player) return 0;
    // The list owns player only once this call has worked, so a failure here must free it. After
    // that, a failure below leaves it to save_document_text, which deletes the whole tree.
    if (!cJSON_AddItemToArray(list, player)) {
        cJSON_Delete(player);
        return 0;
    }
    // The copy gets its last byte forced to 0, so copy_utf8_cut stops inside the array even if the
    // slot's name has no terminator.
    char name[sizeof slot.name];
    std::memcpy(name, slot.name, sizeof name);
    name[sizeof name - 1] = 0;
    char kept[sizeof slot.name];
    copy_utf8_cut(kept, sizeof kept, name, kNameBytes);
    // Clamped because it indexes level_table: -3 becomes 0, and kLevelCount becomes kLevelCount -
    // 1.
    const Level level =
        slot.level < 0 ? 0 : (slot.level >= kLevelCount ? kLevelCount - 1 : slot.level);
    return cJSON_AddStringToObject(player, "name", kept) &&
           cJSON_AddBoolToObject(player, "computer", slot.computer != 0) &&
           cJSON_AddStringToObject(player, "level", level_table[level].name) &&
           cJSON_AddNumberToObject(player, "look", slot.look);
}

// Returns 0 at the first item that cannot be added and leaves doc half built; the caller must
// delete doc either way.
int build_document(cJSON* doc, const Position& position, const PlayerSlot* players,
                   const char* saved_text) {
    const int32_t variant = known_variant(position.variant);
    // Clamped to 0..kMaxHistory before it bounds the loop over position.moves. The same count goes
    // out as "moves_played", so that number matches the length of the "moves" list.
    int32_t count = position.move_count;
    if (count < 0) count = 0;
    if (count > kMaxHistory) count = kMaxHistory;
    if (!cJSON_AddStringToObject(doc, "game", "quillmarsh") ||
        !cJSON_AddNumberToObject(doc, "version", 1) ||
        !cJSON_AddStringToObject(doc, "saved", saved_text ? saved_text : "") ||
        !cJSON_AddNumberToObject(doc, "moves_played", count) ||
        !cJSON_AddStringToObject(doc, "variant", variant_table[variant].id)) {
        return 0;
    }
    cJSON* list = cJSON_AddArrayToObject(doc, "players");
    if (!list || !add_player(list, players[0]) || !add_player(list, players[1])) return 0;
    cJSON* moves = cJSON_AddArrayToObject(doc, "moves");
    if (!moves) return 0;
    for (int32_t i = 0; i < count; i++) {
        char text[6];
        move_name(position.moves[i], text);
        cJSON* item = cJSON_CreateString(text);
        if (!item) return 0;
        if (!cJSON_AddItemToArray(moves, item)) {
            cJSON_Delete(item);
            return 0;
        }
    }
    return 1;
}

// The document written through write_file_whole: 1, 0 with the message, or -1 when replace is 0
// and path is taken.
int write_document(const char* path, const Position& position, const PlayerSlot* players,
                   const char* saved_text, int replace, char* error, size_t error_size) {
    char* text = save_document_text(position, players, saved_text);
    if (!text) return fail(error, error_size, kOutOfMemory);
    // Only 0 gets a message here. A -1 passes through with error untouched, and save_game takes it
    // as the signal to try the next suffix.
    const int written = write_file_whole(path, text, std::strlen(text), replace);
    cJSON_free(text);
    return written == 0 ? fail(error, error_size, kCannotWriteSaveFile) : written;
}

// ------------------------------------------------------------------ reading

// The name without its control bytes and broken characters, cut to kNameBytes on a whole one.
void copy_name(PlayerSlot* slot, const char* text) {
    // Cleared first so that append_to_name starts from an empty name.
    std::memset(slot->name, 0, sizeof slot->name);
    append_to_name(slot, text);
}

// Nothing in a player entry makes the file fail, since each field has its own fallback. An element
// that is not an object reads as "Player 1" or "Player 2" by side, not a computer, level 1, look
// 0.
void read_slot(const cJSON* item, int side, PlayerSlot* slot) {
    *slot = PlayerSlot{};
    const cJSON* name = cJSON_GetObjectItem(item, "name");
    copy_name(slot,
              cJSON_IsString(name) ? name->valuestring : (side == 0 ? "Player 1" : "Player 2"));
    slot->computer = cJSON_IsTrue(cJSON_GetObjectItem(item, "computer")) ? 1 : 0;
    const cJSON* level = cJSON_GetObjectItem(item, "level");
    // Levels are matched by name, not number, so a save whose level name is no longer found falls
    // back to level 1.
    const int32_t by_name = cJSON_IsString(level) ? level_by_name(level->valuestring) : -1;
    slot->level = by_name >= 0 ? by_name : 1;
    const cJSON* look = cJSON_GetObjectItem(item, "look");
    // Only 0 to 3 are kept; a look of 7 becomes 0.
    slot->look =
        cJSON_IsNumber(look) && look->valueint >= 0 && look->valueint <= 3 ? look->valueint : 0;
}

// Replays moves onto a new game of variant in scratch; 1 when every element is a legal move.
int replay_moves(const cJSON* moves, int32_t variant, Position& scratch) {
    // Each move is played on the position the earlier ones led to, so the list order matters. A
    // missing or empty list gives the starting position. A refused move leaves scratch partly
    // played, so it must not be the caller's own position.
    new_game(scratch, variant);
    if (!moves) return 1;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, moves) {
        Move move = 0;
        if (!cJSON_IsString(item) || !parse_move(item->valuestring, &move) ||
            !play_move(scratch, move)) {
            return 0;
        }
    }
    return 1;
}

// Checks the document and replays its moves into scratch; nullptr on success, else the message.
const char* read_document(const cJSON* root, SaveSummary* read, Position& scratch) {
    // These lookups may run before the root's type is checked: cJSON gives null for a member it
    // cannot find, and its type tests answer false for null.
    const cJSON* game = cJSON_GetObjectItem(root, "game");
    const cJSON* list = cJSON_GetObjectItem(root, "players");
    if (!cJSON_IsObject(root) || !cJSON_IsString(game) ||
        std::strcmp(game->valuestring, "quillmarsh") != 0 || !cJSON_IsArray(list) ||
        cJSON_GetArraySize(list) != 2) {
        return kNotASave;
    }
    const cJSON* saved = cJSON_GetObjectItem(root, "saved");
    // read arrives zeroed, so a missing or non-text "saved" stays an empty string.
    if (cJSON_IsString(saved)) {
        copy_utf8_cut(read->saved, sizeof read->saved, saved->valuestring, kSavedTextBytes - 1);
    }
    const cJSON* played = cJSON_GetObjectItem(root, "moves_played");
    read->moves_played = cJSON_IsNumber(played) ? played->valueint : 0;
    const cJSON* variant = cJSON_GetObjectItem(root, "variant");
    // Unlike the player fields, the variant has no fallback: the replay needs it to set up the
    // game, so a missing or unknown one rejects the file.
    read->variant = cJSON_IsString(variant) ? variant_by_id(variant->valuestring) : -1;
    if (read->variant < 0) return kNotASave;
    read_slot(cJSON_GetArrayItem(list, 0), 0, &read->players[0]);
    read_slot(cJSON_GetArrayItem(list, 1), 1, &read->players[1]);
    const cJSON* moves = cJSON_GetObjectItem(root, "moves");
    // A "moves" that is no list must not read as a game without moves.
    if (moves && !cJSON_IsArray(moves)) return kNotASave;
    if (!replay_moves(moves, read->variant, scratch)) return kBadMove;
    // The replayed count replaces the file's own claim: a file that says 40 but lists 12 moves is
    // shown with 12.
    read->moves_played = scratch.move_count;
    return nullptr;
}

} // namespace

char* save_document_text(const Position& position, const PlayerSlot* players,
                         const char* saved_text) {
    cJSON* doc = cJSON_CreateObject();
    if (!doc) return nullptr;
    // cJSON_Print allocates its own text, so doc can be deleted right after. A document that could
    // not be completed is never printed.
    char* text = build_document(doc, position, players, saved_text) ? cJSON_Print(doc) : nullptr;
    cJSON_Delete(doc);
    return text;
}

int write_save_file(const char* path, const Position& position, const PlayerSlot* players,
                    const char* saved_text, char* error, size_t error_size) {
    return write_document(path, position, players, saved_text, 1, error, error_size);
}

int write_new_save_file(const char* path, const Position& position, const PlayerSlot* players,
                        const char* saved_text, char* error, size_t error_size) {
    return write_document(path, position, players, saved_text, 0, error, error_size);
}

int read_save_text(const char* text, size_t size, Position& position, PlayerSlot* players,
                   SaveSummary* summary, char* error, size_t error_size) {
    // JSON text holds no zero byte; one inside would hide what follows it from the parser.
    if (size == 0 || std::memchr(text, 0, size)) return fail(error, error_size, kNotASave);
    // The last argument makes the parser demand the terminating zero right after the document, so
    // text such as "{} x" is refused.
    cJSON* root = cJSON_ParseWithOpts(text, nullptr, 1);
    if (!root) return fail(error, error_size, kNotASave);
    // On the heap because a Position is large, and separate from the caller's so that a failed
    // replay cannot spoil it.
    Position* scratch = new (std::nothrow) Position;
    SaveSummary read{};
    const char* message = scratch ? read_document(root, &read, *scratch) : kNotASave;
    if (!message) {
        position = *scratch;
        players[0] = read.players[0];
        players[1] = read.players[1];
        if (summary) *summary = read;
    }
    delete scratch;
    cJSON_Delete(root);
    // message points to one of the constants above, not into root, so it is still valid after the
    // delete.
    return message ? fail(error, error_size, message) : 1;
}

int read_save_file(const char* path, Position& position, PlayerSlot* players, SaveSummary* summary,
                   char* error, size_t error_size) {
    size_t size = 0;
    const int fd = open_plain_file(path, &size);
    if (fd < 0) return fail(error, error_size, kNotASave);
    // Checked before allocating, so a huge file costs no memory: 1048576 bytes pass, 1048577 do
    // not.
    if (size < 1 || size > kSaveFileMaxBytes) {
        close(fd);
        return fail(error, error_size, kNotASave);
    }
    // One byte more than the file, for the zero that read_save_text requires at text[size].
    char* buffer = static_cast<char*>(std::malloc(size + 1));
    if (!buffer) {
        close(fd);
        return fail(error, error_size, kNotASave);
    }
    size_t have = 0;
    // read may deliver less than asked, so it is repeated until size bytes are in. An interrupted
    // call is retried; an early end or another error leaves have short, which the check below
    // catches.
    while (have < size) {
        const ssize_t n = read(fd, buffer + have, size - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<size_t>(n);
    }
    close(fd);
    int ok = 0;
    if (have == size) {
        buffer[size] = 0;
        ok = read_save_text(buffer, size, position, players, summary, error, error_size);
    } else {
        fail(error, error_size, kNotASave); // the file shrank under the reader
    }
    std::free(buffer);
    return ok;
}
