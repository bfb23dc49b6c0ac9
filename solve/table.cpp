#include "solve/table.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "solve/threads.h"

static_assert(kPackedBlockBytes == ZSTD_COMPRESSBOUND(3 * kBlockStates));

namespace {

constexpr char kMagic[8] = {'Q', 'M', 'S', 'O', 'L', 'V', 'E', '1'};
constexpr uint32_t kFormat = 2; // 1 had one checksum of the whole file
constexpr int kLevel =
    6; // zstd level: most of the gain of the slow levels at a fraction of the time

struct FileHeader {
    char magic[8];
    uint32_t format;
    uint32_t geese;
    uint32_t block_states;
    uint32_t block_count; // per side
    uint64_t states;      // per side
    uint64_t counts[2][3];
    uint64_t payload;  // bytes after the header: the index, then the blocks
    uint64_t checksum; // of the header with this field zero, then of the index
    uint8_t reserved[32];
};
static_assert(sizeof(FileHeader) == 128);

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// A fast 64-bit checksum: four multiply-rotate lanes over 32-byte strides, then the tail.
uint64_t checksum(uint64_t seed, const uint8_t* p, size_t n) {
    constexpr uint64_t k1 = 0x9E3779B185EBCA87ull, k2 = 0xC2B2AE3D27D4EB4Full;
    uint64_t lane[4] = {seed + k1, seed ^ k2, seed - k1, rotl(seed, 17) + k2};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        for (int l = 0; l < 4; l++) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * l, 8);
            lane[l] = rotl(lane[l] + w * k2, 31) * k1;
        }
    }
    uint64_t h = rotl(lane[0], 1) + rotl(lane[1], 7) + rotl(lane[2], 12) + rotl(lane[3], 18) + n;
    for (; i < n; i++) h = rotl(h ^ (p[i] * k1), 11) * k2;
    h ^= h >> 33;
    h *= k2;
    h ^= h >> 29;
    h *= k1;
    return h ^ (h >> 32);
}

uint64_t header_checksum(const FileHeader& header, const uint8_t* index, size_t size) {
    FileHeader h = header;
    h.checksum = 0;
    const uint64_t head = checksum(0, reinterpret_cast<const uint8_t*>(&h), sizeof h);
    return checksum(head, index, size);
}

// A block's checksum is seeded with its place, so that blocks moved together with their
// checksums are found too.
uint64_t block_checksum(uint64_t k, const uint8_t* p, size_t n) {
    return checksum(k + 1, p, n);
}

uint32_t blocks_of(int count) {
    return static_cast<uint32_t>((layer_states(count) + kBlockStates - 1) / kBlockStates);
}

// The index: where each block ends, then each block's checksum.
uint64_t index_bytes(int count) {
    return 4ull * blocks_of(count) * sizeof(uint64_t);
}

uint32_t block_size(int count, uint32_t block) {
    const uint64_t begin = static_cast<uint64_t>(block) * kBlockStates;
    const uint64_t left = layer_states(count) - begin;
    return left < kBlockStates ? static_cast<uint32_t>(left) : kBlockStates;
}

// A block's raw bytes: the high bytes of the values, their low bytes, then the needs. The
// values change slowly along the index, so the planes compress far better than the pairs. A
// layer without arrays is all draws.
void pack_block(const SolveLayer& layer, int side, uint64_t begin, uint32_t n, uint8_t* raw) {
    if (!layer.value[side]) {
        static_assert(kDraw == 0);
        std::memset(raw, 0, 2 * static_cast<size_t>(n));
        std::memset(raw + 2 * static_cast<size_t>(n), kNeedNone, n);
        return;
    }
    for (uint32_t j = 0; j < n; j++) {
        const SolveValue v = layer.value[side][begin + j];
        raw[j] = static_cast<uint8_t>(v >> 8);
        raw[n + j] = static_cast<uint8_t>(v);
        raw[2 * n + j] = layer.need[side][begin + j];
    }
}

// The largest payload a layer's file can have: its index and every block at zstd's bound.
uint64_t max_payload(int count) {
    return index_bytes(count) + 2ull * blocks_of(count) * kPackedBlockBytes;
}

