// Renders the game's nine sound effects with a small synthesiser and writes them as Ogg Vorbis.
// Usage: quillmarsh-sfxgen [--stats] DIR...   (writes DIR/<name>.ogg for every sound)
// The output is deterministic: all noise comes from a fixed-seed generator.
#include <vorbis/vorbisenc.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "draw/sound_names.h"
#include "tools/ogg_pages.h"

namespace {

constexpr int kRate = 44100;
constexpr int kMaxFrames = kRate; // every sound stays under one second
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

struct Sound {
    float s[kMaxFrames];
    int n;
};

struct Noise {
    unsigned state;
};

// xorshift32: white noise in [-1, 1) that is the same on every run.
float noise(Noise* r) {
    unsigned x = r->state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r->state = x;
    return static_cast<float>(x >> 8) / 8388608.0f - 1.0f;
}

// RBJ biquad; coefficients may be recomputed per sample for sweeps.
struct Biquad {
    float b0, b1, b2, a1, a2;
    float x1, x2, y1, y2;
};

void set_bandpass(Biquad* f, float freq, float q) {
    float w = kTwoPi * freq / kRate;
    float alpha = std::sin(w) / (2.0f * q);
    float a0 = 1.0f + alpha;
    f->b0 = alpha / a0;
    f->b1 = 0.0f;
    f->b2 = -alpha / a0;
    f->a1 = -2.0f * std::cos(w) / a0;
    f->a2 = (1.0f - alpha) / a0;
}

void set_lowpass(Biquad* f, float freq, float q) {
    float w = kTwoPi * freq / kRate;
    float alpha = std::sin(w) / (2.0f * q);
    float c = std::cos(w);
    float a0 = 1.0f + alpha;
    f->b0 = (1.0f - c) * 0.5f / a0;
    f->b1 = (1.0f - c) / a0;
    f->b2 = f->b0;
    f->a1 = -2.0f * c / a0;
    f->a2 = (1.0f - alpha) / a0;
}

void set_highpass(Biquad* f, float freq, float q) {
    float w = kTwoPi * freq / kRate;
    float alpha = std::sin(w) / (2.0f * q);
    float c = std::cos(w);
    float a0 = 1.0f + alpha;
    f->b0 = (1.0f + c) * 0.5f / a0;
    f->b1 = -(1.0f + c) / a0;
    f->b2 = f->b0;
    f->a1 = -2.0f * c / a0;
    f->a2 = (1.0f - alpha) / a0;
}

float run(Biquad* f, float x) {
    float y = f->b0 * x + f->b1 * f->x1 + f->b2 * f->x2 - f->a1 * f->y1 - f->a2 * f->y2;
    f->x2 = f->x1;
    f->x1 = x;
    f->y2 = f->y1;
    f->y1 = y;
    return y;
}

float clamp01(float x) {
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// Linear attack, then exponential decay with time constant tau.
float hit(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Attack, hold, raised-cosine release: a note of length len.
float note_env(float t, float attack, float len, float release) {
    if (t < 0.0f || t > len) return 0.0f;
    float a = clamp01(t / attack);
    float r =
        t > len - release ? 0.5f + 0.5f * std::cos(kPi * (t - (len - release)) / release) : 1.0f;
    return a * r;
}

void begin(Sound* out, float seconds) {
    out->n = static_cast<int>(seconds * kRate);
    if (out->n > kMaxFrames) out->n = kMaxFrames;
    for (int i = 0; i < out->n; i++) out->s[i] = 0.0f;
}

// A short soft tick: a quickly damped high ping with a breath of noise.
void make_click(Sound* out) {
    begin(out, 0.05f);
    Noise rng = {0x1234567u};
    Biquad bp = {};
    set_bandpass(&bp, 3200.0f, 1.2f);
    for (int i = 0; i < out->n; i++) {
        float t = static_cast<float>(i) / kRate;
        float ping = std::sin(kTwoPi * 2100.0f * t) * hit(t, 0.0006f, 0.006f);
        float body = std::sin(kTwoPi * 1150.0f * t) * hit(t, 0.0008f, 0.011f) * 0.5f;
        float tick = run(&bp, noise(&rng)) * hit(t, 0.0003f, 0.0025f) * 1.5f;
        out->s[i] = ping + body + tick;
    }
}

// A wooden knock: a few inharmonic, quickly damped modes excited by a short noise strike.
void make_place(Sound* out) {
    begin(out, 0.24f);
    const float freq[] = {185.0f, 462.0f, 853.0f, 1475.0f, 2290.0f};
    const float tau[] = {0.050f, 0.032f, 0.020f, 0.012f, 0.007f};
    const float amp[] = {1.0f, 0.55f, 0.35f, 0.22f, 0.12f};
    Noise rng = {0x2468aceu};
    Biquad bp = {};
    set_bandpass(&bp, 1600.0f, 0.9f);
    for (int i = 0; i < out->n; i++) {
        float t = static_cast<float>(i) / kRate;
        float v = 0.0f;
        for (int m = 0; m < 5; m++) {
            v += amp[m] * std::sin(kTwoPi * freq[m] * t) * hit(t, 0.0005f, tau[m]);
        }
        v += run(&bp, noise(&rng)) * hit(t, 0.0002f, 0.003f) * 1.2f;
        out->s[i] = v;
    }
}

// A light felt swish: soft band-limited noise whose band drifts upwards, swelling and fading.
void make_slide(Sound* out) {
    begin(out, 0.32f);
    Noise rng = {0x13579bdu};
    Biquad bp = {};
    Biquad lp = {};
    set_lowpass(&lp, 3200.0f, 0.7f);
    for (int i = 0; i < out->n; i++) {
        float t = static_cast<float>(i) / kRate;
        float u = t / 0.32f;
        set_bandpass(&bp, 900.0f + 800.0f * u, 0.8f);
        float env = std::sin(kPi * std::pow(u, 0.6f));
        env *= env;
        float grain = 1.0f + 0.15f * std::sin(kTwoPi * 23.0f * t) * std::sin(kTwoPi * 7.0f * t);
        out->s[i] = run(&lp, run(&bp, noise(&rng))) * env * grain;
    }
}

// One goose honk: a buzzy tone whose pitch jumps up and sags, shaped by nasal formants.
void add_honk(Sound* out, float start, float len, float pitch, Noise* rng) {
    const float formant[] = {720.0f, 1250.0f, 2550.0f, 3500.0f};
    const float width[] = {110.0f, 130.0f, 220.0f, 300.0f};
    const float gain[] = {1.0f, 1.1f, 0.45f, 0.2f};
    Biquad bank[4] = {};
    for (int k = 0; k < 4; k++) set_bandpass(&bank[k], formant[k], formant[k] / width[k]);
    Biquad hp = {};
    set_highpass(&hp, 350.0f, 0.7f);
    Biquad breath = {};
    set_bandpass(&breath, 2600.0f, 1.5f);
    float phase = 0.0f;
    int first = static_cast<int>(start * kRate);
    int count = static_cast<int>(len * kRate);
    for (int i = 0; i < count && first + i < out->n; i++) {
        float t = static_cast<float>(i) / kRate;
        float u = t / len;
        // Quick upward break into the honk, a small overshoot, then a sag towards the end.
        float rise = 1.0f - std::exp(-t / 0.015f);
        float bend = 0.72f + 0.33f * rise - 0.05f * rise * u - 0.12f * u * u;
        float jitter = 1.0f + 0.006f * noise(rng);
        float f0 = pitch * bend * jitter;
        phase += f0 / kRate;
        if (phase >= 2.0f) phase -= 2.0f; // two periods: room for the rough half-pitch
        float buzz = 0.0f;
        for (int h = 1; h * f0 < 9000.0f; h++) {
            buzz += std::sin(kTwoPi * static_cast<float>(h) * phase) / static_cast<float>(h);
        }
        // Energy at half the pitch and a pulsing roughness give the rasp of a real goose.
        buzz += 0.35f * std::sin(kPi * phase) * std::sin(kTwoPi * phase * 1.5f);
        buzz *= 1.0f + 0.25f * std::sin(kTwoPi * 68.0f * t);
        float voiced = 0.0f;
        for (int k = 0; k < 4; k++) voiced += gain[k] * run(&bank[k], buzz);
        float v = run(&hp, voiced) + 0.05f * run(&breath, noise(rng));
        out->s[first + i] += v * note_env(t, 0.014f, len, 0.05f);
    }
}

void make_honk(Sound* out) {
    begin(out, 0.50f);
    Noise rng = {0x5eed600u};
    add_honk(out, 0.0f, 0.17f, 440.0f, &rng);
    add_honk(out, 0.25f, 0.23f, 405.0f, &rng);
}

// A brisk clash: two quick metallic strikes (inharmonic partials) with a scrape of noise.
void add_strike(Sound* out, float start, float base, float level, Noise* rng) {
    const float ratio[] = {1.0f, 2.32f, 3.87f, 5.13f, 6.98f, 8.41f};
    const float tau[] = {0.22f, 0.16f, 0.11f, 0.08f, 0.06f, 0.045f};
    const float amp[] = {0.5f, 0.8f, 0.7f, 0.5f, 0.35f, 0.25f};
    Biquad hp = {};
    set_highpass(&hp, 3000.0f, 0.7f);
    int first = static_cast<int>(start * kRate);
    for (int i = first; i < out->n; i++) {
        float t = static_cast<float>(i - first) / kRate;
        float v = 0.0f;
        for (int p = 0; p < 6; p++) {
            float f = base * ratio[p];
            float beat = 0.5f * (std::sin(kTwoPi * f * t) + std::sin(kTwoPi * (f + 2.1f) * t));
            v += amp[p] * beat * hit(t, 0.0004f, tau[p]);
        }
        v += 1.4f * run(&hp, noise(rng)) * hit(t, 0.0003f, 0.018f);
        out->s[i] += level * v;
    }
}

void make_take(Sound* out) {
    begin(out, 0.45f);
    Noise rng = {0xc1a5e00u};
    add_strike(out, 0.0f, 540.0f, 1.0f, &rng);
    add_strike(out, 0.055f, 615.0f, 0.6f, &rng);
    Biquad lp = {};
    set_lowpass(&lp, 7500.0f, 0.7f);
    for (int i = 0; i < out->n; i++) {
        float t = static_cast<float>(i) / kRate;
        out->s[i] = run(&lp, out->s[i]) * note_env(t, 0.0005f, 0.45f, 0.12f);
    }
}

// A short falling swish: noise through a narrowing band that sweeps down, with a faint glide.
void make_undo(Sound* out) {
    begin(out, 0.30f);
    Noise rng = {0x0dd1ce5u};
    Biquad bp = {};
    Biquad bp2 = {};
    float phase = 0.0f;
    for (int i = 0; i < out->n; i++) {
        float t = static_cast<float>(i) / kRate;
        float u = t / 0.30f;
        float centre = 2800.0f * std::pow(500.0f / 2800.0f, u);
        set_bandpass(&bp, centre, 2.2f);
        set_bandpass(&bp2, centre, 2.2f);
        float glide = 900.0f * std::pow(0.5f, u);
        phase += glide / kRate;
        float env = note_env(t, 0.03f, 0.30f, 0.18f);
        float band = run(&bp2, run(&bp, noise(&rng))); // two stages keep the band narrow
        out->s[i] = (band * 2.5f + 0.12f * std::sin(kTwoPi * phase)) * env;
    }
}

// A brass-like tone with a bright attack; vibrato comes in on long notes.
void add_note(Sound* out, float start, float len, float freq, float release, float vibrato) {
    int first = static_cast<int>(start * kRate);
    float phase = 0.0f;
    for (int i = first; i < out->n; i++) {
        float t = static_cast<float>(i - first) / kRate;
        if (t > len) break;
        float vib = 1.0f + vibrato * clamp01((t - 0.12f) / 0.1f) * std::sin(kTwoPi * 5.5f * t);
        phase += freq * vib / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        // Upper harmonics open up on the attack and settle, like a brass player's blare.
        float bright = 0.45f + 0.55f * std::exp(-t / 0.08f);
        float v = 0.0f;
        float weight = 1.0f;
        for (int h = 1; h <= 8; h++) {
            v += weight * std::sin(kTwoPi * static_cast<float>(h) * phase) /
                 std::pow(static_cast<float>(h), 1.3f);
            weight *= bright;
        }
        float sparkle = 0.25f * std::sin(kTwoPi * 2.0f * freq * t) * std::exp(-t / 0.15f);
        out->s[i] += (v + sparkle) * note_env(t, 0.012f, len, release);
    }
}

void make_win(Sound* out) {
    begin(out, 0.95f);
    add_note(out, 0.00f, 0.14f, 523.25f, 0.04f, 0.0f);
    add_note(out, 0.15f, 0.14f, 659.26f, 0.04f, 0.0f);
    add_note(out, 0.30f, 0.65f, 783.99f, 0.35f, 0.006f);
}

// A chime: a bell-like stack of partials, each fading at its own pace.
void add_chime(Sound* out, float start, float freq, float level) {
    const float ratio[] = {1.0f, 2.0f, 3.0f, 4.17f, 5.43f};
    const float tau[] = {0.45f, 0.28f, 0.16f, 0.10f, 0.07f};
    const float amp[] = {1.0f, 0.45f, 0.22f, 0.14f, 0.08f};
    int first = static_cast<int>(start * kRate);
    for (int i = first; i < out->n; i++) {
        float t = static_cast<float>(i - first) / kRate;
        float v = 0.0f;
        for (int p = 0; p < 5; p++) {
            v += amp[p] * std::sin(kTwoPi * freq * ratio[p] * t) * hit(t, 0.002f, tau[p]);
        }
        out->s[i] += level * v;
    }
}

void make_start(Sound* out) {
    begin(out, 0.90f);
    add_chime(out, 0.0f, 659.26f, 0.9f);
    add_chime(out, 0.17f, 880.0f, 1.0f);
}

// A soft, rounded tone: few harmonics, a slow swell and a long fade, no blare.
void add_soft_note(Sound* out, float start, float len, float freq, float level) {
    int first = static_cast<int>(start * kRate);
    for (int i = first; i < out->n; i++) {
        float t = static_cast<float>(i - first) / kRate;
        if (t > len) break;
        float v = std::sin(kTwoPi * freq * t) + 0.28f * std::sin(kTwoPi * 2.0f * freq * t) +
                  0.08f * std::sin(kTwoPi * 3.0f * freq * t);
        out->s[i] += level * v * note_env(t, 0.035f, len, 0.6f * len);
    }
}

// The win's rising call turned round and softened: three falling notes, the last one long.
void make_lose(Sound* out) {
    begin(out, 0.95f);
    add_soft_note(out, 0.00f, 0.26f, 392.00f, 0.8f);
    add_soft_note(out, 0.20f, 0.26f, 329.63f, 0.8f);
    add_soft_note(out, 0.40f, 0.55f, 261.63f, 1.0f);
}

float db_to_gain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// Scales a sound so its peak sits at peak_db, unless its loudest 50 ms would then exceed
// rms_db; softens the last 5 ms so no sound ends in a click.
void normalise(Sound* snd, float peak_db, float rms_db) {
    int fade = kRate / 200;
    for (int i = 0; i < fade && i < snd->n; i++) {
        snd->s[snd->n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    float peak = 0.0f;
    for (int i = 0; i < snd->n; i++) peak = std::fmax(peak, std::fabs(snd->s[i]));
    int window = kRate / 20;
    float loudest = 0.0f;
    double sum = 0.0;
    for (int i = 0; i < snd->n; i++) {
        sum += static_cast<double>(snd->s[i]) * snd->s[i];
        if (i >= window) sum -= static_cast<double>(snd->s[i - window]) * snd->s[i - window];
        // Divided by the full window, so a sound shorter than 50 ms counts as that long.
        loudest = std::fmax(loudest, static_cast<float>(std::sqrt(std::fmax(sum, 0.0) / window)));
    }
    if (peak <= 0.0f) return;
    float gain = db_to_gain(peak_db) / peak;
    if (loudest > 0.0f) gain = std::fmin(gain, db_to_gain(rms_db) / loudest);
    for (int i = 0; i < snd->n; i++) snd->s[i] *= gain;
}

void print_stats(const char* name, const Sound* snd) {
    float peak = 0.0f;
    double sum = 0.0;
    for (int i = 0; i < snd->n; i++) {
        peak = std::fmax(peak, std::fabs(snd->s[i]));
        sum += static_cast<double>(snd->s[i]) * snd->s[i];
    }
    double rms = snd->n > 0 ? std::sqrt(sum / snd->n) : 0.0;
    printf("%-6s %5.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", name,
           static_cast<double>(snd->n) / kRate, 20.0 * std::log10(std::fmax(peak, 1e-9f)),
           20.0 * std::log10(std::fmax(rms, 1e-9)));
}

// Encodes mono 44.1 kHz Vorbis at quality 0.4, written under path + ".tmp" then renamed.
int write_ogg(const char* path, const char* title, const Sound* snd, int serial) {
    char tmp[1100];
    snprintf(tmp, sizeof tmp, "%.1000s.tmp", path);
    FILE* f = fopen(tmp, "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s: %s\n", tmp, strerror(errno));
        return 0;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        fclose(f);
        remove(tmp);
        fprintf(stderr, "cannot write %s: vorbis encoder setup failed\n", path);
        return 0;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    int ok = write_ogg_pages(&os, f, 1);

    int fed = 0;
    int eos = 0;
    while (ok && !eos) {
        int chunk = snd->n - fed < 1024 ? snd->n - fed : 1024;
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, chunk);
            for (int i = 0; i < chunk; i++) buffer[0][i] = snd->s[fed + i];
            fed += chunk;
        }
        vorbis_analysis_wrote(&vd, chunk); // 0 marks the end of the input
        while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (ok && vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ok = write_ogg_pages(&os, f, 0);
                if (op.e_o_s) eos = 1;
            }
        }
        if (chunk == 0) break; // the end was marked and everything drained
    }
    ok = ok && write_ogg_pages(&os, f, 1);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (fclose(f) != 0) ok = 0;
    if (!ok || rename(tmp, path) != 0) {
        fprintf(stderr, "cannot write %s: %s\n", path, strerror(errno));
        remove(tmp);
        return 0;
    }
    return 1;
}

struct Recipe {
    SoundId sound;
    void (*make)(Sound*);
    float peak_db;
    float rms_db;
};

// In SoundId order, one per sound. The soft tick stays well below the rest; sustained tones
// are held back by the 50 ms RMS cap.
constexpr Recipe kRecipes[kSoundCount] = {
    {sound_click, make_click, -10.0f, -20.0f}, {sound_place, make_place, -4.0f, -14.0f},
    {sound_slide, make_slide, -7.0f, -19.0f},  {sound_honk, make_honk, -4.0f, -15.5f},
    {sound_take, make_take, -4.0f, -14.0f},    {sound_undo, make_undo, -7.0f, -18.0f},
    {sound_win, make_win, -4.0f, -15.0f},      {sound_start, make_start, -4.0f, -14.0f},
    {sound_lose, make_lose, -8.0f, -19.0f},
};

constexpr bool recipes_in_order() {
    for (int i = 0; i < kSoundCount; i++) {
        if (kRecipes[i].sound != i) return false;
    }
    return true;
}
static_assert(recipes_in_order(), "one recipe per sound, in SoundId order");

Sound g_sound;

} // namespace

int main(int argc, char** argv) {
    int stats = 0;
    int dirs = 0;
    for (int a = 1; a < argc; a++) {
        if (strcmp(argv[a], "--stats") == 0) {
            stats = 1;
        } else {
            dirs++;
        }
    }
    if (dirs == 0 && !stats) {
        fprintf(stderr, "usage: %s [--stats] DIR...\n", argv[0]);
        return 2;
    }
    int serial = 0x51f0;
    for (const Recipe& r : kRecipes) {
        const char* name = kSoundNames[r.sound];
        r.make(&g_sound);
        normalise(&g_sound, r.peak_db, r.rms_db);
        if (stats) print_stats(name, &g_sound);
        for (int a = 1; a < argc; a++) {
            if (strcmp(argv[a], "--stats") == 0) continue;
            char path[1000];
            if (snprintf(path, sizeof path, "%s/%s.ogg", argv[a], name) >=
                static_cast<int>(sizeof path)) {
                fprintf(stderr, "folder name too long: %s\n", argv[a]);
                return 1;
            }
            if (!write_ogg(path, name, &g_sound, serial)) return 1;
        }
        serial++;
    }
    return 0;
}
