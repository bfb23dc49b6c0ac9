/*
 * Draws strings and measures, shrinks and shortens them to fit a width. The public drawing
 * functions lead to draw_plain, which looks the text up in a fixed cache of textures, rasterises
 * it on a miss, and falls back to SDL's debug font when TrueType fails. measure_text picks the
 * font and pixel size by the same rule as draw_plain, so that fitted widths match what is drawn;
 * the two must change together. Everything lives in one static state: text_init turns TrueType on,
 * the fonts open on first use, and text_shutdown frees and zeroes it all.
 */
#include "draw/text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "draw/layout_probe.h"
#include "draw/utf8.h"

namespace {

constexpr int kCacheSize = 1024;
constexpr int kSizeSlots = 48;

// All zeros is the valid starting state: debug font, no fonts open, an empty cache. In the font
// arrays the first index is the family, 0 for body and 1 for display, and the second is the slot
// from size_slot.
struct TextState {
    int32_t truetype;
    char font_paths[2][1100];
    TTF_Font* fonts[2][kSizeSlots];
    int8_t font_failed[2][kSizeSlots];
    TextCacheEntry cache[kCacheSize];
    uint64_t use_counter;
    uint64_t misses; // texts rasterised: a steady frame adds none
    int32_t font_opens;
    // The renderer last drawn to. measure_text takes no renderer and gets its output scale from
    // this one; while it is null that scale is 1.
    SDL_Renderer* text_renderer;
    char short_text[4][256];
    uint32_t short_counter;
};

TextState state;

// Sizes share a font in pairs: 32 and 33 both give slot 16, which get_font opens at size 32. Slots
// run from 1 to 47, so sizes 2 to 94, and larger requests use 94. Slot 0 is never returned, as it
// would ask for a font of size 0.
int size_slot(int px) {
    if (px < 2) return 1;
    if (px >= 96) return 47;
    return px / 2;
}

// A scale of 2 at r = 1 gives 22 pixels in the body font (11 * 2 + 0.5, truncated); a scale of 3
// gives 30 in the display font.
int pixel_size(float scale, float r, int display) {
    float size = (display ? 10.0f : 11.0f) * scale * r + 0.5f;
    // Keeps the conversion defined for absurd scales; NaN is the smallest.
    if (size > 1e6f) size = 1e6f;
    // Written as a negated comparison because NaN fails every comparison and must end up in this
    // branch.
    if (!(size >= -1e6f)) size = -1e6f;
    return static_cast<int>(size);
}

// An FNV-style hash seeded with size and family. It is only a quick filter: the lookup also
// compares size, family and text, so a collision costs a comparison and never shows the wrong
// text.
uint64_t key_hash(const char* text, int display, int px) {
    uint64_t hash = 0x14650FB0739D0383ull ^
                    static_cast<uint64_t>(static_cast<int64_t>(display ? px + 131 : px));
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        hash = (hash ^ *p) * 0x100000001B3ull;
    }
    return hash;
}

