#include "play/solve_run.h"

#include <SDL3/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "draw/palette.h"
#include "draw/text.h"
#include "draw/utf8.h"
#include "draw/widgets.h"
#include "play/tables.h"
#include "solve/table.h"

extern char** environ;

namespace {

// One run of the engine, shared by the main thread and the reader. Whichever lets go of it last
// frees it, so that a reader the main thread stopped waiting for ends on its own.
struct SolveJob {
    pid_t pid; // the engine, leader of a process group of its own
    int out;   // our end of its output (stdout and stderr)
    std::atomic<int32_t> holders;
    std::atomic<int32_t> stop;  // set by the main thread: end the group
    std::atomic<int32_t> ended; // set by the reader once the child is reaped
    std::atomic<int32_t> percent;
    int32_t exit_code;
    char error[256]; // the child's last "solve: ..." complaint
};

struct SolveRun {
    int32_t state;
    SolveJob* job; // while running
    SDL_Thread* reader;
    int32_t percent; // of the last run, once it ended
    char dir[kTablesDirSize];
    char message[1400];
};

SolveRun g_run;

void let_go(SolveJob* job) {
    if (job->holders.fetch_sub(1) != 1) return;
    ::close(job->out);
    std::free(job);
}

void take_line(SolveJob& job, const char* line) {
    int percent = 0;
    if (std::sscanf(line, "progress %d", &percent) == 1) {
        if (percent < 0) percent = 0;
        if (percent > 100) percent = 100;
        job.percent.store(percent);
        wake_frame_loop();
        return;
    }
    // The summary of a build that worked is no complaint.
    if (std::strncmp(line, "solve: ", 7) == 0 && std::strncmp(line, "solve: built", 12) != 0) {
        std::snprintf(job.error, sizeof job.error, "%s", line + 7);
    }
}

// Whether the child has ended, leaving it unreaped: while it is a zombie its process group
// cannot be taken by another, so the group can still be ended safely.
bool child_ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Reads the engine's lines until it ends; then ends what it left in its group and reaps it.
// Never blocks for long: a process it left behind may hold the output open for good.
int reader_main(void* data) {
    SolveJob& job = *static_cast<SolveJob*>(data);
    char line[512];
    size_t used = 0;
    char chunk[256];
    int closed = 0; // the output reached its end
    for (;;) {
        int more = 0;
        if (!closed) {
            pollfd ready{job.out, POLLIN, 0};
            if (poll(&ready, 1, 50) > 0) {
                const ssize_t n = ::read(job.out, chunk, sizeof chunk);
                if (n > 0) {
                    more = 1;
                    for (ssize_t i = 0; i < n; i++) {
                        if (chunk[i] == '\n' || used + 1 >= sizeof line) {
                            line[used] = 0;
                            take_line(job, line);
                            used = 0;
                            if (chunk[i] == '\n') continue;
                        }
                        line[used++] = chunk[i];
                    }
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    closed = 1;
                }
            }
        } else {
            SDL_Delay(20);
        }
        const bool ended = child_ended(job.pid);
        // Cancelled, or the child gone: what is left of its group goes too, and what they wrote
        // is read while more comes at once.
        if (ended || job.stop.load()) kill(-job.pid, SIGKILL);
        if (ended && !more) break;
    }
    if (used) {
        line[used] = 0;
        take_line(job, line);
    }
    int status = 0;
    job.exit_code = -1;
    if (waitpid(job.pid, &status, 0) == job.pid) {
        job.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    job.ended.store(1);
    wake_frame_loop();
    let_go(&job);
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

// Waits a little for the reader to reap the child (the group ended), then lets the reader go:
// nothing waits on it for good.
void let_reader_go() {
    SolveJob* job = g_run.job;
    for (int i = 0; i < 200 && !job->ended.load(); i++) SDL_Delay(10);
    if (job->ended.load()) {
        SDL_WaitThread(g_run.reader, nullptr);
    } else {
        SDL_DetachThread(g_run.reader);
    }
    g_run.percent = job->percent.load();
    g_run.reader = nullptr;
    g_run.job = nullptr;
    let_go(job);
}

// Starts the engine in a process group of its own, its output into a pipe of ours. 0 with the
// reason in why.
int spawn_engine(const char* const* args, pid_t* pid, int* out, char* why, size_t why_size) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::snprintf(why, why_size, "%s", std::strerror(errno));
        return 0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    const int error =
        posix_spawn(pid, args[0], &actions, &attr, const_cast<char* const*>(args), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (error != 0) {
        ::close(fds[0]);
        std::snprintf(why, why_size, "%s", std::strerror(error));
        return 0;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    *out = fds[0];
    return 1;
}

// The message as the Toast can show it: whole when it fits the Toast's bytes and the screen's
// width, else with the middle of its path cut out ("..."), keeping its start and its end (the
// file's name and the reason).
void toast_line(const char* text, char* out, size_t size) {
    constexpr float kScale = 2.4f;    // the Toast's text
    constexpr float kWidth = 1800.0f; // the Toast's panel then leaves 30 on either side
    const size_t n = std::strlen(text);
    const int whole = std::snprintf(out, size, "%s", text);
    if (static_cast<size_t>(whole) < size && measure_text(out, kScale) <= kWidth) return;
    static const char kCut[] = "...";
    const size_t room = size - sizeof kCut; // the cut's bytes and the terminator
    const char* slash = std::strchr(text, '/');
    size_t head = slash ? static_cast<size_t>(slash - text) + 1 : room / 2;
    if (head > room / 2) head = room / 2;
    // Neither side of the cut splits a character.
    head = utf8_cut(text, n, head);
    for (size_t tail = n - (room - head); tail < n; tail++) {
        if ((static_cast<unsigned char>(text[tail]) & 0xc0) == 0x80) continue;
        std::snprintf(out, size, "%.*s%s%s", static_cast<int>(head), text, kCut, text + tail);
        if (measure_text(out, kScale) <= kWidth) return;
    }
}

// Says how the run went (or why it could not start) in a Toast.
void show_message(App* app) {
    char line[sizeof app->toast_text];
    toast_line(g_run.message, line, sizeof line);
    show_toast(app, "%s", line);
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
    g_run.percent = 0;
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
    auto* job = static_cast<SolveJob*>(std::calloc(1, sizeof(SolveJob)));
    if (!job) {
        fail("not enough memory");
        return 0;
    }
    // Every block is checked, so that the build mends damaged tables too.
    const char* args[] = {engine,     "solve",   "meadow",  "--progress",
                          "--tables", g_run.dir, "--check", nullptr};
    char why[256];
    if (!spawn_engine(args, &job->pid, &job->out, why, sizeof why)) {
        std::free(job);
        fail(why);
        return 0;
    }
    job->holders.store(2);
    g_run.reader = SDL_CreateThread(reader_main, "solve-output", job);
    if (!g_run.reader) {
        kill(-job->pid, SIGKILL);
        waitpid(job->pid, nullptr, 0);
        ::close(job->out);
        std::free(job);
        table_remove_stale(g_run.dir);
        fail("no thread to read its progress");
        return 0;
    }
    g_run.job = job;
    g_run.state = solve_running;
    return 1;
}

int32_t solve_run_state() {
    return g_run.state;
}

int32_t solve_run_percent() {
    return g_run.job ? g_run.job->percent.load() : g_run.percent;
}

const char* solve_run_message() {
    return g_run.message;
}

void solve_run_cancel() {
    if (g_run.state != solve_running) return;
    g_run.job->stop.store(1);
    let_reader_go();
    // The child is gone: what it was writing is a stale temporary now.
    table_remove_stale(g_run.dir);
    g_run.state = solve_cancelled;
    std::snprintf(g_run.message, sizeof g_run.message, "Solving the Summer Meadow was cancelled");
}

void solve_run_row(App* app, float x, float y, float w) {
    if (g_run.state != solve_running) {
        if (ui_button(app, x, y, w, 64.0f, "Solve the Summer Meadow", 1)) {
            solve_run_start(nullptr, nullptr);
            // A start that failed at once says why as an end would.
            if (g_run.state == solve_failed) show_message(app);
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
        show_message(app);
    }
}

int32_t solve_run_frame(App* app) {
    if (g_run.state != solve_running || !g_run.job->ended.load()) return g_run.state;
    const int32_t code = g_run.job->exit_code;
    char error[sizeof g_run.job->error];
    std::snprintf(error, sizeof error, "%s", g_run.job->error);
    let_reader_go();
    if (code == 0) {
        g_run.state = solve_finished;
        g_run.percent = 100;
        std::snprintf(g_run.message, sizeof g_run.message, "The Summer Meadow is solved");
        game_tables_retry();
    } else if (error[0]) {
        fail(error);
    } else {
        char why[64];
        std::snprintf(why, sizeof why, "the engine stopped with status %d", code);
        fail(why);
    }
    show_message(app);
    return g_run.state;
}
