#include "store/autosave.h"

#include "app/app.h"

// Saved games land with the save-file format; until then nothing is written or read.
void autosave(App*) {}

void save_game(App*) {}

int load_save(App*, const char*) {
    return 0;
}

int autosave_resumable(App*) {
    return 0;
}
