#include "store/settings.h"

#include <SDL3/SDL.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "draw/files.h"
#include "draw/utf8.h"
#include "play/players.h"
#include "store/path.h"

// A kept name fills a player's name field whole.
static_assert(kSettingTextBytes == sizeof PlayerSlot{}.name);

Settings g_settings = kDefaultSettings;

namespace {

// Past this a number is out of every setting's range however many digits follow.
constexpr long long kNumberCap = 1000000000000LL;
// Past this many bytes a text value is no name, whatever follows.
constexpr size_t kTextCap = 255;
// The longest word of a key.
constexpr size_t kWordCap = 63;
// Longer than any line the program writes; a longer one is passed over whole.
constexpr size_t kLineCap = 1024;

// The rest of one line of the file, its line break left out.
struct LineCursor {
    const char* at;
    const char* end;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

void skip_blanks(LineCursor& line) {
    while (line.at < line.end && is_blank(*line.at)) line.at++;
}

// Whether a value ends here: at a blank or at the line's end.
bool value_ends(const LineCursor& line) {
    return line.at == line.end || is_blank(*line.at);
}

// Reads a decimal integer as "%d" does (an optional sign, digits) into *value, but a number
// wider than 32 bits comes back out of range instead of wrapped. 0 when there is none.
int read_number(LineCursor& line, long long* value) {
    LineCursor s = line;
    const int negative = s.at < s.end && *s.at == '-';
    if (s.at < s.end && (*s.at == '-' || *s.at == '+')) s.at++;
    if (s.at == s.end || !is_digit(*s.at)) return 0;
    long long number = 0;
    for (; s.at < s.end && is_digit(*s.at); s.at++) {
        if (number < kNumberCap) number = number * 10 + (*s.at - '0');
    }
    if (!value_ends(s)) return 0;
    line = s;
    *value = negative ? -number : number;
    return 1;
}

int hex_digit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text with its escapes into out (at least kTextCap + 1 bytes): 0 when it is not
// one (an unknown escape, or the line's end before the closing quote). A text longer than
// kTextCap is read to its end and cut; *length is the whole length.
int read_text(LineCursor& line, char* out, size_t* length) {
    *length = 0;
    line.at++; // the opening quote
    for (;;) {
        if (line.at == line.end) return 0;
        int c = static_cast<unsigned char>(*line.at++);
        if (c == '"') break;
        if (c == '\\') {
            if (line.at == line.end) return 0;
            c = static_cast<unsigned char>(*line.at++);
            if (c == 'x') {
                if (line.end - line.at < 2) return 0;
                const int high = hex_digit(*line.at++);
                const int low = hex_digit(*line.at++);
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
    return value_ends(line);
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

// A value the file takes, as the setting keeps it: a row shown with options takes the nearest of
// them (a volume of 0 would leave the settings screen with none chosen).
int32_t nearest_shown(const SettingRow& row, long long value) {
    const long long first = row.first_value;
    const long long last = row.first_value + row.options.count - 1;
    if (row.options.count > 0 && value < first) value = first;
    if (row.options.count > 0 && value > last) value = last;
    return static_cast<int32_t>(value);
}

void store_number(const char* key, long long value) {
    for (const SettingRow& row : settings_table) {
        if (std::strcmp(row.key, key) == 0 && row_takes(row, value)) {
            g_settings.*row.field = nearest_shown(row, value);
        }
    }
}

// text holds length bytes as read (cut to kTextCap).
void store_text(const char* key, char* text, size_t length) {
    const SettingText* row = text_row(key);
    if (!row || length > kTextCap || std::strlen(text) != length) return;
    // As a typed name never holds one: a broken character would draw as a box.
    length = drop_invalid_utf8(text);
    if (fits_a_name(text, length)) {
        std::memcpy(g_settings.*row->field, text, length + 1); // fits: checked above
    }
}

// Reads the key and value pairs of one line, storing them with apply. 0 when a pair does not
// read: a word without a number or a quoted text after it, a word longer than a key can be.
int read_pairs(const char* text, size_t length, int apply) {
    LineCursor line{text, text + length};
    for (;;) {
        skip_blanks(line);
        if (line.at == line.end) return 1;
        const char* start = line.at;
        while (!value_ends(line)) line.at++;
        const size_t word_length = static_cast<size_t>(line.at - start);
        if (word_length > kWordCap) return 0;
        char word[kWordCap + 1];
        std::memcpy(word, start, word_length);
        word[word_length] = 0;
        skip_blanks(line);
        if (line.at < line.end && *line.at == '"') {
            // A quoted value is text: a name, or a text setting of a later version, passed over.
            char value[kTextCap + 1];
            size_t value_length = 0;
            if (!read_text(line, value, &value_length)) return 0;
            if (apply) store_text(word, value, value_length);
            continue;
        }
        long long value = 0;
        if (!read_number(line, &value)) return 0;
        if (apply) store_number(word, value);
    }
}

// Reads the next line without its line break into line (kLineCap bytes, *length of them kept);
// 0 at the end of the file. *whole is 0 for a line longer than that or holding a NUL byte, which
// no line of ours is.
int read_line(FILE* file, char* line, size_t* length, int* whole) {
    size_t n = 0;
    *whole = 1;
    int c = std::fgetc(file);
    if (c == EOF) return 0;
    for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
        if (c == 0 || n == kLineCap) *whole = 0;
        if (n < kLineCap) line[n++] = static_cast<char>(c);
    }
    *length = n;
    return 1;
}

// The start of a line as a log line shows it: whole characters, control bytes as "?".
void show_line(const char* text, size_t length, char* out, size_t out_size) {
    if (length > 0 && text[length - 1] == '\r') length--; // a line end of two bytes
    const size_t n = utf8_cut(text, length, out_size - 1);
    for (size_t i = 0; i < n; i++) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out[i] = c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    out[n] = 0;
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
    char line[kLineCap];
    size_t length = 0;
    int whole = 1;
    for (int32_t number = 1; read_line(file, line, &length, &whole); number++) {
        const char* text = line;
        // A byte-order mark, as some editors write one, before the first key.
        if (number == 1 && length >= 3 && std::memcmp(line, "\xEF\xBB\xBF", 3) == 0) {
            text += 3;
            length -= 3;
        }
        // A line is taken whole or not at all: the lines after a damaged one still count.
        if (whole && read_pairs(text, length, 0)) {
            read_pairs(text, length, 1);
        } else {
            char shown[64];
            show_line(text, length, shown, sizeof shown);
            SDL_Log("settings: ignored line %d: %s", number, shown);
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
