// The table files: one per goose count ("meadow-5.solve" .. "meadow-8.solve"), each a header
// with sizes, counts and a checksum of itself and the index, then the block index (where each
// block ends and its checksum) and zstd-compressed blocks of states. Opening checks the header
// and the size, and reads and checks a copy of the index; a block is read from the file when it
// is decoded and checked then, so that a file changed or cut while it is open gives a failed
// block, never a crash or a wrong answer. A file that is missing, short or whose header or index
// is damaged is built again.
//
// Once open, SolveTables is only read, and may be shared by any number of threads; each thread
// reads states through a SolveReader of its own, which keeps the blocks it decoded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solve/build.h"
#include "solve/value.h"

constexpr int kBlockBits = 16;
constexpr uint32_t kBlockStates = 1u << kBlockBits;
constexpr int kCacheSlots = 8; // decoded blocks a reader keeps per layer and side
// The most bytes a block takes compressed (zstd's bound for a whole block; the index promises no
// more): the room a block is read into.
constexpr size_t kPackedBlockBytes = 3 * kBlockStates + (3 * kBlockStates >> 8);

// One layer's file, open for reading.
struct SolveFile {
    int fd;      // the open file, while ends is set
    size_t size; // when it was opened
    // The copy of the index, by block, side 0's first: where its compressed bytes end (from the
    // start of the blocks) and their checksum. Null while the file is not open.
    uint64_t* ends;
    const uint64_t* sums;
    uint64_t blocks_at;   // where the blocks begin in the file
    uint32_t block_count; // per side
    SolveCounts counts;
};

constexpr size_t kTablesDirSize = 1100; // the longest folder name is one byte less

struct SolveTables {
    char dir[kTablesDirSize];
    SolveFile files[kSolveMaxGeese + 1];
    SolveLayer raw[kSolveMaxGeese + 1]; // layers held whole (while building), else empty
    SolveLookup lookup;                 // the raw layers, for building
};

// One decoded block: the high bytes of its values, their low bytes, then the needs.
struct SolveBlock {
    int64_t id; // -1 when empty
    uint32_t n; // states in it
    uint8_t raw[3 * kBlockStates];
};

// One thread's way into the tables: its lookup (the tables' raw layers, else this reader) and
// the blocks it decoded, a few per layer and side.
struct SolveReader {
    const SolveTables* tables;
    SolveLookup lookup;
    SolveBlock* cache[kSolveMaxGeese + 1][2][kCacheSlots];
    int cache_next[kSolveMaxGeese + 1][2];
    uint8_t* packed; // room for one block's compressed bytes, taken with the first block
    int failed;      // a block could not be read, did not decode or failed its checksum (its
                     // states read as draws)
};

// ${XDG_CACHE_HOME:-~/.cache}/quillmarsh/tables. Returns 0 with a message when neither is set
// or the name does not fit.
int tables_default_dir(char* out, size_t size, char* error, size_t error_size);

// A fresh record (it is large: allocate it), or null (also for a folder name that does not fit).
SolveTables* tables_new(const char* dir);
void tables_free(SolveTables* tables);

// Makes the layers of 5 up to `geese` geese ready to read, building and writing any that are
// missing or damaged; check_blocks also checks every block of the files there (a damaged one is
// built again). show_progress (a SolveShow) shows the progress while building; one summary line
// is printed on stderr whenever something was built. Returns 1, or 0 with a message.
int tables_open(SolveTables& tables, int geese, int check_blocks, int show_progress, char* error,
                size_t error_size);

// Opens the layers of 5 up to `geese` geese that are already there, never building: for a
// program that only reads the tables. Returns 1, or 0 with a message when one is missing or
// damaged (then nothing stays open).
int tables_open_existing(SolveTables& tables, int geese, char* error, size_t error_size);

// A reader of open tables for one thread (small until it decodes), or null. The tables must
// outlive it; tables_open must not run while readers read.
SolveReader* tables_reader(const SolveTables& tables);
void reader_free(SolveReader* reader);
SolveValue reader_value(SolveReader& reader, int count, int side, uint64_t index);
uint8_t reader_need(SolveReader& reader, int count, int side, uint64_t index);

// File name of a layer within the folder.
void table_file_name(int count, char* out, size_t size);
// Writes a layer's file (under a temporary name, then renamed). Returns 1, or 0 with a message. A
// layer without its arrays is written as all draws: a stand-in that costs little (for tests).
// The temporary is "meadow-N.solve.PID.tmp"; table_remove_stale removes those in dir that a
// process no longer running left behind.
int table_write(const char* path, int count, const SolveLayer& layer, const SolveCounts& counts,
                int threads, char* error, size_t error_size);
void table_remove_stale(const char* dir);
// Opens a layer's file into file: checks its header and size, and reads and checks its index.
// Returns 1; 0 with a message when the file is missing (*missing set), not a plain file, short or
// damaged.
int table_read(const char* path, int count, SolveFile& file, int* missing, char* error,
               size_t error_size);
void table_release(SolveFile& file);
// Reads every block and checks its checksum. Returns 1, or 0 when one fails (or memory runs out).
int table_check_blocks(const SolveFile& file);
// Reads one block of a file's side into packed (kPackedBlockBytes), checks its checksum and
// decodes it into out (planes as in SolveBlock). Returns the states in it, or 0 when it fails.
uint32_t table_decode(const SolveFile& file, int count, int side, uint32_t block, uint8_t* packed,
                      uint8_t* out);
// Decodes a whole file into a layer held in memory. Returns 1, or 0 (with a message when error is
// given) when memory runs out, a block fails or the threads cannot start.
int table_unpack(const SolveFile& file, int count, SolveLayer& layer, char* error = nullptr,
                 size_t error_size = 0);
