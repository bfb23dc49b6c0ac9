// The 33-point cross: points, rows and columns, names, lines, the fortress and the variant table.
// Pure data and stateless functions; safe on any thread.
// rules/ is the bottom of the tree: it includes only its own headers (scripts/check-layers.sh).
#pragma once

#include <cstdint>

using Point = int32_t;     // 0..32, -1 for no point
using Direction = int32_t; // 0 up, clockwise to 7 up-left; even straight, odd slanting
using Side = int32_t;      // 0 hunter (fox, officers), 1 flock (geese, soldiers)

constexpr int kPointCount = 33;
constexpr int kDirectionCount = 8;
constexpr Side kHunter = 0;
constexpr Side kFlock = 1;

// Point at row * 7 + column, -1 in the four corners off the cross.
inline constexpr int8_t board_grid[49] = {
    -1, -1, 0,  1,  2,  -1, -1, //
    -1, -1, 3,  4,  5,  -1, -1, //
    6,  7,  8,  9,  10, 11, 12, //
    13, 14, 15, 16, 17, 18, 19, //
    20, 21, 22, 23, 24, 25, 26, //
    -1, -1, 27, 28, 29, -1, -1, //
    -1, -1, 30, 31, 32, -1, -1, //
};

inline constexpr int32_t direction_row_step[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
inline constexpr int32_t direction_column_step[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// The rules of one variant; what the screens show of it is the game's own table
// (board/variants.h).
struct Variant {
    const char* id; // in save files, on the command line and in art file names
    int32_t slanting_lines;
    int32_t flock_slants;
    int32_t hunter_count;
    int32_t flock_count;
    int32_t win_threshold;
    int32_t flock_steps_back;
    int32_t forced_capture;
    int32_t fortress_win;
    const char* layout[7];
};

// The variant index that positions, save files and screens store: the place in variant_table.
enum VariantIndex : int32_t { variant_meadow = 0, variant_winter = 1, variant_asalto = 2 };

inline constexpr int kVariantCount = 3;
// cmake/assets.cmake reads the quoted ids, which name the board pictures.
inline constexpr Variant variant_table[] = {
    {.id = "meadow",
     .slanting_lines = 0,
     .flock_slants = 0,
     .hunter_count = 1,
     .flock_count = 8,
     .win_threshold = 5,
     .flock_steps_back = 0,
     .forced_capture = 0,
     .fortress_win = 0,
     .layout = {"  ...  ", "  ...  ", ".......", "...H...", "..g.g..", "  ggg  ", "  ggg  "}},
    {.id = "winter",
     .slanting_lines = 1,
     .flock_slants = 0,
     .hunter_count = 1,
     .flock_count = 15,
     .win_threshold = 8,
     .flock_steps_back = 1,
     .forced_capture = 0,
     .fortress_win = 0,
     .layout = {"  ...  ", "  ...  ", ".......", "g..H..g", "ggggggg", "  ggg  ", "  ggg  "}},
    {.id = "asalto",
     .slanting_lines = 1,
     .flock_slants = 1,
     .hunter_count = 2,
     .flock_count = 20,
     .win_threshold = 14,
     .flock_steps_back = 0,
     .forced_capture = 1,
     .fortress_win = 1,
     .layout = {"  ...  ", "  H.H  ", ".......", "ggggggg", "ggggggg", "  ggg  ", "  ggg  "}},
};
static_assert(sizeof variant_table / sizeof variant_table[0] == kVariantCount);

// An index outside the table reads as the meadow.
constexpr int32_t known_variant(int32_t variant) {
    return variant >= 0 && variant < kVariantCount ? variant : variant_meadow;
}

constexpr int32_t point_row(Point p) {
    if (p <= 5) return p / 3;
    if (p <= 26) return (p - 6) / 7 + 2;
    return p / 3 - 4;
}

constexpr int32_t point_column(Point p) {
    if (p <= 5) return p % 3 + 2;
    if (p <= 26) return (p - 6) % 7;
    return (p - 27) % 3 + 2;
}

constexpr Point point_at(int32_t column, int32_t row) {
    if (static_cast<uint32_t>(column) > 6u || static_cast<uint32_t>(row) > 6u) return -1;
    return board_grid[row * 7 + column];
}

constexpr int32_t is_fortress_point(Point p) {
    return (p >= 0 && p <= 5) || (p >= 8 && p <= 10);
}

constexpr Point neighbour(int32_t variant, Point p, Direction d) {
    const int32_t r = point_row(p);
    const int32_t c = point_column(p);
    if (d & 1) {
        if (!variant_table[variant].slanting_lines || ((r + c) & 1)) return -1;
    }
    return point_at(c + direction_column_step[d], r + direction_row_step[d]);
}

// The index of "meadow", "winter" or "asalto", -1 for anything else (exact, case-sensitive).
int32_t variant_by_id(const char* text);

// Writes the two-character name ("d4") and a NUL into out[3].
void point_name(Point p, char* out);

// Reads a point name at *cursor. A malformed name returns -1 and leaves the cursor; a well-formed
// name off the cross (a1) returns -1 with the cursor moved past it.
Point parse_point(const char** cursor);
