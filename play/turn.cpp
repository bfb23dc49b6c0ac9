#include "play/turn.h"

#include "app/app.h"
#include "play/anim.h"
#include "play/setup.h"
#include "play/worker.h"
#include "store/autosave.h"

BoardPlacement play_board_placement(int32_t variant) {
    return BoardPlacement{440.0f, 20.0f, 1040.0f, variant};
}

int person_to_move(const App* app) {
    return app->play.game_active && app->position.winner == -1 &&
           !app->play.players[app->position.side_to_move].computer;
}

int play_and_follow(App* app, Move move) {
    if (!play_move(app->position, move)) return 0;
    after_move(app, 0);
    return 1;
}

void after_move(App*, int) {}
void play_screen(App*) {}
void handle_board_pointer(App*) {}
int can_end_turn(const App*) {
    return 0;
}
int undo_enabled(const App*) {
    return 0;
}
void undo_turn(App*) {}
