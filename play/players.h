// Who plays each side and the setup screen's choices: plain records, for the save files too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "draw/utf8.h"

constexpr int kNameBytes = 24; // longest name kept, in bytes

// A name holds no control bytes (below 0x20, and 0x7F): they would draw as boxes and run the
// name into the text after it.
constexpr bool is_name_byte(unsigned char byte) {
    return byte >= 0x20 && byte != 0x7F;
}

struct PlayerSlot {
    char name[28]; // NUL-terminated UTF-8, at most kNameBytes bytes
    int32_t computer;
    int32_t level; // 0 Easy .. 3 Expert; kept for a person too
    int32_t look;  // 0..3
};

struct GameSetup {
    PlayerSlot slots[2]; // indexed by Side: 0 hunter, 1 flock
    int32_t variant;
    int32_t editing_name; // 0 none, 1 or 2: slot 0 or slot 1 takes typed text
};

// Appends text to slot's name while it stays within kNameBytes, whole characters only; control
// bytes and bytes of no whole UTF-8 character (they would draw as boxes) are dropped. Typed
// names and the names of save files go through it.
inline void append_to_name(PlayerSlot* slot, const char* text) {
    size_t length = std::strlen(slot->name);
    size_t left = std::strlen(text);
    while (left > 0) {
        const size_t n = utf8_char_length(text, left);
        if (n == 0 || !is_name_byte(static_cast<unsigned char>(*text))) {
            text++;
            left--;
            continue;
        }
        if (length + n > static_cast<size_t>(kNameBytes)) break;
        std::memcpy(slot->name + length, text, n);
        length += n;
        slot->name[length] = 0;
        text += n;
        left -= n;
    }
}
