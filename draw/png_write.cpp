// Writing PNG files: the rows go through the Up filter and deflate in horizontal stripes, each
// stripe compressed on a thread of its own into a piece of the one zlib stream, then written in
// order behind a temporary that replaces the file when complete.
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "draw/files.h"
#include "draw/png.h"

namespace {

// Screenshots are most of what is written: the Up filter and deflate level 2 encode a full
// screen several times faster than libpng's defaults for files at most a third larger
// (bench/bench_png.cpp).
constexpr int kDeflateLevel = 2;
// A picture is cut into at most kMaxStripes stripes of at least kStripeRows rows, by its height
// only, so the file's bytes do not depend on the machine that writes it.
constexpr int kStripeRows = 64;
constexpr int kMaxStripes = 16;
constexpr unsigned char kUpFilter = 2;

void set_error(char* error, size_t error_size, const char* message) {
    if (error && error_size > 0) snprintf(error, error_size, "%s", message);
}

// Where a 32-bit pixel keeps its 8-bit channels, and how many of them the file keeps.
struct PixelLayout {
    int r_shift;
    int g_shift;
    int b_shift;
    int a_shift;  // -1: no alpha channel
    int channels; // 3 (RGB) or 4 (RGBA)
};

// 1 with the layout of a format of 32-bit pixels with 8-bit channels, else 0.
int layout_of(SDL_PixelFormat format, PixelLayout* layout) {
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(format);
    if (!details || details->bits_per_pixel != 32 || details->Rbits != 8 || details->Gbits != 8 ||
        details->Bbits != 8 || (details->Abits != 0 && details->Abits != 8))
        return 0;
    *layout = PixelLayout{details->Rshift, details->Gshift, details->Bshift,
                          details->Abits ? details->Ashift : -1, details->Abits ? 4 : 3};
    return 1;
}

uint32_t pixel_at(const unsigned char* row, int x) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + 4 * static_cast<size_t>(x), sizeof pixel);
    return pixel;
}

const unsigned char* row_of(const SDL_Surface* picture, int y) {
    return static_cast<const unsigned char*>(picture->pixels) +
           static_cast<size_t>(y) * static_cast<size_t>(picture->pitch);
}

// 1 when every pixel of a locked surface is fully opaque.
int all_opaque(const SDL_Surface* picture, const PixelLayout& layout) {
    if (layout.a_shift < 0) return 1;
    for (int y = 0; y < picture->h; y++) {
        const unsigned char* row = row_of(picture, y);
        for (int x = 0; x < picture->w; x++) {
            if (((pixel_at(row, x) >> layout.a_shift) & 0xff) != 0xff) return 0;
        }
    }
    return 1;
}

// One row as the file's R, G, B (and A) bytes.
void convert_row(const SDL_Surface* picture, const PixelLayout& layout, int y, unsigned char* out) {
    const unsigned char* row = row_of(picture, y);
    for (int x = 0; x < picture->w; x++) {
        const uint32_t pixel = pixel_at(row, x);
        *out++ = static_cast<unsigned char>(pixel >> layout.r_shift);
        *out++ = static_cast<unsigned char>(pixel >> layout.g_shift);
        *out++ = static_cast<unsigned char>(pixel >> layout.b_shift);
        if (layout.channels == 4) *out++ = static_cast<unsigned char>(pixel >> layout.a_shift);
    }
}

// A run of rows and its piece of the deflate stream. Every stripe but the last ends at a byte
// boundary without a final block, so the pieces joined in order are one valid stream.
struct Stripe {
    const SDL_Surface* picture;
    PixelLayout layout;
    int first_row;
    int rows;
    int last;
    unsigned char* out;
    size_t used;
    size_t capacity;
    uLong adler;     // of the filtered bytes, for the stream's checksum
    uLong raw_bytes; // how many filtered bytes went in
    int ok;
};

