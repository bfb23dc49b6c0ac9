// The shell's figures: a whole screenshot run, exec to the first presented frame (the bench
// started again as the program, drawing its first frame itself), and the CPU cost of one frame
// of an empty screen on the software renderer at 1920x1080. Then the figures with goals: the
// first frame, the memory of a window and of a screenshot run, the CPU of a window that waits
// on the title, and a screenshot run of the play screen.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/app.h"
#include "app/start.h"
#include "bench/stats.h"

extern char** environ;

namespace {

std::string scratch;

long long monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Runs the program (or another) to its end, or ends it with SIGTERM (which it takes as a quit
// request) after stop_after seconds when that is positive. The exit status, -1 if it did not exit;
// *max_rss_kb gets its peak resident memory.
int run_program(const char* const* args, double stop_after = 0.0, long* max_rss_kb = nullptr,
                const char* program = QM_PROGRAM) {
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, const_cast<char* const*>(args), environ) !=
        0) {
        return -1;
    }
    if (stop_after > 0.0) {
        usleep(static_cast<useconds_t>(stop_after * 1e6));
        kill(pid, SIGTERM);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (max_rss_kb) *max_rss_kb = usage.ru_maxrss;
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

// The bench started again as the program: the program's start, its first frame drawn and
// presented as its frame loop does, the monotonic clock (ns) at that present written to the file
// mark, and the program's end. argv: the bench, "--first-frame", mark, the program's options.
int first_frame_run(int argc, char** argv) {
    const char* mark = argv[2];
    argv[2] = argv[0];
    Options options;
    int status = 0;
    if (!app_start(argc - 2, argv + 2, &options, &status)) return status ? status : 1;
    app_frame(&g_app, 0);
    const long long presented = monotonic_ns();
    app_stop(&g_app, &options);
    FILE* file = std::fopen(mark, "w");
    if (!file) return 1;
    std::fprintf(file, "%lld\n", presented);
    return std::fclose(file) == 0 ? 0 : 1;
}

// Milliseconds from starting the bench as the program (first_frame_run) to its first present,
// or -1.
double first_frame_ms() {
    const std::string saves = scratch + "/saves";
    const std::string mark = scratch + "/first-frame";
    const char* args[] = {"/proc/self/exe", "--first-frame", mark.c_str(),
                          "--saves",        saves.c_str(),   nullptr};
    std::remove(mark.c_str());
    const long long start = monotonic_ns();
    const int status = run_program(args, 0.0, nullptr, "/proc/self/exe");
    long long presented = 0;
    FILE* file = std::fopen(mark.c_str(), "r");
    const int marked = file && std::fscanf(file, "%lld", &presented) == 1;
    if (file) std::fclose(file);
    return status == 0 && marked ? static_cast<double>(presented - start) / 1e6 : -1.0;
}

void BM_ExecToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const double ms = first_frame_ms();
        if (ms < 0) state.SkipWithError("no first frame");
        state.SetIterationTime(ms / 1e3);
    }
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

// Peak resident memory (MB) of a window on the title and of a screenshot run, medians of 3.
// A child's peak counts the memory of the process it was started from, so this runs while the
// bench itself is still small.
struct Memory {
    double window_mb = -1;
    double shot_mb = -1;
};

Memory measure_memory() {
    const std::string saves = scratch + "/saves";
    const std::string shot = scratch + "/bench.png";
    const char* window[] = {QM_PROGRAM, "--saves", saves.c_str(), nullptr};
    const char* shot_run[] = {QM_PROGRAM, "--saves",    saves.c_str(),
                              "--shot",   shot.c_str(), nullptr};
    std::vector<double> window_mb, shot_mb;
    for (int i = 0; i < 3; i++) {
        long kb = 0;
        // Long enough for every picture to be decoded and made into a texture.
        if (run_program(window, 1.5, &kb) >= 0) window_mb.push_back(static_cast<double>(kb) / 1024);
        if (run_program(shot_run, 0.0, &kb) == 0) shot_mb.push_back(static_cast<double>(kb) / 1024);
    }
    Memory memory;
    if (!window_mb.empty()) memory.window_mb = median(window_mb);
    if (!shot_mb.empty()) memory.shot_mb = median(shot_mb);
    return memory;
}

// The figures with the goals they are held to (the goals halve the memory of before).
void print_goals(const Memory& memory) {
    std::vector<double> frames;
    for (int i = 0; i < 7; i++) frames.push_back(first_frame_ms());
    std::printf("first frame in a window: %.0f ms, median of 7 (goal 150 ms)\n", median(frames));
    if (memory.window_mb >= 0) {
        std::printf("memory, a window on the title for 1.5 s: %.0f MB max RSS (goal 122 MB)\n",
                    memory.window_mb);
    }
    if (memory.shot_mb >= 0) {
        std::printf("memory, a screenshot run of the title: %.0f MB max RSS (goal 75 MB)\n",
                    memory.shot_mb);
    }
}

// ---------------------------------------------------------------- goals

constexpr double kIdleGoalPercent = 2.0;
constexpr double kShotGoalMs = 120.0;

pid_t spawn(const char* const* args, char* const* env) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, const_cast<char* const*>(args), env) != 0)
        return -1;
    return pid;
}

