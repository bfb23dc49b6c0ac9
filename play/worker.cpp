#include "play/worker.h"

#include "ai/choose.h"
#include "app/app.h"
#include "play/analysis.h"
#include "play/anim.h"
#include "play/hint.h"
#include "play/review.h"
#include "play/turn.h"
#include "store/settings.h"

namespace {

// When the computer's move may be played at the earliest: its shortest turn after turn_start,
// and against a person after the person's own move has landed, so the two never blur.
uint64_t reply_due(const App* app) {
    static const uint64_t kDelays[7] = {0, 500, 1000, 2000, 3000, 5000, 8000};
    const PlayState& play = app->play;
    if (app->position.jumping_piece != -1) return play.turn_start + 540;
    if (!both_computers(app)) return move_animation_end(app) + 450;
    int32_t delay = g_settings.ai_delay;
    if (delay < 0) delay = 0;
    if (delay > 6) delay = 6;
    return play.turn_start + kDelays[delay];
}

} // namespace

int worker_main(void* data) {
    App* app = static_cast<App*>(data);
    PlayState* play = &app->play;
    play->worker_move = choose_move(play->worker_position, play->worker_level, play->worker_seed,
                                    &play->worker_cancel.value);
    play->worker_done.value.store(1);
    wake_frame_loop();
    return 0;
}

void computer_turn(App* app) {
    PlayState* play = &app->play;
    const Position& position = app->position;
    if (!play->game_active || position.winner != -1 || play->paused) return;
    if (!play->players[position.side_to_move].computer) return;

    if (!play->worker) {
        play->worker_position = position;
        play->worker_ply = position.move_count;
        play->worker_level = play->players[position.side_to_move].level;
        play->worker_seed =
            SDL_GetPerformanceCounter() ^
            (static_cast<uint64_t>(static_cast<int64_t>(position.move_count)) << 40);
        play->worker_cancel.value.store(0, std::memory_order_relaxed);
        play->worker_done.value.store(0);
        play->worker = SDL_CreateThread(worker_main, "fox-ai", app);
        if (play->worker) return;
        // A review holds the answer back, and without a thread there is nowhere to keep it.
        if (reviewed_turn(app)) return;
        // No thread: think here, and play at once.
        play->worker_move = choose_move(play->worker_position, play->worker_level,
                                        play->worker_seed, &play->worker_cancel.value);
    } else {
        // Still thinking: the worker wakes the loop when it is done. The menu and a review hold
        // the answer back.
        if (play->worker_done.value.load() != 1 || play->menu_open || reviewed_turn(app) ||
            move_animating(app)) {
            return;
        }
        const uint64_t due = reply_due(app);
        if (app->now < due) {
            redraw_at(app, due);
            return;
        }
        SDL_WaitThread(play->worker, nullptr);
        play->worker = nullptr;
        play->worker_done.value.store(0);
        // The game changed while the search ran: the next frame searches again.
        if (position.move_count != play->worker_ply) {
            redraw_next(app);
            return;
        }
    }
    play_and_follow(app, play->worker_move);
}

void stop_worker(App* app) {
    PlayState* play = &app->play;
    // Whatever stops the computer's search changes the game, or leaves it: the hint goes too.
    stop_hint(app);
    analysis_cancel();
    if (play->worker) {
        play->worker_cancel.value.store(1, std::memory_order_relaxed);
        SDL_WaitThread(play->worker, nullptr);
        play->worker = nullptr;
    }
    play->worker_cancel.value.store(0, std::memory_order_relaxed);
    play->worker_done.value.store(0);
}
