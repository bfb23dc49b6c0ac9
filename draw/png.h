// PNG files through libpng: load into an SDL surface, save a surface. Errors come back as text.
#pragma once

#include <SDL3/SDL.h>
#include <cstddef>

// A new surface (caller destroys it), or nullptr with the reason in error.
SDL_Surface* png_load(const char* path, char* error, size_t error_size);
// 1 on success; 0 with the reason in error. A file that the failing call created is removed; a
// path that was there before is kept (an existing file may then hold part of the picture).
int png_save(SDL_Surface* surface, const char* path, char* error, size_t error_size);
