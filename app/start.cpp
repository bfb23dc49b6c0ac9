#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/app.h"
#include "app/options.h"
#include "app/shot.h"
#include "app/sound.h"
#include "app/start.h"
#include "app/window_state.h"
#include "board/looks.h"
#include "draw/png.h"
#include "draw/text.h"
#include "draw/utf8.h"
#include "play/analysis.h"
#include "play/anim.h"
#include "play/setup.h"
#include "play/solve_run.h"
#include "play/tables.h"
#include "play/worker.h"
#include "rules/turns.h"
#include "screens/tutorial_screen.h"
#include "store/autosave.h"
#include "store/path.h"
#include "store/settings.h"

#ifndef QM_BUILD_ASSET_ROOT
#define QM_BUILD_ASSET_ROOT "."
#endif

// The folder beside the program when it holds the assets, else the build tree's. The assets
// folder is what counts, not a font in it: the fonts are optional, and a game installed without
// them still has its pictures and sounds beside it.
static void find_asset_root(char* out, size_t out_size) {
    const char* base = SDL_GetBasePath();
    if (base) {
        char folder[900];
        size_t length = std::strlen(base);
        if (length > 0) length--; // the trailing separator
        if (length > sizeof folder - 1) length = sizeof folder - 1;
        std::memcpy(folder, base, length);
        folder[length] = 0;
        char assets[1100];
        std::snprintf(assets, sizeof assets, "%s/assets", folder);
        SDL_PathInfo info;
        if (SDL_GetPathInfo(assets, &info) && info.type == SDL_PATHTYPE_DIRECTORY) {
            std::snprintf(out, out_size, "%s", folder);
            return;
        }
    }
    std::snprintf(out, out_size, "%s", QM_BUILD_ASSET_ROOT);
}

// How much of a folder name too long to use a message repeats: whole characters only.
static int shown_start(const char* folder, size_t bytes) {
    return static_cast<int>(utf8_cut(folder, std::strlen(folder), bytes));
}

int find_pref_dir(App* app, const char* saves, char* refused, size_t refused_size) {
    app->no_pref_folder = 0;
    if (refused_size > 0) refused[0] = 0;
    // With "--saves" the per-user folder is not asked for, so that runs with their own folder
    // never create or touch it.
    if (saves) {
        // An empty value is the working folder, as when the platform has no per-user folder;
        // "/" appended to it would be the root of the file system.
        if (join_path(saves, saves[0] ? "/" : "", app->pref_dir, sizeof app->pref_dir)) return 1;
        // Cut, the name would be another folder, and the files would go there.
        SDL_Log("saves folder name too long: %.*s...", shown_start(saves, 60), saves);
        app->pref_dir[0] = 0;
        return 0;
    }
    char* pref = SDL_GetPrefPath("Quillmarsh", "Quillmarsh");
    const int fits = join_path(pref ? pref : "", "", app->pref_dir, sizeof app->pref_dir);
    if (!fits) {
        // Cut, it would name a folder beside it and files in it such as "Quillmasettings.txt":
        // the run goes on without one, and the working folder is no stand-in for it.
        SDL_Log("the per-user folder name is too long: %.*s...", shown_start(pref, 60), pref);
        if (refused_size > 0) {
            std::snprintf(refused, refused_size, "%.*s", shown_start(pref, refused_size - 1), pref);
        }
        app->pref_dir[0] = 0;
        app->no_pref_folder = 1;
        app->pref_read_only = 1;
    }
    SDL_free(pref);
    return fits;
}

int make_saves_folder(const char* folder) {
    if (!folder[0]) return 1; // the working folder
    char path[1100];
    const int length = std::snprintf(path, sizeof path, "%s", folder);
    int error = length < 0 || static_cast<size_t>(length) >= sizeof path ? ENAMETOOLONG : 0;
    // Each missing folder on the way is made, private to the player like the per-user one.
    for (char* p = path + 1; !error; p++) {
        if (*p != '/' && *p != 0) continue;
        const char kept = *p;
        *p = 0;
        if (mkdir(path, 0700) != 0 && errno != EEXIST) error = errno;
        *p = kept;
        if (!kept) break;
    }
    struct stat info {};
    if (!error && stat(folder, &info) != 0) error = errno;
    if (!error && !S_ISDIR(info.st_mode)) error = ENOTDIR;
    if (!error) return 1;
    SDL_Log("cannot use the saves folder %s: %s", folder, std::strerror(error));
    return 0;
}

static void load_icon(App* app) {
    char path[1100];
    std::snprintf(path, sizeof path, "%.900s/assets/icons/quillmarsh.png", app->asset_root);
    char error[256];
    SDL_Surface* icon = png_load(path, error, sizeof error);
    if (!icon) return;
    SDL_SetWindowIcon(app->window, icon);
    SDL_DestroySurface(icon);
}

