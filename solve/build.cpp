#include "solve/build.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "solve/threads.h"

namespace {

// A slot while the layer is being built holds either a final value (kResolved set) or, for a
// state not yet known, the number of its in-layer moves not yet known to win for the opponent,
// with two flags.
constexpr uint16_t kCounterMask = 0x3f;
constexpr uint16_t kCannotLose = 0x40; // a jump reaches a draw or a win: never a loss
constexpr uint16_t kHasJumps = 0x80;   // a loss must also outlast the jumps' losses

// While the needs are being built: 0x80 + the fox's steps not yet known (fox to move), or 0x80
// alone (geese to move), for a geese win whose need is not yet known.
constexpr uint8_t kNeedOpen = 0x80;

constexpr uint64_t kChunk = 1 << 14;

struct List {
    uint32_t* data;
    size_t size;
    size_t capacity;
    int failed;
};

void list_push(List& list, uint32_t v) {
    if (list.size == list.capacity) {
        const size_t capacity = list.capacity ? list.capacity * 2 : 4096;
        auto* data = static_cast<uint32_t*>(std::realloc(list.data, capacity * sizeof(uint32_t)));
        if (!data) {
            list.failed = 1;
            return;
        }
        list.data = data;
        list.capacity = capacity;
    }
    list.data[list.size++] = v;
}

void list_free(List& list) {
    std::free(list.data);
    list = List{nullptr, 0, 0, list.failed};
}

// One thread's lists: states settled for the next level by side, and fox-to-move states to be
// settled at a later level (by level: wins where a jump wins, losses that outlast a jump).
struct Worker {
    List next[2];
    List later_wins[kMaxPlies + 2];
    List later_losses[kMaxPlies + 2];
    int later_top; // highest level with a later entry
};

// The lists of all threads for one purpose, walked as one sequence in chunks.
struct ListSet {
    const List* lists[2 * kMaxThreads];
    int count;
    size_t total;
};

void set_add(ListSet& set, const List& list) {
    if (list.size == 0) return;
    set.lists[set.count++] = &list;
    set.total += list.size;
}

// Calls f(value) for the entries of chunk c (kChunk entries of the whole sequence).
template <class F> void set_chunk(const ListSet& set, uint64_t c, F f) {
    uint64_t begin = c * kChunk;
    uint64_t left = kChunk;
    for (int i = 0; i < set.count && left; i++) {
        const List& l = *set.lists[i];
        if (begin >= l.size) {
            begin -= l.size;
            continue;
        }
        const uint64_t end = l.size - begin < left ? l.size : begin + left;
        for (uint64_t j = begin; j < end; j++) f(l.data[j]);
        left -= end - begin;
        begin = 0;
    }
}

struct Build {
    int count;
    uint64_t states;
    uint32_t stride;
    SolveValue* slot[2];
    uint8_t* need[2];
    const SolveLookup* lower;
    int threads;
    Worker* workers;
    SolveProgress* progress;
    std::atomic<uint64_t> next_chunk;
    std::atomic<uint64_t> settled;
    std::atomic<int> failed; // 1 out of memory, 2 a distance too long to store, 3 no threads
};

// Runs f(thread) on the build's threads; one that cannot start fails the build.
template <class F> void run_parallel(Build& b, F f) {
    if (!run_threads(b.threads, f)) b.failed = 3;
}

void note(Build& b, double layer_share, bool force = false) {
    SolveProgress* p = b.progress;
    if (!p || !p->show) return;
    const double now = solve_clock();
    if (!force && now - p->last_print < 0.25) return;
    p->last_print = now;
    const double share = p->share_start + p->share_width * layer_share;
    if (p->show == show_lines) {
        // 100 is left for the end of the whole build, the files written and checked.
        int percent = static_cast<int>(share * 100.0);
        if (percent > 99) percent = 99;
        if (percent != p->last_percent) {
            p->last_percent = percent;
            std::printf("progress %d\n", percent);
            std::fflush(stdout);
        }
        return;
    }
    std::fprintf(stderr, "\rsolve: layer of %d geese, %3.0f%% of the table, %.1f s ", p->layer,
                 share * 100.0, now - p->start);
}

// Visits every state of one side in chunks: f(thread, index, fox, geese).
template <class F> void each_state(Build& b, double share0, double width, F f) {
    const uint64_t chunks = (b.states + kChunk - 1) / kChunk;
    b.next_chunk = 0;
    run_parallel(b, [&](int t) {
        for (;;) {
            const uint64_t c = b.next_chunk.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks) break;
            const uint64_t lo = c * kChunk;
            const uint64_t hi = lo + kChunk < b.states ? lo + kChunk : b.states;
            int fox = static_cast<int>(lo / b.stride);
            uint32_t r = static_cast<uint32_t>(lo % b.stride);
            uint32_t set = colex_unrank(r, b.count);
            for (uint64_t i = lo; i < hi; i++) {
                f(t, i, fox, spread_geese(set, fox));
                if (++r == b.stride) {
                    r = 0;
                    fox++;
                    set = (1u << b.count) - 1;
                } else {
                    set = colex_next(set);
                }
            }
            if (t == 0) note(b, share0 + width * static_cast<double>(c) / chunks);
        }
    });
}

