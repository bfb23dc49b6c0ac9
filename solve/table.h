// The table files: one per goose count ("meadow-5.solve" .. "meadow-8.solve"), each a header
// with sizes, counts and a checksum, then a block index and zstd-compressed blocks of states.
// A file that is missing, short or damaged is built again, never read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solve/build.h"
#include "solve/value.h"

constexpr int kBlockBits = 16;
constexpr uint32_t kBlockStates = 1u << kBlockBits;
constexpr int kCacheSlots = 8; // decoded blocks kept per layer and side

struct SolveBlock {
    int64_t id; // -1 when empty
    SolveValue value[kBlockStates];
    uint8_t need[kBlockStates];
};

// One layer's file held in memory.
struct SolveFile {
    uint8_t* data; // the whole file, or null
    size_t size;
    const uint64_t* ends[2]; // by side and block: the end of its compressed bytes
    const uint8_t* blocks;   // the compressed blocks, after the index
    uint32_t block_count;    // per side
    SolveCounts counts;
    SolveBlock* cache[2][kCacheSlots];
    int cache_next[2];
    uint8_t* scratch; // for decoding one block
};

constexpr size_t kTablesDirSize = 1100; // the longest folder name is one byte less

struct SolveTables {
    char dir[kTablesDirSize];
    SolveFile files[kSolveMaxGeese + 1];
    SolveLayer raw[kSolveMaxGeese + 1]; // layers held whole (while building), else empty
    SolveLookup lookup;
    int failed; // a block could not be decoded (its states read as draws)
};

// ${XDG_CACHE_HOME:-~/.cache}/quillmarsh/tables. Returns 0 with a message when neither is set
// or the name does not fit.
int tables_default_dir(char* out, size_t size, char* error, size_t error_size);

// A fresh record (it is large: allocate it), or null (also for a folder name that does not fit).
SolveTables* tables_new(const char* dir);
void tables_free(SolveTables* tables);

// Makes the layers of 5 up to `geese` geese ready to read, building and writing any that are
// missing or damaged. show_progress prints a progress line while building; one summary line is
// printed whenever something was built. Returns 1, or 0 with a message.
int tables_open(SolveTables& tables, int geese, int show_progress, char* error, size_t error_size);

SolveValue tables_value(SolveTables& tables, int count, int side, uint64_t index);
uint8_t tables_need(SolveTables& tables, int count, int side, uint64_t index);

// File name of a layer within the folder.
void table_file_name(int count, char* out, size_t size);
// Writes a layer's file (under a temporary name, then renamed). Returns 1, or 0 with a message.
// The temporary is "meadow-N.solve.PID.tmp"; table_remove_stale removes those in dir that a
// process no longer running left behind.
int table_write(const char* path, int count, const SolveLayer& layer, const SolveCounts& counts,
                int threads, char* error, size_t error_size);
void table_remove_stale(const char* dir);
// Reads and checks a layer's file into file. Returns 1; 0 with a message when the file is
// missing (*missing set), short or damaged.
int table_read(const char* path, int count, SolveFile& file, int* missing, char* error,
               size_t error_size);
void table_release(SolveFile& file);
// Decodes one block of a file's side. Returns 1, or 0 when it does not decode.
int table_decode(SolveFile& file, int count, int side, uint32_t block, SolveValue* value,
                 uint8_t* need);
// Decodes a whole file into a layer held in memory. Returns 1, or 0 when memory runs out.
int table_unpack(SolveFile& file, int count, SolveLayer& layer);
