// Decoded pictures kept by the build next to the PNG files, so that start-up unpacks pixels in a
// few milliseconds instead of inflating and unfiltering PNG data: an lz4 frame of B, G, R, A
// bytes behind a header that names the size and CRC-32 of the PNG file they were decoded from. A
// cache file that does not match its PNG file in every respect (size, checksum, header, the lz4
// frame's own checksum) is not used.
#pragma once

#include <SDL3/SDL.h>
#include <cstddef>

// The pixels of png_path as a new surface in format (RGBA32 or BGRA32), read from cache_path;
// nullptr when the cache is missing, stale or damaged, or the format is another (the caller then
// decodes the PNG file). *opaque says whether every pixel is opaque.
SDL_Surface* pixel_cache_load(const char* cache_path, const char* png_path, SDL_PixelFormat format,
                              int* opaque);
// Decodes png_path and writes its cache file (through a temporary file that replaces it); 1 on
// success, else 0 with the reason in error.
int pixel_cache_write(const char* png_path, const char* cache_path, char* error, size_t error_size);