// Calls f(thread, entry) for every entry of the set, in parallel.
template <class F> void each_entry(Build& b, const ListSet& set, F f) {
    const uint64_t chunks = (set.total + kChunk - 1) / kChunk;
    b.next_chunk = 0;
    run_parallel(b, [&](int t) {
        for (;;) {
            const uint64_t c = b.next_chunk.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks) break;
            set_chunk(set, c, [&](uint32_t v) { f(t, v); });
        }
    });
}

void push_later(Build& b, Worker& w, bool win, int level, uint32_t index) {
    if (level > kMaxPlies) {
        b.failed = 2;
        return;
    }
    list_push(win ? w.later_wins[level] : w.later_losses[level], index);
    if (level > w.later_top) w.later_top = level;
}

// The best jump for a fox-to-move state, or 0 with *any false when it has none.
SolveValue best_jump(const Build& b, int fox, uint64_t geese, bool* any) {
    SolveValue best = 0;
    *any = false;
    for (int k = 0; k < 4; k++) {
        const int m = solve_board.next[fox][k];
        if (m < 0 || !(geese >> m & 1)) continue;
        const int t = solve_board.next[m][k];
        if (t < 0 || geese >> t & 1) continue;
        const SolveValue v = jump_value(*b.lower, b.count, geese, m, t);
        if (!*any || value_rank(v) > value_rank(best)) best = v;
        *any = true;
    }
    return best;
}

int fox_steps(int fox, uint64_t geese) {
    int n = 0;
    for (int k = 0; k < 4; k++) {
        const int t = solve_board.next[fox][k];
        if (t >= 0 && !(geese >> t & 1)) n++;
    }
    return n;
}

int goose_steps(int fox, uint64_t geese) {
    const uint64_t taken = geese | 1ull << fox;
    int n = 0;
    for (uint64_t rest = geese; rest; rest &= rest - 1) {
        const int p = __builtin_ctzll(rest);
        for (int k : {kUp, kRight, kLeft}) {
            const int t = solve_board.next[p][k];
            if (t >= 0 && !(taken >> t & 1)) n++;
        }
    }
    return n;
}

void init_values(Build& b) {
    each_state(b, 0.0, 0.15, [&](int t, uint64_t i, int fox, uint64_t geese) {
        Worker& w = b.workers[t];
        const int steps = fox_steps(fox, geese);
        bool jumps = false;
        const SolveValue jump = best_jump(b, fox, geese, &jumps);
        uint16_t slot = static_cast<uint16_t>(steps);
        if (!jumps) {
            if (steps == 0) {
                slot = value_loss(0); // trapped
                list_push(w.next[kHunter], static_cast<uint32_t>(i));
            }
        } else {
            slot |= kHasJumps;
            if (!is_loss(jump)) slot |= kCannotLose;
            if (is_win(jump)) push_later(b, w, true, value_plies(jump), static_cast<uint32_t>(i));
            if (is_loss(jump) && steps == 0) {
                push_later(b, w, false, value_plies(jump), static_cast<uint32_t>(i));
            }
        }
        b.slot[kHunter][i] = slot;
    });
    each_state(b, 0.15, 0.1, [&](int t, uint64_t i, int fox, uint64_t geese) {
        const int steps = goose_steps(fox, geese);
        b.slot[kFlock][i] = static_cast<uint16_t>(steps);
        if (steps == 0) {
            b.slot[kFlock][i] = value_loss(0); // stuck
            list_push(b.workers[t].next[kFlock], static_cast<uint32_t>(i));
        }
    });
}

// A move of the parent leads to a loss for the opponent: the parent wins at `level`.
void parent_wins(Build& b, Worker& w, int side, uint64_t i, int level) {
    std::atomic_ref<uint16_t> slot(b.slot[side][i]);
    uint16_t old = slot.load(std::memory_order_relaxed);
    while (!(old & kResolved)) {
        if (slot.compare_exchange_weak(old, value_win(level), std::memory_order_relaxed)) {
            list_push(w.next[side], static_cast<uint32_t>(i));
            return;
        }
    }
}

