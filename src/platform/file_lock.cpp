#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {
// Opens the lock file without following a link and without ever changing its contents: a
// lock file is only a name to lock on.
int OpenLockFile(const std::string& path, int mode) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fchmod(fd, mode_t(mode));
            return fd;
        }
        const int createErrno = errno;
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                return fd;
            }
            close(fd);
            errno = EISDIR;  // something that is no lock file holds the name
            return -1;
        }
        // A link planted at the name is no lock file of ours; removing it harms nothing it
        // points to, and a real lock file is never a link.
        struct stat st {};
        // No lock file there and none could be made: the reason is why it could not be made.
        const int openErrno = errno == ENOENT && createErrno != EEXIST ? createErrno : errno;
        if (openErrno != ELOOP || lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) ||
            unlink(path.c_str()) != 0) {
            errno = openErrno;
            return -1;
        }
    }
    return -1;
}
}  // namespace

bool TFileLock::Acquire(const std::string& lockPath, int waitMs, int mode) {
    Release();
    openError = 0;
    const int file = OpenLockFile(lockPath, mode);
    if (file < 0) {
        openError = errno != 0 ? errno : EIO;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (flock(file, LOCK_EX | LOCK_NB) == 0) {
            fd = file;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            openError = errno;
            close(file);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            close(file);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TFileLock::Release() {
    if (fd >= 0) {
        close(fd);  // closing the only descriptor ends the lock
        fd = -1;
    }
}
