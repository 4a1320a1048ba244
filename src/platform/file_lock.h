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

    // Takes the lock on lockPath, waiting at most waitMs for another holder (0: only a look).
    // A lock file the lock creates gets the given permission bits. False when the lock stays
    // taken that long (Busy()) or the lock file cannot be opened (OpenError()).
    bool Acquire(const std::string& lockPath, int waitMs, int mode = 0600);
    void Release();
    bool Held() const { return fd >= 0; }
    // After a failed Acquire: the errno of opening the lock file, 0 when it was only busy.
    int OpenError() const { return openError; }
    bool Busy() const { return fd < 0 && openError == 0; }

  private:
    int fd = -1;
    int openError = 0;
};
