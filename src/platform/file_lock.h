// An advisory lock on a lock file, so that cooperating processes (two copies of the game
// sharing one profile folder) take turns at a file instead of writing it at once.
#pragma once

#include <string>

class TFileLock {
  public:
    TFileLock() = default;
    ~TFileLock() { Release(); }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Takes the lock on lockPath, waiting at most waitMs for another holder. A lock file the
    // lock creates gets the given permission bits. False when the lock stays taken that long
    // or the lock file cannot be opened.
    bool Acquire(const std::string& lockPath, int waitMs, int mode = 0600);
    void Release();
    bool Held() const { return fd >= 0; }

  private:
    int fd = -1;
};
