// The figure of a whole `solve meadow` command, process start included: the median of 31 runs
// of the engine on the start position, printed with its goal. Skipped with a note when the
// tables are not built (this never builds them). QM_SOLVE_TABLES names the folder; the default
// is the cache folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "solve/table.h"

extern char** environ;

namespace {

constexpr double kGoalMs = 20.0;

// Whether every layer's file is there and opens.
bool tables_built(const char* folder) {
    for (int g = kSolveMinGeese; g <= kSolveMaxGeese; g++) {
        char name[64], path[1200], error[1400];
        table_file_name(g, name, sizeof name);
        std::snprintf(path, sizeof path, "%s/%s", folder, name);
        SolveFile file = {};
        int missing = 0;
        if (!table_read(path, g, file, &missing, error, sizeof error)) return false;
        table_release(file);
    }
    return true;
}

// Milliseconds of one run, or a negative number when it fails.
double run_ms(char* const* args) {
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, args[0], &quiet, nullptr, args, environ) == 0) waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&quiet);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main() {
    char folder[kTablesDirSize];
    const char* dir = std::getenv("QM_SOLVE_TABLES");
    char error[200];
    if (dir && *dir) {
        std::snprintf(folder, sizeof folder, "%s", dir);
    } else if (!tables_default_dir(folder, sizeof folder, error, sizeof error)) {
        std::printf("solve query: skipped (%s)\n", error);
        return 0;
    }
    if (!tables_built(folder)) {
        std::printf("solve query: skipped, no usable tables in %s (make tables builds them)\n",
                    folder);
        return 0;
    }
    char* args[] = {const_cast<char*>(QM_ENGINE),
                    const_cast<char*>("solve"),
                    const_cast<char*>("meadow"),
                    const_cast<char*>("--tables"),
                    folder,
                    nullptr};
    constexpr int kWarmup = 5, kRuns = 31;
    double ms[kRuns];
    for (int i = 0; i < kWarmup + kRuns; i++) {
        const double t = run_ms(args);
        if (t < 0) {
            std::printf("solve query: failed (the engine's solve meadow did not succeed)\n");
            return 1;
        }
        if (i >= kWarmup) ms[i - kWarmup] = t;
    }
    std::sort(ms, ms + kRuns);
    std::printf("solve query: %.1f ms (goal <= %.0f ms)\n", ms[kRuns / 2], kGoalMs);
    return 0;
}
