// The play screen's frame cost: asalto at the start with a soldier selected, the pointer on one
// of its targets, hints and point names on. Software renderer at 1920x1080 unless
// QM_BENCH_DISPLAY=1 leaves the drivers to the environment (a real window under Xvfb, say).
// Also counts the text cache's misses over steady frames, which must be none, and ends with the
// software frame's figure for `make bench`, and the move list's share of a frame with 300 turns.
#include <SDL3/SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

#include "app/app.h"
#include "board/looks.h"
#include "board/view.h"
#include "draw/text.h"
#include "play/move_list.h"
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
    text_init(QM_BUILD_ASSET_ROOT);
    load_piece_art(g_app.renderer, QM_BUILD_ASSET_ROOT);
    load_board_art(g_app.renderer, QM_BUILD_ASSET_ROOT);
    std::snprintf(g_app.pref_dir, sizeof g_app.pref_dir, "/nonexistent/");
    g_settings.hints = 1;
    g_settings.coords = 1;
    setup_defaults(&g_app.setup);
    g_app.setup.variant = variant_asalto;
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

// One steady frame: the clock moves on, so the marks pulse. Without the present the queued
// drawing is still carried out, into the frame that is never shown; left queued, it would pile
// up without end.
void steady_frame(int present) {
    g_app.now += 16;
    run_frame();
    if (present) {
        SDL_RenderPresent(g_app.renderer);
    } else {
        SDL_FlushRenderer(g_app.renderer);
    }
}

void play_frames(benchmark::State& state, int present) {
    if (!open_window()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    run_frame(); // first sight of every text
    SDL_RenderPresent(g_app.renderer);
    const uint64_t misses = text_cache_misses();
    for (auto _ : state) steady_frame(present);
    state.counters["text_misses"] = static_cast<double>(text_cache_misses() - misses);
}

// The whole frame: our drawing calls and the renderer's work to the presented picture.
void BM_PlayFrame(benchmark::State& state) {
    play_frames(state, 1);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The frame without its present: our code and the renderer's drawing.
void BM_PlayRunFrameOnly(benchmark::State& state) {
    play_frames(state, 0);
}
BENCHMARK(BM_PlayRunFrameOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// A frame whose still part is drawn again, as after a turn: the point names come and go, so the
// kept backdrop never fits.
void BM_PlayFrameRedrawnBackdrop(benchmark::State& state) {
    if (!open_window()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        g_settings.coords = !g_settings.coords;
        steady_frame(1);
    }
    g_settings.coords = 1;
}
BENCHMARK(BM_PlayFrameRedrawnBackdrop)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The figure to compare across changes: the median of steady presented frames, in the drawing
// thread's own CPU time, which other work on a shared machine disturbs least.
void print_software_frame() {
    if (!open_window()) {
        std::printf("software frame: no window (%s)\n", SDL_GetError());
        return;
    }
    run_frame();
    SDL_RenderPresent(g_app.renderer);
    constexpr int kFrames = 301;
    double times[kFrames];
    for (double& time : times) {
        const double start = thread_ms();
        steady_frame(1);
        time = thread_ms() - start;
    }
    std::sort(times, times + kFrames);
    std::printf("software frame: %.1f ms (goal <= 5 ms)\n", times[kFrames / 2]);
}

// A history of `turns` single steps, the geese and the fox by turns: the move list reads only
// the history, so its lines need no real game behind them.
void fake_history(int32_t turns) {
    Position& p = g_app.position;
    const char* flock[] = {"a4-a5", "a5-a4"};
    const char* hunter[] = {"d4-d5", "d5-d4"};
    p.move_count = 0;
    for (int32_t i = 0; i < turns && i < kMaxHistory; i++) {
        const int side = i % 2 == 0 ? kFlock : kHunter;
        p.moves[i] = move_of(side == kFlock ? flock[(i / 2) % 2] : hunter[(i / 2) % 2]);
        p.move_sides[i] = static_cast<uint8_t>(side);
        p.move_count = i + 1;
    }
}

// Median thread CPU time of run_frame alone over steady frames; the queued drawing is carried
// out after each, outside the measure.
double run_frame_ms() {
    run_frame();
    SDL_RenderPresent(g_app.renderer);
    constexpr int kFrames = 301;
    double times[kFrames];
    for (double& time : times) {
        g_app.now += 16;
        const double start = thread_ms();
        run_frame();
        time = thread_ms() - start;
        SDL_FlushRenderer(g_app.renderer);
    }
    std::sort(times, times + kFrames);
    return times[kFrames / 2];
}

// The move list's share of run_frame: the same screen with 300 turns in the list and with 1
// (the lines live in the kept backdrop, only the pointer's highlight is drawn each frame).
void print_move_list_frame() {
    if (!open_window()) return;
    const Position kept = g_app.position;
    const int32_t selected = g_app.play.selected;
    g_app.play.selected = -1;
    fake_history(300);
    const double long_list = run_frame_ms();
    fake_history(1);
    const double short_list = run_frame_ms();
    // After a new turn the backdrop is drawn again anyway (the panels' highlight moves); the
    // list's part of it: its turns worked out again and its lines drawn.
    double rebuilt[31];
    for (double& time : rebuilt) {
        fake_history(300);
        g_app.position.moves[299] = move_of("d5-d6"); // another last turn
        int32_t count = 0;
        game_turn_list(g_app.position, &count);
        fake_history(300);
        const double start = thread_ms();
        game_turn_list(g_app.position, &count);
        draw_move_list_frame(&g_app);
        time = thread_ms() - start;
        SDL_FlushRenderer(g_app.renderer);
    }
    std::sort(rebuilt, rebuilt + 31);
    std::printf("move list: run_frame %.3f ms with 300 turns, %.3f ms with 1 (the list's share "
                "%.3f ms, goal a few hundredths); %.3f ms of the backdrop drawn after a new turn\n",
                long_list, short_list, long_list - short_list, rebuilt[15]);
    g_app.position = kept;
    g_app.play.selected = selected;
}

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
    // Only the software renderer's frame has a goal.
    if (!SDL_getenv("QM_BENCH_DISPLAY")) {
        print_software_frame();
        print_move_list_frame();
    }
    return 0;
}
