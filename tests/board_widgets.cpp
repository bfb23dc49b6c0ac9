// The immediate-mode widgets: the pointer test, buttons and choice rows, each edge as one row.
#include "app/sound.h"
#include "draw/widgets.h"
#include "tests/board_support.h"
#include "tests/sound_probes.h"

namespace {

// Runs the immediate-mode widgets against a software canvas and the global g_app, whose input
// fields stand in for the mouse. Each row of kCases gets a fresh Bench, writes the pointer and
// release state, calls a widget for one frame, and then checks its result, the release flag, the
// selection or the pixels. The release flag is the shared state that matters: a widget that takes
// a click sets it to 0, so the order of calls decides who acts. The second test plays a press and
// a release through two buttons and a row, over one frame or two.
constexpr Colour kBackground = rgba(10, 10, 10);
constexpr Colour kLabel = rgba(246, 240, 222);
constexpr Colour kHighlight = rgba(246, 190, 80);
constexpr Colour kHighlightDisabled = rgba(128, 124, 84);

// Resets g_app at both ends, so no row sees input left by another. The destructor body runs before
// the canvas member is destroyed, so g_app gives up the renderer pointer while it is still valid.
struct Bench {
    Canvas canvas;

    Bench() {
        g_app = App{};
        g_app.renderer = canvas.renderer;
        clear();
    }
    ~Bench() { g_app = App{}; }
    // Paints over the canvas's own black background, because the probes compare with kBackground.
    void clear() { fill_rect(canvas.renderer, 0, 0, 1920, 1080, kBackground); }
    // A release of the left button at (x, y) in this frame, pressed there before.
    void release_at(float x, float y) {
        g_app.input.mouse_x = x;
        g_app.input.mouse_y = y;
        g_app.input.press_x = x;
        g_app.input.press_y = y;
        g_app.input.released = 1;
    }
    // Leaves the press position alone; with released at 0 the next widget calls only draw.
    void point_at(float x, float y) {
        g_app.input.mouse_x = x;
        g_app.input.mouse_y = y;
        g_app.input.released = 0;
    }
    // Width and height of the label's ink inside a rectangle.
    void ink(int x0, int y0, int x1, int y1, int* w, int* h, float* centre_y) {
        // The bounds start inside out and are inclusive once ink is found: rows 120 to 135 give a
        // height of 16 and a centre of 128. With no ink the width and height come out negative,
        // but centre_y is still the rectangle's middle, so a centre check alone can't show that a
        // label was drawn.
        int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) {
                if (!same_rgb(canvas.pixel(x, y), kLabel)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        *w = right - left + 1;
        *h = bottom - top + 1;
        *centre_y = static_cast<float>(top + bottom + 1) / 2.0f;
    }
    // Samples one pixel, two left of the button's edge at half its height: for bx = 235, y = 100,
    // h = 60 that is (233, 130). In these rows the point falls in the gap between buttons, so the
    // neighbour's face can't be mistaken for a highlight.
    bool highlighted(float bx, float y, float h, Colour colour) {
        return same_rgb(canvas.pixel(static_cast<int>(bx) - 2, static_cast<int>(y + h / 2)),
                        colour);
    }
};

// The build puts its assets/ beside the program, one folder up from the test programs.
void start_sound() {
    start_headless_platform();
    char root[1100];
    // SDL's base path ends in a separator, so appending two dots names the parent folder.
    std::snprintf(root, sizeof root, "%s..", SDL_GetBasePath());
    sound_init(root);
    sound_configure(1, 7);
}

const char* const kTwo[] = {"Off", "On"};
const char* const kThree[] = {"1", "2", "3"};
const char* const kTen[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// The lambdas capture nothing, which lets them convert to a plain function pointer; all they work
// on comes through the Bench or g_app.
struct Case {
    const char* name;
    void (*run)(Bench& b);
};

const Case kCases[] = {
    {"the rectangle holds its left and top edges, not its right and bottom ones",
     [](Bench&) {
         struct Probe {
             float x, y;
             int inside;
         };
         // The rectangle spans x 100 to 300 and y 100 to 172. Each miss breaks one edge only, so a
         // wrong comparison shows up at its own probe.
         for (Probe p : {Probe{100, 100, 1}, Probe{299.9f, 171.9f, 1}, Probe{300, 150, 0},
                         Probe{150, 172, 0}, Probe{99.9f, 150, 0}, Probe{150, 99.9f, 0}}) {
             g_app.input.mouse_x = p.x;
             g_app.input.mouse_y = p.y;
             EXPECT_EQ(pointer_in_rect(&g_app, 100, 100, 200, 72), p.inside) << p.x << "," << p.y;
         }
     }},
    {"a disabled button leaves the click to an enabled one at the same place",
     [](Bench& b) {
         b.release_at(150, 130);
         // The disabled button has to come first: once the enabled one has taken the release, a
         // disabled one would return 0 whatever it did.
         EXPECT_EQ(ui_button(&g_app, 100, 100, 200, 72, "Save", 0), 0);
         EXPECT_EQ(g_app.input.released, 1);
         EXPECT_EQ(ui_button(&g_app, 100, 100, 200, 72, "Save", 1), 1);
         EXPECT_EQ(g_app.input.released, 0);
     }},
    {"of two overlapping buttons only the first one drawn acts",
     [](Bench& b) {
         // The point lies inside both buttons, the second spanning 120 to 320 by 110 to 182, so
         // the second can return 0 only because the first took the release.
         b.release_at(150, 130);
         EXPECT_EQ(ui_button(&g_app, 100, 100, 200, 72, "One", 1), 1);
         EXPECT_EQ(ui_button(&g_app, 120, 110, 200, 72, "Two", 1), 0);
     }},
    {"pressing elsewhere and releasing outside is no click",
     [](Bench& b) {
         // 300 is the first x past a button at 100 that is 200 wide.
         b.release_at(300, 130);
         EXPECT_EQ(ui_button(&g_app, 100, 100, 200, 72, "One", 1), 0);
         EXPECT_EQ(g_app.input.released, 1);
     }},
    {"labels are at scale 2 below a height of 60 and 2.4 from 60, centred on the button",
     [](Bench& b) {
         b.point_at(0, 0);
         ui_button(&g_app, 100, 100, 300, 56, "HHHH", 1);
         ui_button(&g_app, 100, 300, 300, 60, "HHHH", 1);
         int w56, h56, w60, h60;
         float c56, c60;
         b.ink(100, 100, 400, 156, &w56, &h56, &c56);
         b.ink(100, 300, 400, 360, &w60, &h60, &c60);
         // 2.4 / 2 = 1.2. The height gets the wider tolerance because rounding by one pixel is a
         // larger share of it than of the width.
         EXPECT_NEAR(static_cast<float>(w60) / static_cast<float>(w56), 1.2f, 0.05f);
         EXPECT_NEAR(static_cast<float>(h60) / static_cast<float>(h56), 1.2f, 0.1f);
         // The middles are 100 + 56 / 2 = 128 and 300 + 60 / 2 = 330.
         EXPECT_NEAR(c56, 128.0f, 2.0f);
         EXPECT_NEAR(c60, 330.0f, 2.0f);
     }},
    {"2 buttons in 260 are 125 wide at x and x + 135",
     [](Bench& b) {
         struct Probe {
             float x;
             int chosen;
         };
         // (260 - 10) / 2 = 125, so the buttons cover 100 to 225 and 235 to 360, with the right
         // ends excluded. 226 and 234 probe the gap, and selected starts at -1 so that a miss can
         // be told from a choice of 0.
         for (Probe p : {Probe{100, 0}, Probe{224.9f, 0}, Probe{226, -1}, Probe{234, -1},
                         Probe{235, 1}, Probe{359.9f, 1}, Probe{360, -1}}) {
             int selected = -1;
             b.release_at(p.x, 130);
             ui_choice_row(&g_app, 100, 100, 260, 60, kTwo, 2, &selected, 1);
             EXPECT_EQ(selected, p.chosen) << p.x;
         }
     }},
    {"10 buttons in 700 are 61 wide and 71 apart",
     [](Bench& b) {
         struct Probe {
             float x;
             int chosen;
         };
         // Nine gaps of 10 leave (700 - 90) / 10 = 61 for each button. The last one covers 739 to
         // 800, so 799.9 hits and 800.5 misses; button 3 ends at 374, which puts 378 in the gap
         // after it.
         for (Probe p : {Probe{100 + 71 * 9, 9}, Probe{100 + 71 * 9 + 60.9f, 9},
                         Probe{100 + 71 * 9 + 61.5f, -1}, Probe{100 + 71 * 3 + 30, 3},
                         Probe{100 + 71 * 3 + 65, -1}}) {
             int selected = -1;
             b.release_at(p.x, 130);
             ui_choice_row(&g_app, 100, 100, 700, 60, kTen, 10, &selected, 1);
             EXPECT_EQ(selected, p.chosen) << p.x;
         }
     }},
    {"clicking the selected button plays the click and reports no change",
     [](Bench& b) {
         start_sound();
         ASSERT_TRUE(sound_loaded(sound_click)) << "the build's click sound";
         int selected = 1;
         const int track = sound_next_track();
         // 240 is on the second button, which is already selected. The row returns 0 for no
         // change, yet it still uses up the release.
         b.release_at(240, 130);
         EXPECT_EQ(ui_choice_row(&g_app, 100, 100, 260, 60, kTwo, 2, &selected, 1), 0);
         EXPECT_EQ(selected, 1);
         // The click moves the next track on by one, and the modulo covers the step from the last
         // track back to 0.
         EXPECT_EQ(sound_next_track(), (track + 1) % kTrackCount);
         EXPECT_EQ(g_app.input.released, 0);
         b.release_at(120, 130);
         EXPECT_EQ(ui_choice_row(&g_app, 100, 100, 260, 60, kTwo, 2, &selected, 1), 1);
         EXPECT_EQ(selected, 0);
         sound_shutdown();
     }},
    {"a selection outside the row shows no highlight until a button is clicked",
     [](Bench& b) {
         int selected = 5;
         b.point_at(0, 0);
         ui_choice_row(&g_app, 100, 100, 260, 60, kTwo, 2, &selected, 1);
         EXPECT_FALSE(b.highlighted(100, 100, 60, kHighlight));
         EXPECT_FALSE(b.highlighted(235, 100, 60, kHighlight));
         b.release_at(240, 130);
         EXPECT_EQ(ui_choice_row(&g_app, 100, 100, 260, 60, kTwo, 2, &selected, 1), 1);
         EXPECT_EQ(selected, 1);
         // Earlier frames stay on the canvas, so without this the probes could read a highlight
         // from a previous call.
         b.clear();
         b.point_at(0, 0);
         ui_choice_row(&g_app, 100, 100, 260, 60, kTwo, 2, &selected, 1);
         EXPECT_FALSE(b.highlighted(100, 100, 60, kHighlight));
         EXPECT_TRUE(b.highlighted(235, 100, 60, kHighlight));
     }},
    {"in the frame of a click only an old selection before the clicked button is highlighted",
     [](Bench& b) {
         const float x[3] = {100, 190, 280}; // (260 - 20) / 3 = 80 wide, 90 apart
         int selected = 0;
         b.release_at(x[2] + 10, 130);
         EXPECT_EQ(ui_choice_row(&g_app, 100, 100, 260, 60, kThree, 3, &selected, 1), 1);
         EXPECT_EQ(selected, 2);
         // The old selection at index 0 is highlighted before the click on index 2 changes it. In
         // the second half the click on index 0 comes first, so by the time button 2 is reached it
         // is no longer selected, and no button is highlighted in that frame.
         EXPECT_TRUE(b.highlighted(x[0], 100, 60, kHighlight));
         EXPECT_FALSE(b.highlighted(x[2], 100, 60, kHighlight));
         // The highlight just found at x[0] would otherwise remain and fail the loop below.
         b.clear();
         selected = 2;
         b.release_at(x[0] + 10, 130);
         EXPECT_EQ(ui_choice_row(&g_app, 100, 100, 260, 60, kThree, 3, &selected, 1), 1);
         for (float bx : x) EXPECT_FALSE(b.highlighted(bx, 100, 60, kHighlight)) << bx;
     }},
    {"a disabled row shows its selection dully and cannot change",
     [](Bench& b) {
         int selected = 1;
         // 120 is on the first option, so an enabled row would change the selection from 1 to 0.
         b.release_at(120, 130);
         EXPECT_EQ(ui_choice_row(&g_app, 100, 100, 260, 60, kTwo, 2, &selected, 0), 0);
         EXPECT_EQ(selected, 1);
         EXPECT_EQ(g_app.input.released, 1);
         EXPECT_TRUE(b.highlighted(235, 100, 60, kHighlightDisabled));
     }},
    {"the options of a row keep one label size, the one the longest fits at",
     [](Bench& b) {
         // Both labels use the same letter, so equal ink heights mean equal scales.
         static const char* const kUneven[] = {"AA", "AAAAAAAA"};
         int selected = -1;
         b.point_at(0, 0);
         ui_choice_row(&g_app, 100, 100, 260, 60, kUneven, 2, &selected, 1);
         int w0, h0, w1, h1;
         float c0, c1;
         b.ink(100, 100, 225, 160, &w0, &h0, &c0);
         b.ink(235, 100, 360, 160, &w1, &h1, &c1);
         // The longer label has to leave 24 of the button's 125 free, so its ink may be at most
         // 101 wide.
         EXPECT_LE(w1, 125 - 24);
         EXPECT_EQ(h0, h1);
         EXPECT_FLOAT_EQ(c0, c1);
     }},
    {"a row of no buttons draws nothing",
     [](Bench& b) {
         int selected = 0;
         // The point would be on the first button if the count were not 0.
         b.release_at(120, 130);
         EXPECT_EQ(ui_choice_row(&g_app, 100, 100, 260, 60, kTwo, 0, &selected, 1), 0);
         EXPECT_TRUE(same_rgb(b.canvas.pixel(120, 130), kBackground));
         EXPECT_EQ(g_app.input.released, 1);
     }},
};

TEST(Widgets, EdgeCases) {
    for (const Case& c : kCases) {
        // Adds the row's name to a failure, since all rows share one test.
        SCOPED_TRACE(c.name);
        Bench bench;
        c.run(bench);
    }
}

} // namespace

// A release clicks only the control its press began on, however many frames the button was held.
TEST(Widgets, AReleaseClicksOnlyTheControlItsPressBeganOn) {
    // Buttons A at (100, 100) and B at (400, 100), both 200x72; a row of two options at (100, 300)
    // 260 wide, the first one chosen. (960, 540) is on no control, as the board is.
    struct Case {
        const char* what;
        float press_x, press_y;
        int one_frame; // pressed and released within the one frame
        float release_x, release_y;
        // Expected click totals for A and B, and the option index left selected at the end.
        int a, b, chosen;
    };
    const Case cases[] = {
        {"press on A, release on A", 150, 130, 0, 280, 160, 1, 0, 0},
        {"press and release on A in one frame", 150, 130, 1, 150, 130, 1, 0, 0},
        {"press on A, release on B", 150, 130, 0, 450, 130, 0, 0, 0},
        {"press on B, release on A", 450, 130, 0, 150, 130, 0, 0, 0},
        {"press off the controls, release on A", 960, 540, 0, 150, 130, 0, 0, 0},
        {"press on A, release off the controls", 150, 130, 0, 960, 540, 0, 0, 0},
        {"press on A, release on the second option", 150, 130, 0, 300, 330, 0, 0, 0},
        {"press on the first option, release on the second", 120, 330, 0, 300, 330, 0, 0, 0},
        {"press and release on the second option", 240, 330, 0, 300, 330, 0, 0, 1},
        {"the same in one frame", 240, 330, 1, 300, 330, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench bench;
        int chosen = 0;
        int a = 0;
        int b = 0;
        // The totals add up over both frames, so a click reported twice would give 2 and fail.
        const auto controls = [&] {
            a += ui_button(&g_app, 100, 100, 200, 72, "A", 1);
            b += ui_button(&g_app, 400, 100, 200, 72, "B", 1);
            ui_choice_row(&g_app, 100, 300, 260, 60, kTwo, 2, &chosen, 1);
        };
        FrameInput& in = g_app.input;
        in.mouse_x = c.press_x;
        in.mouse_y = c.press_y;
        // The pointer is placed first because the call receives only the input record to tell
        // where the press happened.
        press_left_button(&in);
        // A one-frame case skips this draw and reset, so the controls first run with the press and
        // the release both in place.
        if (!c.one_frame) {
            controls();
            EXPECT_EQ(a + b, 0) << "a press alone";
            reset_frame_input(&in);
        }
        in.mouse_x = c.release_x;
        in.mouse_y = c.release_y;
        in.released = 1;
        in.held = 0;
        controls();
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(chosen, c.chosen);
        // A release that clicked nothing is still there for whatever lies under it.
        EXPECT_EQ(in.released, c.a || c.b || c.chosen ? 0 : 1);
    }
}
