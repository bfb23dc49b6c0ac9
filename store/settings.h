// The seven persisted settings and their file "settings.txt" in the preferences folder.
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

struct SettingKey {
    const char* key;
    int32_t Settings::*field;
    int32_t highest;
};

constexpr int kSettingCount = 7;
// Reading and writing both walk this table, in this order.
extern const SettingKey settings_table[kSettingCount];

constexpr Settings kDefaultSettings = {1, 7, 1, 1, 2, 0, 1};

// The program's settings; start at the defaults.
extern Settings g_settings;

// Reads "settings.txt" in the preferences folder (ending in a separator, or "" for the working
// folder) into g_settings; what cannot be read keeps its value, and anything but a plain file
// counts as no file. Silent.
void load_settings(const char* pref_dir);
// Writes g_settings through "settings.txt.tmp" and one rename, never through a link planted
// under the temporary name. Silent on failure.
void save_settings(const char* pref_dir);
