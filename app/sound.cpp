// Sound effects: nine sounds decoded once into the playback device's format, played on a ring
// of six audio streams that the device mixes.
#include "app/sound.h"

#include <SDL3/SDL.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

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
    return static_cast<float>(volume * volume) / 100.0f;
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

constexpr int kMaxSeconds = 60;

// An opened Ogg Vorbis file and its first logical stream's format.
struct VorbisFile {
    FILE* file;
    OggVorbis_File vorbis;
    int opened; // vorbis owns the file once it opened
    int channels;
    long rate;
};

void close_vorbis(VorbisFile* in) {
    if (in->opened) {
        ov_clear(&in->vorbis);
    } else if (in->file) {
        std::fclose(in->file);
    }
    in->file = nullptr;
    in->opened = 0;
}

int open_vorbis(const char* path, VorbisFile* in, char* err, size_t err_size) {
    *in = VorbisFile{};
    in->file = std::fopen(path, "rb");
    if (!in->file) {
        std::snprintf(err, err_size, "%s", std::strerror(errno));
        return 0;
    }
    const int rc = ov_open(in->file, &in->vorbis, nullptr, 0);
    if (rc != 0) {
        std::snprintf(err, err_size, "%s", vorbis_error_text(rc)); // the file is still ours
        return 0;
    }
    in->opened = 1;
    const vorbis_info* info = ov_info(&in->vorbis, -1);
    in->channels = info ? info->channels : 0;
    in->rate = info ? info->rate : 0;
    if (in->channels <= 0 || in->rate <= 0) {
        std::snprintf(err, err_size, "%s", vorbis_error_text(OV_EBADHEADER));
        return 0;
    }
    return 1;
}

// Decodes the whole first logical stream to interleaved float32, at most kMaxSeconds long. The
// caller frees *out with SDL_free; on failure there is nothing to free.
int decode_vorbis(VorbisFile* in, float** out, int* out_bytes, char* err, size_t err_size) {
    *out = nullptr;
    // Every size below stays within a 32-bit byte count, which the conversion takes.
    const size_t frame_bytes = static_cast<size_t>(in->channels) * sizeof(float);
    const int64_t longest = static_cast<int64_t>(kMaxSeconds) * in->rate;
    if (longest > INT32_MAX / static_cast<int64_t>(frame_bytes)) {
        std::snprintf(err, err_size, "unsupported Vorbis format");
        return 0;
    }
    const size_t max_frames = static_cast<size_t>(longest);
    // A file that can be measured is refused before any decoding; one that cannot is refused
    // when it gets that long.
    const ogg_int64_t total = ov_pcm_total(&in->vorbis, 0);
    if (total > static_cast<ogg_int64_t>(max_frames)) {
        std::snprintf(err, err_size, "longer than %d seconds", kMaxSeconds);
        return 0;
    }
    size_t capacity = total > 0 ? static_cast<size_t>(total) : static_cast<size_t>(in->rate);
    auto* samples = static_cast<float*>(SDL_malloc(capacity * frame_bytes));
    if (!samples) {
        std::snprintf(err, err_size, "out of memory");
        return 0;
    }
    size_t frames = 0;
    int first_link = -1;
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        const long got = ov_read_float(&in->vorbis, &pcm, 1024, &link);
        if (got == OV_HOLE) continue; // a gap in the data; decoding goes on after it
        if (got < 0) {
            std::snprintf(err, err_size, "%s", vorbis_error_text(static_cast<int>(got)));
            break;
        }
        if (first_link < 0) first_link = link;
        // A chained file may change format; only its first stream is kept.
        if (got == 0 || link != first_link) {
            if (frames > 0) {
                *out = samples;
                *out_bytes = static_cast<int>(frames * frame_bytes);
                return 1;
            }
            std::snprintf(err, err_size, "no audio data");
            break;
        }
        const size_t needed = frames + static_cast<size_t>(got);
        if (needed > max_frames) {
            std::snprintf(err, err_size, "longer than %d seconds", kMaxSeconds);
            break;
        }
        if (needed > capacity) {
            size_t grown = capacity * 2 > needed ? capacity * 2 : needed;
            if (grown > max_frames) grown = max_frames;
            auto* bigger = static_cast<float*>(SDL_realloc(samples, grown * frame_bytes));
            if (!bigger) {
                std::snprintf(err, err_size, "out of memory");
                break;
            }
            samples = bigger;
            capacity = grown;
        }
        for (long i = 0; i < got; i++) {
            for (int c = 0; c < in->channels; c++) {
                samples[(frames + static_cast<size_t>(i)) * static_cast<size_t>(in->channels) +
                        static_cast<size_t>(c)] = pcm[c][i];
            }
        }
        frames = needed;
    }
    SDL_free(samples);
    return 0;
}

// Loads one sound converted to the device's format, so that playing it needs no conversion.
// Every failure ends in the one log line.
void load_sound(const char* asset_root, int index) {
    char path[1100];
    std::snprintf(path, sizeof path, "%s/assets/sfx/%s.ogg", asset_root, kSoundNames[index]);
    char err[256] = "cannot decode Vorbis data";
    VorbisFile in;
    float* samples = nullptr;
    int bytes = 0;
    const int decoded = open_vorbis(path, &in, err, sizeof err) &&
                        decode_vorbis(&in, &samples, &bytes, err, sizeof err);
    SDL_AudioSpec spec{SDL_AUDIO_F32, in.channels, static_cast<int>(in.rate)};
    close_vorbis(&in);
    Uint8* converted = nullptr;
    int converted_bytes = 0;
    if (decoded) {
        const bool ok = SDL_ConvertAudioSamples(&spec, reinterpret_cast<const Uint8*>(samples),
                                                bytes, &state.spec, &converted, &converted_bytes);
        SDL_free(samples);
        if (!ok || converted_bytes <= 0) {
            std::snprintf(err, sizeof err, "%s", SDL_GetError());
            SDL_free(converted);
            converted = nullptr;
        }
    }
    if (!converted) {
        SDL_Log("cannot load %s: %s", path, err);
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

// What the tests look at (declared in tests/sound_probes.h).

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
