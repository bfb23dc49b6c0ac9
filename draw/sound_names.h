// The eight sound effects by index, and their names: the file "<name>.ogg" in the sound folder.
// The program, the sound generator, the asset build rules and the tests all read this table.
#pragma once

enum SoundId {
    sound_click = 0,
    sound_place = 1,
    sound_slide = 2,
    sound_honk = 3,
    sound_take = 4,
    sound_undo = 5,
    sound_win = 6,
    sound_start = 7,
};

constexpr int kSoundCount = 8;

// In SoundId order. cmake/assets.cmake reads the quoted names between the braces.
inline constexpr const char* kSoundNames[kSoundCount] = {
    "click", "place", "slide", "honk", "take", "undo", "win", "start",
};
