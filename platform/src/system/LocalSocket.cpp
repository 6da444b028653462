/*
 * Connects to a Unix socket in the user's runtime directory and exchanges frames over it, each an
 * 8 byte header of little-endian identifier and length followed by the data. Sending waits a
 * limited time for room, while receiving never waits and gathers bytes in the connection until a
 * frame is complete. A failed stream or an oversized length marks the connection broken for good;
 * sends are then refused, but complete frames already gathered before a failure are still handed
 * out.
 */
#include "platform/LocalSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <cstring>

#include "system/UserDirs.h"

namespace platform {

struct LocalConnection {
  int fd = -1;
  bool broken = false;
  std::string pending;  // bytes received and not yet handed out as a frame
};

namespace {

// This limits each wait for room, not the whole frame: any progress starts it afresh.
constexpr int kSendTimeoutMs = 5000;
constexpr size_t kHeaderBytes = 8;

uint32_t ReadLe32(const char* p) {
  // Going through unsigned char keeps bytes above 0x7F from being sign-extended. The bytes 05 01
  // 00 00 read as 5 + 256 = 261.
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

void PutLe32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool SendAll(LocalConnection* c, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that could end the
    // process. MSG_DONTWAIT leaves the waiting to poll, which has a timeout.
    const ssize_t n = ::send(c->fd, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{c->fd, POLLOUT, 0};
      const int r = ::poll(&p, 1, kSendTimeoutMs);
      if (r > 0 && (p.revents & POLLOUT)) continue;
      if (r < 0 && errno == EINTR) continue;
    }
    // Part of a frame may already be out, and the peer would read whatever followed as its
    // remainder.
    c->broken = true;
    return false;
  }
  return true;
}

}  // namespace

std::string LocalSocketPath(const std::string& name) {
  const std::string dir = detail::RuntimeDir();
  if (dir.empty() || name.empty() || name == "." || name == ".." ||
      name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
    return std::string();
  }
  return dir + "/" + name;
}

namespace {
// Negative means that the server must run as this process's own user.
std::atomic<long> g_requiredOwner{-1};
}  // namespace

long SetLocalSocketOwnerForTesting(long uid) {
  return g_requiredOwner.exchange(uid);
}

LocalConnection* ConnectLocalSocket(const std::string& name) {
  const std::string path = LocalSocketPath(name);
  sockaddr_un addr{};
  // A length equal to the array's size is refused too, as the terminating zero needs a byte.
  if (path.empty() || path.size() >= sizeof(addr.sun_path)) return nullptr;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
  } while (r < 0 && errno == EINTR);
  ucred cred{};
  socklen_t len = sizeof(cred);
  if (r != 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
      len != sizeof(cred) ||
      static_cast<long>(cred.uid) !=
          (g_requiredOwner.load() < 0 ? static_cast<long>(::getuid()) : g_requiredOwner.load())) {
    ::close(fd);
    return nullptr;
  }
  auto* c = new LocalConnection;
  c->fd = fd;
  return c;
}

void CloseLocalSocket(LocalConnection* connection) {
  if (!connection) return;
  ::close(connection->fd);
  delete connection;
}

bool SendLocalFrame(LocalConnection* connection, uint32_t identifier, const void* data,
                    size_t size) {
  if (!connection || connection->broken || size > 0xFFFFFFFFu || (size && !data)) return false;
  char header[kHeaderBytes];
  PutLe32(header, identifier);
  PutLe32(header + 4, static_cast<uint32_t>(size));
  return SendAll(connection, header, sizeof(header)) &&
         SendAll(connection, static_cast<const char*>(data), size);
}

LocalReceive ReceiveLocalFrame(LocalConnection* connection, uint32_t* identifier,
                               std::string* data) {
  if (!connection) return LocalReceive::Closed;
  for (;;) {
    std::string& p = connection->pending;
    if (p.size() >= kHeaderBytes) {
      const uint32_t size = ReadLe32(p.data() + 4);
      // Refusing the length at once keeps pending from growing towards a frame that would not be
      // accepted.
      if (size > kMaxLocalFrameBytes) {
        connection->broken = true;
        p.clear();
        return LocalReceive::Closed;
      }
      // With 20 bytes pending and a length of 5, 12 >= 5 holds: 13 bytes are removed and 7 stay
      // for the next frame.
      if (p.size() - kHeaderBytes >= size) {
        if (identifier) *identifier = ReadLe32(p.data());
        if (data) data->assign(p, kHeaderBytes, size);
        p.erase(0, kHeaderBytes + size);
        return LocalReceive::Frame;
      }
    }
    if (connection->broken) return LocalReceive::Closed;
    char buf[4096];
    const ssize_t n = ::recv(connection->fd, buf, sizeof(buf), MSG_DONTWAIT);
    if (n > 0) {
      p.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return LocalReceive::Nothing;
    // Reached on errors and when recv returns 0, the peer's end of stream; an incomplete frame is
    // not delivered.
    connection->broken = true;
    return LocalReceive::Closed;
  }
}

}  // namespace platform
