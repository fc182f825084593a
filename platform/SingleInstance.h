#pragma once

#include <cstdint>
#include <string>

#include "base/Result.h"

/// One running copy per program file name: an exclusive lock on a file named
/// after the program's file name (on Windows, a named mutex). The kernel
/// drops the lock when the process ends in any way, so a crashed copy never
/// blocks the next start.
class SingleInstance {
  public:
    enum class Claim {
        Owned,          ///< this copy holds the lock until it goes away
        HeldByAnother,  ///< another copy under the same file name is running
        Unavailable,    ///< the lock file cannot be used; see the error text
    };

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Tries to take the lock for `programFileName` without waiting. For
    /// Unavailable, the error names the path at fault and the system's reason.
    Result<Claim> Acquire(const std::string& programFileName);
    /// Gives the lock up (also done by the destructor).
    void Release();

    /// The folder of the lock files: $ZELKAT_LOCK_DIR if set, else
    /// $XDG_RUNTIME_DIR, else a folder of this user's own in the temp folder.
    /// Created when missing. Fails when it cannot be used.
    static Status LockFolder(std::string& folder);

  private:
    std::intptr_t fd = -1;  ///< the lock file's descriptor, or on Windows the mutex's HANDLE
};
