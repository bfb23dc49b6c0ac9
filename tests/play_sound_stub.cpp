// The play tests' sound: every play_sound is recorded instead of played. Defining all of the
// sound calls the game makes keeps the real sound module out of this test program.
#include <vector>

#include "app/sound.h"

std::vector<int>& recorded_sounds() {
    static std::vector<int> sounds;
    return sounds;
}

void sound_init(const char*) {}
void sound_configure(int, int) {}
void play_sound(int index) {
    recorded_sounds().push_back(index);
}
void sound_shutdown() {}
