// PNG files: loaded through libpng into an SDL surface, a surface saved by our own threaded
// writer. Errors come back as text.
#pragma once

#include <SDL3/SDL.h>
#include <cstddef>

// A new RGBA32 surface (caller destroys it), or nullptr with the reason in error.
SDL_Surface* png_load(const char* path, char* error, size_t error_size);
// The same in the given format: RGBA32 and BGRA32 are decoded straight into, any other format is
// converted to after decoding. With opaque given, it is set to 1 when no pixel lets anything
// through; a file without an alpha channel is opaque without a look at its pixels.
SDL_Surface* png_load_as(const char* path, SDL_PixelFormat format, int* opaque, char* error,
                         size_t error_size);
// 1 on success; 0 with the reason in error. A file (or a link's file) is replaced by renaming
// "PATH.tmp" over it once that is written whole, so a failure leaves it as it was and removes
// only the temporary; a device is written through. A "PATH.tmp" left by a killed run is
// removed first (open_new_temporary). The same picture always gives the same bytes.
int png_save(SDL_Surface* surface, const char* path, char* error, size_t error_size);
