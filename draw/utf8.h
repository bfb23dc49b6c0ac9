// Cutting UTF-8 text to a number of bytes without splitting a character, for every folder that
// keeps or draws names and words.
#pragma once

#include <cstddef>
#include <cstring>

// How many of text's first length bytes to keep for at most max_bytes: length itself when it
// fits, else max_bytes backed up over continuation bytes to the start of a character. text
// need not end at length.
inline size_t utf8_cut(const char* text, size_t length, size_t max_bytes) {
    if (length <= max_bytes) return length;
    size_t n = max_bytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n--;
    return n;
}

// Copies text into out (out_size bytes, rest zeroed), cut to at most max_bytes and never inside
// a UTF-8 character.
inline void copy_utf8_cut(char* out, size_t out_size, const char* text, size_t max_bytes) {
    if (out_size == 0) return;
    if (max_bytes > out_size - 1) max_bytes = out_size - 1;
    const size_t n = utf8_cut(text, std::strlen(text), max_bytes);
    std::memcpy(out, text, n);
    std::memset(out + n, 0, out_size - n);
}
