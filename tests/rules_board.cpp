/*
 * Checks the board geometry: how points are numbered on the cross, which lines join them in each
 * variant, how names such as "d4" map to points, and where the fortress and the starting layouts
 * lie. Fixed samples pin the numbering and the directions, while loops over the points check that
 * the tables agree with each other. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "rules/board.h"

TEST(Board, RowsAndColumns) {
    // Numbers run left to right from the top row. Rows 0 and 1 hold three points each, in columns
    // 2 to 4, so point 5 is row 1, column 4, and point 6 opens the first wide row at column 0.
    struct Case {
        Point p;
        int row, column;
    } cases[] = {{0, 0, 2}, {16, 3, 3}, {32, 6, 4}, {27, 5, 2}, {5, 1, 4}, {6, 2, 0}, {26, 4, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(point_row(c.p), c.row) << c.p;
        EXPECT_EQ(point_column(c.p), c.column) << c.p;
    }
    // Every point round-trips through the grid.
    for (Point p = 0; p < kPointCount; p++) EXPECT_EQ(point_at(point_column(p), point_row(p)), p);
    EXPECT_EQ(point_at(3, 3), 16);
    // A corner inside the 7 by 7 grid but off the cross gives the same -1 as coordinates outside
    // the grid.
    EXPECT_EQ(point_at(0, 0), -1);
    EXPECT_EQ(point_at(-1, 3), -1);
    EXPECT_EQ(point_at(7, 3), -1);
}

TEST(Board, Neighbours) {
    // Even directions are straight and odd ones slanting, clockwise from 0, which is up: direction
    // 1 leads from d4 (16) to e5 (10).
    EXPECT_EQ(neighbour(0, 16, 1), -1); // no slanting lines in the meadow
    EXPECT_EQ(neighbour(1, 16, 1), 10);
    EXPECT_EQ(neighbour(2, 16, 1), 10);
    for (int v = 0; v < kVariantCount; v++) EXPECT_EQ(neighbour(v, 3, 3), -1); // c6: odd sum
    EXPECT_EQ(neighbour(0, 4, 3), -1);
    EXPECT_EQ(neighbour(1, 4, 3), 10);
    EXPECT_EQ(neighbour(0, 0, 0), -1);
    EXPECT_EQ(neighbour(0, 6, 6), -1);
    // Point 6 is a5, and the square above it is in the grid but off the cross.
    EXPECT_EQ(neighbour(0, 6, 0), -1);
    // Lines are symmetric: a step and the opposite step return to the start.
    for (int v = 0; v < kVariantCount; v++) {
        for (Point p = 0; p < kPointCount; p++) {
            for (Direction d = 0; d < 8; d++) {
                const Point q = neighbour(v, p, d);
                if (q != -1) {
                    EXPECT_EQ(neighbour(v, q, (d + 4) % 8), p);
                }
            }
        }
    }
    // Exactly 17 points carry slanting lines.
    int slanting = 0;
    for (Point p = 0; p < kPointCount; p++) {
        // Odd directions only; the break counts a point once however many slanting lines it has.
        for (Direction d = 1; d < 8; d += 2) {
            if (neighbour(1, p, d) != -1) {
                slanting++;
                break;
            }
        }
    }
    EXPECT_EQ(slanting, 17);
}

TEST(Board, NamesAndParsing) {
    char name[3];
    point_name(30, name);
    EXPECT_STREQ(name, "c1");
    point_name(12, name);
    EXPECT_STREQ(name, "g5");
    point_name(16, name);
    EXPECT_STREQ(name, "d4");

    const char* text = "d4";
    const char* cursor = text;
    EXPECT_EQ(parse_point(&cursor), 16);
    EXPECT_EQ(cursor, text + 2);

    text = "a1";
    cursor = text;
    EXPECT_EQ(parse_point(&cursor), -1);
    EXPECT_EQ(cursor, text + 2); // well-formed but off the cross: still consumed

    // Malformed text must leave the cursor where it was, unlike "a1" above.
    for (const char* bad : {"h4", "D4", "d8", "d0", "", "d"}) {
        cursor = bad;
        EXPECT_EQ(parse_point(&cursor), -1) << bad;
        EXPECT_EQ(cursor, bad) << bad;
    }
}

TEST(Board, VariantsAndFortress) {
    EXPECT_EQ(variant_by_id("meadow"), 0);
    EXPECT_EQ(variant_by_id("winter"), 1);
    EXPECT_EQ(variant_by_id("asalto"), 2);
    EXPECT_EQ(variant_by_id("Meadow"), -1);
    EXPECT_EQ(variant_by_id(""), -1);
    EXPECT_EQ(variant_by_id("meadows"), -1);

    int fortress = 0;
    // The sum works because the function returns exactly 0 or 1.
    for (Point p = 0; p < kPointCount; p++) fortress += is_fortress_point(p);
    EXPECT_EQ(fortress, 9);
    EXPECT_EQ(is_fortress_point(-1), 0);
    EXPECT_EQ(is_fortress_point(11), 0);
    EXPECT_EQ(is_fortress_point(9), 1);
    EXPECT_EQ(is_fortress_point(6), 0);

    // Layout spaces sit exactly where the cross has no point.
    for (const Variant& v : variant_table) {
        for (int r = 0; r < 7; r++) {
            for (int c = 0; c < 7; c++) EXPECT_EQ(v.layout[r][c] == ' ', point_at(c, r) == -1);
        }
    }
}
