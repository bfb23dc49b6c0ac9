// PNG files: loaded through libpng into an SDL surface, a surface saved by our own threaded
// writer. Errors come back as text.
#pragma once

#include <SDL3/SDL.h>
#include <cstddef>

// A new surface (caller destroys it), or nullptr with the reason in error.
SDL_Surface* png_load(const char* path, char* error, size_t error_size);
// 1 on success; 0 with the reason in error. A file (or a link's file) is replaced by renaming
// "PATH.tmp" over it once that is written whole, so a failure leaves it as it was and removes
// only the temporary; a device is written through. A "PATH.tmp" left by a killed run is
// removed first (open_new_temporary). The same picture always gives the same bytes.
int png_save(SDL_Surface* surface, const char* path, char* error, size_t error_size);
