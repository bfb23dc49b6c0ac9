#include "app/options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"

// Reads a number as atoi does (blanks, a sign, digits; not a number gives 0), but a value out of
// the int range gives the nearest end of it instead of undefined behaviour.
static int32_t read_int_saturating(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10); // strtoll saturates itself
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void option_defaults(Options* options) {
    *options = Options{};
    options->anim = -1;
    options->mouse_x = -1.0f;
    options->mouse_y = -1.0f;
}

void parse_options(int argc, char** argv, Options* options) {
    option_defaults(options);
    // A final name without its value is dropped, so pairs never read past argv.
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* name = argv[i];
        const char* value = argv[i + 1];
        if (std::strcmp(name, "--shot") == 0)
            options->shot = value;
        else if (std::strcmp(name, "--screen") == 0)
            options->screen = value;
        else if (std::strcmp(name, "--saves") == 0)
            options->saves = value;
        else if (std::strcmp(name, "--moves") == 0)
            options->moves = value;
        else if (std::strcmp(name, "--clicks") == 0)
            options->clicks = value;
        else if (std::strcmp(name, "--variant") == 0)
            options->variant = value;
        else if (std::strcmp(name, "--players") == 0)
            options->players = value;
        else if (std::strcmp(name, "--demo") == 0)
            options->demo = std::atoi(value);
        else if (std::strcmp(name, "--lesson") == 0)
            options->lesson = read_int_saturating(value);
        else if (std::strcmp(name, "--wait") == 0)
            options->wait = std::atoi(value);
        else if (std::strcmp(name, "--anim") == 0)
            options->anim = std::atoi(value);
        else if (std::strcmp(name, "--mouse") == 0) {
            float x = -1.0f;
            float y = -1.0f;
            // Whatever sscanf cannot read keeps the off-screen default.
            std::sscanf(value, "%f,%f", &x, &y);
            options->mouse_x = x;
            options->mouse_y = y;
        }
    }
}

#ifndef QM_VERSION
#define QM_VERSION "0.0.0"
#endif

int print_info_option(int argc, char** argv) {
    // Names stand at the odd places; a value that happens to read "--help" is left alone.
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quillmarsh %s\n", QM_VERSION);
            return 1;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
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
                "  --saves FOLDER    keep settings and saved games in FOLDER\n"
                "  --shot FILE       draw one frame unattended, write it as a PNG file, exit\n"
                "  --clicks LIST     screenshot runs: click or drag at named points (d5>d4 c3)\n"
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

int32_t screen_by_name(const char* name) {
    static const struct {
        const char* name;
        int32_t screen;
    } names[] = {
        {"title", screen_title}, {"setup", screen_setup}, {"play", screen_play},
        {"menu", screen_play},   {"saves", screen_saves}, {"settings", screen_settings},
        {"rules", screen_rules},
    };
    for (const auto& entry : names) {
        if (std::strcmp(name, entry.name) == 0) return entry.screen;
    }
    return -1;
}
