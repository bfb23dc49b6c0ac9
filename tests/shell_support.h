// Shared fixtures of the shell tests: a headless platform, a scratch folder, small file helpers.
#pragma once

#include <SDL3/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app.h"

// Offscreen video, software rendering and no audio device, whatever the environment says.
inline void start_headless_platform() {
    static bool started = false;
    if (started) return;
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
    if (!SDL_Init(SDL_INIT_VIDEO)) std::abort();
    started = true;
}

// Scratch folders made by this test program, removed when it exits.
inline std::vector<std::string>& scratch_folders() {
    static std::vector<std::string> folders;
    return folders;
}

// A fresh folder of its own under the system's temporary folder, ending without a separator.
inline std::string make_scratch_folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qm-shell-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    std::vector<std::string>& folders = scratch_folders(); // made before the handler is set
    if (folders.empty()) {
        std::atexit([] {
            for (const std::string& f : scratch_folders()) {
                std::error_code ignored;
                std::filesystem::remove_all(f, ignored);
            }
        });
    }
    folders.push_back(pattern);
    return pattern;
}

inline std::string read_file(const std::string& path) {
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "<missing>";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

inline void write_file(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// One frame's input and clock as a line, for probe screens that record what they were given.
inline std::string describe_frame(const App* app) {
    char line[96];
    const FrameInput& in = app->input;
    std::snprintf(line, sizeof line, "%s%s h%d %.1f,%.1f t%llu", in.pressed ? "P" : "",
                  in.released ? "R" : "", in.held, in.mouse_x, in.mouse_y,
                  static_cast<unsigned long long>(app->now));
    return line;
}

// A software renderer on a 1920x1080 surface: the logical space one to one, pixels readable.
struct SurfaceCanvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    SurfaceCanvas() {
        start_headless_platform();
        surface = SDL_CreateSurface(1920, 1080, SDL_PIXELFORMAT_XRGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    ~SurfaceCanvas() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroySurface(surface);
    }
    SDL_Color pixel(int x, int y) {
        SDL_Color c{};
        SDL_FlushRenderer(renderer); // drawing is queued until then
        SDL_ReadSurfacePixel(surface, x, y, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};
