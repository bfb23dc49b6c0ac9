/*
 * Prepares the two player slots, carries them to and from the settings, and resets the play screen
 * for a game. The game gets its own copy of the slots in start_game, so later edits to the setup
 * do not reach it. Default names are derived from both computer flags, so they are refreshed after
 * the flags are set. Both ways into play stop the worker first and then share reset_play_state,
 * which reads the position and players and so needs them in place.
 */
#include "play/setup.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/sound.h"
#include "draw/utf8.h"
#include "play/feedback.h"
#include "play/move_list.h"
#include "play/worker.h"
#include "store/autosave.h"
#include "store/settings.h"

void copy_player_name(PlayerSlot* slot, const char* name) {
    copy_utf8_cut(slot->name, sizeof slot->name, name, kNameBytes);
}

void setup_defaults(GameSetup* setup) {
    *setup = GameSetup{};
    copy_player_name(&setup->slots[0], "Player 1");
    copy_player_name(&setup->slots[1], "Computer");
    setup->slots[0].computer = 0;
    setup->slots[1].computer = 1;
    setup->slots[0].level = 1;
    setup->slots[1].level = 1;
    setup->variant = variant_meadow;
    // 0 means no name is being edited; otherwise the value is the side plus 1.
    setup->editing_name = 0;
}

void swap_sides(GameSetup* setup) {
    PlayerSlot& a = setup->slots[0];
    PlayerSlot& b = setup->slots[1];
    PlayerSlot held = a;
    std::memcpy(a.name, b.name, sizeof a.name);
    a.computer = b.computer;
    a.level = b.level;
    std::memcpy(b.name, held.name, sizeof b.name);
    b.computer = held.computer;
    b.level = held.level;
}

int is_default_name(const char* name) {
    static const char* const kDefaults[] = {"Player 1", "Player 2", "Computer", "Computer 1",
                                            "Computer 2"};
    if (!name[0]) return 1;
    // The match is exact, and a typed "Player 2" counts as a default too. Each name
    // refresh_default_names can produce must be listed here, or it would stick as if typed.
    for (const char* d : kDefaults) {
        if (std::strcmp(name, d) == 0) return 1;
    }
    return 0;
}

void refresh_default_names(App* app) {
    GameSetup* setup = &app->setup;
    for (int side = 0; side < 2; side++) {
        PlayerSlot* slot = &setup->slots[side];
        if (setup->editing_name == side + 1 || !is_default_name(slot->name)) continue;
        const int other_computer = setup->slots[1 - side].computer != 0;
        char name[25];
        if (!slot->computer) {
            // A lone person is "Player 1" on either side; two people become "Player 1" and "Player
            // 2" by side.
            std::snprintf(name, sizeof name, "Player %d", other_computer ? 1 : side + 1);
        } else if (!other_computer) {
            std::snprintf(name, sizeof name, "Computer");
        } else {
            std::snprintf(name, sizeof name, "Computer %d", side + 1);
        }
        copy_player_name(slot, name);
    }
}

namespace {

struct SlotFields {
    int32_t Settings::*computer;
    int32_t Settings::*level;
    int32_t Settings::*look;
    char (Settings::*name)[kSettingTextBytes];
};

// Indexed like the setup's slots: 0 is the hunter's side and 1 the flock's, so the order here must
// not change alone.
const SlotFields kSlotFields[2] = {
    {&Settings::hunter_computer, &Settings::hunter_level, &Settings::hunter_look,
     &Settings::hunter_name},
    {&Settings::flock_computer, &Settings::flock_level, &Settings::flock_look,
     &Settings::flock_name},
};

} // namespace

void restore_setup(App* app) {
    GameSetup* setup = &app->setup;
    const Settings& kept = g_settings;
    setup->variant = kept.setup_variant;
    for (int side = 0; side < 2; side++) {
        PlayerSlot* slot = &setup->slots[side];
        const SlotFields& f = kSlotFields[side];
        slot->computer = kept.*f.computer;
        slot->level = kept.*f.level;
        slot->look = kept.*f.look;
        // An empty stored name leaves the slot's current one. The parentheses are needed because
        // [] binds tighter than .* does.
        if ((kept.*f.name)[0]) copy_player_name(slot, kept.*f.name);
    }
    // Runs after the loop because each default name depends on the other side's computer flag as
    // well.
    refresh_default_names(app);
}

void remember_setup(App* app) {
    const GameSetup& setup = app->setup;
    Settings& kept = g_settings;
    kept.setup_variant = setup.variant;
    for (int side = 0; side < 2; side++) {
        const PlayerSlot& slot = setup.slots[side];
        const SlotFields& f = kSlotFields[side];
        kept.*f.computer = slot.computer != 0;
        kept.*f.level = slot.level;
        kept.*f.look = slot.look;
        const char* name = is_default_name(slot.name) ? "" : slot.name;
        copy_utf8_cut(kept.*f.name, kSettingTextBytes, name, kNameBytes);
    }
    // The settings in memory are updated even when the folder is read-only; only the write to disk
    // is skipped.
    if (!app->pref_read_only && settings_unsaved()) save_settings(app->pref_dir);
}

// The play state of a game just put on the board; start_game and enter_play share it.
static void reset_play_state(App* app) {
    PlayState* play = &app->play;
    app->screen = screen_play;
    play->menu_open = 0;
    play->view_board = 0;
    play->review_turn = 0;
    play->turn_start = app->now;
    play->game_active = 1;
    play->paused = 0;
    play->win_sound_done = 1;
    play->hover = -1;
    play->anim_start = 0;
    play->capture_start = 0;
    play->result_at = 0;
    const Position& position = app->position;
    // Nothing is selected in a finished game or on a computer's turn; a person gets the piece in
    // mid-jump, if there is one.
    if (position.winner != -1 || play->players[position.side_to_move].computer) {
        play->selected = -1;
    } else {
        play->selected = position.jumping_piece;
    }
    play->dragging = 0;
    clear_board_feedback(app);
    play->focus_shown = 0;
    move_list_follow_latest();
}

void start_game(App* app) {
    stop_worker(app);
    // Cleared before the refresh, which skips the slot being edited; a name left empty there is
    // then filled in before the slots are copied.
    app->setup.editing_name = 0;
    refresh_default_names(app);
    app->play.players[0] = app->setup.slots[0];
    app->play.players[1] = app->setup.slots[1];
    new_game(app->position, app->setup.variant);
    reset_play_state(app);
    play_sound(sound_start);
    show_toast(app, "%s moves first", app->play.players[app->position.side_to_move].name);
    // A lesson leaves the autosave untouched.
    if (!app->play.lesson_mode) autosave(app);
}

void enter_play(App* app) {
    stop_worker(app);
    reset_play_state(app);
}
