// What a program knows about its own run: where its file lies, who runs it
// on which machine, and whether another copy of it runs already.
#pragma once

#include "platform/Export.h"

#include <string>

namespace platform {

// The full host path of the running program's file (the target of
// /proc/self/exe); "" when it cannot be read.
PLATFORM_API std::string ProgramPath();

// The process id of the running program.
PLATFORM_API int ProcessId();

// The login name of the real user (the user database, else $USER); "" when
// neither names one. At most 255 bytes.
PLATFORM_API std::string UserName();

// The machine's host name; "" when it cannot be read. At most 255 bytes.
PLATFORM_API std::string ComputerName();

// Single instance: a lock that one process at a time can hold, named by the
// program. It is an exclusive flock(2) on "<folder>/<name>.lock", where the
// folder is $XDG_RUNTIME_DIR when that is a folder owned by the user and
// closed to others, else the private folder "tarvex-<uid>" under $TMPDIR (or
// /tmp), created with mode 0700 when missing and used only when it is a real
// folder (not a link) owned by the user and closed to others. The lock ends
// with the process that holds it, however it ends, so a crashed program
// never blocks the next start. The file itself stays.
struct InstanceLock;

enum class InstanceLockResult {
  kAcquired,
  kHeldElsewhere,  // another process holds the lock
  kUnavailable     // no usable folder, or the lock file cannot be opened
};

// The folder the locks live in; "" when there is no usable one.
PLATFORM_API std::string InstanceLockFolder();

// The lock file for name, "" without a usable folder. The name becomes one
// plain file-name component: separators ('/' and '\'), control characters
// and a name made of dots alone are replaced by '_' (an empty name becomes
// "_"), and it is cut to 200 bytes, so no name reaches outside the folder.
PLATFORM_API std::string InstanceLockPath(const std::string& name);

// Takes the lock for name without waiting. The handle while this process
// holds it; null otherwise, with the reason in *result when result is given.
// The file is opened without following a link and never handed to a child
// process.
PLATFORM_API InstanceLock* AcquireInstanceLock(const std::string& name,
                                               InstanceLockResult* result = nullptr);

// Drops the lock and frees the handle; null is ignored.
PLATFORM_API void ReleaseInstanceLock(InstanceLock* lock);

}  // namespace platform
