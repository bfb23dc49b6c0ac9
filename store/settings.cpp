#include "store/settings.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"

const SettingKey settings_table[kSettingCount] = {
    {"sound", &Settings::sound, 1},       {"volume", &Settings::volume, 10},
    {"undo", &Settings::undo, 1},         {"hints", &Settings::hints, 1},
    {"ai_delay", &Settings::ai_delay, 6}, {"fullscreen", &Settings::fullscreen, 1},
    {"coords", &Settings::coords, 1},
};

Settings g_settings = kDefaultSettings;

void load_settings(App* app) {
    char path[1000];
    pref_file_path(app, "settings.txt", path, sizeof path);
    FILE* file = std::fopen(path, "r");
    if (!file) return;
    char word[64];
    int value = 0;
    while (std::fscanf(file, "%63s %d", word, &value) == 2) {
        for (const SettingKey& entry : settings_table) {
            if (std::strcmp(entry.key, word) == 0 && value >= 0 && value <= entry.highest) {
                g_settings.*entry.field = value;
            }
        }
    }
    std::fclose(file);
}

void save_settings(App* app) {
    char path[1000];
    pref_file_path(app, "settings.txt", path, sizeof path);
    char temp[1100];
    std::snprintf(temp, sizeof temp, "%s.tmp", path);
    FILE* file = std::fopen(temp, "w");
    if (!file) return;
    int ok = 1;
    for (const SettingKey& entry : settings_table) {
        if (std::fprintf(file, "%s %d\n", entry.key, g_settings.*entry.field) < 0) ok = 0;
    }
    if (std::fclose(file) != 0) ok = 0;
    // Only a complete file replaces the old one, so a crash never leaves half a file behind.
    if (!ok || std::rename(temp, path) != 0) std::remove(temp);
}
