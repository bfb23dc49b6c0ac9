// Reading single states of open tables: each reader reads and decodes the blocks it needs into a
// few slots of its own, so that readers on several threads share nothing but the open files.
#include <cstdlib>

#include "solve/table.h"

namespace {

const SolveBlock* block_for(SolveReader& reader, int count, int side, uint64_t index) {
    const int64_t id = static_cast<int64_t>(index / kBlockStates);
    SolveBlock** slots = reader.cache[count][side];
    for (int i = 0; i < kCacheSlots; i++) {
        if (slots[i] && slots[i]->id == id) return slots[i];
    }
    int& next = reader.cache_next[count][side];
    SolveBlock*& b = slots[next];
    next = (next + 1) % kCacheSlots;
    if (!b) b = static_cast<SolveBlock*>(std::malloc(sizeof(SolveBlock)));
    if (!reader.packed) reader.packed = static_cast<uint8_t*>(std::malloc(kPackedBlockBytes));
    if (!b || !reader.packed) {
        reader.failed = 1;
        return nullptr;
    }
    b->id = -1;
    const SolveFile& file = reader.tables->files[count];
    // A layer that was not opened reads as a failure, like a damaged block.
    b->n = file.ends
               ? table_decode(file, count, side, static_cast<uint32_t>(id), reader.packed, b->raw)
               : 0;
    if (!b->n) {
        reader.failed = 1;
        return nullptr;
    }
    b->id = id;
    return b;
}

} // namespace

SolveReader* tables_reader(const SolveTables& tables) {
    auto* r = static_cast<SolveReader*>(std::calloc(1, sizeof(SolveReader)));
    if (!r) return nullptr;
    r->tables = &tables;
    r->lookup = tables.lookup;
    r->lookup.reader = r;
    return r;
}

void reader_free(SolveReader* reader) {
    if (!reader) return;
    for (auto& layer : reader->cache) {
        for (auto& side : layer) {
            for (SolveBlock* b : side) std::free(b);
        }
    }
    std::free(reader->packed);
    std::free(reader);
}

SolveValue reader_value(SolveReader& reader, int count, int side, uint64_t index) {
    const SolveBlock* b = block_for(reader, count, side, index);
    if (!b) return kDraw;
    const uint32_t j = static_cast<uint32_t>(index % kBlockStates);
    return static_cast<SolveValue>(b->raw[j] << 8 | b->raw[b->n + j]);
}

uint8_t reader_need(SolveReader& reader, int count, int side, uint64_t index) {
    const SolveBlock* b = block_for(reader, count, side, index);
    return b ? b->raw[2 * b->n + index % kBlockStates] : kNeedNone;
}
