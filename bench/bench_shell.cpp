// The shell's figures: a whole screenshot run, exec to the first presented frame, and the CPU
// cost of one frame of an empty screen on the software renderer at 1920x1080.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app.h"

extern char** environ;

namespace {

std::string scratch;

long long monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int run_program(const char* const* args) {
    pid_t pid = 0;
    if (posix_spawn(&pid, QM_PROGRAM, nullptr, nullptr, const_cast<char* const*>(args), environ) !=
        0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ShotRun(benchmark::State& state) {
    const std::string saves = scratch + "/saves";
    const std::string shot = scratch + "/bench.png";
    const char* args[] = {QM_PROGRAM, "--saves", saves.c_str(), "--shot", shot.c_str(), nullptr};
    for (auto _ : state) {
        if (run_program(args) != 0) state.SkipWithError("the screenshot run failed");
    }
}
BENCHMARK(BM_ShotRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(7);

// The program writes the monotonic clock at its first present (QM_BENCH_FIRST_FRAME) and quits.
void BM_ExecToFirstFrame(benchmark::State& state) {
    const std::string saves = scratch + "/saves";
    const std::string mark = scratch + "/first-frame";
    setenv("QM_BENCH_FIRST_FRAME", mark.c_str(), 1);
    const char* args[] = {QM_PROGRAM, "--saves", saves.c_str(), nullptr};
    for (auto _ : state) {
        std::remove(mark.c_str());
        const long long start = monotonic_ns();
        if (run_program(args) != 0) state.SkipWithError("the program failed");
        long long presented = 0;
        FILE* file = std::fopen(mark.c_str(), "r");
        if (!file || std::fscanf(file, "%lld", &presented) != 1) {
            state.SkipWithError("no first-frame mark");
        }
        if (file) std::fclose(file);
        state.SetIterationTime(static_cast<double>(presented - start) / 1e9);
    }
    unsetenv("QM_BENCH_FIRST_FRAME");
}
BENCHMARK(BM_ExecToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(7);

// A hidden 1920x1080 window with the program's logical presentation, as a screenshot run has.
struct FrameWindow {
    FrameWindow() {
        SDL_Init(SDL_INIT_VIDEO);
        SDL_CreateWindowAndRenderer("Quillmarsh", 1920, 1080,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_HIGH_PIXEL_DENSITY,
                                    &g_app.window, &g_app.renderer);
        SDL_SetRenderLogicalPresentation(g_app.renderer, 1920, 1080,
                                         SDL_LOGICAL_PRESENTATION_LETTERBOX);
        SDL_SetRenderDrawBlendMode(g_app.renderer, SDL_BLENDMODE_BLEND);
    }
};

void frame_loop(benchmark::State& state, int toast, int present) {
    static FrameWindow window;
    if (!g_app.renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    g_app.screen = screen_title;
    g_app.now = 1000;
    g_app.toast_start = 0;
    if (toast) show_toast(&g_app, "Game saved");
    for (auto _ : state) {
        run_frame();
        if (present)
            SDL_RenderPresent(g_app.renderer);
        else
            SDL_FlushRenderer(g_app.renderer);
    }
}

void BM_EmptyFrame(benchmark::State& state) {
    frame_loop(state, 0, 1);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Only the drawing of the frame, without handing it to the window.
void BM_RunFrameOnly(benchmark::State& state) {
    frame_loop(state, 0, 0);
}
BENCHMARK(BM_RunFrameOnly)->Unit(benchmark::kMicrosecond);

// With a Toast (debug-font text: no fonts are opened here).
void BM_EmptyFrameWithToast(benchmark::State& state) {
    frame_loop(state, 1, 1);
}
BENCHMARK(BM_EmptyFrameWithToast)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    char folder[] = "/tmp/qm-bench-shell-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    scratch = folder;
    mkdir((scratch + "/saves").c_str(), 0700);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : {"/bench.png", "/first-frame", "/saves", ""}) {
        std::remove((scratch + name).c_str());
    }
    return 0;
}
