#include "store/settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "draw/files.h"
#include "store/path.h"

Settings g_settings = kDefaultSettings;

namespace {

// Past this a number is out of every setting's range however many digits follow.
constexpr long long kNumberCap = 1000000000000LL;

// Reads a decimal integer as "%d" does (white space, an optional sign, digits) into *value, but
// a number wider than 32 bits comes back out of range instead of wrapped. 0 when there is none.
int read_number(FILE* file, long long* value) {
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c)) c = std::fgetc(file);
    const int negative = c == '-';
    if (c == '-' || c == '+') c = std::fgetc(file);
    if (c == EOF || !std::isdigit(c)) return 0;
    long long number = 0;
    for (; c != EOF && std::isdigit(c); c = std::fgetc(file)) {
        if (number < kNumberCap) number = number * 10 + (c - '0');
    }
    if (c != EOF) std::ungetc(c, file);
    *value = negative ? -number : number;
    return 1;
}

} // namespace

void load_settings(const char* pref_dir) {
    char path[1000];
    join_path(pref_dir, "settings.txt", path, sizeof path);
    // Anything but a plain file (a pipe would hang start-up) counts as no file.
    size_t size = 0;
    const int fd = open_plain_file(path, &size);
    if (fd < 0) return;
    FILE* file = fdopen(fd, "r");
    if (!file) {
        close(fd);
        return;
    }
    char word[64];
    long long value = 0;
    while (std::fscanf(file, "%63s", word) == 1 && read_number(file, &value)) {
        for (const SettingRow& entry : settings_table) {
            if (std::strcmp(entry.key, word) == 0 && value >= 0 && value <= entry.highest) {
                g_settings.*entry.field = static_cast<int32_t>(value);
            }
        }
    }
    std::fclose(file);
}

void save_settings(const char* pref_dir) {
    char path[1000];
    join_path(pref_dir, "settings.txt", path, sizeof path);
    // Room for each line as the reader takes it: a word of up to 63 bytes and a 32-bit number.
    char text[kSettingCount * 80];
    size_t used = 0;
    for (const SettingRow& entry : settings_table) {
        const int n = std::snprintf(text + used, sizeof text - used, "%s %d\n", entry.key,
                                    g_settings.*entry.field);
        if (n < 0 || static_cast<size_t>(n) >= sizeof text - used) return;
        used += static_cast<size_t>(n);
    }
    // Only a complete file replaces the old one, so a crash never leaves half a file behind.
    write_file_whole(path, text, used, 1);
}
