/*
 * Packs a PNG file's decoded pixels into a cache file and reads them back. Writing decodes the
 * PNG, compresses the pixels behind a fixed header and renames the finished file into place.
 * Loading maps that file, checks its header, compares the PNG file's size and CRC-32 with it, then
 * unpacks straight into a new surface's memory. Both directions use the same header offsets, so a
 * change of layout has to be made in both, along with kVersion. Nothing is kept between calls.
 */
#include "draw/pixel_cache.h"

#include <lz4frame.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "draw/png.h"

namespace {

// The header, little-endian: "QMPX", version, width, height, flags (bit 0: opaque), the PNG
// file's CRC-32, its size (64 bits), the pixel bytes (64 bits). The lz4 frame follows.
constexpr unsigned char kMagic[4] = {'Q', 'M', 'P', 'X'};
// Loading demands exactly this number, so raising it makes existing cache files count as unusable.
constexpr uint32_t kVersion = 1;
// Four magic bytes, 32-bit fields at offsets 4, 8, 12, 16 and 20, then 64-bit fields at 24 and 32:
// 32 + 8 = 40.
constexpr size_t kHeaderSize = 40;
constexpr uint32_t kFlagOpaque = 1;
// Larger sides are not ours; a header that claims them is damaged.
constexpr uint32_t kMaxSide = 16384;

uint32_t get32(const unsigned char* p) {
    // Put together byte by byte, so neither alignment nor the machine's byte order matters: 44, 1,
    // 0, 0 gives 44 + 256 = 300. The casts come before the shifts because a top byte of 128 or
    // more would not fit an int once shifted by 24.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t get64(const unsigned char* p) {
    return static_cast<uint64_t>(get32(p)) | static_cast<uint64_t>(get32(p + 4)) << 32;
}

void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void put64(unsigned char* p, uint64_t v) {
    put32(p, static_cast<uint32_t>(v));
    put32(p + 4, static_cast<uint32_t>(v >> 32));
}

// The size and CRC-32 of a whole file; 0 when it cannot be read.
int file_checksum(const char* path, uint64_t* size, uint32_t* crc) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return 0;
    unsigned char buffer[1 << 16];
    uLong sum = crc32(0L, Z_NULL, 0);
    uint64_t total = 0;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        sum = crc32(sum, buffer, static_cast<uInt>(n));
        total += n;
    }
    // fread returns 0 at the end of the file and after an error alike; ferror tells them apart,
    // and must be asked before the close.
    const int ok = !std::ferror(file);
    std::fclose(file);
    *size = total;
    *crc = static_cast<uint32_t>(sum);
    return ok;
}

// A file mapped for reading; data is nullptr when it cannot be.
struct Mapped {
    const unsigned char* data;
    size_t size;
};

Mapped map_file(const char* path) {
    Mapped mapped{nullptr, 0};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return mapped;
    struct stat info {};
    // mmap refuses a length of zero, so an empty file ends up as no mapping.
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        void* data =
            mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED)
            mapped = {static_cast<const unsigned char*>(data), static_cast<size_t>(info.st_size)};
    }
    // The mapping outlives the descriptor; whoever receives it has to unmap it.
    close(fd);
    return mapped;
}

void free_pixels(void*, void* pixels) {
    SDL_free(pixels);
}

// A w x h surface whose pixels are not cleared first (they are all written at once); it frees
// them when it is destroyed.
SDL_Surface* uncleared_surface(int w, int h, SDL_PixelFormat format) {
    void* pixels = SDL_malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // A pitch of exactly w * 4 leaves no gaps between rows, which lets the frame be unpacked over
    // the whole picture in one run.
    SDL_Surface* surface = pixels ? SDL_CreateSurfaceFrom(w, h, format, pixels, w * 4) : nullptr;
    if (!surface) {
        SDL_free(pixels);
        return nullptr;
    }
    // A failure here frees the pixels at once; the surface never frees pixels it was given.
    if (!SDL_SetPointerPropertyWithCleanup(SDL_GetSurfaceProperties(surface), "quillmarsh.pixels",
                                           pixels, free_pixels, nullptr)) {
        SDL_DestroySurface(surface);
        return nullptr;
    }
    return surface;
}

// Unpacks the whole lz4 frame into exactly out_size bytes; 1 only when the frame ends there
// and its content checksum holds.
int unpack(const unsigned char* frame, size_t frame_size, void* out, size_t out_size) {
    LZ4F_dctx* context = nullptr;
    if (LZ4F_isError(LZ4F_createDecompressionContext(&context, LZ4F_VERSION))) return 0;
    size_t in_used = 0;
    size_t out_used = 0;
    // Any value but 0 starts the loop; LZ4F_decompress returns 0 once the frame is complete.
    size_t hint = 1;
    while (hint != 0 && in_used < frame_size) {
        size_t in_size = frame_size - in_used;
        size_t room = out_size - out_used;
        // room and in_size go in as what is available and come back as what was produced and
        // consumed.
        hint = LZ4F_decompress(context, static_cast<unsigned char*>(out) + out_used, &room,
                               frame + in_used, &in_size, nullptr);
        // An error code is not 0, so leaving here also fails the final test.
        if (LZ4F_isError(hint)) break;
        in_used += in_size;
        out_used += room;
        // Input left yet no progress: the frame wants more room than the picture has.
        if (in_size == 0 && room == 0) break;
    }
    LZ4F_freeDecompressionContext(context);
    // A 2 x 2 picture needs exactly 16 bytes: a frame that ends after 12, or one with bytes left
    // behind it, is refused.
    return hint == 0 && out_used == out_size && in_used == frame_size;
}

