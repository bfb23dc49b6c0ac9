// Pictures from PNG files (or their decoded-pixel cache), decoded on background threads and made
// into textures on the main thread, each when it is first drawn or when its decoder finishes.
// The slots are module state. Only decoding happens off the main thread: every call here is
// made on the main thread, and no renderer call is made anywhere else.
#pragma once

#include <SDL3/SDL.h>
#include <cstddef>

constexpr int kMaxPictures = 48;

// The format pictures are best decoded into for a renderer: the texture format it would convert
// them to. Without a renderer yet, the one the usual renderers name first.
SDL_PixelFormat picture_format(SDL_Renderer* renderer);
// The renderer the textures are made for (until it is set, no texture is made).
void set_picture_renderer(SDL_Renderer* renderer);

// Takes a slot for the picture in png_path, to be decoded into format; cache_path names its
// decoded-pixel cache (it may be absent or stale). Returns the slot, or -1 with the reason in
// error when the file is not there or no slot is free. Pictures marked never_faded that turn
// out opaque everywhere are drawn without blending. urgency orders the background decoders'
// work: larger first.
int picture_add(const char* png_path, const char* cache_path, SDL_PixelFormat format,
                int never_faded, int urgency, char* error, size_t error_size);
// Asks for a picture ahead of drawing: the background decoders take it.
void picture_prefetch(int slot);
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
