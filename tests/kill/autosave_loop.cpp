// For the kill test: autosaves a changing game into a folder as fast as it can until it is
// killed, through the program's own autosave and writer.
//   autosave_loop FOLDER [--once]   autosave forever (or once)
//   autosave_loop --check FILE      exit 0 when FILE reads as a save file
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "play/setup.h"
#include "store/autosave.h"
#include "store/savefile.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        PlayerSlot players[2];
        char error[128] = "";
        if (read_save_file(argv[2], store_scratch_position(), players, nullptr, error,
                           sizeof error)) {
            return 0;
        }
        std::fprintf(stderr, "%s: %s\n", argv[2], error);
        return 1;
    }
    if (argc < 2) return 2;
    App* app = &g_app;
    std::snprintf(app->pref_dir, sizeof app->pref_dir, "%s/", argv[1]);
    setup_defaults(&app->setup);
    app->play.players[0] = app->setup.slots[0];
    app->play.players[1] = app->setup.slots[1];
    const bool once = argc > 2 && std::strcmp(argv[2], "--once") == 0;
    uint32_t random = 12345;
    for (int32_t variant = 0;; variant = (variant + 1) % kVariantCount) {
        new_game(app->position, variant);
        for (;;) {
            autosave(app);
            if (once) return 0;
            Move moves[kMaxLegalMoves];
            const int32_t n = legal_moves(app->position, moves);
            if (n == 0) break;
            random = random * 1664525u + 1013904223u;
            play_move(app->position, moves[(random >> 8) % static_cast<uint32_t>(n)]);
        }
    }
}
