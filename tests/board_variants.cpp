// The game's rows of the variants: what a new row must get right for the screens that read it.
#include <cctype>
#include <gtest/gtest.h>
#include <string>

#include "board/variants.h"
#include "draw/text.h"

namespace {

std::string lower(const char* text) {
    std::string s = text;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(VariantRows, NameTheirSidesAsTheirPieceKindsDo) {
    for (int32_t v = 0; v < kVariantCount; v++) {
        const VariantRow& row = variant_rows[v];
        SCOPED_TRACE(variant_table[v].id);
        EXPECT_NE(row.kinds[kHunter], row.kinds[kFlock]);
        for (Side side : {kHunter, kFlock}) {
            EXPECT_EQ(row.words[side].pieces, lower(kind_display_name(row.kinds[side])));
            EXPECT_EQ(piece_kind_for(v, side), row.kinds[side]);
        }
        EXPECT_GE(row.capture_sound, 0);
        EXPECT_LT(row.capture_sound, kSoundCount);
    }
    // Outside the table: the meadow's.
    EXPECT_EQ(&variant_row(-1), &variant_rows[variant_meadow]);
    EXPECT_EQ(&variant_row(kVariantCount), &variant_rows[variant_meadow]);
}

// Each text in the width it has on its screen: the description and the name between the variant
// cards and the setup screen's buttons, the prompt and the goal in a side panel of the play
// screen, the name in the tutorial's list. In the game's fonts each fits at its size; in the
// debug font, the only one of a build without them, it is drawn smaller but whole.
TEST(VariantRows, TextsFitTheirPlaces) {
    const int fonts = text_init(QM_BUILD_ASSET_ROOT);
    struct Place {
        const char* what;
        float scale;
        float width;
    };
    constexpr Place kSetupName = {"setup name", 3.0f, 452.0f};
    constexpr Place kSetupLine = {"description", 1.7f, 432.0f};
    constexpr Place kPrompt = {"prompt", 2.4f, 332.0f};
    constexpr Place kGoal = {"goal", 1.8f, 332.0f};
    constexpr Place kTutorialName = {"tutorial name", 2.2f, 332.0f};
    for (int32_t v = 0; v < kVariantCount; v++) {
        const VariantRow& row = variant_rows[v];
        SCOPED_TRACE(variant_table[v].id);
        auto fits = [fonts](const Place& place, const char* text) {
            const float scale = fit_scale(text, place.scale, place.width);
            if (fonts) {
                EXPECT_EQ(scale, place.scale) << place.what << ": " << text;
            }
            EXPECT_LE(measure_text(text, scale), place.width) << place.what << ": " << text;
        };
        fits(kSetupName, row.name);
        fits(kTutorialName, row.name);
        for (const char* line : row.description) fits(kSetupLine, line);
        for (const SideWords& words : row.words) fits(kPrompt, words.prompt);
        for (const char* line : row.flock_goal) fits(kGoal, line);
    }
    text_shutdown();
}

} // namespace
