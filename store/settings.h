// The persisted settings, one row each: the word and range in the file "settings.txt" in the
// preferences folder, the default, and how the settings screen shows it.
#pragma once

#include <cstdint>

struct Settings {
    int32_t sound;
    int32_t volume;
    int32_t undo;
    int32_t hints;
    int32_t ai_delay;
    int32_t fullscreen;
    int32_t coords;
};

struct SettingOptions {
    const char* const* names;
    int32_t count;
};

template <int N> constexpr SettingOptions options_of(const char* const (&names)[N]) {
    return {names, N};
}

struct SettingRow {
    const char* key; // the word in the file
    int32_t Settings::*field;
    int32_t default_value;
    int32_t highest; // the file accepts 0 to this
    // On the settings screen; a row without a label is kept in the file only.
    const char* label = nullptr;
    const char* description = nullptr; // under the label
    int32_t place = -1;                // from the top of the screen
    SettingOptions options = {};
    int32_t first_value = 0;            // what the first option stands for; the next count up
    int32_t Settings::*needs = nullptr; // enabled only while this setting is on
    float width = 0.0f;                 // of the row of options
    // The click of a change plays once the change took effect: heard at the new volume.
    int32_t late_click = 0;
};

inline constexpr const char* kOffOn[] = {"Off", "On"};
inline constexpr const char* kVolumes[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
inline constexpr const char* kTurnTimes[] = {"None", "0.5 s", "1 s", "2 s", "3 s", "5 s", "8 s"};

// The file is read and written in this order.
inline constexpr SettingRow settings_table[] = {
    {.key = "sound",
     .field = &Settings::sound,
     .default_value = 1,
     .highest = 1,
     .label = "Sound",
     .place = 0,
     .options = options_of(kOffOn),
     .width = 260,
     .late_click = 1},
    {.key = "volume",
     .field = &Settings::volume,
     .default_value = 7,
     .highest = 10,
     .label = "Volume",
     .place = 1,
     .options = options_of(kVolumes),
     .first_value = 1,
     .needs = &Settings::sound,
     .width = 700,
     .late_click = 1},
    {.key = "undo",
     .field = &Settings::undo,
     .default_value = 1,
     .highest = 1,
     .label = "Undo",
     .description = "Offer the Undo button during a game",
     .place = 2,
     .options = options_of(kOffOn),
     .width = 260},
    {.key = "hints",
     .field = &Settings::hints,
     .default_value = 1,
     .highest = 1,
     .label = "Show possible moves",
     .description = "Where a chosen piece can go, and what it would take",
     .place = 3,
     .options = options_of(kOffOn),
     .width = 260},
    // The shortest computer turn when two computers play, as an index into the options.
    {.key = "ai_delay",
     .field = &Settings::ai_delay,
     .default_value = 2,
     .highest = 6,
     .label = "Computer turn time",
     .description = "Shortest turn when two computers play each other",
     .place = 4,
     .options = options_of(kTurnTimes),
     .width = 700},
    {.key = "fullscreen",
     .field = &Settings::fullscreen,
     .default_value = 0,
     .highest = 1,
     .label = "Full screen",
     .description = "Also F11",
     .place = 6,
     .options = options_of(kOffOn),
     .width = 260},
    {.key = "coords",
     .field = &Settings::coords,
     .default_value = 1,
     .highest = 1,
     .label = "Board letters and numbers",
     .description = "Name the points along the frame",
     .place = 5,
     .options = options_of(kOffOn),
     .width = 260},
};

constexpr int kSettingCount = sizeof settings_table / sizeof settings_table[0];

constexpr Settings settings_defaults() {
    Settings settings{};
    for (const SettingRow& row : settings_table) settings.*row.field = row.default_value;
    return settings;
}

inline constexpr Settings kDefaultSettings = settings_defaults();

// The program's settings; start at the defaults.
extern Settings g_settings;

// Reads "settings.txt" in the preferences folder (ending in a separator, or "" for the working
// folder) into g_settings; what cannot be read keeps its value, and anything but a plain file
// counts as no file. Silent.
void load_settings(const char* pref_dir);
// Writes g_settings through "settings.txt.tmp" and one rename, never through a link planted
// under the temporary name. Silent on failure.
void save_settings(const char* pref_dir);
