// libpng reports errors by longjmp, so the functions that call it hold no C++ objects with
// destructors, and every local changed after setjmp and read after the jump is volatile.
#include "draw/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct PngContext {
    char* error;
    size_t error_size;
};

void set_error(char* error, size_t error_size, const char* message) {
    if (error && error_size > 0) snprintf(error, error_size, "%s", message);
}

void on_png_error(png_structp png, png_const_charp message) {
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    set_error(context->error, context->error_size, message);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Reads the rest of an open PNG file after its signature into a new RGBA32 surface.
SDL_Surface* read_png(FILE* file, PngContext* context) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, context, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
        set_error(context->error, context->error_size, "out of memory");
        return nullptr;
    }
    SDL_Surface* volatile surface = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        if (surface) SDL_DestroySurface(surface);
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);

    // Every colour type and depth becomes 8-bit R, G, B, A.
    const png_byte colour_type = png_get_color_type(png, info);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > 0x7fffffff || height > 0x7fffffff) png_error(png, "image too large");
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unsupported PNG layout");
    surface = SDL_CreateSurface(static_cast<int>(width), static_cast<int>(height),
                                SDL_PIXELFORMAT_RGBA32);
    if (!surface) png_error(png, SDL_GetError());
    // Interlaced images take one sweep per pass; libpng merges each pass into the rows.
    for (int pass = 0; pass < passes; pass++) {
        for (png_uint_32 y = 0; y < height; y++) {
            png_read_row(png,
                         static_cast<png_bytep>(surface->pixels) +
                             static_cast<size_t>(y) * static_cast<size_t>(surface->pitch),
                         nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return surface;
}

} // namespace

SDL_Surface* png_load(const char* path, char* error, size_t error_size) {
    set_error(error, error_size, "");
    FILE* file = fopen(path, "rb");
    if (!file) {
        set_error(error, error_size, strerror(errno));
        return nullptr;
    }
    unsigned char signature[8];
    SDL_Surface* surface = nullptr;
    if (fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        set_error(error, error_size, "not a PNG file");
    } else {
        PngContext context{error, error_size};
        surface = read_png(file, &context);
    }
    fclose(file);
    return surface;
}
