/*
 * Turns variant ids and point names into indices and back; rows count from the top, name digits
 * from the bottom.
 */
#include "rules/board.h"

#include <cstring>

int32_t variant_by_id(const char* text) {
    for (int32_t i = 0; i < kVariantCount; i++) {
        if (std::strcmp(text, variant_table[i].id) == 0) return i;
    }
    return -1;
}

void point_name(Point p, char* out) {
    out[0] = static_cast<char>('a' + point_column(p));
    out[1] = static_cast<char>('7' - point_row(p));
    out[2] = 0;
}

Point parse_point(const char** cursor) {
    const char* s = *cursor;
    if (s[0] < 'a' || s[0] > 'g' || s[1] < '1' || s[1] > '7') return -1;
    *cursor = s + 2;
    // For d4 this is entry 3 * 7 + 3 = 24, point 16.
    return board_grid[('7' - s[1]) * 7 + (s[0] - 'a')];
}
