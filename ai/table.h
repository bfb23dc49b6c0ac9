// The transposition table: one slot per hash of a node's key, written over by the last full-width
// node that searched its moves there. The caller owns it and keeps it across iterations.
#pragma once

#include <cstdint>

constexpr int kTableBits = 20;
constexpr uint32_t kTableSize = 1u << kTableBits;

enum TableBound : uint8_t { bound_exact = 0, bound_lower = 1, bound_upper = 2 };

struct TableEntry {
    uint64_t key; // 0 in an empty slot
    int16_t score;
    int8_t depth;
    uint8_t bound;
    uint8_t best_from;
    uint8_t best_to;
};

// A zeroed table of kTableSize entries, asked for on huge pages where the system has them
// (fewer TLB misses on the random probes), or nullptr. Freed with table_free.
TableEntry* table_alloc();
void table_free(TableEntry* table);

constexpr uint32_t table_index(uint64_t key) {
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kTableBits));
}
