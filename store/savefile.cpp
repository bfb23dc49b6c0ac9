#include "store/savefile.h"

#include <cerrno>
#include <cjson/cJSON.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "ai/choose.h"

namespace {

constexpr const char* kOutOfMemory = "out of memory";
constexpr const char* kCannotWrite = "cannot write the save file";
constexpr const char* kNotASave = "not a Quillmarsh save file";
constexpr const char* kBadMove = "the save file holds a move that is not allowed";

int fail(char* error, size_t error_size, const char* message) {
    if (error && error_size) std::snprintf(error, error_size, "%s", message);
    return 0;
}

// ------------------------------------------------------------------ writing

int add_player(cJSON* list, const PlayerSlot& slot) {
    cJSON* player = cJSON_CreateObject();
    if (!player) return 0;
    if (!cJSON_AddItemToArray(list, player)) {
        cJSON_Delete(player);
        return 0;
    }
    char name[sizeof slot.name];
    std::memcpy(name, slot.name, sizeof name);
    name[sizeof name - 1] = 0;
    char kept[sizeof slot.name];
    copy_utf8_cut(kept, sizeof kept, name, kNameBytes);
    const Level level =
        slot.level < 0 ? 0 : (slot.level >= kLevelCount ? kLevelCount - 1 : slot.level);
    return cJSON_AddStringToObject(player, "name", kept) &&
           cJSON_AddBoolToObject(player, "computer", slot.computer != 0) &&
           cJSON_AddStringToObject(player, "level", level_table[level].name) &&
           cJSON_AddNumberToObject(player, "look", slot.look);
}

int build_document(cJSON* doc, const Position& position, const PlayerSlot* players,
                   const char* saved_text) {
    const int32_t variant =
        position.variant >= 0 && position.variant < kVariantCount ? position.variant : 0;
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

// Every byte written, or 0.
int write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 1;
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; the file is
// already complete under its new name then, so that does not fail the save.
void sync_folder_of(const char* path) {
    char folder[1100];
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::snprintf(folder, sizeof folder, ".");
    } else {
        const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
        if (length >= sizeof folder) return;
        std::memcpy(folder, path, length);
        folder[length] = 0;
    }
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// temp is written, synced and closed whole, then renamed over path; on any failure it is removed.
int replace_file(const char* path, const char* temp, const char* data, size_t size) {
    // A temporary left by a killed run is replaced; O_EXCL then never follows a link planted there.
    unlink(temp);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return 0;
    int ok = write_all(fd, data, size);
    // Without the sync a power cut after the rename can leave an empty file under the old name.
    if (ok && fsync(fd) != 0) ok = 0;
    if (close(fd) != 0) ok = 0;
    if (ok && rename(temp, path) != 0) ok = 0;
    if (!ok) {
        unlink(temp);
        return 0;
    }
    sync_folder_of(path);
    return 1;
}

// ------------------------------------------------------------------ reading

void read_slot(const cJSON* item, int side, PlayerSlot* slot) {
    *slot = PlayerSlot{};
    const cJSON* name = cJSON_GetObjectItem(item, "name");
    copy_utf8_cut(slot->name, sizeof slot->name,
                  cJSON_IsString(name) ? name->valuestring : (side == 0 ? "Player 1" : "Player 2"),
                  kNameBytes);
    slot->computer = cJSON_IsTrue(cJSON_GetObjectItem(item, "computer")) ? 1 : 0;
    const cJSON* level = cJSON_GetObjectItem(item, "level");
    const int32_t by_name = cJSON_IsString(level) ? level_by_name(level->valuestring) : -1;
    slot->level = by_name >= 0 ? by_name : 1;
    const cJSON* look = cJSON_GetObjectItem(item, "look");
    slot->look =
        cJSON_IsNumber(look) && look->valueint >= 0 && look->valueint <= 3 ? look->valueint : 0;
}

// Replays moves onto a new game of variant in scratch; 1 when every element is a legal move.
int replay_moves(const cJSON* moves, int32_t variant, Position& scratch) {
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
    const cJSON* game = cJSON_GetObjectItem(root, "game");
    const cJSON* list = cJSON_GetObjectItem(root, "players");
    if (!cJSON_IsObject(root) || !cJSON_IsString(game) ||
        std::strcmp(game->valuestring, "quillmarsh") != 0 || !cJSON_IsArray(list) ||
        cJSON_GetArraySize(list) != 2) {
        return kNotASave;
    }
    const cJSON* saved = cJSON_GetObjectItem(root, "saved");
    if (cJSON_IsString(saved)) {
        copy_utf8_cut(read->saved, sizeof read->saved, saved->valuestring, kSavedTextBytes - 1);
    }
    const cJSON* played = cJSON_GetObjectItem(root, "moves_played");
    read->moves_played = cJSON_IsNumber(played) ? played->valueint : 0;
    const cJSON* variant = cJSON_GetObjectItem(root, "variant");
    read->variant = cJSON_IsString(variant) ? variant_by_id(variant->valuestring) : -1;
    if (read->variant < 0) return kNotASave;
    read_slot(cJSON_GetArrayItem(list, 0), 0, &read->players[0]);
    read_slot(cJSON_GetArrayItem(list, 1), 1, &read->players[1]);
    const cJSON* moves = cJSON_GetObjectItem(root, "moves");
    // A "moves" that is no list must not read as a game without moves.
    if (moves && !cJSON_IsArray(moves)) return kNotASave;
    if (!replay_moves(moves, read->variant, scratch)) return kBadMove;
    read->moves_played = scratch.move_count;
    return nullptr;
}

} // namespace

void copy_utf8_cut(char* out, size_t out_size, const char* text, size_t max_bytes) {
    if (out_size == 0) return;
    if (max_bytes > out_size - 1) max_bytes = out_size - 1;
    size_t n = std::strlen(text);
    if (n > max_bytes) {
        n = max_bytes;
        // Back up over continuation bytes so the cut falls before a lead byte.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n--;
    }
    std::memcpy(out, text, n);
    std::memset(out + n, 0, out_size - n);
}

char* save_document_text(const Position& position, const PlayerSlot* players,
                         const char* saved_text) {
    cJSON* doc = cJSON_CreateObject();
    if (!doc) return nullptr;
    char* text = build_document(doc, position, players, saved_text) ? cJSON_Print(doc) : nullptr;
    cJSON_Delete(doc);
    return text;
}

int write_save_file(const char* path, const Position& position, const PlayerSlot* players,
                    const char* saved_text, char* error, size_t error_size) {
    char temp[1100];
    const int length = std::snprintf(temp, sizeof temp, "%s.tmp", path);
    // A cut temporary name could land on another file.
    if (length < 0 || static_cast<size_t>(length) >= sizeof temp) {
        return fail(error, error_size, kCannotWrite);
    }
    char* text = save_document_text(position, players, saved_text);
    if (!text) return fail(error, error_size, kOutOfMemory);
    const int ok = replace_file(path, temp, text, std::strlen(text));
    cJSON_free(text);
    return ok ? 1 : fail(error, error_size, kCannotWrite);
}

int read_save_text(const char* text, size_t size, Position& position, PlayerSlot* players,
                   SaveSummary* summary, char* error, size_t error_size) {
    // JSON text holds no zero byte; one inside would hide what follows it from the parser.
    if (size == 0 || std::memchr(text, 0, size)) return fail(error, error_size, kNotASave);
    cJSON* root = cJSON_ParseWithOpts(text, nullptr, 1);
    if (!root) return fail(error, error_size, kNotASave);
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
    return message ? fail(error, error_size, message) : 1;
}

int read_save_file(const char* path, Position& position, PlayerSlot* players, SaveSummary* summary,
                   char* error, size_t error_size) {
    // Non-blocking, so that a pipe under a save's name cannot hang the reader; it is refused
    // below like any other file that is not a plain file.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(error, error_size, kNotASave);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 1 ||
        static_cast<uint64_t>(info.st_size) > kSaveFileMaxBytes) {
        close(fd);
        return fail(error, error_size, kNotASave);
    }
    const size_t size = static_cast<size_t>(info.st_size);
    char* buffer = static_cast<char*>(std::malloc(size + 1));
    if (!buffer) {
        close(fd);
        return fail(error, error_size, kNotASave);
    }
    size_t have = 0;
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
