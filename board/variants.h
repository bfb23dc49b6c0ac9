// What the game shows of each variant: its name and description, the words for its pieces, their
// kinds of picture, the board's geometry and the sound of a capture. One row a variant, in the
// order of the rules' table (rules/board.h), whose rules stay there.
#pragma once

#include <cstdint>

#include "board/looks.h"
#include "draw/sound_names.h"
#include "rules/board.h"

// Fractions of the board's side: where column 0 and row 0 lie, and the step between neighbours.
struct BoardGeometry {
    float left;
    float top;
    float spacing;
};

// How the texts name one side.
struct SideWords {
    const char* prompt; // on its turn: "Move a goose"
    const char* pieces; // the side as a whole, without article: "geese", "fox"
};

struct VariantRow {
    const char* name;
    const char* description[3]; // under the name on the setup screen
    SideWords words[2];         // by Side
    PieceKind kinds[2];         // by Side
    const char* flock_goal[2];  // the flock's "To win:" in its panel, two lines
    const char* flock_aim;      // what the flock must take before the turns run out
    SoundId capture_sound;
    BoardGeometry geometry;
};

inline constexpr BoardGeometry kCrossGeometry = {.left = 0.14f, .top = 0.14f, .spacing = 0.12f};

inline constexpr VariantRow variant_rows[] = {
    {
        .name = "Summer Meadow",
        .description = {"One fox against 8 geese, straight lines only.",
                        "The geese move forward or sideways,", "never back. The simplest game."},
        .words = {{.prompt = "Move the fox", .pieces = "fox"},
                  {.prompt = "Move a goose", .pieces = "geese"}},
        .kinds = {kind_fox, kind_goose},
        .flock_goal = {"Crowd the fox until it", "cannot move"},
        .flock_aim = "fox",
        .capture_sound = sound_honk,
        .geometry = kCrossGeometry,
    },
    {
        .name = "Winter Field",
        .description = {"One fox against 15 geese. Only the fox may",
                        "use the slanting lines, but the geese", "may step back as well."},
        .words = {{.prompt = "Move the fox", .pieces = "fox"},
                  {.prompt = "Move a goose", .pieces = "geese"}},
        .kinds = {kind_fox, kind_goose},
        .flock_goal = {"Crowd the fox until it", "cannot move"},
        .flock_aim = "fox",
        .capture_sound = sound_honk,
        .geometry = kCrossGeometry,
    },
    {
        .name = "Asalto",
        .description = {"Two officers hold a fortress against",
                        "20 soldiers. An officer who can jump", "must jump."},
        .words = {{.prompt = "Move an officer", .pieces = "officers"},
                  {.prompt = "Move a soldier", .pieces = "soldiers"}},
        .kinds = {kind_officer, kind_soldier},
        .flock_goal = {"Fill all nine points of the", "fortress, or trap the officers"},
        .flock_aim = "fortress",
        .capture_sound = sound_take,
        .geometry = kCrossGeometry,
    },
};
static_assert(sizeof variant_rows / sizeof variant_rows[0] == kVariantCount,
              "one row for each variant of the rules' table");

// The row of a variant; an index outside the table reads as the meadow.
constexpr const VariantRow& variant_row(int32_t variant) {
    return variant_rows[known_variant(variant)];
}
