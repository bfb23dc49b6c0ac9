#include "play/solve_run.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "draw/palette.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "play/tables.h"
#include "solve/table.h"

namespace {

struct SolveRun {
    int32_t state;
    SDL_Process* process;
    SDL_Thread* reader;
    std::atomic<int32_t> percent;
    std::atomic<int32_t> ended; // the reader saw the end of the output and reaped the child
    int32_t exit_code;
    char dir[kTablesDirSize];
    char error[256]; // the child's last "solve: ..." complaint, written by the reader
    char message[1400];
};

SolveRun g_run;

void take_line(const char* line) {
    int percent = 0;
    if (std::sscanf(line, "progress %d", &percent) == 1) {
        if (percent < 0) percent = 0;
        if (percent > 100) percent = 100;
        g_run.percent.store(percent);
        wake_frame_loop();
        return;
    }
    // The summary of a build that worked is no complaint.
    if (std::strncmp(line, "solve: ", 7) == 0 && std::strncmp(line, "solve: built", 12) != 0) {
        std::snprintf(g_run.error, sizeof g_run.error, "%s", line + 7);
    }
}

int reader_main(void*) {
    SDL_IOStream* out = static_cast<SDL_IOStream*>(SDL_GetPointerProperty(
        SDL_GetProcessProperties(g_run.process), SDL_PROP_PROCESS_STDOUT_POINTER, nullptr));
    char line[512];
    size_t used = 0;
    char chunk[256];
    for (;;) {
        const size_t n = out ? SDL_ReadIO(out, chunk, sizeof chunk) : 0;
        if (n == 0) {
            if (out && SDL_GetIOStatus(out) == SDL_IO_STATUS_NOT_READY) {
                SDL_Delay(20);
                continue;
            }
            break;
        }
        for (size_t i = 0; i < n; i++) {
            if (chunk[i] == '\n' || used + 1 >= sizeof line) {
                line[used] = 0;
                take_line(line);
                used = 0;
                if (chunk[i] == '\n') continue;
            }
            line[used++] = chunk[i];
        }
    }
    if (used) {
        line[used] = 0;
        take_line(line);
    }
    int code = -1;
    if (!SDL_WaitProcess(g_run.process, true, &code)) code = -1;
    g_run.exit_code = code;
    g_run.ended.store(1);
    wake_frame_loop();
    return 0;
}

int file_exists(const char* path) {
    SDL_PathInfo info;
    return SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_FILE;
}

void fail(const char* why) {
    g_run.state = solve_failed;
    std::snprintf(g_run.message, sizeof g_run.message, "Could not solve the Summer Meadow: %s",
                  why);
}

// Joins the reader and lets the process go.
void finish_child() {
    SDL_WaitThread(g_run.reader, nullptr);
    g_run.reader = nullptr;
    SDL_DestroyProcess(g_run.process);
    g_run.process = nullptr;
}

} // namespace

int find_engine(char* out, size_t size) {
    const char* base = SDL_GetBasePath();
    if (!base) return 0;
    static const char* const kPlaces[] = {"quillmarsh-engine", "../../bin/quillmarsh-engine",
                                          "tools/quillmarsh-engine"};
    for (const char* place : kPlaces) {
        std::snprintf(out, size, "%s%s", base, place);
        if (file_exists(out)) return 1;
    }
    return 0;
}

