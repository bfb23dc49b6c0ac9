#include "app/shot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/view.h"
#include "draw/png.h"
#include "play/analysis.h"
#include "play/hint.h"
#include "play/turn.h"
#include "rules/board.h"

namespace {

// How far the clock moves on after each scripted click or key, and after the last one.
uint64_t script_gap = 2000;
uint64_t last_gap = 2000;

// A hint's search and a game's analysis run in real time: what a click or key started is taken
// in the frame after it ends.
void wait_for_background() {
    App* app = &g_app;
    for (int i = 0;
         i < 24000 && (hint_thinking() || analysis_state(app->position) == analysis_running); i++) {
        SDL_Delay(5);
        reset_frame_input(&app->input);
        run_unseen_frame();
    }
}

// The click and key lists are words split at spaces: where the word at `word` ends, and whether
// it is the list's last.
const char* word_end(const char* word) {
    while (*word && *word != ' ') word++;
    return word;
}

int is_last_word(const char* word) {
    const char* rest = word_end(word);
    while (*rest == ' ') rest++;
    return !*rest;
}

// "X,Y" in the 1920x1080 space, for what lies off the board (the move list, say).
int read_screen_point(const char** cursor, float* x, float* y) {
    char* end = nullptr;
    const float read_x = std::strtof(*cursor, &end);
    if (end == *cursor || *end != ',') return 0;
    const char* second = end + 1;
    const float read_y = std::strtof(second, &end);
    if (end == second) return 0;
    *x = read_x;
    *y = read_y;
    *cursor = end;
    return 1;
}

} // namespace

void scripted_click(const char** cursor, int press) {
    scripted_click_gap(cursor, press, script_gap);
}

void scripted_click_gap(const char** cursor, int press, uint64_t gap) {
    App* app = &g_app;
    FrameInput* input = &app->input;
    if (**cursor >= '0' && **cursor <= '9') {
        if (!read_screen_point(cursor, &input->mouse_x, &input->mouse_y)) return;
    } else {
        const Point point = parse_point(cursor);
        if (point < 0) return;
        board_point_position(play_board_placement(app->position.variant), point, &input->mouse_x,
                             &input->mouse_y);
    }
    input->pressed = 0;
    input->released = 0;
    input->held = 0;
    if (press) {
        press_left_button(input);
    } else {
        input->released = 1;
    }
    run_unseen_frame();
    app->now += gap;
    input->pressed = 0;
    input->released = 0;
    // The tutorial judges a move in the frame after it is made.
    if (app->screen == screen_tutorial) run_unseen_frame();
}

// Takes the pending platform events unhandled; 1 when one of them asks to quit.
static int quit_requested() {
    int quit = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_EVENT_QUIT) quit = 1;
    }
    return quit;
}

int run_click_list(const char* clicks) {
    const char* cursor = clicks;
    for (;;) {
        while (*cursor == ' ') cursor++;
        if (!*cursor) return 1;
        // A long list must stay stoppable, as the live frames are.
        if (quit_requested()) return 0;
        const char* first = cursor;
        // The last click has a pace of its own.
        const uint64_t gap = is_last_word(cursor) ? last_gap : script_gap;
        scripted_click_gap(&cursor, 1, gap);
        // Without a square name read the token does nothing (">d4" must not release at d4).
        if (cursor != first) {
            if (*cursor == '>') {
                cursor++;
                scripted_click_gap(&cursor, 0, gap);
            } else {
                scripted_click_gap(&first, 0, gap);
            }
        }
        cursor = word_end(cursor);
    }
}

