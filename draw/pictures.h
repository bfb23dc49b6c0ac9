// Pictures from PNG files (or their decoded-pixel cache), decoded on background threads and made
// into textures on the main thread, each when it is first drawn or when its decoder finishes.
// The slots are module state. Only decoding happens off the main thread: every call here is
// made on the main thread, and no renderer call is made anywhere else.
#pragma once

#include <SDL3/SDL.h>
#include <cstddef>

constexpr int kMaxPictures = 48;

// How pictures asked for ahead are decoded: 1 (the default) on a few background threads, most
// urgent first; 0 not at all until they are drawn, then on the main thread (a screenshot run
// draws few of its pictures and waits for nothing else).
void set_background_decoding(int on);

// Takes a slot for the picture in png_path, to be decoded into the texture format of renderer;
// cache_path names its decoded-pixel cache (it may be absent or stale). Returns the slot, or -1
// with the reason in error when the file is not there or no slot is free. Pictures marked
// never_faded that turn out opaque everywhere are drawn without blending. urgency orders the
// background decoders' work: larger first.
int picture_add(SDL_Renderer* renderer, const char* png_path, const char* cache_path,
                int never_faded, int urgency, char* error, size_t error_size);
// Asks for a picture ahead of drawing: it goes to the background decoders. 1 when they have it
// or are done with it; 0 with background decoding off (nothing happens until it is drawn).
int picture_prefetch(int slot);
// The texture, made now from the decoded pixels, or decoded now on this thread if no decoder
// has begun it, or waited for if one has; nullptr for no slot or a picture that cannot be loaded
// ("cannot load %s: %s (drawing a stand-in)" is logged the first time).
SDL_Texture* picture_texture(int slot);
// 1 when picture_texture would neither decode nor wait (decoded, made, or failed).
int picture_at_hand(int slot);
// 1 when the slot holds a texture or decoded pixels.
int picture_held(int slot);
// Lets go of the slot's texture or pixels; the picture may be asked for again.
void picture_release(int slot);
// Frees the slot, after its decoder (if any) has finished.
void picture_remove(int slot);
// Makes the textures of pictures the decoders have finished, a few megabytes' worth per call.
void pictures_adopt();
// Stops the decoders and joins them. Pictures they had not begun are decoded when drawn.
void pictures_stop();

// A texture of its own for one picture file, decoded now on this thread; nullptr after the log
// line above.
SDL_Texture* load_picture_texture(SDL_Renderer* renderer, const char* png_path,
                                  const char* cache_path, int never_faded);
