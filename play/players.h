// Who plays each side and the setup screen's choices: plain records, for the save files too.
#pragma once

#include <cstdint>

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
