// libpng reports errors by longjmp, so the functions that call it hold no C++ objects with
// destructors, and every local changed after setjmp and read after the jump is volatile.
#include "draw/png.h"

#include <png.h>

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kDeflateLevel = 2;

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

// 1 when every pixel of a locked RGBA32 surface is fully opaque.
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

// Writes a locked RGBA32 surface as a PNG file, without the alpha channel when it is opaque
// everywhere; 1 on success.
int write_png(FILE* file, SDL_Surface* rgba, PngContext* context) {
    const volatile int opaque = all_opaque(rgba);
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, context, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(png ? &png : nullptr, nullptr);
        set_error(context->error, context->error_size, "out of memory");
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are most of what is written. libpng's defaults (every filter tried on every
    // row, deflate level 6) took most of a screenshot run; the Up filter and level 2 encode a
    // full screen 3 to 8 times faster for files at most a third larger (bench/bench_png.cpp).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, kDeflateLevel);
    png_write_info(png, info);
    // The rows keep their alpha byte; an opaque picture's file does not.
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < rgba->h; y++) {
        png_write_row(png, static_cast<png_const_bytep>(rgba->pixels) +
                               static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}

// Where png_save writes. A missing path or a plain file (also at the end of links) gets a
// temporary beside it that replaces it by rename once complete, so a failed write leaves the
// older picture as it was; anything else (a device such as /dev/stdout) is written through.
struct Target {
    char final_path[PATH_MAX]; // the file that the rename replaces
    char temp[PATH_MAX + 8];   // "final_path.tmp", or "" when written through
};

// A stream on fd; on failure fd is closed and remove_on_failure (when given) unlinked.
FILE* stream_of(int fd, const char* remove_on_failure) {
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int saved = errno;
        close(fd);
        if (remove_on_failure) unlink(remove_on_failure);
        errno = saved;
    }
    return file;
}

// Opens the temporary or the path itself; nullptr with the reason in error.
FILE* open_target(const char* path, Target* target, char* error, size_t error_size) {
    target->temp[0] = 0;
    std::snprintf(target->final_path, sizeof target->final_path, "%s", path);
    struct stat info {};
    const int there = lstat(path, &info) == 0;
    if (there && S_ISLNK(info.st_mode)) {
        // The picture goes where the link points; the link stays as it is.
        char resolved[PATH_MAX];
        if (realpath(path, resolved) && stat(resolved, &info) == 0 && S_ISREG(info.st_mode)) {
            std::snprintf(target->final_path, sizeof target->final_path, "%s", resolved);
        } else {
            info.st_mode = 0; // a link to a device or to nothing: written through
        }
    }
    FILE* file = nullptr;
    if (there && !S_ISREG(info.st_mode)) {
        file = stream_of(open(path, O_WRONLY | O_TRUNC | O_CLOEXEC), nullptr);
    } else if (there && access(target->final_path, W_OK) != 0) {
        // A picture the caller may not write stays so, although its folder would let the
        // rename replace it.
    } else {
        char temp[sizeof target->temp];
        const int length = std::snprintf(temp, sizeof temp, "%s.tmp", target->final_path);
        if (length < 0 || static_cast<size_t>(length) >= sizeof temp) {
            errno = ENAMETOOLONG;
        } else {
            // O_EXCL: a file already under the temporary's name is not this call's to replace.
            const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd < 0 && errno == EEXIST) {
                if (error && error_size > 0) {
                    snprintf(error, error_size, "%s: %s", temp, strerror(EEXIST));
                }
                return nullptr;
            }
            file = stream_of(fd, temp);
            if (file) std::snprintf(target->temp, sizeof target->temp, "%s", temp);
        }
    }
    if (!file) set_error(error, error_size, strerror(errno));
    return file;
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

int png_save(SDL_Surface* surface, const char* path, char* error, size_t error_size) {
    set_error(error, error_size, "");
    if (!surface) {
        set_error(error, error_size, "no picture");
        return 0;
    }
    SDL_Surface* rgba = surface;
    if (surface->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32);
        if (!rgba) {
            set_error(error, error_size, SDL_GetError());
            return 0;
        }
    }
    int ok = 0;
    if (!SDL_LockSurface(rgba)) {
        set_error(error, error_size, SDL_GetError());
    } else {
        Target target;
        FILE* file = open_target(path, &target, error, error_size);
        if (file) {
            PngContext context{error, error_size};
            ok = write_png(file, rgba, &context);
            // A failed write may show only when the buffered tail is flushed.
            if (ok && (ferror(file) || fflush(file) != 0)) {
                set_error(error, error_size, strerror(errno));
                ok = 0;
            }
            if (fclose(file) != 0 && ok) {
                set_error(error, error_size, strerror(errno));
                ok = 0;
            }
            if (ok && target.temp[0] && rename(target.temp, target.final_path) != 0) {
                set_error(error, error_size, strerror(errno));
                ok = 0;
            }
            // Only the temporary is this call's own; what was at the path stays.
            if (!ok && target.temp[0]) unlink(target.temp);
        }
        SDL_UnlockSurface(rgba);
    }
    if (rgba != surface) SDL_DestroySurface(rgba);
    return ok;
}
