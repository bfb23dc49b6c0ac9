/*
 * Shows a fixed page of help text and waits for the player to leave it. The table of lines is read
 * twice while the backdrop is drawn: the first pass finds one text size for the headings and one
 * for the body lines, the second places the lines downwards at those sizes. The button and the
 * Escape key are handled outside that kept picture.
 */
#include "screens/rules_screen.h"

#include <cmath>

#include "app/app.h"
#include "board/looks.h"
#include "board/view.h"
#include "draw/backdrop.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/widgets.h"

// The count must match the strings given here: with fewer strings the remaining entries would be
// null, and the loops below read line[0] of each entry.
const char* const rules_page[kRulesLineCount] = {
    "#Quillmarsh",
    "The geese move first. Every piece moves one step along a line to an empty point.",
    "The fox takes a goose by jumping over it, from right beside it to the empty point straight "
    "behind. It may jump again and again.",
    "The geese take nothing. They win by crowding the fox until it can neither move nor jump.",
    "The fox wins by taking enough geese: 4 of the 8 in the Summer Meadow, or 8 of the 15 in the "
    "Winter Field.",
    "",
    "#Summer Meadow and Winter Field",
    "Summer Meadow: there are only straight lines. The geese move forward (up the board) or "
    "sideways, never back.",
    "Winter Field: only the fox may use the slanting lines. The geese move up, down or sideways.",
    "",
    "#Asalto",
    "Two officers hold the red fortress against 20 soldiers, who move forward, slanting forward "
    "or sideways, but never back.",
    "The officers move and jump like the fox, but an officer who can jump must jump, and must go "
    "on while he can.",
    "The soldiers win by standing on all nine points of the fortress, or by trapping both "
    "officers. The officers win by taking 7 men.",
    "",
    "#Holding out",
    "The geese and the soldiers have to get somewhere. The fox or the officers also win if the "
    "same position comes up three times,",
    "or if 50 turns each go by without a capture.",
    "",
    "#Moving and keys",
    "Click a piece and then a point, or drag it there. Stop in the middle of the fox's jumps "
    "with End turn.",
    // U+00B7 middle dots, two spaces on either side.
    "Ctrl+Z undo  \u00b7  Ctrl+S save  \u00b7  Space pause two computers  \u00b7  Esc menu  "
    "\u00b7  F11 full screen",
    "Arrow keys and Enter play on the board  \u00b7  Tab and Enter choose a button  \u00b7  H hint",
    "A line of Moves, Page Up or Home looks back  \u00b7  Esc or End back to the game  \u00b7  "
    "Ctrl+C copy moves",
};

void rules_screen(App* app) {
    SDL_Renderer* r = app->renderer;
    // The whole page but its button stays the same.
    if (begin_backdrop(r, screen_backdrop_key(screen_rules, variant_meadow))) {
        draw_table_background(app);
        draw_text_centered(r, 960.0f, 40.0f, 5.5f, kMainText, "How to Play");
        draw_panel(r, 180.0f, 130.0f, 1560.0f, 836.0f, kPanelFill, kBorder);
        // Headings and lines each at one size, the largest at which every one of them fits.
        constexpr float kWidth = 1470.0f;
        // These are upper limits, and the loop can only lower them. One overlong body line
        // therefore shrinks all body lines, but leaves the headings alone.
        float heading_scale = 2.8f;
        float line_scale = 2.0f;
        for (const char* line : rules_page) {
            if (line[0] == '#') {
                heading_scale = std::fmin(heading_scale, fit_scale(line + 1, 2.8f, kWidth));
            } else if (line[0]) {
                line_scale = std::fmin(line_scale, fit_scale(line, 2.0f, kWidth));
            }
        }
        // The steps down the page are fixed and do not shrink with the text. Five headings,
        // fifteen body lines and four gaps add 220 + 495 + 48 = 763, so y ends at 913, above the
        // panel's lower edge at 966. Added lines use up that room.
        float y = 150.0f;
        for (const char* line : rules_page) {
            if (line[0] == '#') {
                draw_text_fit(r, 225.0f, fitted_top(y, 2.8f, heading_scale), heading_scale, kWidth,
                              kAccent, "%s", line + 1);
                y += 44.0f;
            } else if (line[0]) {
                draw_text_fit(r, 225.0f, fitted_top(y, 2.0f, line_scale), line_scale, kWidth,
                              kMainText, "%s", line);
                y += 33.0f;
            } else {
                y += 12.0f;
            }
        }
    }
    end_backdrop(r);

    // back_screen has to be set before this page is opened, as the title screen does. Clearing the
    // key keeps the same Escape from being acted on twice.
    if (ui_button(app, 760.0f, 990.0f, 400.0f, 70.0f, "Back", 1) || app->input.key == SDLK_ESCAPE) {
        app->input.key = 0;
        app->screen = app->back_screen;
    }
}
