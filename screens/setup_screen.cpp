/*
 * Lets the player fill in a new game and start it, working straight on app->setup. The two panel
 * frames go into the kept backdrop, the controls are drawn over them, and a control reads the
 * input and changes the setup at the place where it is drawn. One name at a time can be edited:
 * setup.editing_name holds its side plus one, or 0 for none, and SDL text input is switched on and
 * off with it. Back and Start game both end the editing before they call remember_setup.
 */
#include "screens/setup_screen.h"

#include <cstring>

#include "ai/choose.h"
#include "app/app.h"
#include "app/sound.h"
#include "board/looks.h"
#include "board/variants.h"
#include "board/view.h"
#include "draw/backdrop.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "play/leave_question.h"
#include "play/moves_text.h"
#include "play/setup.h"

namespace {

constexpr Colour kFieldInside = rgba(16, 17, 11);

// The order matters: the index is stored as the slot's computer flag, 0 for a person and 1 for the
// computer.
const char* const kPlaysAs[] = {"Human", "Computer"};

// Takes editing_name, not a side: 1 gives 80 and 2 gives 1040, the same places that setup_screen
// passes to the panels. 0 also gives 1040, so the result counts only while a name is being edited.
float field_x(int32_t editing) {
    return editing == 1 ? 80.0f : 1040.0f;
}

void end_editing(App* app) {
    if (app->setup.editing_name) SDL_StopTextInput(app->window);
    app->setup.editing_name = 0;
}

// Works backwards through UTF-8, dropping continuation bytes (binary 10xxxxxx) until it has
// dropped a lead byte. For an e with an acute accent, bytes C3 A9, A9 is cleared and the loop goes
// on, then C3 is cleared and it stops. An empty name stays as it is.
void remove_last_character(PlayerSlot* slot) {
    size_t length = std::strlen(slot->name);
    while (length > 0) {
        length--;
        const unsigned char byte = static_cast<unsigned char>(slot->name[length]);
        slot->name[length] = 0;
        if ((byte & 0xC0) != 0x80) break; // the lead byte ends the character
    }
}

void name_field(App* app, int32_t side, float x) {
    SDL_Renderer* r = app->renderer;
    GameSetup* setup = &app->setup;
    PlayerSlot* slot = &setup->slots[side];
    FrameInput* in = &app->input;
    const int32_t mine = side + 1;
    if (setup->editing_name == mine) {
        append_to_name(slot, in->text);
        for (int32_t i = 0; i < in->backspaces && slot->name[0]; i++) remove_last_character(slot);
        if (in->key == SDLK_TAB || in->key == SDLK_RETURN || in->key == SDLK_ESCAPE ||
            in->key == SDLK_KP_ENTER) {
            // setup_screen looks at Escape later in the same frame, when editing_name is already
            // 0. Without this line the Escape that ends the editing would also leave the screen.
            in->key = 0;
            end_editing(app);
        }
    }
    // Read afresh, because the keys above may just have ended the editing.
    const int editing = setup->editing_name == mine;
    const int over = pointer_in_rect(app, x, 220.0f, 800.0f, 64.0f);
    const Colour outline = editing ? kAccent : (over ? kButtonHover : kBorder);
    fill_round_rect(r, x - 2.0f, 218.0f, 804.0f, 68.0f, 12.0f, outline);
    fill_round_rect(r, x, 220.0f, 800.0f, 64.0f, 10.0f, kFieldInside);
    if (slot->name[0]) {
        draw_text(r, x + 20.0f, 240.0f, 2.6f, kMainText, "%s", slot->name);
    } else if (!editing) {
        draw_text(r, x + 20.0f, 240.0f, 2.6f, kDimText, "Type a name");
    }
    const int hit = focus_stop(app, x, 220.0f, 800.0f, 64.0f);
    if (editing) {
        // The arrows are the caret's, not the focus's.
        focus_keep_arrows(app);
        // The caret shows in even half-seconds. At now = 1200 the quotient is 2, so it is drawn,
        // and the redraw below is set for 1500, where the quotient 3 hides it.
        if ((app->now / 500) % 2 == 0) {
            fill_rect(r, x + 22.0f + measure_text(slot->name, 2.6f), 234.0f, 3.0f, 36.0f,
                      kMainText);
        }
        redraw_at(app, (app->now / 500 + 1) * 500); // the caret's next blink
        return;
    }
    const int clicked = released_in_rect(app, x, 220.0f, 800.0f, 64.0f);
    if (clicked || (hit & focus_activated)) {
        if (clicked) in->released = 0;
        // The other side's name may still be open when this one is activated from the keyboard.
        // Ending it first keeps each stop of the text input ahead of the next start.
        if (setup->editing_name) end_editing(app);
        setup->editing_name = mine;
        // A default name is emptied so that typing starts afresh; a name of the player's own stays
        // and can be corrected.
        if (is_default_name(slot->name)) slot->name[0] = 0;
        SDL_StartTextInput(app->window);
    }
}

// Used both to paint the strip and as a mark in the backdrop's key, so the two cannot disagree
// about the colour.
Colour panel_strip(const GameSetup& setup, int32_t side) {
    return look_colour(piece_kind_for(setup.variant, side), setup.slots[side].look);
}

// The panel with its look's strip and its heading: what changes only with the variant and the
// look.
void draw_player_panel_frame(App* app, int32_t side, float x) {
    SDL_Renderer* r = app->renderer;
    const int32_t kind = piece_kind_for(app->setup.variant, side);
    draw_panel(r, x - 30.0f, 130.0f, 860.0f, 730.0f, kPanelFill, kBorder);
    fill_round_rect(r, x - 30.0f, 130.0f, 860.0f, 10.0f, 4.0f, panel_strip(app->setup, side));
    draw_text(r, x, 160.0f, 3.4f, kMainText, "%s", kind_display_name(kind));
    if (side == kFlock) {
        draw_text(r, x + 800.0f - measure_text("Moves first", 1.8f), 172.0f, 1.8f, kDimText,
                  "Moves first");
    }
}

void draw_player_panel_contents(App* app, int32_t side, float x) {
    SDL_Renderer* r = app->renderer;
    GameSetup* setup = &app->setup;
    PlayerSlot* slot = &setup->slots[side];
    const int32_t kind = piece_kind_for(setup->variant, side);
    name_field(app, side, x);

    draw_text(r, x, 318.0f, 2.4f, kMainText, "Plays as");
    int plays_as = slot->computer ? 1 : 0;
    if (ui_choice_row(app, x + 190.0f, 304.0f, 610.0f, 56.0f, kPlaysAs, 2, &plays_as, 1)) {
        slot->computer = plays_as;
        end_editing(app);
    }
    // The row is only disabled for a person. slot->level keeps its value, so switching back to
    // Computer brings the earlier level back.
    draw_text(r, x, 392.0f, 2.4f, slot->computer ? kMainText : kDimText, "Level");
    const char* levels[kLevelCount];
    for (int i = 0; i < kLevelCount; i++) levels[i] = level_table[i].name;
    int level = slot->level;
    if (ui_choice_row(app, x + 190.0f, 378.0f, 610.0f, 56.0f, levels, kLevelCount, &level,
                      slot->computer)) {
        slot->level = level;
    }

    // The looks' names under their cards, all at one size.
    const char* names[kLookCount];
    for (int i = 0; i < kLookCount; i++) names[i] = look_name(kind, i);
    const float name_scale = fit_scale_all(names, kLookCount, 1.7f, 169.0f);
    for (int i = 0; i < kLookCount; i++) {
        // Cards are 185 wide with a gap of 20: card 1 runs from x + 205 to x + 390. The names get
        // 169, which leaves 8 on either side.
        const float cx = x + 205.0f * static_cast<float>(i);
        const int chosen = slot->look == i;
        const int over = pointer_in_rect(app, cx, 480.0f, 185.0f, 350.0f);
        if (chosen || over) {
            // Drawn before the card and 4 larger on each side, so what stays visible is a rim.
            fill_round_rect(r, cx - 4.0f, 476.0f, 193.0f, 358.0f, 16.0f,
                            chosen ? kAccent : kBorder);
        }
        fill_round_rect(r, cx, 480.0f, 185.0f, 350.0f, 13.0f, chosen ? kButtonFace : kDarkFill);
        draw_piece(r, kind, i, cx + 92.5f, 755.0f, 245.0f, 0.0f, 255);
        draw_text_centered_fit(r, cx + 92.5f, fitted_top(794.0f, 1.7f, name_scale), name_scale,
                               169.0f, chosen ? kMainText : kDimText, names[i]);
        const int keyed = focus_stop(app, cx, 480.0f, 185.0f, 350.0f) & focus_activated;
        const int clicked = released_in_rect(app, cx, 480.0f, 185.0f, 350.0f);
        if (clicked || keyed) {
            if (clicked) app->input.released = 0;
            slot->look = i;
            play_sound(sound_place);
        }
    }
}

} // namespace

