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

// The length of the whole UTF-8 character that starts text (left bytes remain): 1 to 4, or 0
// when none starts there: a stray continuation byte, a lead byte short of its continuation
// bytes, an overlong form, a surrogate or a code point past U+10FFFF. It draws as a box.
inline size_t utf8_char_length(const char* text, size_t left) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    if (left == 0) return 0;
    if (s[0] < 0x80) return 1;
    size_t n = 0;
    unsigned int low = 0x80; // the second byte's range, narrowed against overlong forms and more
    unsigned int high = 0xBF;
    if (s[0] >= 0xC2 && s[0] <= 0xDF) {
        n = 2;
    } else if (s[0] >= 0xE0 && s[0] <= 0xEF) {
        n = 3;
        if (s[0] == 0xE0) low = 0xA0;
        if (s[0] == 0xED) high = 0x9F; // no surrogates
    } else if (s[0] >= 0xF0 && s[0] <= 0xF4) {
        n = 4;
        if (s[0] == 0xF0) low = 0x90;
        if (s[0] == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (left < n || s[1] < low || s[1] > high) return 0;
    for (size_t i = 2; i < n; i++) {
        if ((s[i] & 0xC0) != 0x80) return 0;
    }
    return n;
}

// Drops from text every byte that starts no whole UTF-8 character; the new length.
inline size_t drop_invalid_utf8(char* text) {
    const size_t length = std::strlen(text);
    size_t kept = 0;
    for (size_t i = 0; i < length;) {
        const size_t n = utf8_char_length(text + i, length - i);
        if (n == 0) {
            i++;
            continue;
        }
        std::memmove(text + kept, text + i, n);
        kept += n;
        i += n;
    }
    text[kept] = 0;
    return kept;
}
