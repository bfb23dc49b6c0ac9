/*
 * Concatenates two strings into the caller's buffer and reports whether they fit.
 */
#include "store/path.h"

#include <cstdio>

int join_path(const char* folder, const char* name, char* out, size_t out_size) {
    const int length = std::snprintf(out, out_size, "%s%s", folder, name);
    return length >= 0 && static_cast<size_t>(length) < out_size;
}
