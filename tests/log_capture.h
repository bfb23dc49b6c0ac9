// Log lines of SDL's log, captured for as long as the object lives; what was there before comes
// back when it goes.
#pragma once

#include <SDL3/SDL.h>
#include <string>
#include <vector>

struct LogCapture {
    std::vector<std::string> lines;
    SDL_LogOutputFunction old_function = nullptr;
    void* old_data = nullptr;

    LogCapture() {
        SDL_GetLogOutputFunction(&old_function, &old_data);
        SDL_SetLogOutputFunction(
            [](void* data, int, SDL_LogPriority, const char* message) {
                static_cast<LogCapture*>(data)->lines.push_back(message);
            },
            this);
    }
    ~LogCapture() { SDL_SetLogOutputFunction(old_function, old_data); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many lines are exactly this one.
    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines) n += l == line ? 1 : 0;
        return n;
    }
    // How many lines begin with the prefix.
    int count_starting(const std::string& prefix) const {
        int n = 0;
        for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};
