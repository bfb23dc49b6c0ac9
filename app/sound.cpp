// Sound effects: eight sounds decoded once into the playback device's format, played on a ring
// of six audio streams that the device mixes.
#include "app/sound.h"

#include <SDL3/SDL.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char* const kSoundNames[kSoundCount] = {"click", "place", "slide", "honk",
                                              "take",  "undo",  "win",   "start"};

struct SoundState {
    int audio_started;
    SDL_AudioDeviceID device;
    SDL_AudioSpec spec;
    SDL_AudioStream* tracks[kTrackCount];
    Uint8* sounds[kSoundCount];
    int sound_bytes[kSoundCount];
    int next_track;
    int enabled = 1;
    int volume = 7;
};

SoundState state;

float gain_for(int volume) {
    return (float)(volume * volume) / 100.0f;
}

void apply_gain() {
    float gain = gain_for(state.volume);
    for (SDL_AudioStream* track : state.tracks) {
        if (track) SDL_SetAudioStreamGain(track, gain);
    }
}

const char* vorbis_error_text(int code) {
    switch (code) {
    case OV_EREAD:
        return "read error";
    case OV_ENOTVORBIS:
        return "not an Ogg Vorbis file";
    case OV_EVERSION:
        return "unsupported Vorbis version";
    case OV_EBADHEADER:
        return "bad Vorbis header";
    case OV_EBADLINK:
    case OV_HOLE:
        return "corrupt Vorbis data";
    default:
        return "cannot decode Vorbis data";
    }
}

// Decodes the whole first logical stream to interleaved float32. Returns 0 and an error text
// on failure; on success the caller frees *out with SDL_free.
int decode_vorbis(const char* path, SDL_AudioSpec* spec, float** out, int* out_bytes, char* err,
                  int err_size) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        snprintf(err, err_size, "%s", strerror(errno));
        return 0;
    }
    OggVorbis_File vf;
    int rc = ov_open(file, &vf, nullptr, 0);
    if (rc != 0) {
        fclose(file); // ov_open leaves the file open when it fails
        snprintf(err, err_size, "%s", vorbis_error_text(rc));
        return 0;
    }
    vorbis_info* info = ov_info(&vf, -1);
    int channels = info ? info->channels : 0;
    long rate = info ? info->rate : 0;
    if (channels <= 0 || rate <= 0) {
        ov_clear(&vf);
        snprintf(err, err_size, "%s", vorbis_error_text(OV_EBADHEADER));
        return 0;
    }
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    long capacity = total > 0 && total < (1 << 24) ? (long)total : 44100;
    float* samples = (float*)SDL_malloc((size_t)capacity * channels * sizeof(float));
    long frames = 0;
    int ok = samples != nullptr;
    int first_link = -1;
    while (ok) {
        float** pcm = nullptr;
        int link = 0;
        long got = ov_read_float(&vf, &pcm, 1024, &link);
        if (got == OV_HOLE) continue; // a gap in the data; decoding goes on after it
        if (got < 0) {
            snprintf(err, err_size, "%s", vorbis_error_text((int)got));
            ok = 0;
            break;
        }
        if (first_link < 0) first_link = link;
        // A chained file may change format; only its first stream is kept.
        if (got == 0 || link != first_link) break;
        if (frames + got > capacity) {
            long grown = capacity * 2 > frames + got ? capacity * 2 : frames + got;
            float* bigger = (float*)SDL_realloc(samples, (size_t)grown * channels * sizeof(float));
            if (!bigger) {
                ok = 0;
                break;
            }
            samples = bigger;
            capacity = grown;
        }
        for (long i = 0; i < got; i++) {
            for (int c = 0; c < channels; c++) samples[(frames + i) * channels + c] = pcm[c][i];
        }
        frames += got;
    }
    ov_clear(&vf);
    if (ok && frames == 0) {
        snprintf(err, err_size, "no audio data");
        ok = 0;
    } else if (!ok && samples == nullptr) {
        snprintf(err, err_size, "out of memory");
    }
    if (!ok) {
        SDL_free(samples);
        return 0;
    }
    spec->format = SDL_AUDIO_F32;
    spec->channels = channels;
    spec->freq = (int)rate;
    *out = samples;
    *out_bytes = (int)(frames * channels * (long)sizeof(float));
    return 1;
}

