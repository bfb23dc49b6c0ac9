#include "draw/stamps.h"

#include <climits>
#include <cstring>

namespace {

constexpr int kStampCount = 128;
constexpr int kMaxVertices = 96;
constexpr int kMaxSide = 2048;
// The pictures together hold at most this many pixels (8 MB); one may take a quarter of it.
constexpr int64_t kPixelBudget = 2 * 1024 * 1024;
// Set on the renderer the pictures were made with, so that a renderer made later, even at the
// same address, is not taken for it.
constexpr const char* kOwnerProperty = "quillmarsh.stamps";

struct Stamp {
    int32_t shape;
    uint32_t colour;
    SDL_PixelFormat format;
    int count;
    int w, h;
    int16_t pattern[2 * kMaxVertices]; // each vertex's pixel, from the picture's top left
    SDL_Texture* picture;              // made when the shape comes back
    uint64_t last_used;                // 0: a free slot
};

struct StampState {
    SDL_Renderer* renderer;
    int64_t owner;
    int software;
    uint64_t clock;
    int made;
    int64_t pixels; // held by the pictures
    Stamp stamps[kStampCount];
};

StampState state;
int64_t next_owner = 1;

void use_renderer(SDL_Renderer* renderer) {
    const SDL_PropertiesID properties = SDL_GetRendererProperties(renderer);
    if (renderer == state.renderer && state.owner != 0 &&
        SDL_GetNumberProperty(properties, kOwnerProperty, 0) == state.owner) {
        return;
    }
    // The pictures of another renderer go with it.
    for (Stamp& stamp : state.stamps) {
        stamp.picture = nullptr;
        stamp.last_used = 0;
    }
    state.pixels = 0;
    state.renderer = renderer;
    state.owner = next_owner++;
    SDL_SetNumberProperty(properties, kOwnerProperty, state.owner);
    const char* name = SDL_GetRendererName(renderer);
    state.software = name && std::strcmp(name, SDL_SOFTWARE_RENDERER) == 0;
}

// The factors the renderer multiplies positions by in the current view, worked out as it does.
void view_scale(SDL_Renderer* renderer, float* sx, float* sy) {
    SDL_GetRenderScale(renderer, sx, sy);
    int logical_w = 0, logical_h = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    SDL_GetRenderLogicalPresentation(renderer, &logical_w, &logical_h, &mode);
    if (mode == SDL_LOGICAL_PRESENTATION_DISABLED) return;
    SDL_FRect shown{};
    SDL_GetRenderLogicalPresentationRect(renderer, &shown);
    const float lw = static_cast<float>(logical_w);
    const float lh = static_cast<float>(logical_h);
    *sx *= lw > 0.0f ? shown.w / lw : 0.0f;
    *sy *= lh > 0.0f ? shown.h / lh : 0.0f;
}

const SDL_PixelFormat* texture_formats(SDL_Renderer* renderer) {
    return static_cast<const SDL_PixelFormat*>(SDL_GetPointerProperty(
        SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_TEXTURE_FORMATS_POINTER, nullptr));
}

bool supported(SDL_Renderer* renderer, SDL_PixelFormat format) {
    const SDL_PixelFormat* formats = texture_formats(renderer);
    for (int i = 0; formats && formats[i] != SDL_PIXELFORMAT_UNKNOWN; i++) {
        if (formats[i] == format) return true;
    }
    return false;
}

// The format of the scratch pictures the renderer blends triangles through: the target's own
// when it has alpha, else ARGB8888. Unknown where that cannot be told or matched: a target
// stored in another format than it was asked for, a format the renderer has no textures of.
SDL_PixelFormat scratch_format(SDL_Renderer* renderer) {
    SDL_PixelFormat format = SDL_PIXELFORMAT_UNKNOWN;
    if (const SDL_Texture* target = SDL_GetRenderTarget(renderer)) {
        format = target->format;
    } else if (const SDL_PixelFormat* formats = texture_formats(renderer)) {
        format = formats[0]; // the software renderer lists its window's format first
    }
    if (!supported(renderer, format)) return SDL_PIXELFORMAT_UNKNOWN;
    format = SDL_ISPIXELFORMAT_ALPHA(format) ? format : SDL_PIXELFORMAT_ARGB8888;
    return supported(renderer, format) ? format : SDL_PIXELFORMAT_UNKNOWN;
}

// The picture holds each covered pixel in the shape's colour and nothing elsewhere, as the
// renderer's scratch pictures do, drawn from the same triangles at the same whole pixels.
SDL_Texture* make_picture(SDL_Renderer* renderer, const Stamp& stamp, const SDL_Vertex* vertices,
                          const int* indices, int index_count) {
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, stamp.format, SDL_TEXTUREACCESS_TARGET, stamp.w, stamp.h);
    if (!picture) return nullptr;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture, SDL_SCALEMODE_NEAREST);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (!SDL_SetRenderTarget(renderer, picture)) {
        SDL_DestroyTexture(picture);
        return nullptr;
    }
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_Vertex local[kMaxVertices];
    for (int i = 0; i < stamp.count; i++) {
        local[i] = vertices[i];
        local[i].position = SDL_FPoint{static_cast<float>(stamp.pattern[2 * i]),
                                       static_cast<float>(stamp.pattern[2 * i + 1])};
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer, nullptr, local, stamp.count, indices, index_count);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, previous);
    state.made++;
    return picture;
}