// A clip rectangle at one render scale, in the units of another: rounded inwards, so that
// nothing is drawn outside it.
SDL_Rect rescaled_clip(const SDL_Rect& clip, float from_x, float from_y, float to) {
    // With x = 10, w = 21 going from scale 1 to 2, the edges 10 and 31 become 5 and 15.5, the
    // latter floored to 15, so w is 10. A clip that shrinks past nothing gets size 0, not a
    // negative one.
    const float fx = from_x / to, fy = from_y / to;
    const int x0 = static_cast<int>(SDL_ceilf(static_cast<float>(clip.x) * fx));
    const int y0 = static_cast<int>(SDL_ceilf(static_cast<float>(clip.y) * fy));
    const int x1 = static_cast<int>(SDL_floorf(static_cast<float>(clip.x + clip.w) * fx));
    const int y1 = static_cast<int>(SDL_floorf(static_cast<float>(clip.y + clip.h) * fy));
    return SDL_Rect{x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

void draw_debug_text(SDL_Renderer* renderer, float x, float y, float scale, Colour colour,
                     const char* text) {
    float old_x = 1.0f, old_y = 1.0f;
    SDL_GetRenderScale(renderer, &old_x, &old_y);
    // The clip rectangle is in scaled units: it keeps its place only if it is scaled back.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderClipEnabled(renderer) && SDL_GetRenderClipRect(renderer, &clip);
    // The debug glyphs have a fixed size, so the render scale enlarges them. The position is
    // divided by the same factor below to cancel it out.
    SDL_SetRenderScale(renderer, scale, scale);
    if (clipped) {
        const SDL_Rect inner = rescaled_clip(clip, old_x, old_y, scale);
        SDL_SetRenderClipRect(renderer, &inner);
    }
    const ColourChannels c = colour_channels(colour);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderDebugText(renderer, x / scale, y / scale, text);
    // The scale goes back before the clip, because the saved clip is in units of the old scale.
    SDL_SetRenderScale(renderer, old_x, old_y);
    if (clipped) SDL_SetRenderClipRect(renderer, &clip);
}

void draw_plain(SDL_Renderer* renderer, float x, float y, float scale, Colour colour,
                const char* text) {
    if (!text[0]) return;
    // Set before the probe below measures, since measure_text reads it.
    state.text_renderer = renderer;
    if (layout_probe_on()) {
        layout_probe_note(probe_text, x, y, measure_text(text, scale), 8.0f * scale, text);
    }
    if (!state.truetype) {
        draw_debug_text(renderer, x, y, scale, colour, text);
        return;
    }
    const float r = output_scale(renderer);
    // From 2.5 up, the text uses the display font. measure_text repeats this test.
    const int display = scale >= 2.5f ? 1 : 0;
    const int px = pixel_size(scale, r, display);
    const uint64_t hash = key_hash(text, display, px);

    TextCacheEntry* entry = nullptr;
    TextCacheEntry* victim = &state.cache[0];
    for (TextCacheEntry& e : state.cache) {
        if (e.text && e.hash == hash && e.display == display && e.pixel_size == px &&
            strcmp(e.text, text) == 0) {
            entry = &e;
            break;
        }
        // Unfilled slots have last_used 0, so they are taken before a text is evicted; after that
        // the least recently used one goes.
        if (e.last_used < victim->last_used) victim = &e;
    }
    if (entry) {
        entry->last_used = ++state.use_counter;
    } else {
        state.misses++;
        TTF_Font* font = get_font(display, px);
        if (!font) {
            draw_debug_text(renderer, x, y, scale, colour, text);
            return;
        }
        // Rasterised in white so that one texture serves all colours: the colour and alpha mods
        // below multiply into it.
        SDL_Surface* surface = TTF_RenderText_Blended(font, text, 0, SDL_Color{255, 255, 255, 255});
        if (!surface) {
            draw_debug_text(renderer, x, y, scale, colour, text);
            return;
        }
        // The victim is touched only once a surface exists, so a missing font or failed
        // rasterising leaves the cache as it was.
        entry = victim;
        if (entry->texture) SDL_DestroyTexture(entry->texture);
        SDL_free(entry->text);
        entry->texture = SDL_CreateTextureFromSurface(renderer, surface);
        entry->width = surface->w;
        entry->height = surface->h;
        SDL_DestroySurface(surface);
        entry->text = SDL_strdup(text);
        entry->hash = hash;
        entry->display = display;
        entry->pixel_size = px;
        entry->last_used = ++state.use_counter;
        // The slot is already filled in at this point, so later draws of this text hit it and go
        // to the debug font without rasterising again.
        if (!entry->texture) {
            draw_debug_text(renderer, x, y, scale, colour, text);
            return;
        }
        SDL_SetTextureScaleMode(entry->texture, SDL_SCALEMODE_LINEAR);
    }
    if (!entry->texture) {
        draw_debug_text(renderer, x, y, scale, colour, text);
        return;
    }
    const ColourChannels c = colour_channels(colour);
    SDL_SetTextureColorMod(entry->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(entry->texture, c.a);
    // The texture is in output pixels; dividing by r brings it back to the units of x and y.
    const float w = static_cast<float>(entry->width) / r;
    const float h = static_cast<float>(entry->height) / r;
    // Centres the texture on the middle of the nominal 8-unit line: with y = 100, scale 2 and h =
    // 30 the middle is 108 and the top 93.
    SDL_FRect dst{x, y + 4.0f * scale - h / 2.0f, w, h};
    SDL_RenderTexture(renderer, entry->texture, nullptr, &dst);
}

} // namespace

// Output pixels per unit of a 1080-high layout: 2160 gives 2, and 360 gives 0.5 because of the
// lower bound. Without a renderer or a usable size it is 1.
float output_scale(SDL_Renderer* renderer) {
    if (!renderer) return 1.0f;
    int w = 0, h = 0;
    if (!SDL_GetCurrentRenderOutputSize(renderer, &w, &h) || h <= 0) return 1.0f;
    const float r = static_cast<float>(h) / 1080.0f;
    return r < 0.5f ? 0.5f : r;
}

int text_init(const char* asset_root) {
    if (!TTF_Init()) {
        SDL_Log("TTF_Init: %s (using the debug font)", SDL_GetError());
        return 0;
    }
    if (!asset_root) asset_root = "";
    snprintf(state.font_paths[0], sizeof state.font_paths[0], "%s/assets/fonts/Nunito-Bold.ttf",
             asset_root);
    snprintf(state.font_paths[1], sizeof state.font_paths[1],
             "%s/assets/fonts/Fredoka-SemiBold.ttf", asset_root);
    // Only the body font decides whether TrueType is on; get_font can do without the display font.
    // This trial copy is closed again, and get_font opens its own for each size.
    TTF_Font* test = TTF_OpenFont(state.font_paths[0], 16.0f);
    if (!test) {
        SDL_Log("cannot open %s: %s (using the debug font)", state.font_paths[0], SDL_GetError());
        return 0;
    }
    TTF_CloseFont(test);
    state.truetype = 1;
    return 1;
}

// Call it while the renderer that made the textures still exists, as SDL frees a renderer's
// textures along with it. Fonts are closed before TTF_Quit, and the zeroing also forgets failed
// fonts, so they can be tried again after a new text_init.
void text_shutdown() {
    for (TextCacheEntry& e : state.cache) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        SDL_free(e.text);
    }
    for (auto& family : state.fonts) {
        for (TTF_Font* font : family) {
            if (font) TTF_CloseFont(font);
        }
    }
    memset(&state, 0, sizeof state);
    TTF_Quit();
}

// Runs at most twice, for the display family and then the body family. The font stays owned by the
// state, so callers must not close it; nullptr means that the body font failed too.
TTF_Font* get_font(int display, int px) {
    const int slot = size_slot(px);
    int family = display ? 1 : 0;
    for (;;) {
        TTF_Font*& font = state.fonts[family][slot];
        if (font) return font;
        // A font that failed once is not tried again until shutdown: text is measured and
        // drawn every frame, and a missing file would be looked for each time.
        if (!state.font_failed[family][slot]) {
            font = TTF_OpenFont(state.font_paths[family], static_cast<float>(2 * slot));
            state.font_opens++;
            if (font) return font;
            state.font_failed[family][slot] = 1;
        }
        if (family == 0) return nullptr;
        family = 0; // a missing display font falls back to the body font of the same slot
    }
}

void draw_text(SDL_Renderer* renderer, float x, float y, float scale, Colour colour,
               const char* format, ...) {
    char text[512];
    // Text beyond 511 bytes is cut off here, as in the other functions that take a format.
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    draw_plain(renderer, x, y, scale, colour, text);
}

void draw_text_centered(SDL_Renderer* renderer, float cx, float y, float scale, Colour colour,
                        const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const float width = measure_text(text, scale);
    draw_plain(renderer, cx - width / 2.0f, y, scale, colour, text);
}

float fit_scale(const char* text, float scale, float max_width) {
    const float smallest = scale / 2.0f;
    const float width = measure_text(text, scale);
    if (width <= max_width) return scale;
    // No ratio can be formed from a zero, negative or NaN width, so the lower limit is the answer.
    if (!(width > 0.0f) || !(max_width > 0.0f)) return smallest;
    // The width follows the scale but for a font's rounding to whole pixels: start where the
    // two would meet and step down until the text fits.
    float fitted = scale * max_width / width;
    // At scale 2, a width of 300 in a space of 240 starts at 1.6 and then shrinks by 3% a step.
    // Each step measures again, as rounding to whole pixels can leave the text slightly too wide;
    // the step limit bounds that work.
    for (int i = 0; i < 16 && fitted > smallest && measure_text(text, fitted) > max_width; i++) {
        fitted *= 0.97f;
    }
    return fitted > smallest ? fitted : smallest;
}

float fit_scale_all(const char* const* texts, int count, float scale, float max_width) {
    float fitted = scale;
    for (int i = 0; i < count; i++)
        fitted = std::fmin(fitted, fit_scale(texts[i], scale, max_width));
    return fitted;
}

namespace {

// A text fitted to max_width on the middle of its line at `scale`, its left edge at x, or its
// middle at x when centred.
void draw_fitted(SDL_Renderer* renderer, float x, int centred, float y, float scale,
                 float max_width, Colour colour, const char* text) {
    const float fitted = fit_scale(text, scale, max_width);
    // Shortening comes after shrinking, so the text loses characters only if it is still too wide
    // at the reduced scale. The left edge is then worked out from the shortened text.
    const char* shown = fit_text(text, fitted, max_width);
    const float left = centred ? x - measure_text(shown, fitted) / 2.0f : x;
    draw_plain(renderer, left, fitted_top(y, scale, fitted), fitted, colour, shown);
}

} // namespace

void draw_text_fit(SDL_Renderer* renderer, float x, float y, float scale, float max_width,
                   Colour colour, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    draw_fitted(renderer, x, 0, y, scale, max_width, colour, text);
}

void draw_text_centered_fit(SDL_Renderer* renderer, float cx, float y, float scale, float max_width,
                            Colour colour, const char* text) {
    draw_fitted(renderer, cx, 1, y, scale, max_width, colour, text);
}

void draw_lines_fit(SDL_Renderer* renderer, float x, float y, float pitch, float scale,
                    float max_width, Colour colour, const char* const* lines, int count) {
    const float fitted = fit_scale_all(lines, count, scale, max_width);
    for (int i = 0; i < count; i++) {
        // Moves each line down by half of the height it lost: from scale 2 to 1.5 that is 2 units.
        const float top = fitted_top(y + pitch * static_cast<float>(i), scale, fitted);
        draw_fitted(renderer, x, 0, top, fitted, max_width, colour, lines[i]);
    }
}

void draw_label(SDL_Renderer* renderer, float x, float y, float w, float h, float scale,
                Colour colour, const char* label) {
    layout_probe_note(probe_label_box, x, y, w, h, label);
    // The line's top lies 4 * scale above the box's middle: for y = 100, h = 60 and scale 2 it is
    // 122, with the middle at 130. A box 200 wide leaves 176 for the label.
    draw_fitted(renderer, x + w / 2.0f, 1, y + h / 2.0f - 4.0f * scale, scale,
                w - 2.0f * kLabelMargin, colour, label);
}

float measure_text(const char* text, float scale) {
    if (state.truetype && text[0]) {
        const float r = output_scale(state.text_renderer);
        const int display = scale >= 2.5f ? 1 : 0;
        TTF_Font* font = get_font(display, pixel_size(scale, r, display));
        int w = 0, h = 0;
        if (font && TTF_GetStringSize(font, text, 0, &w, &h)) return static_cast<float>(w) / r;
    }
    // The debug font's width, 8 units a byte: "abc" at scale 2 is 48. An empty text comes here as
    // well and measures 0.
    return static_cast<float>(strlen(text)) * 8.0f * scale;
}

const char* fit_text(const char* text, float scale, float max_width) {
    if (measure_text(text, scale) <= max_width) return text;
    // Four buffers are used in turn, so the result is overwritten by the fourth shortening after
    // it.
    char* buffer = state.short_text[state.short_counter++ % 4];
    const size_t length = strlen(text);
    // Starts at 250 bytes at most, which leaves room for the dots and the terminator in 256, and
    // drops one whole character a round. Not even one character fitting gives "".
    for (size_t n = utf8_cut(text, length, 250); n >= 1; n = utf8_cut(text, length, n - 1)) {
        snprintf(buffer, sizeof state.short_text[0], "%.*s...", static_cast<int>(n), text);
        if (measure_text(buffer, scale) <= max_width) return buffer;
    }
    return "";
}

float text_line_height(float scale) {
    return 13.0f * scale;
}

// What the tests look at (declared in tests/text_probes.h).

int text_cache_used() {
    int used = 0;
    for (const TextCacheEntry& e : state.cache) used += e.text ? 1 : 0;
    return used;
}

int text_truetype_on() {
    return state.truetype;
}

// Points into the live cache, so a later draw may refill the slot with another text.
const TextCacheEntry* text_cache_entry(int index) {
    if (index < 0 || index >= kCacheSize) return nullptr;
    return &state.cache[index];
}

// Leaves last_used alone, so looking a text up does not change which slot is evicted next.
int text_cache_find(const char* text, int display, int pixel_size) {
    for (int i = 0; i < kCacheSize; i++) {
        const TextCacheEntry& e = state.cache[i];
        if (e.text && e.display == display && e.pixel_size == pixel_size &&
            strcmp(e.text, text) == 0) {
            return i;
        }
    }
    return -1;
}

uint64_t text_use_counter() {
    return state.use_counter;
}

uint64_t text_cache_misses() {
    return state.misses;
}

int text_font_opens() {
    return state.font_opens;
}
