// Joining a folder and a file name into a fixed-size buffer. Needs nothing of the program, so
// every module that names files can use it.
#pragma once

#include <cstddef>

// Writes folder immediately followed by name into out: at most out_size bytes with the
// terminating NUL, cut if longer. No separator is added. 1 when it fit, 0 when it was cut.
int join_path(const char* folder, const char* name, char* out, size_t out_size);