// Draws a panel whole, frame first because the contents lie on it. setup_screen calls the two
// halves separately, since it keeps the frames in its backdrop.
void draw_player_panel(App* app, int32_t side, float x) {
    draw_player_panel_frame(app, side, x);
    draw_player_panel_contents(app, side, x);
}

void setup_screen(App* app) {
    SDL_Renderer* r = app->renderer;
    GameSetup* setup = &app->setup;
    FrameInput* in = &app->input;
    leave_question_holds_input(app);
    // The panels do not overlap: both frames can be drawn first, and kept.
    BackdropKey backdrop = screen_backdrop_key(screen_setup, setup->variant);
    // The strips depend on the looks, which the screen and variant in the key do not cover.
    // Without these marks a newly chosen look would leave the old strip colour in the kept
    // picture.
    backdrop.marks[0] = panel_strip(*setup, kHunter);
    backdrop.marks[1] = panel_strip(*setup, kFlock);
    if (begin_backdrop(r, backdrop)) {
        draw_table_background(app);
        draw_text_centered(r, 960.0f, 46.0f, 5.5f, kMainText, "New Game");
        draw_player_panel_frame(app, kHunter, 80.0f);
        draw_player_panel_frame(app, kFlock, 1040.0f);
    }
    end_backdrop(r);
    refresh_default_names(app);
    // A click outside the field being edited ends the editing and still acts where it landed;
    // a press in the field dragged out of it is no such click.
    const float edited_x = field_x(setup->editing_name);
    if (in->released && setup->editing_name &&
        !pointer_in_rect(app, edited_x, 220.0f, 800.0f, 64.0f) &&
        !press_in_rect(app, edited_x, 220.0f, 800.0f, 64.0f)) {
        end_editing(app);
    }
    draw_player_panel_contents(app, kHunter, 80.0f);
    draw_player_panel_contents(app, kFlock, 1040.0f);

    draw_text(r, 80.0f, 900.0f, 2.4f, kMainText, "Game");
    for (int i = 0; i < kVariantCount; i++) {
        const float x = 170.0f + 184.0f * static_cast<float>(i);
        const int over = pointer_in_rect(app, x, 892.0f, 160.0f, 160.0f);
        if (setup->variant == i || over) {
            fill_round_rect(r, x - 6.0f, 886.0f, 172.0f, 172.0f, 10.0f,
                            setup->variant == i ? kAccent : kBorder);
        }
        draw_small_board(app, i, x, 892.0f, 160.0f);
        const int keyed = focus_stop(app, x, 892.0f, 160.0f, 160.0f) & focus_activated;
        const int clicked = released_in_rect(app, x, 892.0f, 160.0f, 160.0f);
        if (clicked || keyed) {
            if (clicked) in->released = 0;
            // The panels above have already been drawn for the former variant in this frame; the
            // name and description below read the new one.
            setup->variant = i;
            play_sound(sound_click);
        }
    }
    const VariantRow& chosen = variant_row(setup->variant);
    draw_text(r, 728.0f, 896.0f, 3.0f, kAccent, "%s", chosen.name);
    // Clear of the buttons on the right, the lines all at one size.
    draw_lines_fit(r, 728.0f, 946.0f, 28.0f, 1.7f, 432.0f, kDimText, chosen.description, 3);

    if (ui_button(app, 1180.0f, 900.0f, 660.0f, 64.0f, "Swap sides", 1)) {
        // editing_name refers to a side, not to a player. If it stayed set over the swap, further
        // typing would go into the other player's name.
        end_editing(app);
        swap_sides(setup);
    }
    const int back = ui_button(app, 1180.0f, 990.0f, 300.0f, 70.0f, "Back", 1);
    if (back || (!setup->editing_name && in->key == SDLK_ESCAPE)) {
        in->key = 0;
        end_editing(app);
        remember_setup(app);
        // Setup can be opened while a game is active, so Back returns to that game rather than to
        // the title.
        app->screen = app->play.game_active ? screen_play : screen_title;
    }
    if (ui_button(app, 1500.0f, 990.0f, 340.0f, 70.0f, "Start game", 1)) {
        end_editing(app);
        remember_setup(app);
        // With a game in progress nothing starts here. The question is put, and the start follows
        // below once leave_question returns leave_it.
        if (game_in_progress(app)) {
            ask_to_leave(app, "");
        } else {
            start_game(app);
        }
    }
    // Moves pasted while no name takes the keys: a game of this setup with those moves played.
    if (!setup->editing_name) paste_on_ctrl_v(app);
    // Start game and a pasted game share this one question, so the answer alone does not tell
    // which was meant; pasted_game_asked decides.
    if (leave_question(app) == leave_it) {
        if (pasted_game_asked()) {
            start_pasted_game(app);
        } else {
            start_game(app);
        }
    }
}