// Loads one sound converted to the device's format, so that playing it needs no conversion.
void load_sound(const char* asset_root, int index) {
    char path[1100];
    snprintf(path, sizeof path, "%s/assets/sfx/%s.ogg", asset_root, kSoundNames[index]);
    char err[256];
    SDL_AudioSpec spec;
    float* samples = nullptr;
    int bytes = 0;
    if (!decode_vorbis(path, &spec, &samples, &bytes, err, (int)sizeof err)) {
        SDL_Log("cannot load %s: %s", path, err);
        return;
    }
    Uint8* converted = nullptr;
    int converted_bytes = 0;
    bool ok = SDL_ConvertAudioSamples(&spec, (const Uint8*)samples, bytes, &state.spec, &converted,
                                      &converted_bytes);
    SDL_free(samples);
    if (!ok || converted_bytes <= 0) {
        SDL_Log("cannot load %s: %s", path, SDL_GetError());
        SDL_free(converted);
        return;
    }
    state.sounds[index] = converted;
    state.sound_bytes[index] = converted_bytes;
}

} // namespace

void sound_init(const char* asset_root) {
    state.next_track = 0;
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        SDL_Log("no sound: %s", SDL_GetError());
        return;
    }
    state.audio_started = 1;
    state.device = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr);
    if (state.device == 0 || !SDL_GetAudioDeviceFormat(state.device, &state.spec, nullptr)) {
        SDL_Log("no sound: %s", SDL_GetError());
        sound_shutdown();
        return;
    }
    for (SDL_AudioStream*& track : state.tracks) {
        track = SDL_CreateAudioStream(&state.spec, &state.spec);
        if (track && !SDL_BindAudioStream(state.device, track)) {
            SDL_DestroyAudioStream(track);
            track = nullptr;
        }
    }
    for (int i = 0; i < kSoundCount; i++) load_sound(asset_root, i);
    apply_gain();
}

void sound_configure(int enabled, int volume) {
    state.enabled = enabled;
    state.volume = volume;
    if (state.device) apply_gain();
}

void play_sound(int index) {
    if (!state.device || index < 0 || index >= kSoundCount || !state.sounds[index]) return;
    if (!state.enabled || state.volume == 0) return;
    SDL_AudioStream* track = state.tracks[state.next_track];
    state.next_track = (state.next_track + 1) % kTrackCount;
    if (!track) return;
    // Under the stream's lock the audio thread never sees the old sound half-replaced.
    SDL_LockAudioStream(track);
    SDL_ClearAudioStream(track);
    SDL_PutAudioStreamData(track, state.sounds[index], state.sound_bytes[index]);
    SDL_FlushAudioStream(track);
    SDL_UnlockAudioStream(track);
}

void sound_shutdown() {
    for (SDL_AudioStream*& track : state.tracks) {
        SDL_DestroyAudioStream(track);
        track = nullptr;
    }
    if (state.device) SDL_CloseAudioDevice(state.device);
    state.device = 0;
    for (int i = 0; i < kSoundCount; i++) {
        SDL_free(state.sounds[i]);
        state.sounds[i] = nullptr;
        state.sound_bytes[i] = 0;
    }
    // Balances sound_init's start, so the platform's own shutdown still stops audio last.
    if (state.audio_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.audio_started = 0;
}

int sound_next_track() {
    return state.next_track;
}

int sound_device_open() {
    return state.device != 0;
}

int sound_loaded(int index) {
    return index >= 0 && index < kSoundCount && state.sounds[index] != nullptr;
}

float sound_track_gain(int track) {
    if (track < 0 || track >= kTrackCount || !state.tracks[track]) return -1.0f;
    return SDL_GetAudioStreamGain(state.tracks[track]);
}

int sound_track_queued(int track) {
    if (track < 0 || track >= kTrackCount || !state.tracks[track]) return -1;
    return SDL_GetAudioStreamQueued(state.tracks[track]);
}

void sound_pause_device(int paused) {
    if (!state.device) return;
    if (paused) {
        SDL_PauseAudioDevice(state.device);
    } else {
        SDL_ResumeAudioDevice(state.device);
    }
}