void drop_picture(Stamp* stamp) {
    if (!stamp->picture) return;
    SDL_DestroyTexture(stamp->picture);
    stamp->picture = nullptr;
    state.pixels -= static_cast<int64_t>(stamp->w) * stamp->h;
}

// Room for a picture of this many pixels, made by dropping the pictures used longest ago.
bool make_room(int64_t pixels) {
    if (pixels > kPixelBudget / 4) return false;
    while (state.pixels + pixels > kPixelBudget) {
        Stamp* oldest = nullptr;
        for (Stamp& stamp : state.stamps) {
            if (stamp.picture && (!oldest || stamp.last_used < oldest->last_used)) oldest = &stamp;
        }
        if (!oldest) return false;
        drop_picture(oldest);
    }
    return true;
}

bool same_stamp(const Stamp& a, const Stamp& b) {
    return a.shape == b.shape && a.colour == b.colour && a.format == b.format &&
           a.count == b.count && a.w == b.w && a.h == b.h &&
           std::memcmp(a.pattern, b.pattern, sizeof(int16_t) * 2 * a.count) == 0;
}

} // namespace

int draw_stamp(SDL_Renderer* renderer, int32_t shape, uint32_t colour, const SDL_Vertex* vertices,
               int count, const int* indices, int index_count) {
    if (!renderer || count <= 0 || count > kMaxVertices) return 0;
    use_renderer(renderer);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (!state.software || !SDL_GetRenderDrawBlendMode(renderer, &mode) ||
        mode != SDL_BLENDMODE_BLEND) {
        return 0;
    }
    float sx = 1.0f, sy = 1.0f;
    view_scale(renderer, &sx, &sy);
    if (!(sx > 0.0f && sy > 0.0f)) return 0;

    // The whole pixels the renderer puts the vertices on, as it truncates them.
    Stamp key{};
    key.shape = shape;
    key.colour = colour;
    key.format = scratch_format(renderer);
    if (key.format == SDL_PIXELFORMAT_UNKNOWN) return 0;
    key.count = count;
    int px[kMaxVertices], py[kMaxVertices];
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (int i = 0; i < count; i++) {
        const float x = vertices[i].position.x * sx;
        const float y = vertices[i].position.y * sy;
        // Far outside, or not a number: drawn as it is.
        if (!(x >= 0.0f && y >= 0.0f && x < 32768.0f && y < 32768.0f)) return 0;
        px[i] = static_cast<int>(x);
        py[i] = static_cast<int>(y);
        x0 = px[i] < x0 ? px[i] : x0;
        y0 = py[i] < y0 ? py[i] : y0;
        x1 = px[i] > x1 ? px[i] : x1;
        y1 = py[i] > y1 ? py[i] : y1;
    }
    key.w = x1 - x0;
    key.h = y1 - y0;
    if (key.w <= 0 || key.h <= 0 || key.w > kMaxSide || key.h > kMaxSide) return 0;
    for (int i = 0; i < count; i++) {
        key.pattern[2 * i] = static_cast<int16_t>(px[i] - x0);
        key.pattern[2 * i + 1] = static_cast<int16_t>(py[i] - y0);
    }

    Stamp* found = nullptr;
    Stamp* oldest = &state.stamps[0];
    for (Stamp& stamp : state.stamps) {
        if (stamp.last_used && same_stamp(stamp, key)) {
            found = &stamp;
            break;
        }
        if (stamp.last_used < oldest->last_used) oldest = &stamp;
    }
    state.clock++;
    if (!found) {
        // Seen once: drawn as it is, and kept in mind in case it comes back.
        drop_picture(oldest);
        *oldest = key;
        oldest->last_used = state.clock;
        return 0;
    }
    found->last_used = state.clock;
    if (!found->picture) {
        const int64_t pixels = static_cast<int64_t>(key.w) * key.h;
        if (!make_room(pixels)) return 0;
        found->picture = make_picture(renderer, *found, vertices, indices, index_count);
        if (!found->picture) return 0;
        state.pixels += pixels;
    }
    // Half a pixel in, so that the renderer's truncation lands on the picture's own pixels.
    const SDL_FRect box{(static_cast<float>(x0) + 0.5f) / sx, (static_cast<float>(y0) + 0.5f) / sy,
                        (static_cast<float>(key.w) + 0.5f) / sx,
                        (static_cast<float>(key.h) + 0.5f) / sy};
    return SDL_RenderTexture(renderer, found->picture, nullptr, &box) ? 1 : 0;
}

int stamps_made() {
    return state.made;
}
