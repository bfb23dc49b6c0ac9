/*
 * Obtains and releases the search's table as one zeroed block aligned to huge pages.
 */
#include "ai/table.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

TableEntry* table_alloc() {
    constexpr size_t bytes = kTableSize * sizeof(TableEntry);
    constexpr size_t huge_page = 2u << 20;
    // aligned_alloc wants a multiple of the alignment: 2^20 entries of 16 bytes make eight 2 MB
    // pages.
    static_assert(bytes % huge_page == 0);
    void* memory = std::aligned_alloc(huge_page, bytes);
    if (!memory) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(memory, bytes, MADV_HUGEPAGE); // only advice: a refusal leaves ordinary pages
#endif
    // Must follow madvise: the first write to a page is what maps it.
    std::memset(memory, 0, bytes);
    return static_cast<TableEntry*>(memory);
}

void table_free(TableEntry* table) {
    std::free(table);
}
