// The play screen's frame cost: asalto at the start with a soldier selected, the pointer on one
// of its targets, hints and point names on. Software renderer at 1920x1080 unless
// QM_BENCH_DISPLAY=1 leaves the drivers to the environment (a real window under Xvfb, say).
// Also counts the text cache's misses over steady frames, which must be none.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "app/app.h"
#include "board/looks.h"
#include "board/view.h"
#include "draw/text.h"
#include "play/setup.h"
#include "play/turn.h"
#include "store/settings.h"

namespace {

int open_window() {
    if (g_app.renderer) return 1;
    if (!SDL_Init(SDL_INIT_VIDEO)) return 0;
    const int shown = SDL_getenv("QM_BENCH_DISPLAY") != nullptr;
    if (!SDL_CreateWindowAndRenderer("Quillmarsh", 1920, 1080,
                                     (shown ? 0 : SDL_WINDOW_HIDDEN) |
                                         SDL_WINDOW_HIGH_PIXEL_DENSITY,
                                     &g_app.window, &g_app.renderer)) {
        return 0;
    }
    SDL_SetRenderLogicalPresentation(g_app.renderer, 1920, 1080,
                                     SDL_LOGICAL_PRESENTATION_LETTERBOX);
    SDL_SetRenderDrawBlendMode(g_app.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderVSync(g_app.renderer, 0);
    text_init(QM_SOURCE_ASSET_ROOT);
    load_piece_art(g_app.renderer, QM_SOURCE_ASSET_ROOT);
    load_board_art(g_app.renderer, QM_SOURCE_ASSET_ROOT);
    std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "/nonexistent/");
    g_settings.hints = 1;
    g_settings.coords = 1;
    setup_defaults(&g_app.setup);
    g_app.setup.variant = 2;
    g_app.setup.slots[0].computer = 1;
    g_app.setup.slots[1].computer = 0;
    g_app.now = 1000;
    start_game(&g_app);
    g_app.toast_start = 0;
    // A front soldier selected, the pointer over one of its targets.
    const char* name = "a4";
    g_app.play.selected = parse_point(&name);
    const BoardPlacement placement = play_board_placement(2);
    const char* target = "a5";
    board_point_position(placement, parse_point(&target), &g_app.input.mouse_x,
                         &g_app.input.mouse_y);
    g_app.input.mouse_y -= 20.0f;
    return 1;
}

void play_frames(benchmark::State& state, int present) {
    if (!open_window()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    run_frame(); // first sight of every text
    SDL_RenderPresent(g_app.renderer);
    const uint64_t misses = text_cache_misses();
    for (auto _ : state) {
        g_app.now += 16;
        run_frame();
        if (present) SDL_RenderPresent(g_app.renderer);
    }
    if (!present) SDL_FlushRenderer(g_app.renderer);
    state.counters["text_misses"] = static_cast<double>(text_cache_misses() - misses);
}

// The whole frame: our drawing calls and the renderer's work to the presented picture.
void BM_PlayFrame(benchmark::State& state) {
    play_frames(state, 1);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// run_frame alone: our own code and the queued draw calls, before the present.
void BM_PlayRunFrameOnly(benchmark::State& state) {
    play_frames(state, 0);
}
BENCHMARK(BM_PlayRunFrameOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    if (!SDL_getenv("QM_BENCH_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // as a screenshot run has it
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