// Deflates the input with flush, growing the stripe's output as needed; 0 when out of memory.
int deflate_into(z_stream* z, Stripe* stripe, unsigned char* in, size_t size, int flush) {
    z->next_in = in;
    z->avail_in = static_cast<uInt>(size);
    for (;;) {
        if (stripe->used == stripe->capacity) {
            const size_t grown = 2 * stripe->capacity;
            auto* bigger = static_cast<unsigned char*>(std::realloc(stripe->out, grown));
            if (!bigger) return 0;
            stripe->out = bigger;
            stripe->capacity = grown;
        }
        const size_t room = stripe->capacity - stripe->used;
        z->next_out = stripe->out + stripe->used;
        z->avail_out = room < UINT_MAX ? static_cast<uInt>(room) : UINT_MAX;
        const int result = deflate(z, flush);
        stripe->used = static_cast<size_t>(z->next_out - stripe->out);
        if (result == Z_STREAM_ERROR) return 0;
        if (flush == Z_FINISH) {
            if (result == Z_STREAM_END) return 1;
        } else if (z->avail_in == 0 && z->avail_out != 0) {
            return 1;
        }
    }
}

// A thread's work: filters and deflates the stripe's rows (the row above the stripe is the Up
// filter's first reference). Sets stripe->ok.
int deflate_stripe(void* data) {
    auto* stripe = static_cast<Stripe*>(data);
    stripe->ok = 0;
    const size_t row_bytes =
        static_cast<size_t>(stripe->picture->w) * static_cast<size_t>(stripe->layout.channels);
    auto* rows = static_cast<unsigned char*>(std::malloc(3 * row_bytes + 1));
    z_stream z{};
    if (!rows) return 0;
    if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_FILTERED) != Z_OK) {
        std::free(rows);
        return 0;
    }
    stripe->raw_bytes = static_cast<uLong>(stripe->rows) * static_cast<uLong>(row_bytes + 1);
    stripe->capacity = deflateBound(&z, stripe->raw_bytes) + 64;
    stripe->used = 0;
    stripe->out = static_cast<unsigned char*>(std::malloc(stripe->capacity));
    stripe->adler = adler32(0, nullptr, 0);
    unsigned char* above = rows;
    unsigned char* current = rows + row_bytes;
    unsigned char* filtered = rows + 2 * row_bytes;
    if (stripe->first_row > 0) {
        convert_row(stripe->picture, stripe->layout, stripe->first_row - 1, above);
    } else {
        std::memset(above, 0, row_bytes);
    }
    int ok = stripe->out != nullptr;
    for (int i = 0; i < stripe->rows && ok; i++) {
        convert_row(stripe->picture, stripe->layout, stripe->first_row + i, current);
        filtered[0] = kUpFilter;
        for (size_t b = 0; b < row_bytes; b++) {
            filtered[1 + b] = static_cast<unsigned char>(current[b] - above[b]);
        }
        stripe->adler = adler32(stripe->adler, filtered, static_cast<uInt>(row_bytes + 1));
        ok = deflate_into(&z, stripe, filtered, row_bytes + 1, Z_NO_FLUSH);
        unsigned char* swap = above;
        above = current;
        current = swap;
    }
    if (ok) ok = deflate_into(&z, stripe, nullptr, 0, stripe->last ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&z);
    std::free(rows);
    stripe->ok = ok;
    return 0;
}

