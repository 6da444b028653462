// Talking to a helper program of the same user that listens on a named local
// socket, "$XDG_RUNTIME_DIR/<name>" (AF_UNIX, stream). Without
// XDG_RUNTIME_DIR there is no such place, and nothing connects.
//
// Both directions carry frames: a 32-bit identifier and a 32-bit byte count,
// both little-endian, then that many bytes.
//
// Only a listener of the same user is accepted (its credentials are checked
// when connecting), so nothing sent here reaches another user and nothing
// another user sends is read.
#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct LocalConnection;

// The socket path for name; "" without XDG_RUNTIME_DIR, or for a name that is
// empty, holds a '/' or is "." or "..".
PLATFORM_API std::string LocalSocketPath(const std::string& name);

// Null when nothing listens there, or when the listener belongs to another
// user.
PLATFORM_API LocalConnection* ConnectLocalSocket(const std::string& name);
// For tests that cannot start a listener of another user: the user id a
// listener must have from now on; -1, the default, means this process's
// user. Returns the setting it replaces.
PLATFORM_API long SetLocalSocketOwnerForTesting(long uid);
// Null is ignored.
PLATFORM_API void CloseLocalSocket(LocalConnection* connection);

// Sends one frame, waiting while the listener is slow to take it (but not
// without end: a listener that takes nothing for a few seconds counts as
// gone). False when the connection is closed or broken; it stays broken.
PLATFORM_API bool SendLocalFrame(LocalConnection* connection, uint32_t identifier, const void* data,
                                 size_t size);

enum class LocalReceive { Frame, Nothing, Closed };

// Takes one whole frame that has arrived, without waiting. Frames larger than
// kMaxLocalFrameBytes break the connection (Closed).
inline constexpr size_t kMaxLocalFrameBytes = 16u << 20;
PLATFORM_API LocalReceive ReceiveLocalFrame(LocalConnection* connection, uint32_t* identifier,
                                            std::string* data);

}  // namespace platform
