// Running one piece of work on several threads at once.
#pragma once

#include <system_error>
#include <thread>

constexpr int kMaxThreads = 64;
// The message when run_threads could not start a thread.
constexpr char kNoThreads[] = "could not start the worker threads";

// Runs f(t) for t = 0 .. threads - 1 (at most kMaxThreads): f(0) on this thread, each other on
// a thread of its own, and waits for them all. Returns 1, or 0 when a thread could not start;
// f then ran here and on the threads that did. The standard library reports a thread that cannot
// start by throwing: this is the one place that catches it.
template <class F> int run_threads(int threads, F f) {
    std::thread pool[kMaxThreads];
    int started = 1;
    int ok = 1;
    for (; started < threads && started < kMaxThreads; started++) {
        try {
            pool[started] = std::thread([&f, t = started] { f(t); });
        } catch (const std::system_error&) {
            ok = 0;
            break;
        }
    }
    f(0);
    for (int t = 1; t < started; t++) pool[t].join();
    return ok;
}