// "--moves": words split at spaces and commas, each played if it is a legal move.
static void play_scripted_moves(App* app, const char* moves) {
    MoveWord refused;
    for (const char* rest = moves; !play_move_words(app->position, rest, &refused);
         rest = refused.start + refused.length) {
        SDL_Log("not a legal move: %.*s", static_cast<int>(refused.length), refused.start);
    }
}

// The game the command line asks for: "--players", "--demo", "--moves", "--anim".
static void command_line_game(App* app, const Options* options) {
    GameSetup* setup = &app->setup;
    if (options->players && std::strlen(options->players) == 2) {
        setup->slots[0].computer = options->players[0] == 'c';
        setup->slots[1].computer = options->players[1] == 'c';
    }
    if (!options->demo && !options->moves) {
        if (options->players) {
            start_game(app);
            app->toast_start = 0;
        }
        return;
    }
    if (options->demo) {
        for (int side = 0; side < 2; side++) {
            PlayerSlot* slot = &setup->slots[side];
            copy_player_name(slot, side == 0 ? "Computer 1" : "Computer 2");
            slot->computer = 1;
            slot->level = 2;
            slot->look = 0;
        }
    }
    start_game(app);
    app->toast_start = 0;
    if (!options->moves) return;
    play_scripted_moves(app, options->moves);
    enter_play(app);
    app->toast_start = 0;
    // enter_play writes nothing, yet the autosave must hold the scripted moves.
    autosave(app);
    if (app->position.move_count != 0 && options->anim >= 0) start_move_animation(app, 1);
}

void apply_command_line(App* app, const Options* options) {
    setup_defaults(&app->setup);
    restore_setup(app);
    app->play.hover = -1;
    app->play.selected = -1;
    if (options->variant) {
        const int32_t variant = variant_by_id(options->variant);
        if (variant >= 0) app->setup.variant = variant;
    }
    // A zero-filled Position would read as a fox win; the board shows the setup's variant at
    // its start until a game begins.
    new_game(app->position, app->setup.variant);
    command_line_game(app, options);

    if (options->screen) {
        int menu = 0;
        const int32_t screen = screen_by_name(options->screen, &menu);
        if (screen >= 0) {
            app->screen = screen;
            app->play.menu_open = menu;
        }
    }
    // The lesson comes last, so it wins over "--screen". The number is clamped before the
    // lesson index is taken from it: any int is safe here.
    if (options->lesson != 0) {
        const int32_t index = options->lesson < 1 ? 0 : options->lesson - 1;
        start_tutorial(app, app->setup.variant, index);
    }
}

// Takes the pending events, first waiting up to wait_ms (-1: without end) for one; how many.
static int take_events(App* app, int32_t wait_ms) {
    int count = 0;
    SDL_Event event;
    if (wait_ms != 0 && SDL_WaitEventTimeout(&event, wait_ms)) {
        handle_event(app, &event);
        count++;
    }
    while (SDL_PollEvent(&event)) {
        handle_event(app, &event);
        count++;
    }
    return count;
}

int32_t app_frame(App* app, int32_t wait_ms) {
    reset_frame_input(&app->input);
    const int events = take_events(app, wait_ms);
    app->now = SDL_GetTicks();
    run_frame();
    SDL_RenderPresent(app->renderer);
    update_art();
    // A control drawn before the input reached it shows the change in the next frame.
    if (events) redraw_next(app);
    return frame_wait_ms(app, SDL_GetTicks());
}

// Draws only when something may have changed: an event, or a time the last frame asked for.
static void main_loop(App* app) {
    int32_t wait_ms = 0;
    while (!app->quit) wait_ms = app_frame(app, wait_ms);
}