// One more move of the parent is known to win for the opponent (at level - 1).
void parent_move_lost(Build& b, Worker& w, int side, uint64_t i, int level, int fox,
                      uint64_t geese) {
    std::atomic_ref<uint16_t> slot(b.slot[side][i]);
    uint16_t old = slot.load(std::memory_order_relaxed);
    while (!(old & kResolved)) {
        uint16_t now = static_cast<uint16_t>(old - 1);
        int later = 0;
        if ((old & kCounterMask) == 1 && !(old & kCannotLose)) {
            // The last move: a loss, as late as the longest of these moves and of the jumps.
            int plies = level;
            if (old & kHasJumps) {
                bool any = false;
                const int jump = value_plies(best_jump(b, fox, geese, &any));
                if (jump > plies) plies = jump;
            }
            if (plies == level) {
                now = value_loss(level);
            } else {
                later = plies;
            }
        }
        if (slot.compare_exchange_weak(old, now, std::memory_order_relaxed)) {
            if (now & kResolved) list_push(w.next[side], static_cast<uint32_t>(i));
            if (later) push_later(b, w, false, later, static_cast<uint32_t>(i));
            return;
        }
    }
}

void expand_value(Build& b, Worker& w, int side, uint32_t index) {
    int fox = 0;
    uint64_t geese = 0;
    state_at(b.count, index, &fox, &geese);
    const SolveValue v = std::atomic_ref<uint16_t>(b.slot[side][index]).load();
    const int level = value_plies(v) + 1;
    SolveParent parents[kSolveMaxMoves];
    const int n = solve_parents(fox, geese, side, parents);
    for (int j = 0; j < n; j++) {
        const uint64_t pi = state_index(parents[j].fox, parents[j].geese, b.count);
        if (is_loss(v)) {
            parent_wins(b, w, 1 - side, pi, level);
        } else {
            parent_move_lost(b, w, 1 - side, pi, level, parents[j].fox, parents[j].geese);
        }
    }
}

// Moves every thread's next lists into `into` (two per thread) and leaves them empty.
void take_next(Build& b, List* into) {
    for (int t = 0; t < b.threads; t++) {
        for (int side = 0; side < 2; side++) {
            into[2 * t + side] = b.workers[t].next[side];
            b.workers[t].next[side] = List{nullptr, 0, 0, 0};
        }
    }
}

bool any_failed(const List* lists, int n) {
    for (int i = 0; i < n; i++) {
        if (lists[i].failed) return true;
    }
    return false;
}

void solve_values(Build& b) {
    const int lists = 2 * b.threads;
    auto* settled = static_cast<List*>(std::calloc(2 * static_cast<size_t>(lists), sizeof(List)));
    if (!settled) {
        b.failed = 1;
        return;
    }
    List* from_moves = settled;         // settled by the previous level's expansion
    List* from_jumps = settled + lists; // settled now by jumps reaching this level
    for (int level = 0;; level++) {
        take_next(b, from_moves);
        ListSet later = {};
        int top = 0;
        for (int t = 0; t < b.threads; t++) {
            set_add(later, b.workers[t].later_wins[level]);
            set_add(later, b.workers[t].later_losses[level]);
            if (b.workers[t].later_top > top) top = b.workers[t].later_top;
        }
        each_entry(b, later, [&](int t, uint32_t i) {
            std::atomic_ref<uint16_t> slot(b.slot[kHunter][i]);
            uint16_t old = slot.load(std::memory_order_relaxed);
            if (old & kResolved) return; // a quicker win came through a step
            // A winning jump is pending where a jump reaches a win; otherwise every move loses.
            const SolveValue v = (old & kCannotLose) ? value_win(level) : value_loss(level);
            if (slot.compare_exchange_strong(old, v, std::memory_order_relaxed)) {
                list_push(b.workers[t].next[kHunter], i);
            }
        });
        take_next(b, from_jumps);
        ListSet current[2] = {};
        for (int i = 0; i < lists; i++) {
            set_add(current[i & 1], from_moves[i]);
            set_add(current[i & 1], from_jumps[i]);
        }
        const uint64_t size = current[0].total + current[1].total;
        if (size == 0 && top <= level) break;
        for (int side = 0; side < 2; side++) {
            each_entry(b, current[side],
                       [&](int t, uint32_t i) { expand_value(b, b.workers[t], side, i); });
        }
        if (any_failed(settled, 2 * lists)) b.failed = 1;
        for (int i = 0; i < 2 * lists; i++) list_free(settled[i]);
        for (int t = 0; t < b.threads; t++) {
            Worker& w = b.workers[t];
            if (w.later_wins[level].failed || w.later_losses[level].failed) b.failed = 1;
            list_free(w.later_wins[level]);
            list_free(w.later_losses[level]);
        }
        b.settled += size;
        note(b,
             0.25 + 0.5 * static_cast<double>(b.settled) / (2.0 * static_cast<double>(b.states)));
        if (b.failed) break;
        if (level + 1 > kMaxPlies) {
            b.failed = 2;
            break;
        }
    }
    for (int i = 0; i < 2 * lists; i++) list_free(settled[i]);
    std::free(settled);
}

