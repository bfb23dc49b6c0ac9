#include "play/moves_text.h"

#include <SDL3/SDL.h>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "draw/utf8.h"
#include "play/leave_question.h"
#include "play/setup.h"
#include "rules/turns.h"
#include "store/autosave.h"

const char* const kPastedGame = "pasted moves";

namespace {

constexpr int kShownWord = 24; // bytes of a refused word that the Toast repeats

struct PasteState {
    char text[kMoveWordsSize]; // a move list of at most kMoveListMost bytes
    char words[kMoveWordsSize];
    Position trial;
};

PasteState paste;

// The clipboard's text with its line breaks and tabs read as spaces; a NUL byte ends it, as it
// ends every text the platform hands over. 0 with a Toast when it holds no move list: no text,
// no word at all, or more than any game's moves.
int take_clipboard_text(App* app) {
    paste.text[0] = 0;
    char* clip = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr;
    const int fits = !clip || move_list_fits(clip);
    if (clip && fits) std::snprintf(paste.text, sizeof paste.text, "%s", clip);
    SDL_free(clip);
    if (!fits) {
        show_toast(app, "Too many moves to paste: more than %d bytes", kMoveListMost);
        return 0;
    }
    int any = 0;
    for (char* c = paste.text; *c; c++) {
        if (*c == '\n' || *c == '\r' || *c == '\t') *c = ' ';
        if (*c != ' ' && *c != ',') any = 1;
    }
    // Only separators would start a game without a move, which no one copied.
    if (!any) show_toast(app, "The clipboard holds no moves");
    return any;
}

} // namespace

void copy_moves(App* app) {
    game_move_words(app->position, paste.words, sizeof paste.words);
    if (!SDL_SetClipboardText(paste.words)) {
        show_toast(app, "Could not copy: %s", SDL_GetError());
        return;
    }
    show_toast(app, "Moves copied");
}

int paste_moves(App* app) {
    if (!take_clipboard_text(app)) return 0;
    new_game(paste.trial, app->setup.variant);
    MoveWord refused{};
    if (!play_move_words(paste.trial, paste.text, &refused)) {
        const int length = static_cast<int>(
            utf8_cut(refused.start, static_cast<size_t>(refused.length), kShownWord));
        show_toast(app, "Not a legal move: %.*s", length, refused.start);
        return 0;
    }
    if (game_in_progress(app)) {
        ask_to_leave(app, kPastedGame);
    } else {
        start_pasted_game(app);
    }
    return 1;
}

void paste_on_ctrl_v(App* app) {
    FrameInput* in = &app->input;
    if (!(in->key_mod & SDL_KMOD_CTRL) || in->key != SDLK_V) return;
    in->key = 0;
    paste_moves(app);
}

int pasted_game_asked() {
    return std::strcmp(leave_question_state().name, kPastedGame) == 0;
}

void start_pasted_game(App* app) {
    start_game(app);
    play_move_words(app->position, paste.text, nullptr);
    enter_play(app);
    app->toast_start = 0;
    // enter_play writes nothing, yet the autosave must hold the pasted moves.
    autosave(app);
}