void end_process(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Clock ticks of CPU (user and system) the process has used, or -1.
long long cpu_ticks(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (!file) return -1;
    char line[1024] = "";
    const size_t n = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[n] = 0;
    // The fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
    const char* rest = std::strrchr(line, ')');
    unsigned long long utime = 0, stime = 0;
    if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                             &utime, &stime) != 2) {
        return -1;
    }
    return static_cast<long long>(utime + stime);
}

// An Xvfb display of its own, when Xvfb can be started: its number, or -1.
int start_xvfb(pid_t* pid) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    char fd_text[16];
    std::snprintf(fd_text, sizeof fd_text, "%d", fds[1]);
    const char* args[] = {"Xvfb",         "-displayfd", fd_text, "-screen", "0",
                          "1920x1080x24", "-nolisten",  "tcp",   nullptr};
    *pid = spawn(args, environ);
    close(fds[1]);
    int display = -1;
    if (*pid > 0) {
        char text[16] = "";
        ssize_t got = 0;
        for (int tries = 0; tries < 100 && got <= 0; tries++) {
            got = read(fds[0], text, sizeof text - 1);
            if (got <= 0) usleep(50000);
        }
        if (got > 0) {
            text[got] = 0;
            display = std::atoi(text);
        }
    }
    close(fds[0]);
    if (display < 0) {
        end_process(*pid);
        *pid = -1;
    }
    return display;
}

// The environment with the video and render drivers replaced (nullptr: left to the program).
std::vector<std::string> environment_with(const char* video, const char* render,
                                          const std::string& display) {
    std::vector<std::string> out;
    for (char** e = environ; *e; e++) {
        const std::string entry = *e;
        if (entry.rfind("SDL_VIDEODRIVER=", 0) == 0 || entry.rfind("SDL_VIDEO_DRIVER=", 0) == 0 ||
            entry.rfind("SDL_RENDER_DRIVER=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0) {
            continue;
        }
        out.push_back(entry);
    }
    out.push_back(std::string("SDL_VIDEO_DRIVER=") + video);
    if (render) out.push_back(std::string("SDL_RENDER_DRIVER=") + render);
    if (!display.empty()) out.push_back("DISPLAY=" + display);
    return out;
}

// The CPU share of a window left alone on the title for a few seconds after its start.
void idle_cpu_line(const char* renderer_name, const char* render, int display) {
    const std::string saves = scratch + "/saves";
    std::vector<std::string> env =
        environment_with(display >= 0 ? "x11" : "offscreen", render,
                         display >= 0 ? ":" + std::to_string(display) : "");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* args[] = {QM_PROGRAM, "--saves", saves.c_str(), nullptr};
    const pid_t pid = spawn(args, envp.data());
    if (pid <= 0) {
        std::printf("idle CPU on the title (%s): skipped, the program did not start\n",
                    renderer_name);
        return;
    }
    usleep(2500000); // start-up and the first frames
    const long long before = cpu_ticks(pid);
    const long long start = monotonic_ns();
    usleep(6000000);
    const long long after = cpu_ticks(pid);
    const double seconds = static_cast<double>(monotonic_ns() - start) / 1e9;
    end_process(pid);
    if (before < 0 || after < 0) {
        std::printf("idle CPU on the title (%s): skipped, the program ended early\n",
                    renderer_name);
        return;
    }
    const double percent = 100.0 * static_cast<double>(after - before) /
                           static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("idle CPU on the title (%s%s): %.2f %% (goal <= %.0f %%)\n", renderer_name,
                display >= 0 ? ", Xvfb" : ", offscreen: the platform polls for events", percent,
                kIdleGoalPercent);
}

// A whole screenshot run of the play screen with a selected goose, process start included.
void shot_run_line() {
    const std::string saves = scratch + "/saves";
    const std::string shot = scratch + "/bench.png";
    const char* args[] = {QM_PROGRAM, "--saves", saves.c_str(), "--players",  "hh",
                          "--clicks", "c3",      "--shot",      shot.c_str(), nullptr};
    std::vector<double> ms;
    for (int i = 0; i < 9; i++) {
        const long long start = monotonic_ns();
        if (run_program(args) != 0) {
            std::printf("screenshot run of the play screen: failed\n");
            return;
        }
        ms.push_back(static_cast<double>(monotonic_ns() - start) / 1e6);
    }
    std::printf("screenshot run of the play screen: %.0f ms, best %.0f ms (goal <= %.0f ms)\n",
                median(ms), *std::min_element(ms.begin(), ms.end()), kShotGoalMs);
}

void goal_lines() {
    shot_run_line();
    pid_t xvfb = -1;
    const int display = start_xvfb(&xvfb);
    idle_cpu_line("software", "software", display);
    if (display >= 0) idle_cpu_line("default renderer", nullptr, display);
    end_process(xvfb);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--first-frame") == 0) return first_frame_run(argc, argv);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    char folder[] = "/tmp/qm-bench-shell-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    scratch = folder;
    mkdir((scratch + "/saves").c_str(), 0700);
    const Memory memory = measure_memory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_goals(memory);
    goal_lines();
    for (const char* name : {"/bench.png", "/first-frame", "/saves/autosave.json", "/saves", ""}) {
        std::remove((scratch + name).c_str());
    }
    return 0;
}