// Reads size bytes at offset; 0 when the file ends first or a read fails.
int read_all(int fd, off_t offset, void* data, size_t size) {
    auto* p = static_cast<uint8_t*>(data);
    while (size) {
        const ssize_t n = ::pread(fd, p, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return 1;
}

// Reads block k (side 0's first) into packed and checks its checksum. Returns its size in
// bytes, or 0 when the file no longer holds it whole or it is not what the checksum says.
size_t read_block(const SolveFile& file, uint64_t k, uint8_t* packed) {
    const uint64_t begin = k ? file.ends[k - 1] : 0;
    const size_t n = static_cast<size_t>(file.ends[k] - begin);
    if (!read_all(file.fd, static_cast<off_t>(file.blocks_at + begin), packed, n)) return 0;
    return block_checksum(k, packed, n) == file.sums[k] ? n : 0;
}

int write_all(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return 1;
}

} // namespace

void table_file_name(int count, char* out, size_t size) {
    std::snprintf(out, size, "meadow-%d.solve", count);
}

int tables_default_dir(char* out, size_t size, char* error, size_t error_size) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    int n = 0;
    if (cache && *cache) {
        n = std::snprintf(out, size, "%s/quillmarsh/tables", cache);
    } else if (home && *home) {
        n = std::snprintf(out, size, "%s/.cache/quillmarsh/tables", home);
    } else {
        std::snprintf(error, error_size, "neither XDG_CACHE_HOME nor HOME is set");
        return 0;
    }
    // Cut, the name would be another folder, and the tables would be built there.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        std::snprintf(error, error_size, "the cache folder name is too long");
        return 0;
    }
    return 1;
}

namespace {

// The layer's blocks, side 0's first, each compressed on its own (in parallel): one buffer with
// the index (where each block ends, then their checksums) followed by the blocks. Null with a
// message when memory runs out or the threads cannot start.
uint8_t* compress_layer(const char* path, int count, const SolveLayer& layer, int threads,
                        uint64_t* size, char* error, size_t error_size) {
    const uint32_t blocks = blocks_of(count);
    const size_t total = 2 * static_cast<size_t>(blocks);
    auto** packed = static_cast<uint8_t**>(std::calloc(total, sizeof(uint8_t*)));
    auto* sizes = static_cast<size_t*>(std::calloc(total, sizeof(size_t)));
    std::atomic<size_t> next{0};
    std::atomic<int> failed{!packed || !sizes};
    auto work = [&](int) {
        ZSTD_CCtx* cctx = ZSTD_createCCtx();
        const size_t bound = kPackedBlockBytes;
        auto* raw = static_cast<uint8_t*>(std::malloc(3 * static_cast<size_t>(kBlockStates)));
        auto* out = static_cast<uint8_t*>(std::malloc(bound));
        if (!cctx || !raw || !out) failed = 1;
        for (size_t k; !failed && (k = next.fetch_add(1)) < total;) {
            const uint32_t block = static_cast<uint32_t>(k % blocks);
            const uint32_t n = block_size(count, block);
            pack_block(layer, static_cast<int>(k / blocks),
                       static_cast<uint64_t>(block) * kBlockStates, n, raw);
            const size_t z =
                ZSTD_compressCCtx(cctx, out, bound, raw, 3 * static_cast<size_t>(n), kLevel);
            packed[k] = ZSTD_isError(z) ? nullptr : static_cast<uint8_t*>(std::malloc(z));
            if (!packed[k]) {
                failed = 1;
                break;
            }
            std::memcpy(packed[k], out, z);
            sizes[k] = z;
        }
        std::free(out);
        std::free(raw);
        ZSTD_freeCCtx(cctx);
    };
    int started = 1;
    if (!failed) started = run_threads(threads, work);
    uint8_t* payload = nullptr;
    if (!failed && started) {
        uint64_t at = 0;
        for (size_t k = 0; k < total; k++) at += sizes[k];
        *size = index_bytes(count) + at;
        payload = static_cast<uint8_t*>(std::malloc(*size));
    }
    if (payload) {
        auto* ends = reinterpret_cast<uint64_t*>(payload);
        uint64_t* sums = ends + total;
        uint8_t* p = payload + index_bytes(count);
        uint64_t at = 0;
        for (size_t k = 0; k < total; k++) {
            std::memcpy(p + at, packed[k], sizes[k]);
            sums[k] = block_checksum(k, packed[k], sizes[k]);
            ends[k] = at += sizes[k];
        }
    }
    for (size_t k = 0; packed && k < total; k++) std::free(packed[k]);
    std::free(packed);
    std::free(sizes);
    if (!started) {
        std::snprintf(error, error_size, "%s", kNoThreads);
    } else if (!payload) {
        std::snprintf(error, error_size, "not enough memory to compress %s", path);
    }
    return payload;
}

// Writes header and payload under a temporary name beside path, then renames it to path.
int write_file(const char* path, const FileHeader& h, const uint8_t* payload, char* error,
               size_t error_size) {
    char temp[1200];
    std::snprintf(temp, sizeof temp, "%s.%d.tmp", path, static_cast<int>(getpid()));
    // A fresh file of our own, never one planted under the name (a link is not followed).
    ::unlink(temp);
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::snprintf(error, error_size, "cannot write %s: %s", temp, std::strerror(errno));
        return 0;
    }
    const int written = write_all(fd, &h, sizeof h) && write_all(fd, payload, h.payload);
    const int write_error = errno;
    if (::close(fd) != 0 || !written) {
        std::snprintf(error, error_size, "cannot write %s: %s", temp,
                      std::strerror(written ? errno : write_error));
        ::unlink(temp);
        return 0;
    }
    if (std::rename(temp, path) != 0) {
        std::snprintf(error, error_size, "cannot rename %s: %s", temp, std::strerror(errno));
        ::unlink(temp);
        return 0;
    }
    return 1;
}

