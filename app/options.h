// The command line: name and value pairs, read into one plain record.
#pragma once

#include <cstdint>

// Values point into argv; nullptr means the option was not given.
struct Options {
    const char* shot;
    const char* screen;
    const char* saves;
    const char* moves;
    const char* clicks;
    const char* keys; // after the clicks: key names, one a frame
    const char* variant;
    const char* players;
    const char* size; // screenshot runs: the hidden window's size, "WxH"
    int32_t demo;
    int32_t lesson;
    int32_t wait;
    int32_t anim;
    int32_t after; // the picture this long after the last click or key; -1: 2000 ms
    float mouse_x;
    float mouse_y;
};

void option_defaults(Options* options);
// Sets the defaults, then reads argv[1..] strictly in pairs; the later of two equal names wins,
// an unknown name skips its pair. Numbers read as atoi does, but saturating at the int range.
// 0 after logging "--NAME needs ..." when a known option is the last word, without its value.
int parse_options(int argc, char** argv, Options* options);

// "--help" or "--version" in a name's place: prints the option list or "Quillmarsh VERSION" on
// stdout and returns 1, so the program ends at once; 0 when neither was given.
int print_info_option(int argc, char** argv);

// The Screen a "--screen" name selects, or -1 for an unknown name; *menu (when given) is 1 for a
// name that opens the in-game menu over it ("menu" selects play so).
int32_t screen_by_name(const char* name, int* menu = nullptr);
