// Sound module on SDL's dummy audio driver, with Ogg Vorbis files written by the test itself.
#include "tests/sound_probes.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/log_capture.h"
#include "tests/scratch.h"
#include "tools/ogg_pages.h"

namespace {

// Encodes every finished block and writes the pages that are ready.
bool drain_blocks(vorbis_dsp_state* vd, vorbis_block* vb, ogg_stream_state* os, FILE* f) {
    bool ok = true;
    ogg_packet op;
    while (vorbis_analysis_blockout(vd, vb) == 1) {
        vorbis_analysis(vb, nullptr);
        vorbis_bitrate_addblock(vb);
        while (vorbis_bitrate_flushpacket(vd, &op)) {
            ogg_stream_packetin(os, &op);
            ok = write_ogg_pages(os, f, 0) && ok;
        }
    }
    return ok;
}

// Encodes a quiet sine of the given length as Ogg Vorbis.
bool write_vorbis(const char* path, float seconds, int rate, int channels) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, 0.1f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_stream_packetin(&os, &h3);
    bool ok = write_ogg_pages(&os, f, 1);
    const int frames = static_cast<int>(seconds * static_cast<float>(rate));
    for (int fed = 0; fed < frames;) {
        const int chunk = frames - fed < 4096 ? frames - fed : 4096;
        float** buf = vorbis_analysis_buffer(&vd, chunk);
        for (int i = 0; i < chunk; i++) {
            for (int c = 0; c < channels; c++) {
                buf[c][i] = 0.2f * std::sin(0.06f * static_cast<float>(fed + i));
            }
        }
        vorbis_analysis_wrote(&vd, chunk);
        fed += chunk;
        ok = drain_blocks(&vd, &vb, &os, f) && ok;
    }
    vorbis_analysis_wrote(&vd, 0);
    ok = drain_blocks(&vd, &vb, &os, f) && ok;
    ok = write_ogg_pages(&os, f, 1) && ok;
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return fclose(f) == 0 && ok;
}

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(SDL_Init(0));
        sound_configure(1, 7);
        snprintf(root, sizeof root, "%s", scratch.path.c_str());
        char dir[1100];
        snprintf(dir, sizeof dir, "%s/assets", root);
        ASSERT_TRUE(SDL_CreateDirectory(dir));
        snprintf(dir, sizeof dir, "%s/assets/sfx", root);
        ASSERT_TRUE(SDL_CreateDirectory(dir));
    }

    void TearDown() override {
        sound_shutdown();
        SDL_Quit();
    }

    const char* path_of(const char* name) {
        snprintf(path, sizeof path, "%s/assets/sfx/%s.ogg", root, name);
        return path;
    }

    // The line logged for a sound that does not load; an empty reason leaves only the prefix.
    std::string cannot_load(const char* name, const char* reason) {
        return std::string("cannot load ") + path_of(name) + ": " + reason;
    }

    void write_sound(int index, float seconds, int rate = 22050, int channels = 1) {
        ASSERT_TRUE(write_vorbis(path_of(kSoundNames[index]), seconds, rate, channels));
    }

    void write_all(float seconds) {
        for (int i = 0; i < kSoundCount; i++) write_sound(i, seconds);
    }

    // Starts sound with the device held, so queued data stays put while the test looks at it.
    void start() {
        sound_init(root);
        ASSERT_TRUE(sound_device_open());
        sound_pause_device(1);
    }

    ScratchFolder scratch;
    LogCapture log;
    char root[900] = {};
    char path[1100] = {};
};

TEST_F(SoundTest, DecodesEverySoundWholeIntoTheDeviceFormat) {
    // Same length in different rates and channel counts; one twice as long.
    write_sound(sound_click, 0.5f, 22050, 1);
    write_sound(sound_place, 0.5f, 48000, 2);
    write_sound(sound_slide, 1.0f, 22050, 1);
    for (int i = sound_honk; i < kSoundCount; i++) write_sound(i, 0.2f);
    start();
    EXPECT_EQ(log.count_starting("cannot load"), 0);
    for (int i = 0; i < kSoundCount; i++) EXPECT_TRUE(sound_loaded(i)) << kSoundNames[i];

    play_sound(sound_click);
    play_sound(sound_place);
    play_sound(sound_slide);
    double mono = sound_track_queued(0);
    double stereo = sound_track_queued(1);
    double twice = sound_track_queued(2);
    ASSERT_GT(mono, 0);
    EXPECT_NEAR(stereo / mono, 1.0, 0.01);
    EXPECT_NEAR(twice / mono, 2.0, 0.02);
}