void init_needs(Build& b) {
    each_state(b, 0.75, 0.1, [&](int t, uint64_t i, int fox, uint64_t geese) {
        uint8_t need = kNeedNone;
        if (is_loss(b.slot[kHunter][i])) {
            const int steps = fox_steps(fox, geese);
            need = static_cast<uint8_t>(kNeedOpen | steps);
            bool jumps = false;
            for (int k = 0; k < 4 && need != kNeedNone; k++) {
                const int m = solve_board.next[fox][k];
                if (m < 0 || !(geese >> m & 1)) continue;
                const int to = solve_board.next[m][k];
                if (to < 0 || geese >> to & 1) continue;
                jumps = true;
                // A capture that leaves the geese short of a win with a fresh counter saves the
                // fox.
                if (!capture_good(*b.lower, b.count, geese, m, to)) need = kNeedNone;
            }
            if (need != kNeedNone && steps == 0) {
                // Trapped, or every move is a capture that keeps the geese winning.
                need = jumps ? 1 : 0;
                Worker& w = b.workers[t];
                list_push(jumps ? w.later_wins[1] : w.next[kHunter], static_cast<uint32_t>(i));
            }
        }
        b.need[kHunter][i] = need;
    });
    each_state(b, 0.85, 0.02, [&](int, uint64_t i, int, uint64_t) {
        b.need[kFlock][i] = is_win(b.slot[kFlock][i]) ? kNeedOpen : kNeedNone;
    });
}

void expand_need(Build& b, Worker& w, int side, uint32_t index, int level) {
    int fox = 0;
    uint64_t geese = 0;
    state_at(b.count, index, &fox, &geese);
    SolveParent parents[kSolveMaxMoves];
    const int n = solve_parents(fox, geese, side, parents);
    for (int j = 0; j < n; j++) {
        const uint64_t pi = state_index(parents[j].fox, parents[j].geese, b.count);
        std::atomic_ref<uint8_t> slot(b.need[1 - side][pi]);
        uint8_t old = slot.load(std::memory_order_relaxed);
        for (;;) {
            if (old == kNeedNone || !(old & kNeedOpen)) break;
            uint8_t now = static_cast<uint8_t>(level);
            // The geese choose their quickest move; the fox its slowest, once all are known.
            if (side == kFlock && (old & ~kNeedOpen) > 1) now = static_cast<uint8_t>(old - 1);
            if (slot.compare_exchange_weak(old, now, std::memory_order_relaxed)) {
                if (!(now & kNeedOpen)) list_push(w.next[1 - side], static_cast<uint32_t>(pi));
                break;
            }
        }
    }
}

void solve_needs(Build& b) {
    const int lists = 2 * b.threads;
    auto* settled = static_cast<List*>(std::calloc(static_cast<size_t>(lists), sizeof(List)));
    if (!settled) {
        b.failed = 1;
        return;
    }
    // The trapped foxes start level 0 (in the next lists), those with only good captures
    // level 1 (in later_wins[1]).
    for (int level = 0; level <= kNeedLimit; level++) {
        take_next(b, settled);
        ListSet current[2] = {};
        for (int i = 0; i < lists; i++) set_add(current[i & 1], settled[i]);
        if (level == 1) {
            for (int t = 0; t < b.threads; t++) set_add(current[0], b.workers[t].later_wins[1]);
        }
        if (level < kNeedLimit) {
            for (int side = 0; side < 2; side++) {
                each_entry(b, current[side], [&](int t, uint32_t i) {
                    expand_need(b, b.workers[t], side, i, level + 1);
                });
            }
        }
        if (any_failed(settled, lists)) b.failed = 1;
        for (int i = 0; i < lists; i++) list_free(settled[i]);
        if (level == 1) {
            for (int t = 0; t < b.threads; t++) {
                if (b.workers[t].later_wins[1].failed) b.failed = 1;
                list_free(b.workers[t].later_wins[1]);
            }
        }
        note(b, 0.87 + 0.1 * level / kNeedLimit);
        if (b.failed) break;
    }
    for (int t = 0; t < b.threads; t++) {
        list_free(b.workers[t].next[0]);
        list_free(b.workers[t].next[1]);
    }
    std::free(settled);
}

