// The program's own files: written whole under a temporary name that then takes the target's
// place in one rename, and read only when they are plain files. Needs nothing of the program,
// so that the saves and the screenshots share it.
#pragma once

#include <cstddef>

// Opens path for reading only when it is a plain file, never waiting on it (a pipe or a device
// under the name would block a plain open). The descriptor with the file's size in *size, or -1.
int open_plain_file(const char* path, size_t* size);

// Creates the temporary temp for writing: whatever a killed run left under its name is removed
// first, and the new file is created exclusively, never through a link planted there. The
// descriptor, or -1 with errno set.
int open_new_temporary(const char* temp);

// Writes size bytes of data to path through path + ".tmp" (open_new_temporary), written, synced
// and renamed onto path. With replace 0 a file already at path is never replaced and -1 comes back.
// 1 when written; 0 on failure, with no temporary left and the file at path as it was.
int write_file_whole(const char* path, const char* data, size_t size, int replace);