void put_u32(unsigned char* p, uint32_t value) {
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

// One chunk whose data is the three parts in order (any may be empty).
void write_chunk(FILE* file, const char* type, const unsigned char* a, size_t a_size,
                 const unsigned char* b, size_t b_size, const unsigned char* c, size_t c_size) {
    unsigned char head[8];
    put_u32(head, static_cast<uint32_t>(a_size + b_size + c_size));
    std::memcpy(head + 4, type, 4);
    // crc32 given no bytes would start over, so empty parts are left out.
    uLong crc = crc32(0, head + 4, 4);
    if (a_size) crc = crc32(crc, a, static_cast<uInt>(a_size));
    if (b_size) crc = crc32(crc, b, static_cast<uInt>(b_size));
    if (c_size) crc = crc32(crc, c, static_cast<uInt>(c_size));
    unsigned char tail[4];
    put_u32(tail, static_cast<uint32_t>(crc));
    fwrite(head, 1, sizeof head, file);
    if (a_size) fwrite(a, 1, a_size, file);
    if (b_size) fwrite(b, 1, b_size, file);
    if (c_size) fwrite(c, 1, c_size, file);
    fwrite(tail, 1, sizeof tail, file);
}

// Writes a locked surface of 32-bit pixels as a PNG file, without the alpha channel when it is
// opaque everywhere; 1 on success. Write errors show in the stream's error flag.
int write_png(FILE* file, const SDL_Surface* picture, PixelLayout layout, char* error,
              size_t error_size) {
    if (picture->w <= 0 || picture->h <= 0) {
        set_error(error, error_size, "a picture without pixels");
        return 0;
    }
    if (layout.channels == 4 && all_opaque(picture, layout)) layout.channels = 3;

    int count = picture->h / kStripeRows;
    if (count < 1) count = 1;
    if (count > kMaxStripes) count = kMaxStripes;
    Stripe stripes[kMaxStripes] = {};
    SDL_Thread* threads[kMaxStripes] = {};
    for (int i = 0; i < count; i++) {
        Stripe& s = stripes[i];
        s.picture = picture;
        s.layout = layout;
        s.first_row = picture->h * i / count;
        s.rows = picture->h * (i + 1) / count - s.first_row;
        s.last = i == count - 1;
    }
    // The last stripe is this thread's; a thread that cannot be had leaves its stripe to it too.
    for (int i = 0; i + 1 < count; i++) {
        threads[i] = SDL_CreateThread(deflate_stripe, "png", &stripes[i]);
    }
    deflate_stripe(&stripes[count - 1]);
    for (int i = 0; i + 1 < count; i++) {
        if (threads[i])
            SDL_WaitThread(threads[i], nullptr);
        else
            deflate_stripe(&stripes[i]);
    }

    int ok = 1;
    uLong adler = adler32(0, nullptr, 0);
    for (int i = 0; i < count; i++) {
        ok = ok && stripes[i].ok;
        adler =
            adler32_combine(adler, stripes[i].adler, static_cast<z_off_t>(stripes[i].raw_bytes));
    }
    if (ok) {
        static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        fwrite(kSignature, 1, sizeof kSignature, file);
        unsigned char header[13];
        put_u32(header, static_cast<uint32_t>(picture->w));
        put_u32(header + 4, static_cast<uint32_t>(picture->h));
        header[8] = 8;                            // bits per channel
        header[9] = layout.channels == 4 ? 6 : 2; // RGBA or RGB
        header[10] = header[11] = header[12] = 0; // deflate, adaptive filters, no interlace
        write_chunk(file, "IHDR", header, sizeof header, nullptr, 0, nullptr, 0);
        // The zlib header (a 32 KB window, FLEVEL 1 for the fast levels) and checksum around
        // the stripes' pieces, one IDAT chunk each.
        const unsigned char zlib_head[2] = {0x78, 0x5e};
        unsigned char zlib_tail[4];
        put_u32(zlib_tail, static_cast<uint32_t>(adler));
        for (int i = 0; i < count; i++) {
            const int first = i == 0;
            const int last = i == count - 1;
            write_chunk(file, "IDAT", zlib_head, first ? sizeof zlib_head : 0, stripes[i].out,
                        stripes[i].used, zlib_tail, last ? sizeof zlib_tail : 0);
        }
        write_chunk(file, "IEND", nullptr, 0, nullptr, 0, nullptr, 0);
    } else {
        set_error(error, error_size, "out of memory");
    }
    for (int i = 0; i < count; i++) std::free(stripes[i].out);
    return ok;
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
            file = stream_of(open_new_temporary(temp), temp);
            if (file) std::snprintf(target->temp, sizeof target->temp, "%s", temp);
        }
    }
    if (!file) set_error(error, error_size, strerror(errno));
    return file;
}

} // namespace

int png_save(SDL_Surface* surface, const char* path, char* error, size_t error_size) {
    set_error(error, error_size, "");
    if (!surface) {
        set_error(error, error_size, "no picture");
        return 0;
    }
    // Pixels of 32 bits with 8-bit channels are read as they are; anything else is converted.
    SDL_Surface* picture = surface;
    PixelLayout layout{};
    if (!layout_of(surface->format, &layout)) {
        picture = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32);
        if (!picture || !layout_of(picture->format, &layout)) {
            set_error(error, error_size, SDL_GetError());
            if (picture) SDL_DestroySurface(picture);
            return 0;
        }
    }
    int ok = 0;
    if (!SDL_LockSurface(picture)) {
        set_error(error, error_size, SDL_GetError());
    } else {
        Target target;
        FILE* file = open_target(path, &target, error, error_size);
        if (file) {
            ok = write_png(file, picture, layout, error, error_size);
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
        SDL_UnlockSurface(picture);
    }
    if (picture != surface) SDL_DestroySurface(picture);
    return ok;
}