// Unsettled values are draws, unsettled needs more than the limit; counts the outcomes.
void finish(Build& b, SolveCounts& counts) {
    std::atomic<uint64_t> tally[2][3] = {};
    for (int side = 0; side < 2; side++) {
        b.next_chunk = 0;
        const uint64_t chunks = (b.states + kChunk - 1) / kChunk;
        run_parallel(b, [&](int) {
            uint64_t mine[3] = {0, 0, 0};
            for (;;) {
                const uint64_t c = b.next_chunk.fetch_add(1, std::memory_order_relaxed);
                if (c >= chunks) break;
                const uint64_t hi = (c + 1) * kChunk < b.states ? (c + 1) * kChunk : b.states;
                for (uint64_t i = c * kChunk; i < hi; i++) {
                    SolveValue& v = b.slot[side][i];
                    if (!(v & kResolved)) v = kDraw;
                    if (b.need[side][i] & kNeedOpen) b.need[side][i] = kNeedNone;
                    mine[is_win(v) ? 0 : is_loss(v) ? 2 : 1]++;
                }
            }
            for (int k = 0; k < 3; k++) tally[side][k] += mine[k];
        });
        counts.wins[side] = tally[side][0];
        counts.draws[side] = tally[side][1];
        counts.losses[side] = tally[side][2];
    }
}

} // namespace

double solve_clock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int solve_threads() {
    cpu_set_t set;
    int n = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    if (n <= 0) n = 1;
    return n < kMaxThreads ? n : kMaxThreads;
}

int solve_build_layer(int count, const SolveLookup& lower, int threads, SolveLayer& layer,
                      SolveCounts& counts, SolveProgress* progress, char* error,
                      size_t error_size) {
    layer = SolveLayer{};
    counts = SolveCounts{};
    const uint64_t states = layer_states(count);
    for (int side = 0; side < 2; side++) {
        layer.value[side] = static_cast<SolveValue*>(std::malloc(states * sizeof(SolveValue)));
        layer.need[side] = static_cast<uint8_t*>(std::malloc(states));
    }
    Build* b = new (std::nothrow) Build();
    if (threads < 1) threads = 1;
    if (threads > kMaxThreads) threads = kMaxThreads;
    auto* workers = static_cast<Worker*>(std::calloc(static_cast<size_t>(threads), sizeof(Worker)));
    if (!b || !workers || !layer.value[0] || !layer.value[1] || !layer.need[0] || !layer.need[1]) {
        std::snprintf(error, error_size, "not enough memory for the layer of %d geese", count);
        std::free(workers);
        delete b;
        solve_free_layer(layer);
        return 0;
    }
    b->count = count;
    b->states = states;
    b->stride = fox_stride(count);
    b->slot[0] = layer.value[0];
    b->slot[1] = layer.value[1];
    b->need[0] = layer.need[0];
    b->need[1] = layer.need[1];
    b->lower = &lower;
    b->threads = threads;
    b->workers = workers;
    b->progress = progress;

    init_values(*b);
    if (!b->failed) solve_values(*b);
    if (!b->failed) init_needs(*b);
    if (!b->failed) solve_needs(*b);
    if (!b->failed) finish(*b, counts);
    for (int t = 0; t < threads; t++) {
        Worker& w = workers[t];
        for (List& l : w.next) list_free(l);
        for (int level = 0; level <= kMaxPlies + 1; level++) {
            list_free(w.later_wins[level]);
            list_free(w.later_losses[level]);
        }
    }
    const int failed = b->failed;
    if (!failed) note(*b, 1.0, true);
    delete b;
    std::free(workers);
    if (!failed) return 1;
    if (failed == 3) {
        std::snprintf(error, error_size, "%s", kNoThreads);
    } else {
        std::snprintf(error, error_size,
                      failed == 2 ? "a distance in the layer of %d geese is too long to store"
                                  : "not enough memory for the layer of %d geese",
                      count);
    }
    solve_free_layer(layer);
    return 0;
}

void solve_free_layer(SolveLayer& layer) {
    for (int side = 0; side < 2; side++) {
        std::free(layer.value[side]);
        std::free(layer.need[side]);
    }
    layer = SolveLayer{};
}
