/*
 * Turns the command line into a plain Options record, driven by one table. parse_options walks
 * argv in name and value pairs, looks each name up with find_option and lets store_value write the
 * value through the member pointer in the matching row. print_info_option makes its own pass over
 * the same name positions, since the table has no rows for the two options that print and end the
 * program. screen_by_name is a separate lookup over screen_table. Text values stay pointers into
 * argv, so argv has to outlive the record.
 */
#include "app/options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"

namespace {

// Reads a number as atoi does (blanks, a sign, digits; not a number gives 0), but a value out of
// the int range gives the nearest end of it instead of undefined behaviour.
int32_t read_int_saturating(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10); // strtoll saturates itself
    // The text "3000000000" fits a long long but not an int32_t, so it comes back as 2147483647;
    // "12abc" stops at the letter and gives 12.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

enum ValueKind { text_value, number_value, point_value };

// One row of the option table. The kind decides which member pointer is followed: text for
// text_value, number for number_value, neither for point_value, which writes the two mouse fields
// directly.
struct OptionEntry {
    const char* name;
    const char* needs; // what a missing value should have been, for the message
    ValueKind kind;
    const char* Options::*text;
    int32_t Options::*number;
};

// store_value doesn't check the member pointer, so the one matching a row's kind must be set. The
// usage text in print_info_option is kept by hand and needs the same change when a row is added.
const OptionEntry kOptionTable[] = {
    {"--shot", "a file name", text_value, &Options::shot, nullptr},
    {"--screen", "a screen name", text_value, &Options::screen, nullptr},
    {"--saves", "a folder", text_value, &Options::saves, nullptr},
    {"--moves", "a move list", text_value, &Options::moves, nullptr},
    {"--clicks", "a click list", text_value, &Options::clicks, nullptr},
    {"--keys", "a key list", text_value, &Options::keys, nullptr},
    {"--variant", "a variant id", text_value, &Options::variant, nullptr},
    {"--players", "two letters", text_value, &Options::players, nullptr},
    {"--size", "a size WxH", text_value, &Options::size, nullptr},
    {"--demo", "a number", number_value, nullptr, &Options::demo},
    {"--lesson", "a number", number_value, nullptr, &Options::lesson},
    {"--wait", "a number of milliseconds", number_value, nullptr, &Options::wait},
    {"--anim", "a number of milliseconds", number_value, nullptr, &Options::anim},
    {"--after", "a number of milliseconds", number_value, nullptr, &Options::after},
    {"--mouse", "a point X,Y", point_value, nullptr, nullptr},
};

const OptionEntry* find_option(const char* name) {
    for (const OptionEntry& entry : kOptionTable) {
        // The whole name must match, case included: "--Shot" is unknown.
        if (std::strcmp(name, entry.name) == 0) return &entry;
    }
    return nullptr;
}

void store_value(const OptionEntry& entry, const char* value, Options* options) {
    switch (entry.kind) {
    case text_value:
        options->*entry.text = value;
        break;
    case number_value:
        options->*entry.number = read_int_saturating(value);
        break;
    case point_value: {
        // Fresh defaults for each "--mouse": "300" alone gives 300,-1, even when an earlier pair
        // had set y.
        float x = -1.0f;
        float y = -1.0f;
        // Whatever sscanf cannot read keeps the off-screen default.
        std::sscanf(value, "%f,%f", &x, &y);
        options->mouse_x = x;
        options->mouse_y = y;
        break;
    }
    }
}

} // namespace

void option_defaults(Options* options) {
    *options = Options{};
    // Zero is a real value for these two, as screenshot_run takes anything from 0 up as given, so
    // "not given" has to be negative.
    options->anim = -1;
    options->after = -1;
    options->mouse_x = -1.0f;
    options->mouse_y = -1.0f;
}

int parse_options(int argc, char** argv, Options* options) {
    option_defaults(options);
    // Whatever follows a name is its value, even when it looks like an option: "--shot --help"
    // stores "--help" as the file name.
    for (int i = 1; i < argc; i += 2) {
        const OptionEntry* entry = find_option(argv[i]);
        // Tested before argv[i + 1] is used: with argc 2 and i 1, that element is the null pointer
        // ending argv.
        if (i + 1 == argc) {
            // Without its value a known option would quietly do something else (a missing
            // "--shot" file would open the game's window); an unknown last word is ignored.
            if (!entry) break;
            SDL_Log("%s needs %s", entry->name, entry->needs);
            return 0;
        }
        if (entry) store_value(*entry, argv[i + 1], options);
    }
    return 1;
}

int print_info_option(int argc, char** argv) {
    // Names stand at the odd places; a value that happens to read "--help" is left alone.
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quillmarsh %s\n", QM_VERSION);
            return 1;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            // The text is itself the printf format, so a literal percent sign in it must be
            // doubled.
            std::printf(
                "Usage: quillmarsh [--NAME VALUE]...\n"
                "The hunt game on the 33-point cross: fox and geese, and Asalto.\n\n"
                "  --variant ID      meadow, winter or asalto for the new game\n"
                "  --players XY      c makes the hunter (X) or the flock (Y) a computer; starts "
                "a game\n"
                "  --demo 1          two computer players play each other\n"
                "  --moves LIST      start a game and play these moves (c3-c4 d5-d4 ...)\n"
                "  --screen NAME     start on title, setup, play, menu, saves, settings or "
                "rules\n"
                "  --lesson N        start lesson N of the tutorial\n"
                "  --saves FOLDER    keep settings and saved games in FOLDER (made if missing)\n"
                "  --shot FILE       draw one frame unattended, write it as a PNG file, exit\n"
                "  --clicks LIST     screenshot runs: click or drag at named points or at X,Y\n"
                "                    (d5>d4 c3 1700,560)\n"
                "  --keys LIST       screenshot runs: then press keys (tab shift+tab up down left\n"
                "                    right enter space escape home end, a letter: h for a hint)\n"
                "  --after MS        screenshot runs: the last click or key MS milliseconds long,\n"
                "                    the picture MS after it (2000 without it)\n"
                "  --size WxH        screenshot runs: the window's size (default 1920x1080)\n"
                "  --wait MS         screenshot runs: live frames for MS milliseconds first\n"
                "  --anim MS         show the last scripted move's animation MS milliseconds in\n"
                "  --mouse X,Y       screenshot runs: the pointer, in 1920x1080 coordinates\n"
                "  --help            print this list and exit\n"
                "  --version         print the version and exit\n");
            return 1;
        }
    }
    return 0;
}

int32_t screen_by_name(const char* name, int* menu) {
    for (const ScreenRow& row : screen_table) {
        const int opens_menu = row.menu_name && std::strcmp(name, row.menu_name) == 0;
        if (opens_menu || (row.name && std::strcmp(name, row.name) == 0)) {
            // Written only on a match; for an unknown name the caller's value stays as it was.
            if (menu) *menu = opens_menu;
            return row.screen;
        }
    }
    return -1;
}