// The process id of a temporary "meadow-N.solve.PID.tmp" of a layer, or -1 for another name.
long long temporary_owner(const char* name) {
    for (int g = kSolveMinGeese; g <= kSolveMaxGeese; g++) {
        char prefix[64];
        table_file_name(g, prefix, sizeof prefix);
        const size_t n = std::strlen(prefix);
        if (std::strncmp(name, prefix, n) != 0 || name[n] != '.') continue;
        long long pid = 0;
        const char* s = name + n + 1;
        for (; *s >= '0' && *s <= '9' && pid <= INT_MAX; s++) pid = pid * 10 + (*s - '0');
        if (s == name + n + 1 || std::strcmp(s, ".tmp") != 0) return -1;
        return pid;
    }
    return -1;
}

} // namespace

void table_remove_stale(const char* dir) {
    DIR* d = opendir(dir);
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        const long long pid = temporary_owner(e->d_name);
        if (pid < 0) continue;
        // A build still running in another process keeps its temporary.
        if (pid > 0 && pid <= INT_MAX && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            continue;
        unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

int table_write(const char* path, int count, const SolveLayer& layer, const SolveCounts& counts,
                int threads, char* error, size_t error_size) {
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.geese = static_cast<uint32_t>(count);
    h.block_states = kBlockStates;
    h.block_count = blocks_of(count);
    h.states = layer_states(count);
    for (int side = 0; side < 2; side++) {
        h.counts[side][0] = counts.wins[side];
        h.counts[side][1] = counts.draws[side];
        h.counts[side][2] = counts.losses[side];
    }
    uint8_t* payload = compress_layer(path, count, layer, threads < 1 ? 1 : threads, &h.payload,
                                      error, error_size);
    if (!payload) return 0;
    h.checksum = header_checksum(h, payload, index_bytes(count));
    const int ok = write_file(path, h, payload, error, error_size);
    std::free(payload);
    return ok;
}

int table_read(const char* path, int count, SolveFile& file, int* missing, char* error,
               size_t error_size) {
    *missing = 0;
    table_release(file);
    // Non-blocking, so that a pipe under the table's name cannot hang the opening; anything but
    // a plain file is refused below and built again.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *missing = errno == ENOENT;
        std::snprintf(error, error_size, "cannot open %s: %s", path, std::strerror(errno));
        return 0;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        std::snprintf(error, error_size, "%s is not a plain file", path);
        return 0;
    }
    if (st.st_size < static_cast<off_t>(sizeof(FileHeader))) {
        ::close(fd);
        std::snprintf(error, error_size, "%s is too short", path);
        return 0;
    }
    // The header and the size are checked before anything else is read, so that a huge or
    // sparse file under the table's name costs nothing.
    const size_t size = static_cast<size_t>(st.st_size);
    FileHeader h;
    const uint32_t blocks = blocks_of(count);
    const uint64_t index = index_bytes(count);
    const char* fault = nullptr;
    uint64_t* ends = nullptr;
    if (!read_all(fd, 0, &h, sizeof h)) {
        fault = "cannot be read";
    } else if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        fault = "is not a table of this program";
    } else if (h.format != kFormat) {
        fault = "is of another format";
    } else if (h.geese != static_cast<uint32_t>(count) || h.block_states != kBlockStates ||
               h.block_count != blocks || h.states != layer_states(count)) {
        fault = "is for another layer";
    } else if (h.payload != size - sizeof h || h.payload < index ||
               h.payload > max_payload(count)) {
        fault = "has the wrong size";
    } else if (!(ends = static_cast<uint64_t*>(std::malloc(index)))) {
        fault = "cannot be read (not enough memory)";
    } else if (!read_all(fd, sizeof h, ends, index)) {
        fault = "cannot be read";
    } else if (header_checksum(h, reinterpret_cast<const uint8_t*>(ends), index) != h.checksum) {
        fault = "has a wrong checksum";
    }
    // The blocks follow one another to the end of the file, none larger than a block can be.
    uint64_t last = 0;
    for (uint64_t k = 0; k < 2ull * blocks && !fault; k++) {
        if (ends[k] <= last || ends[k] - last > kPackedBlockBytes) fault = "has a bad index";
        last = ends[k];
    }
    if (!fault && last != h.payload - index) fault = "has a bad index";
    if (fault) {
        ::close(fd);
        std::free(ends);
        std::snprintf(error, error_size, "%s %s", path, fault);
        return 0;
    }
    file.fd = fd;
    file.size = size;
    file.ends = ends;
    file.sums = ends + 2ull * blocks;
    file.blocks_at = sizeof h + index;
    file.block_count = blocks;
    for (int side = 0; side < 2; side++) {
        file.counts.wins[side] = h.counts[side][0];
        file.counts.draws[side] = h.counts[side][1];
        file.counts.losses[side] = h.counts[side][2];
    }
    return 1;
}

