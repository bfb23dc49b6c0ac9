// The game's moves as text, in and out through the clipboard: the space-separated move words
// that "--moves" takes. Main thread only.
#pragma once

struct App;

// The game in play's moves on the clipboard, with the Toast "Moves copied".
void copy_moves(App* app);
// Ctrl+V on the title and setup screens: the clipboard's words are played on a new game of the
// setup's variant and players. A word that is not a legal move there is refused with the Toast
// "Not a legal move: %s" and nothing starts; so is a text without a word ("The clipboard holds
// no moves") or longer than kMoveListMost. Over a game in progress the leave question is asked
// first. 1 when a game started or the question was asked.
int paste_moves(App* app);
// Ctrl+V in this frame: the key is taken and the clipboard pasted as paste_moves does.
void paste_on_ctrl_v(App* app);
// The question's name that stands for the pasted game.
extern const char* const kPastedGame;
// Whether the open (or just answered) leave question is the pasted game's.
int pasted_game_asked();
// Starts the game of the text pasted last (after the leave question's "Leave it").
void start_pasted_game(App* app);
