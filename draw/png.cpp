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

// Reads the rest of an open PNG file after its signature into a new surface in an 8-bit byte
// order, RGBA32 or BGRA32. *has_alpha is 0 when the file has no alpha channel and no tRNS chunk.
SDL_Surface* read_png(FILE* file, SDL_PixelFormat format, int* has_alpha, PngContext* context) {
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

    // Every colour type and depth becomes 8-bit R, G, B, A (or B, G, R, A).
    const png_byte colour_type = png_get_color_type(png, info);
    const int transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    *has_alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || transparent;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (transparent) png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (format == SDL_PIXELFORMAT_BGRA32) png_set_bgr(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > 0x7fffffff || height > 0x7fffffff) png_error(png, "image too large");
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unsupported PNG layout");
    surface = SDL_CreateSurface(static_cast<int>(width), static_cast<int>(height), format);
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

// 1 when every pixel of a surface of 8-bit channels with alpha last is fully opaque.
int all_opaque(const SDL_Surface* rgba) {
    for (int y = 0; y < rgba->h; y++) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) +
                          static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        for (int x = 0; x < rgba->w; x++) {
            if (row[4 * x + 3] != 255) return 0;
        }
    }
    return 1;
}

} // namespace

SDL_Surface* png_load_as(const char* path, SDL_PixelFormat format, int* opaque, char* error,
                         size_t error_size) {
    set_error(error, error_size, "");
    FILE* file = fopen(path, "rb");
    if (!file) {
        set_error(error, error_size, strerror(errno));
        return nullptr;
    }
    const int direct = format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_BGRA32;
    unsigned char signature[8];
    SDL_Surface* surface = nullptr;
    int has_alpha = 1;
    if (fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        set_error(error, error_size, "not a PNG file");
    } else {
        PngContext context{error, error_size};
        surface = read_png(file, direct ? format : SDL_PIXELFORMAT_RGBA32, &has_alpha, &context);
    }
    fclose(file);
    if (!surface) return nullptr;
    // Looked at before any conversion, while alpha is the fourth byte of every pixel.
    if (opaque) *opaque = !has_alpha || all_opaque(surface);
    if (!direct) {
        SDL_Surface* converted = SDL_ConvertSurface(surface, format);
        SDL_DestroySurface(surface);
        if (!converted) set_error(error, error_size, SDL_GetError());
        surface = converted;
    }
    return surface;
}

SDL_Surface* png_load(const char* path, char* error, size_t error_size) {
    return png_load_as(path, SDL_PIXELFORMAT_RGBA32, nullptr, error, error_size);
}
