#include "store/settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "draw/files.h"
#include "play/players.h"
#include "store/path.h"

// A kept name fills a player's name field whole.
static_assert(kSettingTextBytes == sizeof PlayerSlot{}.name);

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

// Past this many bytes a text value is no name, whatever follows.
constexpr size_t kTextCap = 255;

// The next byte after white space, left unread; EOF at the end.
int peek_past_space(FILE* file) {
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c)) c = std::fgetc(file);
    if (c != EOF) std::ungetc(c, file);
    return c;
}

int hex_digit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text with its escapes into out (at least kTextCap + 1 bytes): 0 when it is not
// one (no quote, an unknown escape, a line break or the end before the closing quote). A text
// longer than kTextCap is read to its end and cut; *length is the whole length.
int read_text(FILE* file, char* out, size_t* length) {
    *length = 0;
    if (peek_past_space(file) != '"') return 0;
    std::fgetc(file);
    for (;;) {
        int c = std::fgetc(file);
        if (c == EOF || c == '\n') return 0;
        if (c == '"') break;
        if (c == '\\') {
            c = std::fgetc(file);
            if (c == 'x') {
                const int high = hex_digit(std::fgetc(file));
                const int low = hex_digit(std::fgetc(file));
                if (high < 0 || low < 0) return 0;
                c = high * 16 + low;
            } else if (c != '"' && c != '\\') {
                return 0;
            }
        }
        if (*length < kTextCap) out[*length] = static_cast<char>(c);
        ++*length;
    }
    out[*length < kTextCap ? *length : kTextCap] = 0;
    return 1;
}

// A name as the setup keeps it: not too long, no control byte, no NUL inside.
int fits_a_name(const char* text, size_t length) {
    if (length > static_cast<size_t>(kNameBytes) || std::strlen(text) != length) return 0;
    for (size_t i = 0; i < length; i++) {
        if (!is_name_byte(static_cast<unsigned char>(text[i]))) return 0;
    }
    return 1;
}

int row_takes(const SettingRow& row, long long value) {
    return value >= row.lowest && value <= row.highest;
}

const SettingText* text_row(const char* key) {
    for (const SettingText& row : setting_texts) {
        if (std::strcmp(row.key, key) == 0) return &row;
    }
    return nullptr;
}

// Writes "key "text"\n" with the text's quotes, backslashes and control bytes escaped.
size_t write_text_line(char* out, size_t room, const char* key, const char* text) {
    size_t used = 0;
    auto put = [&](const char* piece) {
        const int n = std::snprintf(out + used, room - used, "%s", piece);
        if (n > 0) used += static_cast<size_t>(n) < room - used ? static_cast<size_t>(n) : 0;
    };
    put(key);
    put(" \"");
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        char piece[8];
        if (*p == '"' || *p == '\\') {
            std::snprintf(piece, sizeof piece, "\\%c", *p);
        } else if (*p < 0x20 || *p == 0x7F) {
            std::snprintf(piece, sizeof piece, "\\x%02x", *p);
        } else {
            std::snprintf(piece, sizeof piece, "%c", *p);
        }
        put(piece);
    }
    put("\"\n");
    return used;
}

// What the file held when it was last read or written.
Settings s_in_file = kDefaultSettings;

bool same_settings(const Settings& a, const Settings& b) {
    for (const SettingRow& row : settings_table) {
        if (a.*row.field != b.*row.field) return false;
    }
    for (const SettingText& row : setting_texts) {
        if (std::strcmp(a.*row.field, b.*row.field) != 0) return false;
    }
    return true;
}

} // namespace

int setting_in_range(int32_t Settings::*field, long long value) {
    for (const SettingRow& row : settings_table) {
        if (row.field == field) return row_takes(row, value);
    }
    return 0;
}

int settings_unsaved() {
    return !same_settings(g_settings, s_in_file);
}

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
    char text[kTextCap + 1];
    while (std::fscanf(file, "%63s", word) == 1) {
        // A quoted value is text: a name, or a text setting of a later version, passed over.
        if (peek_past_space(file) == '"') {
            size_t length = 0;
            if (!read_text(file, text, &length)) break;
            const SettingText* row = text_row(word);
            if (row && fits_a_name(text, length)) {
                std::memcpy(g_settings.*row->field, text, length + 1); // fits: checked above
            }
            continue;
        }
        if (!read_number(file, &value)) break;
        for (const SettingRow& entry : settings_table) {
            if (std::strcmp(entry.key, word) == 0 && row_takes(entry, value)) {
                g_settings.*entry.field = static_cast<int32_t>(value);
            }
        }
    }
    std::fclose(file);
    s_in_file = g_settings;
}

void save_settings(const char* pref_dir) {
    char path[1000];
    join_path(pref_dir, "settings.txt", path, sizeof path);
    // Room for each line as the reader takes it: a word of up to 63 bytes and a 32-bit number,
    // or a text of which every byte may take four.
    char text[kSettingCount * 80 + kSettingTextCount * (80 + 4 * kSettingTextBytes)];
    size_t used = 0;
    for (const SettingRow& entry : settings_table) {
        const int n = std::snprintf(text + used, sizeof text - used, "%s %d\n", entry.key,
                                    g_settings.*entry.field);
        if (n < 0 || static_cast<size_t>(n) >= sizeof text - used) return;
        used += static_cast<size_t>(n);
    }
    for (const SettingText& entry : setting_texts) {
        used +=
            write_text_line(text + used, sizeof text - used, entry.key, g_settings.*entry.field);
    }
    // Only a complete file replaces the old one, so a crash never leaves half a file behind.
    if (write_file_whole(path, text, used, 1)) s_in_file = g_settings;
}
