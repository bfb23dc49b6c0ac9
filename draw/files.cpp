#include "draw/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every byte written, or 0.
int write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 1;
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; the file is
// already complete under its new name then, so that does not fail the write.
void sync_folder_of(const char* path) {
    char folder[1100];
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::snprintf(folder, sizeof folder, ".");
    } else {
        const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
        if (length >= sizeof folder) return;
        std::memcpy(folder, path, length);
        folder[length] = 0;
    }
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Renames temp onto path unless path exists: 1 done, -1 path exists, 0 failed.
int rename_without_replacing(const char* temp, const char* path) {
    if (renameat2(AT_FDCWD, temp, AT_FDCWD, path, RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) return -1;
    if (errno != EINVAL && errno != ENOSYS) return 0;
    // A file system without the flag: a second link is just as exclusive.
    if (link(temp, path) != 0) return errno == EEXIST ? -1 : 0;
    unlink(temp);
    return 1;
}

} // namespace

int open_plain_file(const char* path, size_t* size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        close(fd);
        return -1;
    }
    *size = static_cast<size_t>(info.st_size);
    return fd;
}

int open_new_temporary(const char* temp) {
    // A temporary left by a killed run goes first; O_EXCL then never follows a link planted there.
    unlink(temp);
    return open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
}

int write_file_whole(const char* path, const char* data, size_t size, int replace) {
    char temp[1100];
    const int length = std::snprintf(temp, sizeof temp, "%s.tmp", path);
    // A cut temporary name could land on another file.
    if (length < 0 || static_cast<size_t>(length) >= sizeof temp) return 0;
    struct stat info {};
    if (!replace && lstat(path, &info) == 0) return -1;
    const int fd = open_new_temporary(temp);
    if (fd < 0) return 0;
    int ok = write_all(fd, data, size);
    // Without the sync a power cut after the rename can leave an empty file under the old name.
    if (ok && fsync(fd) != 0) ok = 0;
    if (close(fd) != 0) ok = 0;
    if (ok) ok = replace ? (rename(temp, path) == 0 ? 1 : 0) : rename_without_replacing(temp, path);
    if (ok != 1) {
        unlink(temp);
        return ok;
    }
    sync_folder_of(path);
    return 1;
}
