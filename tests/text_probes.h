// What the text module shows its tests; defined in draw/text.cpp.
#pragma once

#include <cstdint>

#include "draw/text.h"

// Cache slots holding a text, and whether the TrueType path is on.
int text_cache_used();
int text_truetype_on();
// Read-only view of cache slot index (nullptr outside 0..1023), the slot holding a key (-1 if
// none), and the use counter.
const TextCacheEntry* text_cache_entry(int index);
int text_cache_find(const char* text, int display, int pixel_size);
uint64_t text_use_counter();
// Font files opened or tried since text_init; the sizes tried at start-up are not counted.
int text_font_opens();