int solve_run_start(const char* engine, const char* dir) {
    if (g_run.state == solve_running) return 1;
    g_run.percent.store(0);
    g_run.ended.store(0);
    g_run.error[0] = 0;
    g_run.message[0] = 0;
    char found[1100];
    if (!engine) {
        if (!find_engine(found, sizeof found)) {
            fail("the engine is not installed beside the game");
            return 0;
        }
        engine = found;
    } else if (!file_exists(engine)) {
        char why[1200];
        std::snprintf(why, sizeof why, "no engine at %s", engine);
        fail(why);
        return 0;
    }
    if (dir) {
        std::snprintf(g_run.dir, sizeof g_run.dir, "%s", dir);
    } else if (!game_tables_dir(g_run.dir, sizeof g_run.dir)) {
        fail("no folder for the tables");
        return 0;
    }
    const char* args[] = {engine, "solve", "meadow", "--progress", "--tables", g_run.dir, nullptr};
    const SDL_PropertiesID props = SDL_CreateProperties();
    SDL_SetPointerProperty(props, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, args);
    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDIN_NUMBER, SDL_PROCESS_STDIO_NULL);
    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_APP);
    SDL_SetBooleanProperty(props, SDL_PROP_PROCESS_CREATE_STDERR_TO_STDOUT_BOOLEAN, true);
    g_run.process = SDL_CreateProcessWithProperties(props);
    SDL_DestroyProperties(props);
    if (!g_run.process) {
        fail(SDL_GetError());
        return 0;
    }
    g_run.reader = SDL_CreateThread(reader_main, "solve-output", nullptr);
    if (!g_run.reader) {
        SDL_KillProcess(g_run.process, true);
        SDL_WaitProcess(g_run.process, true, nullptr);
        SDL_DestroyProcess(g_run.process);
        g_run.process = nullptr;
        table_remove_stale(g_run.dir);
        fail("no thread to read its progress");
        return 0;
    }
    g_run.state = solve_running;
    return 1;
}

int32_t solve_run_poll() {
    if (g_run.state != solve_running || !g_run.ended.load()) return g_run.state;
    finish_child();
    if (g_run.exit_code == 0) {
        g_run.state = solve_finished;
        g_run.percent.store(100);
        std::snprintf(g_run.message, sizeof g_run.message, "The Summer Meadow is solved");
        game_tables_retry();
    } else if (g_run.error[0]) {
        fail(g_run.error);
    } else {
        char why[64];
        std::snprintf(why, sizeof why, "the engine stopped with status %d", g_run.exit_code);
        fail(why);
    }
    return g_run.state;
}

int32_t solve_run_percent() {
    return g_run.percent.load();
}

const char* solve_run_message() {
    return g_run.message;
}

void solve_run_cancel() {
    if (g_run.state != solve_running) return;
    if (!g_run.ended.load()) SDL_KillProcess(g_run.process, true);
    finish_child();
    // The child is gone: what it was writing is a stale temporary now.
    table_remove_stale(g_run.dir);
    g_run.state = solve_cancelled;
    std::snprintf(g_run.message, sizeof g_run.message, "Solving the Summer Meadow was cancelled");
}

void solve_run_row(App* app, float x, float y, float w) {
    if (solve_run_poll() != solve_running) {
        if (ui_button(app, x, y, w, 64.0f, "Solve the Summer Meadow", 1)) {
            solve_run_start(nullptr, nullptr);
            // A start that failed at once says why as an end would.
            if (g_run.state == solve_failed) show_toast(app, "%s", g_run.message);
        }
        return;
    }
    // The line across the row, the bar under it beside a small "Cancel".
    const float cancel_w = 120.0f;
    const float bar_w = w - cancel_w - 14.0f;
    char line[64];
    std::snprintf(line, sizeof line, "Solving the Summer Meadow\u2026 %d %%", solve_run_percent());
    draw_text(app->renderer, x, y, 1.7f, kMainText, "%s", fit_text(line, 1.7f, w));
    ui_progress_bar(app, x, y + 36.0f, bar_w, 22.0f,
                    static_cast<float>(solve_run_percent()) / 100.0f);
    if (ui_button(app, x + w - cancel_w, y + 28.0f, cancel_w, 38.0f, "Cancel", 1)) {
        solve_run_cancel();
        show_toast(app, "%s", g_run.message);
    }
}

void solve_run_frame(App* app) {
    if (g_run.state != solve_running) return;
    if (solve_run_poll() != solve_running) show_toast(app, "%s", g_run.message);
}
