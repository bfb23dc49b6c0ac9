// Who plays each side, the setup's defaults, and the two ways a game reaches the play screen.
#pragma once

#include "play/state.h"

struct App;

void setup_defaults(GameSetup* setup);
// Exchanges name, computer and level of the two slots; each keeps its look.
void swap_sides(GameSetup* setup);
// 1 for the names the setup gives on its own ("Player 1", "Computer", ...).
int is_default_name(const char* name);
// Renames slots that still carry a default name so the names fit the computer flags; the slot
// being edited (the setup's editing_name) keeps its name.
void refresh_default_names(App* app);
// The setup the settings kept from the last run, over the defaults; a name never typed keeps
// its default, which follows who plays.
void restore_setup(App* app);
// Keeps the setup in the settings and writes them (unless the preferences folder is read-only
// in this run); a default name is kept as never typed.
void remember_setup(App* app);
// A new game of the setup on the play screen, with the "start" sound and "%s moves first".
void start_game(App* app);
// The play screen for the Position and players already in place: no sound, Toast or autosave.
void enter_play(App* app);
// Copies at most kNameBytes bytes of name into slot, ending on a whole UTF-8 character.
void copy_player_name(PlayerSlot* slot, const char* name);
