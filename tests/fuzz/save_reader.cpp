// libFuzzer target for the save-file reader, built with clang and the address and undefined
// sanitizers by `make fuzz`. Any text is read; a refusal must give one of the two messages and
// leave every output as it was; an accepted text, written again and read back, must give the
// same game and players.
#include <cjson/cJSON.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "store/savefile.h"

namespace {

struct Read {
    Position position;
    PlayerSlot players[2];
    SaveSummary summary;
};

Read first;
Read again;
Read blank;

void check(bool condition) {
    if (!condition) std::abort();
}

bool same_slot(const PlayerSlot& a, const PlayerSlot& b) {
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.computer == b.computer &&
           a.level == b.level && a.look == b.look;
}

// What every accepted file must hold, whatever its text was.
void check_sound(const Read& r) {
    for (const PlayerSlot& slot : r.players) {
        check(std::memchr(slot.name, 0, kNameBytes + 1) != nullptr);
        for (const char* c = slot.name; *c; c++)
            check(is_name_byte(static_cast<unsigned char>(*c)));
        check(slot.computer == 0 || slot.computer == 1);
        check(slot.level >= 0 && slot.level <= 3);
        check(slot.look >= 0 && slot.look <= 3);
    }
    check(std::memchr(r.summary.saved, 0, sizeof r.summary.saved) != nullptr);
    check(r.summary.moves_played == r.position.move_count);
    check(r.summary.variant == r.position.variant);
    check(r.position.variant >= 0 && r.position.variant < kVariantCount);
}

int read_into(const char* text, size_t size, Read& r, char* error, size_t error_size) {
    return read_save_text(text, size, r.position, r.players, &r.summary, error, error_size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kSaveFileMaxBytes) return 0;
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (!text) return 0;
    if (size) std::memcpy(text, data, size);
    text[size] = 0;
    std::memset(static_cast<void*>(&first), 0xA5, sizeof first);
    std::memset(static_cast<void*>(&blank), 0xA5, sizeof blank);
    char error[128] = "";
    const int ok = read_into(text, size, first, error, sizeof error);
    std::free(text);
    if (!ok) {
        check(std::strcmp(error, "not a Quillmarsh save file") == 0 ||
              std::strcmp(error, "the save file holds a move that is not allowed") == 0);
        check(std::memcmp(&first, &blank, sizeof first) == 0);
        return 0;
    }
    check_sound(first);

    char* written = save_document_text(first.position, first.players, first.summary.saved);
    check(written != nullptr);
    const int again_ok = read_into(written, std::strlen(written), again, error, sizeof error);
    cJSON_free(written);
    check(again_ok == 1);
    check(again.position.move_count == first.position.move_count);
    check(std::memcmp(again.position.moves, first.position.moves,
                      sizeof(Move) * static_cast<size_t>(first.position.move_count)) == 0);
    check(again.position.winner == first.position.winner);
    check(again.position.end_reason == first.position.end_reason);
    check(again.position.jumping_piece == first.position.jumping_piece);
    check(same_slot(again.players[0], first.players[0]));
    check(same_slot(again.players[1], first.players[1]));
    check(std::strcmp(again.summary.saved, first.summary.saved) == 0);
    return 0;
}