// A screenshot needs no display: without one, and with no driver asked for, it runs offscreen.
// Offscreen, the GL renderer keeps drawing into the window's first size after the resize to
// 1920x1080, so the software renderer draws unless another one was asked for.
static int start_video(int shot) {
    int started = SDL_Init(SDL_INIT_VIDEO);
    if (!started && shot && !SDL_GetHint(SDL_HINT_VIDEO_DRIVER)) {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        started = SDL_Init(SDL_INIT_VIDEO);
    }
    if (!started) return 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (shot && driver && std::strcmp(driver, "offscreen") == 0 &&
        !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    return 1;
}

int app_start(int argc, char** argv, Options* options_out, int* status) {
    *status = 0;
    if (print_info_option(argc, argv)) return 0;
#ifdef __GLIBC__
    // Pictures of megabytes are decoded, copied into textures and freed. By default glibc then
    // serves blocks up to the size of the largest freed one from its heaps, which keep the
    // memory; a fixed threshold gives every such block back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    App* app = &g_app;
    Options& options = *options_out;
    *status = 2;
    if (!parse_options(argc, argv, &options)) return 0;
    // Longer than any game's moves: a cut list would end inside a word and play another game.
    if (options.moves && !move_list_fits(options.moves)) {
        SDL_Log("move list too long: more than %d bytes", kMoveListMost);
        return 0;
    }
    *status = 1;
    const int shot = options.shot != nullptr;
    // A "--saves" folder that cannot be used ends the run before anything has started: every
    // autosave would fail in it.
    if (options.saves && (!find_pref_dir(app, options.saves) || !make_saves_folder(options.saves)))
        return 0;
    // A screenshot of the player's own folder shows what is there and changes none of it.
    app->pref_read_only = shot && !options.saves;

    if (!start_video(shot)) {
        SDL_Log("SDL_Init: %s", SDL_GetError());
        return 0;
    }
    find_asset_root(app->asset_root, sizeof app->asset_root);
    // The pictures decode while the window opens.
    begin_loading_art(app->asset_root, !shot);
    // A screenshot decodes the rest as it draws them; the board and pieces of the variant asked
    // for, which most of its screens draw, are begun beside the start.
    if (shot)
        prefetch_variant_art(options.variant ? variant_by_id(options.variant) : variant_meadow);

    // The settings first: the window opens as it was left.
    char refused[32] = "";
    if (!options.saves) find_pref_dir(app, nullptr, refused, sizeof refused);
    if (!app->no_pref_folder) load_settings(app->pref_dir);
    SDL_Rect displays[16];
    const WindowPlace place =
        window_place(g_settings, displays, shot ? 0 : display_areas(displays, 16));

    // Hidden until it stands where it was left, so that it never shows in another place first.
    SDL_WindowFlags flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY | SDL_WINDOW_HIDDEN;
    if (shot) {
        // The hidden window is never shown, so the software renderer's frame need not go through
        // a GL texture; without this the platform loads and starts GL for it at every run.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const int window_w = shot ? 1600 : place.w;
    const int window_h = shot ? 900 : place.h;
    if (!SDL_CreateWindowAndRenderer("Quillmarsh", window_w, window_h, flags, &app->window,
                                     &app->renderer)) {
        // Without a window system the box cannot show, so the text goes to the log as well.
        char error[512];
        std::snprintf(error, sizeof error, "%s", SDL_GetError());
        SDL_Log("%s", error);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quillmarsh", error, nullptr);
        unload_piece_art(); // joins the pictures' decoders
        unload_board_art();
        return 0;
    }
    if (shot) {
        int w = static_cast<int>(kLogicalWidth);
        int h = static_cast<int>(kLogicalHeight);
        // "--size": a window of another shape, with letterbox bars.
        if (options.size && (std::sscanf(options.size, "%dx%d", &w, &h) != 2 || w < 64 || h < 64 ||
                             w > 8192 || h > 8192)) {
            SDL_Log("not a window size: %s", options.size);
            w = static_cast<int>(kLogicalWidth);
            h = static_cast<int>(kLogicalHeight);
        }
        SDL_SetWindowSize(app->window, w, h);
        // A window system may apply the size later; with no "--wait" no event is pumped before
        // the picture is read back, which would then have the old size.
        SDL_SyncWindow(app->window);
    } else {
        SDL_SetWindowMinimumSize(app->window, kMinWindowW < place.w ? kMinWindowW : place.w,
                                 kMinWindowH < place.h ? kMinWindowH : place.h);
        if (place.placed) SDL_SetWindowPosition(app->window, place.x, place.y);
        if (place.maximized) SDL_MaximizeWindow(app->window);
        SDL_ShowWindow(app->window);
    }
    SDL_SetRenderLogicalPresentation(app->renderer, static_cast<int>(kLogicalWidth),
                                     static_cast<int>(kLogicalHeight),
                                     SDL_LOGICAL_PRESENTATION_LETTERBOX);
    SDL_SetRenderDrawBlendMode(app->renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderVSync(app->renderer, 1);
    load_icon(app);
    text_init(app->asset_root);
    load_piece_art(app->renderer, app->asset_root);
    load_board_art(app->renderer, app->asset_root);

    if (!shot) sound_init(app->asset_root);
    apply_display_settings(app);
    // A screenshot's clock starts at a fixed time: its picture must not depend on how long the
    // start took.
    app->now = shot ? kShotClockStart : SDL_GetTicks();
    apply_command_line(app, &options);
    // After the command-line game, which clears the Toast.
    if (app->no_pref_folder) {
        show_toast(app, "Nothing is saved: the per-user folder name is too long: %s...", refused);
    }
    *status = 0;
    return 1;
}

void app_stop(App* app, const Options* options) {
    // The window's last size and place, which change too often to be written as they change.
    if (!options->shot && !app->pref_read_only && settings_unsaved()) save_settings(app->pref_dir);
    stop_worker(app);
    solve_run_cancel();
    analysis_free();
    game_tables_close();
    unload_piece_art();
    unload_board_art();
    if (!options->shot) sound_shutdown();
    text_shutdown();
    SDL_Quit();
    // Freed with the platform: a later start must not find them.
    app->window = nullptr;
    app->renderer = nullptr;
}

int app_main(int argc, char** argv) {
    Options options;
    int status = 0;
    if (!app_start(argc, argv, &options, &status)) return status;
    if (options.shot)
        status = screenshot_run(&g_app, &options);
    else
        main_loop(&g_app);
    app_stop(&g_app, &options);
    return status;
}