TEST_F(SoundTest, SeventhSoundTakesOverTheFirstTrack) {
    write_all(0.1f);
    write_sound(sound_start, 0.9f);
    start();
    play_sound(sound_start);
    int long_sound = sound_track_queued(0);
    for (int i = 1; i < kTrackCount; i++) play_sound(sound_click);
    EXPECT_EQ(sound_next_track(), 0);
    play_sound(sound_place);
    EXPECT_EQ(sound_next_track(), 1);
    play_sound(sound_place); // the same sound on a fresh track, for comparison
    EXPECT_EQ(sound_next_track(), 2);
    // Replaced, not appended: track 0 holds exactly what track 1 holds.
    EXPECT_LT(sound_track_queued(0), long_sound);
    EXPECT_EQ(sound_track_queued(0), sound_track_queued(1));
    EXPECT_EQ(sound_track_queued(2), sound_track_queued(3)); // clicks untouched
}

TEST_F(SoundTest, SilencedOrAbsentSoundsStartNothingAndKeepTheRing) {
    write_all(0.1f);
    remove(path_of("take"));
    start();
    play_sound(sound_click);
    play_sound(sound_click);
    ASSERT_EQ(sound_next_track(), 2);
    int before[kTrackCount];
    for (int t = 0; t < kTrackCount; t++) before[t] = sound_track_queued(t);

    struct Case {
        const char* what;
        int enabled, volume, index;
    };
    const Case cases[] = {
        {"switch off", 0, 7, sound_click},  {"volume 0", 1, 0, sound_click},
        {"missing file", 1, 7, sound_take}, {"index -1", 1, 7, -1},
        {"index 8", 1, 7, kSoundCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sound_configure(c.enabled, c.volume);
        play_sound(c.index);
        EXPECT_EQ(sound_next_track(), 2);
        for (int t = 0; t < kTrackCount; t++) EXPECT_EQ(sound_track_queued(t), before[t]);
    }
    sound_configure(1, 7);
    play_sound(sound_undo);
    EXPECT_EQ(sound_next_track(), 3);
}

TEST_F(SoundTest, GainIsVolumeSquaredOnEveryTrack) {
    write_all(0.1f);
    sound_configure(1, 5); // before the device opens: applied when it does
    start();
    for (int t = 0; t < kTrackCount; t++) EXPECT_FLOAT_EQ(sound_track_gain(t), 0.25f);
    play_sound(sound_win);
    const int volumes[] = {10, 1, 0, 7};
    const float gains[] = {1.0f, 0.01f, 0.0f, 0.49f};
    for (int v = 0; v < 4; v++) {
        sound_configure(1, volumes[v]);
        for (int t = 0; t < kTrackCount; t++) {
            EXPECT_FLOAT_EQ(sound_track_gain(t), gains[v]) << "volume " << volumes[v];
        }
    }
    sound_configure(0, 3); // the switch silences by skipping plays; gain still follows volume
    EXPECT_FLOAT_EQ(sound_track_gain(0), 0.09f);
}

TEST_F(SoundTest, OneLinePerUnloadableFileAndTheRestStillLoad) {
    write_all(0.1f);
    remove(path_of("take"));
    remove(path_of("win"));
    FILE* garbage = fopen(path_of("honk"), "wb");
    ASSERT_NE(garbage, nullptr);
    fputs("this is not an ogg file, just some text long enough to be read", garbage);
    fclose(garbage);
    FILE* empty = fopen(path_of("undo"), "wb");
    ASSERT_NE(empty, nullptr);
    fclose(empty);
    start();

    EXPECT_EQ(log.count_starting("cannot load"), 4);
    EXPECT_EQ(log.count_starting(cannot_load("take", "No such file or directory")), 1);
    EXPECT_EQ(log.count_starting(cannot_load("win", "No such file or directory")), 1);
    EXPECT_EQ(log.count_starting(cannot_load("honk", "not an Ogg Vorbis file")), 1);
    EXPECT_EQ(log.count_starting(cannot_load("undo", "")), 1);

    const int loaded[kSoundCount] = {1, 1, 1, 0, 0, 0, 0, 1, 1};
    for (int i = 0; i < kSoundCount; i++) EXPECT_EQ(sound_loaded(i), loaded[i]) << kSoundNames[i];
    play_sound(sound_honk);
    EXPECT_EQ(sound_next_track(), 0);
    play_sound(sound_start);
    EXPECT_EQ(sound_next_track(), 1);
}

TEST_F(SoundTest, WithoutAudioEverythingIsStoredAndNothingPlays) {
    write_all(0.1f);
    // SDL reads the environment once, so the driver is named by an overriding hint here.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    sound_init(root);
    SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    EXPECT_EQ(log.count_starting("no sound: "), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_FALSE(sound_device_open());
    for (int i = 0; i < kSoundCount; i++) EXPECT_FALSE(sound_loaded(i));
    sound_configure(1, 5);
    play_sound(sound_click);
    EXPECT_EQ(sound_next_track(), 0);
    EXPECT_EQ(sound_track_gain(0), -1.0f);
    sound_shutdown();
    sound_shutdown(); // again, and once more by TearDown: nothing left to release
}

// A sound longer than a minute is refused whole, with the usual line; one just shorter loads.
TEST_F(SoundTest, SoundsLongerThanAMinuteAreRefused) {
    write_all(0.1f);
    write_sound(sound_win, 61.0f, 8000);
    write_sound(sound_start, 59.0f, 8000);
    start();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], cannot_load("win", "longer than 60 seconds"));
    EXPECT_FALSE(sound_loaded(sound_win));
    EXPECT_TRUE(sound_loaded(sound_start));
}

