// The persisted settings, one row each: the word and range in the file "settings.txt" in the
// preferences folder, the default, and how the settings screen shows it.
#pragma once

#include <cstdint>

constexpr int kSettingTextBytes = 28; // a player's name: at most 24 bytes and the NUL

struct Settings {
    int32_t sound;
    int32_t volume;
    int32_t undo;
    int32_t hints;
    int32_t ai_delay;
    int32_t fullscreen;
    int32_t coords;
    // The window as it was left: its size and place while neither maximized nor full screen.
    int32_t window_w;
    int32_t window_h;
    int32_t window_placed; // the platform told where the window was
    int32_t window_x;
    int32_t window_y;
    int32_t window_maximized;
    // The last setup: who played each side (0 the hunter, 1 the flock), at which level and in
    // which look, and the variant.
    int32_t setup_variant;
    int32_t hunter_computer;
    int32_t hunter_level;
    int32_t hunter_look;
    int32_t flock_computer;
    int32_t flock_level;
    int32_t flock_look;
    // The names as typed; empty for a name never typed.
    char hunter_name[kSettingTextBytes];
    char flock_name[kSettingTextBytes];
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
    int32_t highest; // the file accepts lowest to this (kept as the nearest option, if shown)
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
    int32_t lowest = 0;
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
    // Kept in the file only. A window no smaller than the program allows, and no larger than
    // any display; a place on a display left of or above the first one is negative.
    {.key = "window_w",
     .field = &Settings::window_w,
     .default_value = 1600,
     .highest = 16384,
     .lowest = 960},
    {.key = "window_h",
     .field = &Settings::window_h,
     .default_value = 900,
     .highest = 16384,
     .lowest = 540},
    {.key = "window_placed", .field = &Settings::window_placed, .default_value = 0, .highest = 1},
    {.key = "window_x",
     .field = &Settings::window_x,
     .default_value = 0,
     .highest = 32767,
     .lowest = -32768},
    {.key = "window_y",
     .field = &Settings::window_y,
     .default_value = 0,
     .highest = 32767,
     .lowest = -32768},
    {.key = "window_maximized",
     .field = &Settings::window_maximized,
     .default_value = 0,
     .highest = 1},
    {.key = "setup_variant", .field = &Settings::setup_variant, .default_value = 0, .highest = 2},
    {.key = "hunter_computer",
     .field = &Settings::hunter_computer,
     .default_value = 0,
     .highest = 1},
    {.key = "hunter_level", .field = &Settings::hunter_level, .default_value = 1, .highest = 3},
    {.key = "hunter_look", .field = &Settings::hunter_look, .default_value = 0, .highest = 3},
    {.key = "flock_computer", .field = &Settings::flock_computer, .default_value = 1, .highest = 1},
    {.key = "flock_level", .field = &Settings::flock_level, .default_value = 1, .highest = 3},
    {.key = "flock_look", .field = &Settings::flock_look, .default_value = 0, .highest = 3},
};

constexpr int kSettingCount = sizeof settings_table / sizeof settings_table[0];

// Settings that are text, written after all the numbers: a reader that knows only numbers stops
// at the first of them, with every number read. The value stands in double quotes, with \" and
// \\ for a quote and a backslash and \xHH for a byte below 0x20.
struct SettingText {
    const char* key;
    char (Settings::*field)[kSettingTextBytes];
};

inline constexpr SettingText setting_texts[] = {
    {"hunter_name", &Settings::hunter_name},
    {"flock_name", &Settings::flock_name},
};

constexpr int kSettingTextCount = sizeof setting_texts / sizeof setting_texts[0];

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
// counts as no file. A line that does not read whole is passed over with the log line
// "settings: ignored line N: TEXT", and the lines after it are read; a byte-order mark before
// the first key is skipped. A value shown with options takes the nearest of them. A text value
// that is longer than a name or holds a control byte is passed over; bytes of no whole UTF-8
// character are dropped from it.
void load_settings(const char* pref_dir);
// Writes g_settings through "settings.txt.tmp" and one rename, never through a link planted
// under the temporary name. Silent on failure.
void save_settings(const char* pref_dir);
// 1 when g_settings differs from what the file held when it was last read or written.
int settings_unsaved();
// 1 when the row of this field takes the value (as the file's reader does).
int setting_in_range(int32_t Settings::*field, long long value);
