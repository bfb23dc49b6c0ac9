// What the sound module shows its tests; defined in app/sound.cpp.
#pragma once

#include "app/sound.h"

// The next track of the ring, whether a device is open, a sound loaded, a track's gain (-1
// without a device).
int sound_next_track();
int sound_device_open();
int sound_loaded(int index);
float sound_track_gain(int track);
// Bytes still queued on a track (-1 without a device); pausing the device keeps them.
int sound_track_queued(int track);
void sound_pause_device(int paused);
