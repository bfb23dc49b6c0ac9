#include <SDL3/SDL.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

#include "app/app.h"
#include "app/sound.h"
#include "screens/rules_screen.h"
#include "screens/settings_screen.h"
#include "store/settings.h"
#include "tests/screen_harness.h"
#include "tests/shell_support.h"
#include "tests/sound_probes.h"

namespace {

struct Pixel {
    int r, g, b;
};

// Reads the canvas after one flush; the probes below look at many pixels.
struct Picture {
    std::vector<Pixel> pixels;
    explicit Picture(Canvas& canvas) {
        SDL_FlushRenderer(canvas.renderer);
        SDL_Surface* s = canvas.surface;
        pixels.resize(static_cast<size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; y++) {
            const Uint32* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; x++) {
                const Uint32 v = row[x]; // RGBA32: red in the lowest byte in memory
                const Uint8* bytes = reinterpret_cast<const Uint8*>(&v);
                pixels[static_cast<size_t>(y) * s->w + x] = Pixel{bytes[0], bytes[1], bytes[2]};
            }
        }
    }
    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y) * 1920 + x]; }
};

bool near(Pixel p, int r, int g, int b) {
    return std::abs(p.r - r) <= 6 && std::abs(p.g - g) <= 6 && std::abs(p.b - b) <= 6;
}

// The settings and rules screens called straight (no window), with a scratch preferences folder
// whose settings-file writes are counted, and the debug font.
class MenuScreens : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        watch = inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0);
    }
    void TearDown() override {
        close(watch);
        ScreenTest::TearDown();
    }

    // Times "settings.txt" was written or renamed into place since the last call.
    int settings_writes() {
        int writes = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(watch, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len && std::strcmp(e->name, "settings.txt") == 0) writes++;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return writes;
    }

    int watch = -1;
};

// Choice rows start at x 900; a row of n in width w has buttons (w - 10 (n - 1)) / n wide.
float option_x(int count, float width, int i) {
    const float w = (width - 10.0f * static_cast<float>(count - 1)) / static_cast<float>(count);
    return 900.0f + static_cast<float>(i) * (w + 10.0f);
}
float option_centre(int count, float width, int i) {
    const float w = (width - 10.0f * static_cast<float>(count - 1)) / static_cast<float>(count);
    return option_x(count, width, i) + w / 2.0f;
}
constexpr float kSoundRowY = 190.0f;
constexpr float kVolumeRowY = 274.0f;

