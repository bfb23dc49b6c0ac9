// Eight short sound effects on a ring of six audio streams bound to the default playback device.
// Main thread only; mixing runs in the platform's audio thread.
#pragma once

enum SoundId {
    sound_click = 0,
    sound_place = 1,
    sound_slide = 2,
    sound_honk = 3,
    sound_take = 4,
    sound_undo = 5,
    sound_win = 6,
    sound_start = 7,
};

constexpr int kSoundCount = 8;
constexpr int kTrackCount = 6;

void sound_init(const char* asset_root);
void sound_configure(int enabled, int volume);
void play_sound(int index);
void sound_shutdown();

// For tests: the next track of the ring, whether a device is open, a sound loaded, a track's gain
// (-1 without a device).
int sound_next_track();
int sound_device_open();
int sound_loaded(int index);
float sound_track_gain(int track);
// For tests: bytes still queued on a track (-1 without a device); pausing the device keeps them.
int sound_track_queued(int track);
void sound_pause_device(int paused);