void swap_red_blue(SDL_Surface* surface) {
    for (int y = 0; y < surface->h; y++) {
        auto* p =
            static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; x++, p += 4) {
            // Bytes 0 and 2 trade places while green and alpha stay: 10, 20, 30, 255 becomes 30,
            // 20, 10, 255.
            const unsigned char red = p[2];
            p[2] = p[0];
            p[0] = red;
        }
    }
}

void set_error(char* error, size_t error_size, const char* message) {
    if (error && error_size > 0) std::snprintf(error, error_size, "%s", message);
}

} // namespace

SDL_Surface* pixel_cache_load(const char* cache_path, const char* png_path, SDL_PixelFormat format,
                              int* opaque) {
    // The file holds B, G, R, A bytes, so these two orders need at most one swap.
    if (format != SDL_PIXELFORMAT_BGRA32 && format != SDL_PIXELFORMAT_RGBA32) return nullptr;
    const Mapped file = map_file(cache_path);
    if (!file.data) return nullptr;
    const unsigned char* data = file.data;
    const size_t size = file.size;
    SDL_Surface* surface = nullptr;
    uint64_t png_size = 0;
    uint32_t png_crc = 0;
    // A file shorter than the header gets sides of 0, which the test below refuses.
    const uint32_t w = size >= kHeaderSize ? get32(data + 8) : 0;
    const uint32_t h = size >= kHeaderSize ? get32(data + 12) : 0;
    // The size test stands first so that the reads after it stay inside the mapping. The pixel
    // bytes must agree with the sides: 300 x 200 needs 240000.
    const int header_ok = size >= kHeaderSize && std::memcmp(data, kMagic, 4) == 0 &&
                          get32(data + 4) == kVersion && w > 0 && w <= kMaxSide && h > 0 &&
                          h <= kMaxSide && get64(data + 32) == static_cast<uint64_t>(w) * h * 4;
    // Checksumming reads the whole PNG file, so it waits until the cheap header test has passed.
    if (header_ok && file_checksum(png_path, &png_size, &png_crc) && png_size == get64(data + 24) &&
        png_crc == get32(data + 20)) {
        surface = uncleared_surface(static_cast<int>(w), static_cast<int>(h), format);
        if (surface && !unpack(data + kHeaderSize, size - kHeaderSize, surface->pixels,
                               static_cast<size_t>(w) * h * 4)) {
            SDL_DestroySurface(surface);
            surface = nullptr;
        }
        if (surface && format == SDL_PIXELFORMAT_RGBA32) swap_red_blue(surface);
        // Set on success alone; after a nullptr the caller's value is untouched.
        if (surface) *opaque = (get32(data + 16) & kFlagOpaque) != 0;
    }
    munmap(const_cast<unsigned char*>(file.data), file.size);
    return surface;
}

int pixel_cache_write(const char* png_path, const char* cache_path, char* error,
                      size_t error_size) {
    int opaque = 0;
    SDL_Surface* picture =
        png_load_as(png_path, SDL_PIXELFORMAT_BGRA32, &opaque, error, error_size);
    if (!picture) return 0;
    uint64_t png_size = 0;
    uint32_t png_crc = 0;
    const size_t bytes = static_cast<size_t>(picture->w) * static_cast<size_t>(picture->h) * 4;
    LZ4F_preferences_t preferences = LZ4F_INIT_PREFERENCES;
    preferences.frameInfo.blockSizeID = LZ4F_max4MB;
    // This checksum is what lets unpack notice damaged pixels.
    preferences.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;
    preferences.frameInfo.contentSize = bytes;
    // High compression costs the build a moment and the reader nothing: it unpacks as fast.
    preferences.compressionLevel = 9;
    // The worst case for this many bytes, so even pixels that do not compress fit behind the
    // header.
    const size_t bound = LZ4F_compressFrameBound(bytes, &preferences);
    unsigned char* out = static_cast<unsigned char*>(std::malloc(kHeaderSize + bound));
    int ok = 0;
    // The compressor reads the pixels as one run of bytes, so a picture 300 wide must have a pitch
    // of 1200.
    if (picture->pitch != picture->w * 4) {
        set_error(error, error_size, "rows with padding");
    } else if (!out) {
        set_error(error, error_size, "out of memory");
    } else if (!file_checksum(png_path, &png_size, &png_crc)) {
        set_error(error, error_size, std::strerror(errno));
    } else {
        const size_t packed =
            LZ4F_compressFrame(out + kHeaderSize, bound, picture->pixels, bytes, &preferences);
        if (LZ4F_isError(packed)) {
            set_error(error, error_size, LZ4F_getErrorName(packed));
        } else {
            std::memcpy(out, kMagic, 4);
            put32(out + 4, kVersion);
            put32(out + 8, static_cast<uint32_t>(picture->w));
            put32(out + 12, static_cast<uint32_t>(picture->h));
            put32(out + 16, opaque ? kFlagOpaque : 0);
            put32(out + 20, png_crc);
            put64(out + 24, png_size);
            put64(out + 32, bytes);
            char temporary[1100];
            std::snprintf(temporary, sizeof temporary, "%s.tmp", cache_path);
            FILE* file = std::fopen(temporary, "wb");
            ok = file && std::fwrite(out, 1, kHeaderSize + packed, file) == kHeaderSize + packed;
            // Buffered bytes may reach the disk only at the close, so a failure there counts as a
            // failed write.
            if (file && std::fclose(file) != 0) ok = 0;
            // Renaming comes last, so a failed write leaves an earlier cache file as it was.
            if (ok && std::rename(temporary, cache_path) != 0) ok = 0;
            if (!ok) {
                // The reason is taken before the remove, which may change errno.
                set_error(error, error_size, std::strerror(errno));
                std::remove(temporary);
            }
        }
    }
    std::free(out);
    SDL_DestroySurface(picture);
    return ok;
}