int table_check_blocks(const SolveFile& file) {
    auto* packed = static_cast<uint8_t*>(std::malloc(kPackedBlockBytes));
    int ok = packed != nullptr;
    for (uint64_t k = 0; ok && k < 2ull * file.block_count; k++)
        ok = read_block(file, k, packed) > 0;
    std::free(packed);
    return ok;
}

uint32_t table_decode(const SolveFile& file, int count, int side, uint32_t block, uint8_t* packed,
                      uint8_t* out) {
    const uint64_t k = static_cast<uint64_t>(side) * file.block_count + block;
    const size_t bytes = read_block(file, k, packed);
    if (!bytes) return 0;
    const uint32_t n = block_size(count, block);
    const size_t got = ZSTD_decompress(out, 3 * static_cast<size_t>(n), packed, bytes);
    return ZSTD_isError(got) || got != 3 * static_cast<size_t>(n) ? 0 : n;
}

void table_release(SolveFile& file) {
    if (file.ends) {
        ::close(file.fd);
        std::free(file.ends);
    }
    file = SolveFile{};
}

int table_unpack(const SolveFile& file, int count, SolveLayer& layer, char* error,
                 size_t error_size) {
    const uint64_t states = layer_states(count);
    layer = SolveLayer{};
    for (int side = 0; side < 2; side++) {
        layer.value[side] = static_cast<SolveValue*>(std::malloc(states * sizeof(SolveValue)));
        layer.need[side] = static_cast<uint8_t*>(std::malloc(states));
    }
    std::atomic<int> failed{!layer.value[0] || !layer.value[1] || !layer.need[0] || !layer.need[1]};
    std::atomic<int> damaged{0};
    std::atomic<uint64_t> next{0};
    const uint64_t total = 2ull * file.block_count;
    auto work = [&](int) {
        auto* scratch = static_cast<uint8_t*>(std::malloc(3 * static_cast<size_t>(kBlockStates)));
        auto* packed = static_cast<uint8_t*>(std::malloc(kPackedBlockBytes));
        if (!scratch || !packed) failed = 1;
        for (;;) {
            const uint64_t k = next.fetch_add(1);
            if (k >= total || failed) break;
            const int side = static_cast<int>(k / file.block_count);
            const uint32_t block = static_cast<uint32_t>(k % file.block_count);
            const uint32_t n = table_decode(file, count, side, block, packed, scratch);
            if (!n) {
                damaged = failed = 1;
                break;
            }
            SolveValue* value = layer.value[side] + static_cast<uint64_t>(block) * kBlockStates;
            uint8_t* need = layer.need[side] + static_cast<uint64_t>(block) * kBlockStates;
            for (uint32_t j = 0; j < n; j++) {
                value[j] = static_cast<SolveValue>(scratch[j] << 8 | scratch[n + j]);
                need[j] = scratch[2 * n + j];
            }
        }
        std::free(packed);
        std::free(scratch);
    };
    const int started = failed ? 1 : run_threads(solve_threads(), work);
    if (started && !failed) return 1;
    solve_free_layer(layer);
    if (!error) return 0;
    if (!started) {
        std::snprintf(error, error_size, "%s", kNoThreads);
    } else if (damaged) {
        std::snprintf(error, error_size, "a block of the layer of %d geese does not decode", count);
    } else {
        std::snprintf(error, error_size, "not enough memory to unpack the layer of %d geese",
                      count);
    }
    return 0;
}