TEST_F(MenuScreens, SettingsWriteOncePerChangedFrame) {
    struct Case {
        const char* what;
        float x, y;
        int32_t Settings::*field;
        int32_t value;
        int writes;
    } cases[] = {
        {"no click", 960, 540, &Settings::volume, 7, 0},
        {"volume 3", option_centre(10, 700, 2), kVolumeRowY + 28, &Settings::volume, 3, 1},
        {"volume 3 again", option_centre(10, 700, 2), kVolumeRowY + 28, &Settings::volume, 3, 0},
        {"undo off", option_centre(2, 260, 0), 376 + 28, &Settings::undo, 0, 1},
        {"hints off", option_centre(2, 260, 0), 478 + 28, &Settings::hints, 0, 1},
        {"turn time 8 s", option_centre(7, 700, 6), 580 + 28, &Settings::ai_delay, 6, 1},
        {"turn time none", option_centre(7, 700, 0), 580 + 28, &Settings::ai_delay, 0, 1},
        {"coords off", option_centre(2, 260, 0), 682 + 28, &Settings::coords, 0, 1},
        {"full screen on", option_centre(2, 260, 1), 784 + 28, &Settings::fullscreen, 1, 1},
        {"full screen on again", option_centre(2, 260, 1), 784 + 28, &Settings::fullscreen, 1, 0},
        {"between the rows", option_centre(2, 260, 1), 784 - 20, &Settings::fullscreen, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(c.x, c.y, settings_screen);
        EXPECT_EQ(g_settings.*c.field, c.value);
        EXPECT_EQ(settings_writes(), c.writes);
    }
    const std::string file = read_file(folder + "/settings.txt");
    EXPECT_EQ(file, "sound 1\nvolume 3\nundo 0\nhints 0\nai_delay 0\nfullscreen 1\ncoords 0\n" +
                        kRememberedDefaults);
}

// The change reaches the sound module in its own frame, and a re-click pushes nothing.
TEST_F(MenuScreens, SettingsPushTheSoundAtOnce) {
    sound_init(folder.c_str());
    if (!sound_device_open()) {
        sound_shutdown();
        GTEST_SKIP() << "no audio device on the dummy driver";
    }
    click(option_centre(10, 700, 2), kVolumeRowY + 28, settings_screen);
    EXPECT_FLOAT_EQ(sound_track_gain(0), 0.09f); // volume 3
    // Behind the screen's back: only a change may overwrite this.
    sound_configure(1, 5);
    click(option_centre(10, 700, 2), kVolumeRowY + 28, settings_screen);
    hover(10, 10, settings_screen);
    EXPECT_FLOAT_EQ(sound_track_gain(0), 0.25f);
    click(option_centre(10, 700, 9), kVolumeRowY + 28, settings_screen);
    EXPECT_FLOAT_EQ(sound_track_gain(0), 1.0f); // volume 10
    sound_shutdown();
}

// A change of the sound settings clicks once, queued after the change took effect: heard at
// the new volume, and when the sound is switched on, not when it is switched off.
TEST_F(MenuScreens, SoundChangesClickOnceAfterTheChange) {
    char root[1100];
    std::snprintf(root, sizeof root, "%s..", SDL_GetBasePath());
    sound_init(root);
    if (!sound_device_open() || !sound_loaded(sound_click)) {
        sound_shutdown();
        GTEST_SKIP() << "no audio device or no click sound";
    }
    sound_pause_device(1); // what is queued stays queued
    struct Case {
        const char* what;
        float x, y;
        int clicks;
        float gain;
    } cases[] = {
        {"volume 3", option_centre(10, 700, 2), kVolumeRowY + 28, 1, 0.09f},
        {"volume 3 again", option_centre(10, 700, 2), kVolumeRowY + 28, 1, 0.09f},
        {"volume 10", option_centre(10, 700, 9), kVolumeRowY + 28, 1, 1.0f},
        {"sound off", option_centre(2, 260, 0), kSoundRowY + 28, 0, 0.0f},
        {"sound on", option_centre(2, 260, 1), kSoundRowY + 28, 1, 1.0f},
        {"undo off", option_centre(2, 260, 0), 376 + 28, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int track = sound_next_track();
        click(c.x, c.y, settings_screen);
        EXPECT_EQ((sound_next_track() - track + kTrackCount) % kTrackCount, c.clicks);
        if (c.clicks) {
            EXPECT_GT(sound_track_queued(track), 0);
            EXPECT_FLOAT_EQ(sound_track_gain(track), c.gain);
        }
    }
    sound_shutdown();
}

// The chosen option is filled in the accent colour with dark text, the others keep their face.
TEST_F(MenuScreens, ChosenOptionIsFilled) {
    g_settings.volume = 7;
    hover(10, 10, settings_screen);
    Picture p(canvas);
    const int x = static_cast<int>(option_x(10, 700, 6));
    EXPECT_TRUE(near(p.at(x + 5, kVolumeRowY + 8), 246, 190, 80));
    EXPECT_TRUE(
        near(p.at(static_cast<int>(option_x(10, 700, 5)) + 5, kVolumeRowY + 8), 84, 94, 52));
    int dark = 0;
    for (int yy = kVolumeRowY + 10; yy < kVolumeRowY + 46; yy++) {
        for (int xx = x + 10; xx < x + 50; xx++) dark += near(p.at(xx, yy), 30, 32, 22);
    }
    EXPECT_GT(dark, 20); // the label "7"
}

TEST_F(MenuScreens, VolumeShowsItsSegmentAndGreysOutWithTheSound) {
    const Pixel kHighlight{246, 190, 80};
    const Pixel kHighlightOff{128, 124, 84};
    const Pixel kFace{84, 94, 52};
    const Pixel kFaceOff{50, 52, 38};
    // The highlight shows in the 4 units left of a selected button, the face inside any.
    auto highlight = [](const Picture& p, int i) {
        return p.at(static_cast<int>(option_x(10, 700, i)) - 2, kVolumeRowY + 28);
    };
    auto face = [](const Picture& p, int i) {
        return p.at(static_cast<int>(option_x(10, 700, i)) + 5, kVolumeRowY + 8);
    };
    auto same = [](Pixel a, Pixel b) { return near(a, b.r, b.g, b.b); };

    g_settings.volume = 7; // option "7", index 6
    hover(10, 10, settings_screen);
    {
        Picture p(canvas);
        EXPECT_TRUE(same(highlight(p, 6), kHighlight));
        EXPECT_FALSE(same(highlight(p, 7), kHighlight));
        EXPECT_TRUE(same(face(p, 3), kFace));
    }

    // Sound off: in that very frame the volume row is drawn disabled, the value kept.
    click(option_centre(2, 260, 0), kSoundRowY + 28, settings_screen);
    EXPECT_EQ(g_settings.sound, 0);
    EXPECT_EQ(settings_writes(), 1);
    {
        Picture p(canvas);
        EXPECT_TRUE(same(highlight(p, 6), kHighlightOff));
        EXPECT_TRUE(same(face(p, 3), kFaceOff));
    }
    // A disabled row takes no click.
    click(option_centre(10, 700, 1), kVolumeRowY + 28, settings_screen);
    EXPECT_EQ(g_settings.volume, 7);
    EXPECT_EQ(settings_writes(), 0);
    // Sound on again: the same segment.
    click(option_centre(2, 260, 1), kSoundRowY + 28, settings_screen);
    hover(10, 10, settings_screen);
    EXPECT_TRUE(same(highlight(Picture(canvas), 6), kHighlight));

    // Volume 0 from the file selects no segment; a choice stores 1 to 10.
    g_settings.volume = 0;
    hover(10, 10, settings_screen);
    {
        Picture p(canvas);
        for (int i = 0; i < 10; i++) EXPECT_FALSE(same(highlight(p, i), kHighlight)) << i;
    }
    click(option_centre(10, 700, 0), kVolumeRowY + 28, settings_screen);
    EXPECT_EQ(g_settings.volume, 1);
    click(option_centre(10, 700, 9), kVolumeRowY + 28, settings_screen);
    EXPECT_EQ(g_settings.volume, 10);
}

TEST_F(MenuScreens, DoneAndBackReturnWhereTheyCameFrom) {
    struct Case {
        void (*screen)(App*);
        int32_t self;
        int32_t back;
        float x, y;  // a click there,
        int32_t key; // or else this key
    } cases[] = {
        {settings_screen, screen_settings, screen_title, 960, 1005, 0},
        {settings_screen, screen_settings, screen_play, 960, 1005, 0},
        {settings_screen, screen_settings, screen_play, 0, 0, SDLK_ESCAPE},
        {rules_screen, screen_rules, screen_title, 960, 1025, 0},
        {rules_screen, screen_rules, screen_play, 960, 1025, 0},
        {rules_screen, screen_rules, screen_title, 0, 0, SDLK_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.self << " back " << c.back);
        g_app.screen = c.self;
        g_app.back_screen = c.back;
        if (c.key) {
            key(c.key, c.screen);
        } else {
            click(c.x, c.y, c.screen);
        }
        EXPECT_EQ(g_app.screen, c.back);
        EXPECT_EQ(g_app.input.key, 0);
        EXPECT_EQ(g_app.input.released, 0);
    }
    // Another key, or a click beside the button, stays.
    for (void (*screen)(App*) : {settings_screen, rules_screen}) {
        g_app.screen = screen_rules;
        g_app.back_screen = screen_title;
        click(755, 1000, screen);
        EXPECT_EQ(g_app.screen, screen_rules);
        key('q', screen);
        EXPECT_EQ(g_app.screen, screen_rules);
        EXPECT_EQ(g_app.input.key, 'q');
    }
    EXPECT_EQ(settings_writes(), 0);
}

// The debug font fills its 8 x scale line box exactly, so every row of text on the page must lie
// in the box of a line at its listed top, and every line must show in its box.
TEST_F(MenuScreens, HowToPlayLinesAtTheirPlaces) {
    struct Line {
        int top;
        int heading;
    } lines[] = {
        {150, 1}, {194, 0}, {227, 0}, {260, 0}, {293, 0}, {338, 1}, {382, 0},
        {415, 0}, {460, 1}, {504, 0}, {537, 0}, {570, 0}, {615, 1}, {659, 0},
        {692, 0}, {737, 1}, {781, 0}, {814, 0}, {847, 0}, {880, 0},
    };
    for (float wheel : {0.0f, -12.0f}) {
        SCOPED_TRACE(wheel);
        scroll(wheel, rules_screen);
        const Picture p(canvas);
        std::vector<int> accent_rows(1080, 0);
        std::vector<int> text_rows(1080, 0);
        std::vector<int> first_x(1080, 10000);
        for (int y = 132; y < 964; y++) {
            for (int x = 184; x < 1736; x++) {
                const Pixel c = p.at(x, y);
                const bool accent = near(c, 246, 190, 80);
                const bool text = near(c, 246, 240, 222);
                accent_rows[y] += accent;
                text_rows[y] += text;
                if ((accent || text) && x < first_x[y]) first_x[y] = x;
            }
        }
        std::vector<int> owner(1080, -1);
        for (int i = 0; i < static_cast<int>(std::size(lines)); i++) {
            const int height = lines[i].heading ? 23 : 16;
            int shown = 0;
            int left = 10000;
            for (int y = lines[i].top; y < lines[i].top + height; y++) {
                owner[y] = i;
                shown += lines[i].heading ? accent_rows[y] : text_rows[y];
                left = std::min(left, first_x[y]);
            }
            EXPECT_GT(shown, 20) << "line at " << lines[i].top;
            EXPECT_GE(left, 225) << "line at " << lines[i].top;
            EXPECT_LT(left, 233) << "line at " << lines[i].top;
        }
        for (int y = 132; y < 964; y++) {
            const bool heading = owner[y] >= 0 && lines[owner[y]].heading;
            const bool body = owner[y] >= 0 && !lines[owner[y]].heading;
            if (!heading) {
                EXPECT_EQ(accent_rows[y], 0) << "heading colour at row " << y;
            }
            if (!body) {
                EXPECT_EQ(text_rows[y], 0) << "text colour at row " << y;
            }
        }
    }
    EXPECT_STREQ(rules_page[21], "Ctrl+Z undo  \xc2\xb7  Ctrl+S save  \xc2\xb7  Space pause two "
                                 "computers  \xc2\xb7  Esc menu  \xc2\xb7  F11 full screen");
}

} // namespace