int32_t key_of_name(const char* name, size_t length, uint32_t* mod) {
    struct Prefix {
        const char* text;
        uint32_t mod;
    };
    static const Prefix kPrefixes[] = {
        {"shift+", SDL_KMOD_LSHIFT}, {"ctrl+", SDL_KMOD_LCTRL}, {"alt+", SDL_KMOD_LALT}};
    uint32_t held = 0;
    for (int again = 1; again;) {
        again = 0;
        for (const Prefix& prefix : kPrefixes) {
            const size_t n = std::strlen(prefix.text);
            if (length > n && SDL_strncasecmp(name, prefix.text, n) == 0) {
                held |= prefix.mod;
                name += n;
                length -= n;
                again = 1;
            }
        }
    }
    if (mod) *mod = held;
    struct KeyName {
        const char* name;
        int32_t key;
    };
    static const KeyName kKeys[] = {
        {"up", SDLK_UP},         {"down", SDLK_DOWN},    {"left", SDLK_LEFT},
        {"right", SDLK_RIGHT},   {"enter", SDLK_RETURN}, {"space", SDLK_SPACE},
        {"escape", SDLK_ESCAPE}, {"tab", SDLK_TAB},      {"home", SDLK_HOME},
        {"end", SDLK_END},
    };
    // A letter or digit is its own key ("h" asks for a hint).
    if (length == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return name[0];
    for (const KeyName& k : kKeys) {
        if (std::strlen(k.name) == length && std::strncmp(k.name, name, length) == 0) return k.key;
    }
    // Any other key by the platform's name for it.
    char word[64];
    if (length >= sizeof word) return 0;
    std::snprintf(word, sizeof word, "%.*s", static_cast<int>(length), name);
    return static_cast<int32_t>(SDL_GetKeyFromName(word));
}

int run_key_list(const char* keys, uint64_t last) {
    App* app = &g_app;
    const char* cursor = keys;
    for (;;) {
        while (*cursor == ' ') cursor++;
        if (!*cursor) return 1;
        if (quit_requested()) return 0;
        const char* name = cursor;
        cursor = word_end(name);
        uint32_t mod = 0;
        const int32_t key = key_of_name(name, static_cast<size_t>(cursor - name), &mod);
        if (key == 0) continue; // an unknown name presses nothing
        app->input.key = key;
        app->input.key_mod = mod;
        run_unseen_frame();
        app->input.key = 0;
        wait_for_background();
        app->input.key_mod = 0;
        app->now += is_last_word(name) ? last : script_gap;
    }
}

int save_screenshot(App* app, const char* path) {
    // The whole window, letterbox bars included: the logical presentation would read only the
    // picture inside them.
    int logical_w = 0;
    int logical_h = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    SDL_GetRenderLogicalPresentation(app->renderer, &logical_w, &logical_h, &mode);
    SDL_SetRenderLogicalPresentation(app->renderer, logical_w, logical_h,
                                     SDL_LOGICAL_PRESENTATION_DISABLED);
    SDL_Surface* picture = SDL_RenderReadPixels(app->renderer, nullptr);
    SDL_SetRenderLogicalPresentation(app->renderer, logical_w, logical_h, mode);
    if (!picture) return 0;
    char error[256];
    const int written = png_save(picture, path, error, sizeof error);
    if (!written) SDL_Log("cannot write %s: %s", path, error);
    SDL_DestroySurface(picture);
    return written;
}

int screenshot_run(App* app, const Options* options) {
    FrameInput* input = &app->input;
    input->mouse_x = options->mouse_x;
    input->mouse_y = options->mouse_y;

    // The run's clock goes on from where start-up set it, at the real pace, so that the same
    // command draws the same picture however long the start took.
    const uint64_t start = app->now;
    const uint64_t live_start = SDL_GetTicks();
    while (static_cast<int64_t>(SDL_GetTicks() - live_start) < options->wait) {
        // Interrupted or asked to quit: no picture that nobody waited for, no success.
        if (quit_requested()) return 1;
        input->released = 0;
        app->now = start + (SDL_GetTicks() - live_start);
        run_frame();
        SDL_RenderPresent(app->renderer);
        SDL_Delay(10);
    }

    if (options->anim >= 0) {
        app->now = static_cast<uint64_t>(options->anim) + 1;
    } else if (options->wait > 0) {
        app->now = start + (SDL_GetTicks() - live_start);
    } else {
        app->now = start + 5000;
    }

    const uint64_t after = options->after >= 0 ? static_cast<uint64_t>(options->after) : 2000;
    if (options->clicks) {
        // With keys to follow, the last click is not the last thing before the picture.
        last_gap = options->keys ? script_gap : after;
        const int done = run_click_list(options->clicks);
        last_gap = script_gap;
        if (!done) return 1;
        wait_for_background();
        app->toast_start = 0;
        input->mouse_x = options->mouse_x;
        input->mouse_y = options->mouse_y;
    }
    if (options->keys && !run_key_list(options->keys, after)) return 1;

    // What the frame before the picture changes shows in the picture; only the picture is
    // drawn, and never presented, so the frame read back is the one just drawn.
    run_unseen_frame();
    // Until the renderer's queue has run once after the hidden window's resize to 1920x1080, its
    // drawing stays within the window's first size (a present would run it too).
    SDL_FlushRenderer(app->renderer);
    run_frame();
    return save_screenshot(app, options->shot) ? 0 : 1;
}
