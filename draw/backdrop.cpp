#include "draw/backdrop.h"

namespace {

// The renderer holds its own picture, so that a renderer made later, even at the same address,
// starts without one; its textures go when it does.
constexpr const char* kPictureProperty = "quillmarsh.backdrop";

// How the renderer maps the logical space onto the window's pixels: a picture is right only for
// the mapping it was drawn with.
struct Mapping {
    int w, h;
    int logical_w, logical_h;
    SDL_RendererLogicalPresentation mode;
    float scale_x, scale_y;
};

struct BackdropState {
    SDL_Renderer* renderer;
    SDL_Texture* picture;
    Mapping mapping;
    BackdropKey key;
    int valid;
    int drawing;    // between begin and end, into the picture
    int showing;    // end puts the picture on the screen
    Mapping failed; // a picture could not be made for this mapping: not tried again for it
};

BackdropState state;

bool same_key(const BackdropKey& a, const BackdropKey& b) {
    return a.screen == b.screen && a.variant == b.variant && a.marks[0] == b.marks[0] &&
           a.marks[1] == b.marks[1] && a.settings == b.settings && a.pictures[0] == b.pictures[0] &&
           a.pictures[1] == b.pictures[1] && a.contents == b.contents;
}

bool same_mapping(const Mapping& a, const Mapping& b) {
    return a.w == b.w && a.h == b.h && a.logical_w == b.logical_w && a.logical_h == b.logical_h &&
           a.mode == b.mode && a.scale_x == b.scale_x && a.scale_y == b.scale_y;
}

Mapping window_mapping(SDL_Renderer* renderer) {
    Mapping m{};
    SDL_GetRenderOutputSize(renderer, &m.w, &m.h);
    SDL_GetRenderLogicalPresentation(renderer, &m.logical_w, &m.logical_h, &m.mode);
    SDL_GetRenderScale(renderer, &m.scale_x, &m.scale_y);
    return m;
}

// The renderer does not pass a change of presentation on to what is already queued; setting the
// viewport (the program keeps the whole one) does.
void present_as(SDL_Renderer* renderer, const Mapping& m, SDL_RendererLogicalPresentation mode) {
    SDL_SetRenderLogicalPresentation(renderer, m.logical_w, m.logical_h, mode);
    SDL_SetRenderViewport(renderer, nullptr);
}

SDL_Texture* held_picture(SDL_Renderer* renderer) {
    return static_cast<SDL_Texture*>(
        SDL_GetPointerProperty(SDL_GetRendererProperties(renderer), kPictureProperty, nullptr));
}

void drop_picture() {
    // A picture no longer held by its renderer went with it.
    if (state.picture && held_picture(state.renderer) == state.picture) {
        SDL_SetPointerProperty(SDL_GetRendererProperties(state.renderer), kPictureProperty,
                               nullptr);
        SDL_DestroyTexture(state.picture);
    }
    state.picture = nullptr;
    state.valid = 0;
}

// In the renderer's first texture format, which for the software renderer is the window's own:
// drawing into it then gives the same pixels as drawing on the screen, and the copy is plain.
SDL_Texture* make_picture(SDL_Renderer* renderer, const Mapping& mapping) {
    const SDL_PixelFormat* formats = static_cast<const SDL_PixelFormat*>(SDL_GetPointerProperty(
        SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_TEXTURE_FORMATS_POINTER, nullptr));
    const SDL_PixelFormat format =
        formats && formats[0] != SDL_PIXELFORMAT_UNKNOWN ? formats[0] : SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, mapping.w, mapping.h);
    if (!picture) return nullptr;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture, SDL_SCALEMODE_NEAREST);
    SDL_SetPointerProperty(SDL_GetRendererProperties(renderer), kPictureProperty, picture);
    return picture;
}

} // namespace

int begin_backdrop(SDL_Renderer* renderer, const BackdropKey& key) {
    state.drawing = 0;
    state.showing = 0;
    if (!renderer || SDL_GetRenderTarget(renderer)) return 1;
    const Mapping mapping = window_mapping(renderer);
    if (mapping.w <= 0 || mapping.h <= 0) return 1;
    if (renderer != state.renderer || held_picture(renderer) != state.picture) {
        state.renderer = renderer;
        state.picture = held_picture(renderer);
        state.valid = 0;
        state.failed = Mapping{};
    }
    float w = 0.0f, h = 0.0f;
    if (state.picture && (!SDL_GetTextureSize(state.picture, &w, &h) ||
                          static_cast<int>(w) != mapping.w || static_cast<int>(h) != mapping.h)) {
        drop_picture();
    }
    if (!state.picture) {
        if (same_mapping(mapping, state.failed)) return 1;
        state.picture = make_picture(renderer, mapping);
        state.valid = 0;
        if (!state.picture) {
            state.failed = mapping;
            return 1;
        }
        state.failed = Mapping{};
    }
    state.showing = 1;
    if (state.valid && same_key(key, state.key) && same_mapping(mapping, state.mapping)) return 0;

    state.valid = 0;
    state.key = key;
    state.mapping = mapping;
    if (!SDL_SetRenderTarget(renderer, state.picture)) {
        state.showing = 0;
        return 1;
    }
    // The picture's own mapping is the window's, so that shapes land on the same pixels.
    SDL_SetRenderScale(renderer, mapping.scale_x, mapping.scale_y);
    present_as(renderer, mapping, mapping.mode);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    state.drawing = 1;
    return 1;
}

void end_backdrop(SDL_Renderer* renderer) {
    if (state.drawing) {
        SDL_SetRenderTarget(renderer, nullptr);
        state.drawing = 0;
        state.valid = 1;
    }
    if (!state.showing || renderer != state.renderer || !state.picture) return;
    state.showing = 0;
    // Pixel for pixel over the whole window, letterbox bars included.
    const Mapping m = state.mapping;
    SDL_SetRenderScale(renderer, 1.0f, 1.0f);
    present_as(renderer, m, SDL_LOGICAL_PRESENTATION_DISABLED);
    SDL_RenderTexture(renderer, state.picture, nullptr, nullptr);
    SDL_SetRenderScale(renderer, m.scale_x, m.scale_y);
    present_as(renderer, m, m.mode);
}

void invalidate_backdrop() {
    drop_picture();
    state.failed = Mapping{};
}
