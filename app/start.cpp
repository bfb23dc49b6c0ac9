#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/app.h"
#include "app/options.h"
#include "app/shot.h"
#include "app/sound.h"
#include "draw/png.h"
#include "draw/text.h"
#include "store/path.h"
#include "store/settings.h"

#ifndef QM_SOURCE_ASSET_ROOT
#define QM_SOURCE_ASSET_ROOT "."
#endif

// The folder beside the program when it holds the assets, else the source tree's.
static void find_asset_root(char* out, size_t out_size) {
    const char* base = SDL_GetBasePath();
    if (base) {
        char folder[900];
        size_t length = std::strlen(base);
        if (length > 0) length--; // the trailing separator
        if (length > sizeof folder - 1) length = sizeof folder - 1;
        std::memcpy(folder, base, length);
        folder[length] = 0;
        char font[1100];
        std::snprintf(font, sizeof font, "%s/assets/fonts/Nunito-Bold.ttf", folder);
        if (SDL_GetPathInfo(font, nullptr)) {
            std::snprintf(out, out_size, "%s", folder);
            return;
        }
    }
    std::snprintf(out, out_size, "%s", QM_SOURCE_ASSET_ROOT);
}

int find_pref_dir(App* app, const char* saves) {
    // With "--saves" the per-user folder is not asked for, so that runs with their own folder
    // never create or touch it.
    if (saves) {
        // An empty value is the working folder, as when the platform has no per-user folder;
        // "/" appended to it would be the root of the file system.
        if (join_path(saves, saves[0] ? "/" : "", app->pref_dir, sizeof app->pref_dir)) return 1;
        // Cut, the name would be another folder, and the files would go there.
        SDL_Log("saves folder name too long: %.60s...", saves);
        app->pref_dir[0] = 0;
        return 0;
    }
    char* pref = SDL_GetPrefPath("Quillmarsh", "Quillmarsh");
    std::snprintf(app->pref_dir, sizeof app->pref_dir, "%s", pref ? pref : "");
    SDL_free(pref);
    return 1;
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

// Bench hook: with QM_BENCH_FIRST_FRAME naming a file, the first presented frame writes the
// monotonic clock (ns) there and ends the program.
static void bench_first_frame(App* app, const char* path) {
    timespec clock{};
    clock_gettime(CLOCK_MONOTONIC, &clock);
    FILE* file = std::fopen(path, "w");
    if (file) {
        std::fprintf(file, "%lld\n",
                     static_cast<long long>(clock.tv_sec) * 1000000000LL + clock.tv_nsec);
        std::fclose(file);
    }
    app->quit = 1;
}

static void main_loop(App* app) {
    const char* first_frame_file = SDL_getenv("QM_BENCH_FIRST_FRAME");
    while (!app->quit) {
        reset_frame_input(&app->input);
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle_event(app, &event);
        app->now = SDL_GetTicks();
        run_frame();
        SDL_RenderPresent(app->renderer);
        if (first_frame_file) {
            bench_first_frame(app, first_frame_file);
            first_frame_file = nullptr;
        }
    }
}

int app_main(int argc, char** argv) {
    App* app = &g_app;
    Options options;
    parse_options(argc, argv, &options);
    const int shot = options.shot != nullptr;
    // A "--saves" folder that cannot be used ends the run before anything has started.
    if (options.saves && !find_pref_dir(app, options.saves)) return 1;

    if (!SDL_Init(SDL_INIT_VIDEO)) {
        SDL_Log("SDL_Init: %s", SDL_GetError());
        return 1;
    }
    find_asset_root(app->asset_root, sizeof app->asset_root);

    SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
    if (shot) {
        flags |= SDL_WINDOW_HIDDEN;
        // The hidden window is never shown, so the software renderer's frame need not go through
        // a GL texture; without this the platform loads and starts GL for it at every run.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!SDL_CreateWindowAndRenderer("Quillmarsh", 1600, 900, flags, &app->window,
                                     &app->renderer)) {
        // Without a window system the box cannot show, so the text goes to the log as well.
        char error[512];
        std::snprintf(error, sizeof error, "%s", SDL_GetError());
        SDL_Log("%s", error);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quillmarsh", error, nullptr);
        return 1;
    }
    if (shot) {
        SDL_SetWindowSize(app->window, static_cast<int>(kLogicalWidth),
                          static_cast<int>(kLogicalHeight));
        // A window system may apply the size later; with no "--wait" no event is pumped before
        // the picture is read back, which would then have the old size.
        SDL_SyncWindow(app->window);
    }
    SDL_SetRenderLogicalPresentation(app->renderer, static_cast<int>(kLogicalWidth),
                                     static_cast<int>(kLogicalHeight),
                                     SDL_LOGICAL_PRESENTATION_LETTERBOX);
    SDL_SetRenderDrawBlendMode(app->renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderVSync(app->renderer, 1);
    load_icon(app);
    text_init(app->asset_root);
    // load_piece_art and load_board_art come here with the board art.

    find_pref_dir(app, options.saves);
    load_settings(app->pref_dir);
    if (!shot) sound_init(app->asset_root);
    apply_display_settings(app);
    // setup_defaults comes here with the game setup.

    app->now = SDL_GetTicks();
    // hover and selected become -1 here, "--variant" picks the setup's variant and the
    // command-line game starts, once the game setup and play state exist.

    if (options.screen) {
        const int32_t screen = screen_by_name(options.screen);
        if (screen >= 0) app->screen = screen; // menu_open follows with the play state
    }
    // "--lesson" starts the tutorial here once it exists.

    int status = 0;
    if (shot)
        status = screenshot_run(app, &options);
    else
        main_loop(app);

    // stop_worker, then unload_piece_art and unload_board_art come first here when they exist.
    if (!shot) sound_shutdown();
    text_shutdown();
    SDL_Quit();
    return status;
}