// Allocations through SDL fail above a size while the limit is set; the rest pass through.
struct AllocationLimit {
    static inline size_t limit = 0; // 0: no limit
    static inline SDL_malloc_func real_malloc;
    static inline SDL_calloc_func real_calloc;
    static inline SDL_realloc_func real_realloc;
    static inline SDL_free_func real_free;
    static void* limited_malloc(size_t size) {
        return limit && size > limit ? nullptr : real_malloc(size);
    }
    static void* limited_calloc(size_t count, size_t size) {
        return limit && count * size > limit ? nullptr : real_calloc(count, size);
    }
    static void* limited_realloc(void* memory, size_t size) {
        return limit && size > limit ? nullptr : real_realloc(memory, size);
    }
    AllocationLimit(size_t bytes) {
        SDL_GetOriginalMemoryFunctions(&real_malloc, &real_calloc, &real_realloc, &real_free);
        SDL_SetMemoryFunctions(limited_malloc, limited_calloc, limited_realloc, real_free);
        limit = bytes;
    }
    ~AllocationLimit() {
        limit = 0;
        SDL_SetMemoryFunctions(real_malloc, real_calloc, real_realloc, real_free);
    }
};

// A sound read from a pipe has no known length, so its buffer grows while it is decoded; when
// growing fails the line says so.
TEST_F(SoundTest, BufferThatCannotGrowIsReported) {
    write_all(0.1f);
    write_sound(sound_honk, 5.0f, 22050); // 441000 bytes of samples
    const std::string encoded = read_file(path_of("honk"));
    remove(path_of("honk"));
    const std::string fifo = path_of("honk");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        // A reader that gives up early must not kill the test with SIGPIPE.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        // Waits at most ten seconds for the reader, so that the test ends even without one.
        int fd = -1;
        for (int i = 0; i < 1000 && fd < 0; i++) {
            fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) SDL_Delay(10);
        }
        if (fd < 0) return;
        fcntl(fd, F_SETFL, 0);
        for (size_t done = 0; done < encoded.size();) {
            const ssize_t n = write(fd, encoded.data() + done, encoded.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fd);
    });
    {
        AllocationLimit limit(200000);
        start();
    }
    writer.join();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], cannot_load("honk", "out of memory"));
    EXPECT_FALSE(sound_loaded(sound_honk));
    EXPECT_TRUE(sound_loaded(sound_place));
}

} // namespace
