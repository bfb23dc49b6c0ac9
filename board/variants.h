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
    const char* piece;  // one of its pieces: "goose", "officer"
};

// Why the rules refuse a move, where they say so; nullptr where the variant has no such rule.
struct RuleWords {
    const char* step_back; // a flock piece stepping back
    const char* slant;     // a flock piece on a slanting line
    const char* must_jump; // a hunter's step while a jump is forced
};

struct VariantRow {
    const char* name;
    const char* description[3]; // under the name on the setup screen
    SideWords words[2];         // by Side
    PieceKind kinds[2];         // by Side
    const char* flock_goal[2];  // the flock's "To win:" in its panel, two lines
    const char* flock_aim;      // what the flock must take before the turns run out
    RuleWords rules;
    SoundId capture_sound;
    BoardGeometry geometry;
};

inline constexpr BoardGeometry kCrossGeometry = {.left = 0.14f, .top = 0.14f, .spacing = 0.12f};

inline constexpr VariantRow variant_rows[] = {
    {
        .name = "Summer Meadow",
        .description = {"One fox against 8 geese, straight lines only.",
                        "The geese move forward or sideways,", "never back. The simplest game."},
        .words = {{.prompt = "Move the fox", .pieces = "fox", .piece = "fox"},
                  {.prompt = "Move a goose", .pieces = "geese", .piece = "goose"}},
        .kinds = {kind_fox, kind_goose},
        .flock_goal = {"Crowd the fox until it", "cannot move"},
        .flock_aim = "fox",
        .rules = {.step_back = "Geese never step back in the Summer Meadow",
                  .slant = nullptr,
                  .must_jump = nullptr},
        .capture_sound = sound_honk,
        .geometry = kCrossGeometry,
    },
    {
        .name = "Winter Field",
        .description = {"One fox against 15 geese. Only the fox may",
                        "use the slanting lines, but the geese", "may step back as well."},
        .words = {{.prompt = "Move the fox", .pieces = "fox", .piece = "fox"},
                  {.prompt = "Move a goose", .pieces = "geese", .piece = "goose"}},
        .kinds = {kind_fox, kind_goose},
        .flock_goal = {"Crowd the fox until it", "cannot move"},
        .flock_aim = "fox",
        .rules = {.step_back = nullptr,
                  .slant = "Geese never use the slanting lines in the Winter Field",
                  .must_jump = nullptr},
        .capture_sound = sound_honk,
        .geometry = kCrossGeometry,
    },
    {
        .name = "Asalto",
        .description = {"Two officers hold a fortress against",
                        "20 soldiers. An officer who can jump", "must jump."},
        .words = {{.prompt = "Move an officer", .pieces = "officers", .piece = "officer"},
                  {.prompt = "Move a soldier", .pieces = "soldiers", .piece = "soldier"}},
        .kinds = {kind_officer, kind_soldier},
        .flock_goal = {"Fill all nine points of the", "fortress, or trap the officers"},
        .flock_aim = "fortress",
        .rules = {.step_back = "Soldiers never step back",
                  .slant = nullptr,
                  .must_jump = "An officer who can jump must jump"},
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
