#include "draw/pictures.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "draw/backdrop.h"
#include "draw/pixel_cache.h"
#include "draw/png.h"

namespace {

constexpr int kMaxDecoders = 4;
// Enough to keep one frame short when many pictures finish at once; a 2048 px board is 16 MB.
constexpr size_t kAdoptBytesPerCall = 8u << 20;

enum SlotState : int {
    slot_free = 0,
    slot_idle,     // known, nothing decoded, not asked for
    slot_queued,   // waiting for a decoder
    slot_decoding, // a decoder (or the main thread) has it
    slot_decoded,  // pixels or an error, waiting for the main thread
    slot_made,     // a texture, or nothing after a logged failure
};

// What a decoder reads; fixed from picture_add until the slot is freed.
struct Source {
    char png_path[1100];
    char cache_path[1100];
    SDL_PixelFormat format; // what the pixels are decoded into
};

struct Decoded {
    SDL_Surface* image; // nullptr after a failure
    int opaque;
    char error[256];
};

struct Slot {
    Source source;
    int never_faded;
    int urgency;
    // Changed under the lock; atomic so that a drawing may look without it.
    SDL_AtomicInt state;
    Decoded decoded;      // under the lock, while the state is decoded
    SDL_Texture* texture; // main thread only
};

struct Pictures {
    Slot slots[kMaxPictures];
    SDL_Mutex* lock;
    SDL_Condition* work;     // a slot was queued, or the decoders are to stop
    SDL_Condition* finished; // a slot was decoded
    SDL_Thread* decoders[kMaxDecoders];
    int decoder_count;
    int stopping;
    SDL_Renderer* renderer; // main thread only
};

Pictures pictures;

SlotState state_of(Slot& slot) {
    return static_cast<SlotState>(SDL_GetAtomicInt(&slot.state));
}

void set_state(Slot& slot, SlotState state) {
    SDL_SetAtomicInt(&slot.state, state);
}

void lock_pictures() {
    if (!pictures.lock) {
        pictures.lock = SDL_CreateMutex();
        pictures.work = SDL_CreateCondition();
        pictures.finished = SDL_CreateCondition();
    }
    SDL_LockMutex(pictures.lock);
}

void unlock_pictures() {
    SDL_UnlockMutex(pictures.lock);
}

// Thread-safe: reads only the source and files.
void decode(const Source& source, Decoded* out) {
    out->error[0] = 0;
    out->opaque = 0;
    out->image = source.cache_path[0] ? pixel_cache_load(source.cache_path, source.png_path,
                                                         source.format, &out->opaque)
                                      : nullptr;
    if (!out->image) {
        out->image = png_load_as(source.png_path, source.format, &out->opaque, out->error,
                                 sizeof out->error);
    }
}

// With the lock held and the slot idle or queued: decodes it without the lock, which it holds
// again on return, the slot decoded.
void decode_slot(Slot* slot) {
    set_state(*slot, slot_decoding);
    unlock_pictures();
    Decoded decoded;
    decode(slot->source, &decoded);
    lock_pictures();
    slot->decoded = decoded;
    set_state(*slot, slot_decoded);
    SDL_BroadcastCondition(pictures.finished);
}

int decoder_main(void*) {
    lock_pictures();
    while (!pictures.stopping) {
        Slot* next = nullptr;
        for (Slot& slot : pictures.slots) {
            if (state_of(slot) == slot_queued && (!next || slot.urgency > next->urgency)) {
                next = &slot;
            }
        }
        if (!next) {
            SDL_WaitCondition(pictures.work, pictures.lock);
            continue;
        }
        decode_slot(next);
        // The frame loop waits for events: this one has it make the texture.
        unlock_pictures();
        SDL_Event event{};
        event.type = SDL_EVENT_USER;
        SDL_PushEvent(&event);
        lock_pictures();
    }
    unlock_pictures();
    return 0;
}

// One decoder more for each picture asked for ahead, up to one core less than there are (and at
// most kMaxDecoders): a screenshot run that asks for one gets one.
void add_decoder() {
    int most = SDL_GetNumLogicalCPUCores() - 1;
    most = most < 1 ? 1 : (most > kMaxDecoders ? kMaxDecoders : most);
    if (pictures.decoder_count >= most) return;
    SDL_Thread* thread = SDL_CreateThread(decoder_main, "art", nullptr);
    // Without it the main thread decodes what no thread took.
    if (thread) pictures.decoders[pictures.decoder_count++] = thread;
}

Slot* slot_at(int slot) {
    if (slot < 0 || slot >= kMaxPictures || state_of(pictures.slots[slot]) == slot_free) {
        return nullptr;
    }
    return &pictures.slots[slot];
}

// Under the lock: the decoded result leaves the slot, which counts as made from then on.
Decoded take_decoded(Slot* slot) {
    Decoded decoded = slot->decoded;
    slot->decoded.image = nullptr;
    set_state(*slot, slot_made);
    return decoded;
}

// Main thread: a texture from a decoded result, or nullptr after logging why there is none.
SDL_Texture* texture_from(SDL_Renderer* renderer, const char* path, int never_faded,
                          const Decoded& decoded) {
    if (!decoded.image) {
        SDL_Log("cannot load %s: %s (drawing a stand-in)", path, decoded.error);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, decoded.image);
    SDL_DestroySurface(decoded.image);
    if (!texture) {
        SDL_Log("cannot load %s: %s (drawing a stand-in)", path, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_LINEAR);
    // Blending an opaque picture changes nothing, and costs the software renderer dearly.
    if (never_faded && decoded.opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

// Main thread, with the lock held and the state decoded: the slot's texture made; returns
// without the lock.
void make_texture(Slot* slot) {
    const Decoded decoded = take_decoded(slot);
    unlock_pictures();
    slot->texture =
        texture_from(pictures.renderer, slot->source.png_path, slot->never_faded, decoded);
}

// Waits, with the lock held, until no decoder has the slot.
void wait_for_decoder(Slot* slot) {
    while (state_of(*slot) == slot_decoding) SDL_WaitCondition(pictures.finished, pictures.lock);
}

} // namespace

SDL_PixelFormat picture_format(SDL_Renderer* renderer) {
    const SDL_PixelFormat* formats =
        renderer ? static_cast<const SDL_PixelFormat*>(
                       SDL_GetPointerProperty(SDL_GetRendererProperties(renderer),
                                              SDL_PROP_RENDERER_TEXTURE_FORMATS_POINTER, nullptr))
                 : nullptr;
    for (int i = 0; formats && formats[i] != SDL_PIXELFORMAT_UNKNOWN; i++) {
        if (SDL_ISPIXELFORMAT_ALPHA(formats[i]) && !SDL_ISPIXELFORMAT_10BIT(formats[i]) &&
            SDL_BYTESPERPIXEL(formats[i]) == 4) {
            return formats[i];
        }
    }
    // The software and OpenGL renderers both name this first.
    return SDL_PIXELFORMAT_ARGB8888;
}

void set_picture_renderer(SDL_Renderer* renderer) {
    pictures.renderer = renderer;
}

int picture_add(const char* png_path, const char* cache_path, SDL_PixelFormat format,
                int never_faded, int urgency, char* error, size_t error_size) {
    struct stat info {};
    if (stat(png_path, &info) != 0) {
        std::snprintf(error, error_size, "%s", std::strerror(errno));
        return -1;
    }
    lock_pictures();
    int index = 0;
    while (index < kMaxPictures && state_of(pictures.slots[index]) != slot_free) index++;
    if (index == kMaxPictures) {
        unlock_pictures();
        std::snprintf(error, error_size, "too many pictures");
        return -1;
    }
    Slot& slot = pictures.slots[index];
    slot.decoded = Decoded{};
    slot.texture = nullptr;
    std::snprintf(slot.source.png_path, sizeof slot.source.png_path, "%s", png_path);
    std::snprintf(slot.source.cache_path, sizeof slot.source.cache_path, "%s",
                  cache_path ? cache_path : "");
    slot.source.format = format;
    slot.never_faded = never_faded;
    slot.urgency = urgency;
    set_state(slot, slot_idle);
    unlock_pictures();
    return index;
}

void picture_prefetch(int slot) {
    Slot* s = slot_at(slot);
    if (!s) return;
    lock_pictures();
    const int queued = state_of(*s) == slot_idle;
    if (queued) {
        set_state(*s, slot_queued);
        SDL_SignalCondition(pictures.work);
    }
    unlock_pictures();
    if (queued) add_decoder();
}

SDL_Texture* picture_texture(int slot) {
    Slot* s = slot_at(slot);
    if (!s || !pictures.renderer) return nullptr;
    if (state_of(*s) == slot_made) return s->texture; // only this thread leaves that state
    lock_pictures();
    const SlotState state = state_of(*s);
    if (state == slot_idle || state == slot_queued) decode_slot(s);
    wait_for_decoder(s);
    make_texture(s);
    return s->texture;
}

int picture_at_hand(int slot) {
    Slot* s = slot_at(slot);
    if (!s) return 1;
    const SlotState state = state_of(*s);
    return state == slot_decoded || state == slot_made;
}

int picture_held(int slot) {
    Slot* s = slot_at(slot);
    if (!s) return 0;
    lock_pictures();
    const int held = (state_of(*s) == slot_decoded && s->decoded.image) || s->texture;
    unlock_pictures();
    return held;
}

void picture_release(int slot) {
    Slot* s = slot_at(slot);
    if (!s) return;
    lock_pictures();
    wait_for_decoder(s);
    SDL_Surface* image = state_of(*s) == slot_decoded ? s->decoded.image : nullptr;
    s->decoded.image = nullptr;
    set_state(*s, slot_idle);
    unlock_pictures();
    if (image) SDL_DestroySurface(image);
    if (s->texture) {
        SDL_DestroyTexture(s->texture);
        // A later texture may come at the same address, which the kept backdrop would take
        // for the one it was drawn with.
        invalidate_backdrop();
    }
    s->texture = nullptr;
}

void picture_remove(int slot) {
    Slot* s = slot_at(slot);
    if (!s) return;
    picture_release(slot);
    lock_pictures();
    set_state(*s, slot_free);
    unlock_pictures();
}

void pictures_adopt() {
    if (!pictures.renderer) return;
    size_t made = 0;
    for (Slot& slot : pictures.slots) {
        if (made >= kAdoptBytesPerCall) return;
        if (state_of(slot) != slot_decoded) continue;
        lock_pictures();
        if (state_of(slot) != slot_decoded) {
            unlock_pictures();
            continue;
        }
        const SDL_Surface* image = slot.decoded.image;
        made += image ? static_cast<size_t>(image->pitch) * static_cast<size_t>(image->h) : 0;
        make_texture(&slot);
    }
}

void pictures_stop() {
    if (pictures.decoder_count == 0) return;
    lock_pictures();
    pictures.stopping = 1;
    SDL_BroadcastCondition(pictures.work);
    unlock_pictures();
    for (int i = 0; i < pictures.decoder_count; i++) {
        SDL_WaitThread(pictures.decoders[i], nullptr);
        pictures.decoders[i] = nullptr;
    }
    pictures.decoder_count = 0;
    lock_pictures();
    pictures.stopping = 0;
    // What no decoder began goes back to waiting for its first drawing.
    for (Slot& slot : pictures.slots) {
        if (state_of(slot) == slot_queued) set_state(slot, slot_idle);
    }
    unlock_pictures();
}

SDL_Texture* load_picture_texture(SDL_Renderer* renderer, const char* png_path,
                                  const char* cache_path, int never_faded) {
    Source source{};
    std::snprintf(source.png_path, sizeof source.png_path, "%s", png_path);
    std::snprintf(source.cache_path, sizeof source.cache_path, "%s", cache_path ? cache_path : "");
    source.format = picture_format(renderer);
    Decoded decoded;
    decode(source, &decoded);
    return texture_from(renderer, png_path, never_faded, decoded);
}
