/*
 * Runs a move's travel, capture and sounds off the clock: start_move_animation stores start times
 * in app->play, and the other functions compare them with app->now. update_move_sounds has to be
 * called frame by frame, as it plays each sound when its time has come and asks for the frames
 * still needed. A start time of 0 means that part is not running.
 */
#include "play/anim.h"

#include "app/app.h"
#include "app/sound.h"
#include "board/variants.h"

void start_move_animation(App* app, uint64_t start) {
    const Position& position = app->position;
    // The move is read from the history, so it has to be played before this is called.
    if (position.move_count <= 0) return;
    const Move move = position.moves[position.move_count - 1];
    if (move_from(move) == move_to(move)) return; // the stop move: nothing travels
    PlayState* play = &app->play;
    play->anim_from = move_from(move);
    play->anim_to = move_to(move);
    play->anim_start = start;
    play->move_sound_done = 0;
    play->taken_point = position.last_captured;
    play->anim_takes = position.last_captured != -1;
    play->capture_sound_done = 0;
    // Without a capture this must go back to 0, or the previous move's capture time would still be
    // in force.
    play->capture_start = play->anim_takes ? start + kCaptureDelayMs : 0;
}

int move_animating(const App* app) {
    const PlayState& play = app->play;
    if (play.anim_start && app->now < play.anim_start + kMoveAnimMs) return 1;
    if (play.capture_start && app->now < play.capture_start + kCaptureAnimMs) return 1;
    return 0;
}

uint64_t move_animation_end(const App* app) {
    const PlayState& play = app->play;
    uint64_t end = play.turn_start;
    if (play.anim_start && play.anim_start + kMoveAnimMs > end) end = play.anim_start + kMoveAnimMs;
    if (play.capture_start && play.capture_start + kCaptureAnimMs > end) {
        end = play.capture_start + kCaptureAnimMs;
    }
    return end;
}

void update_move_sounds(App* app) {
    PlayState* play = &app->play;
    // The frames up to the last of them: the travel with its sounds, then the result's.
    if (move_animating(app)) redraw_next(app);
    if (app->position.winner != -1 && app->now < play->result_at) redraw_at(app, play->result_at);
    // A frame seldom falls on the exact millisecond, so the test is at or past the time, and the
    // flag keeps later frames from repeating the sound.
    if (play->anim_start && !play->move_sound_done &&
        app->now >= play->anim_start + kArrivalSoundMs) {
        play->move_sound_done = 1;
        play_sound(play->anim_takes ? sound_place : sound_slide);
    }
    if (play->capture_start && !play->capture_sound_done && app->now >= play->capture_start) {
        play->capture_sound_done = 1;
        play_sound(variant_row(app->position.variant).capture_sound);
    }
    if (!play->lesson_mode && app->position.winner != -1 && !play->win_sound_done &&
        app->now >= play->result_at) {
        play->win_sound_done = 1;
        play_sound(end_sound(app));
    }
}

int end_sound(const App* app) {
    const PlayerSlot* players = app->play.players;
    // The range test below comes first because winner indexes players. Two people or two computers
    // have equal computer fields and get sound_win.
    const int32_t winner = app->position.winner;
    // Only a person beaten by the computer hears the gentler end.
    if (winner < 0 || winner > 1 || players[0].computer == players[1].computer) return sound_win;
    return players[winner].computer ? sound_lose : sound_win;
}
