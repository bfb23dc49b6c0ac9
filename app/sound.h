// Eight short sound effects on a ring of six audio streams bound to the default playback device.
// Main thread only; mixing runs in the platform's audio thread.
#pragma once

#include "draw/sound_names.h"

constexpr int kTrackCount = 6;

void sound_init(const char* asset_root);
void sound_configure(int enabled, int volume);
void play_sound(int index);
void sound_shutdown();
