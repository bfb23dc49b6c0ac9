// The nine sound effects by index, and their names: the file "<name>.ogg" in the sound folder.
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
    sound_lose = 8, // a person beaten by the computer; gentler than win
};

constexpr int kSoundCount = 9;

// In SoundId order. cmake/assets.cmake reads the quoted names between the braces.
inline constexpr const char* kSoundNames[kSoundCount] = {
    "click", "place", "slide", "honk", "take", "undo", "win", "start", "lose",
};
