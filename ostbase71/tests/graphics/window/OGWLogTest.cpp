// The log viewer client of the window layer against test viewers listening
// on "$XDG_RUNTIME_DIR/RIvaRuveda" (a scratch folder of the test).
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/LocalSocket.h"
#include "ostbase71/graphics/window/OGW.h"
#include "ostbase71/graphics/window/OGWLog.h"
#include "platform/Events.h"
#include "platform_test/RequireEnvironment.h"
#include "platform_test/ScratchDir.h"

namespace {

struct Frame {
  uint32_t id = 0;
  std::string data;
};

bool ReadExactly(int fd, char* buf, size_t n, int timeoutMs) {
  size_t done = 0;
  while (done < n) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    const ssize_t r = ::recv(fd, buf + done, n - done, 0);
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// False when no whole frame arrives in time (or the client closed).
bool ReadFrame(int fd, Frame* f, int timeoutMs = 5000) {
  char header[8];
  if (!ReadExactly(fd, header, 8, timeoutMs)) return false;
  f->id = Le32(header);
  f->data.assign(Le32(header + 4), '\0');
  return f->data.empty() || ReadExactly(fd, f->data.data(), f->data.size(), timeoutMs);
}

void WriteFrame(int fd, uint32_t id, const std::string& data) {
  std::string out(8, '\0');
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    out[4 + i] = static_cast<char>((data.size() >> (8 * i)) & 0xFF);
  }
  out += data;
  ASSERT_EQ(::send(fd, out.data(), out.size(), MSG_NOSIGNAL), static_cast<ssize_t>(out.size()));
}

// The text a frame of the client carries: its bytes without the final NUL.
std::string TextOf(const Frame& f) {
  EXPECT_FALSE(f.data.empty());
  EXPECT_EQ(f.data.back(), '\0');
  return f.data.empty() ? std::string() : f.data.substr(0, f.data.size() - 1);
}

int ListenAt(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::listen(fd, 4) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

// Throws away whatever is queued for any window, a posted quit included.
void DrainQueue() {
  platform::WindowMessage m;
  while (platform::PeekWindowMessage(nullptr, &m)) {
  }
}

class OGWLog : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadRuntime_ = old != nullptr;
    if (old) oldRuntime_ = old;
    ::setenv("XDG_RUNTIME_DIR", dir_.Host().c_str(), 1);
    socketPath_ = dir_.Host("RIvaRuveda");
  }
  void TearDown() override {
    OGWLogQuit();
    if (client_ >= 0) ::close(client_);
    if (listener_ >= 0) ::close(listener_);
    if (hadRuntime_) {
      ::setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }
  // A viewer of this user, connected to the layer.
  void ConnectViewer() {
    listener_ = ListenAt(socketPath_);
    ASSERT_GE(listener_, 0);
    ASSERT_EQ(OGWLogInit(), 0);
    client_ = ::accept(listener_, nullptr, nullptr);
    ASSERT_GE(client_, 0);
  }
  std::string NextText() {
    Frame f;
    if (!ReadFrame(client_, &f)) return "(nothing)";
    EXPECT_EQ(f.id, 4711u);
    return TextOf(f);
  }

  test_support::ScratchDir dir_;
  std::string socketPath_;
  int listener_ = -1;
  int client_ = -1;
  bool hadRuntime_ = false;
  std::string oldRuntime_;
};

TEST_F(OGWLog, WithoutAViewerNothingHappens) {
  EXPECT_EQ(OGWLogInit(), VERR_NOWINDOW);
  OGWLogPrint("lost %d\r\n", 1);
  OGWLogMessage("lost too");
  EXPECT_EQ(OGWLogDump(0), nullptr);
  EXPECT_EQ(OGWLogDump(20), nullptr);
}

TEST_F(OGWLog, TextsAndCommandWordsReachTheViewer) {
  ConnectViewer();
  OGWLogPrint("OGWInitializeMouse(%d);\r\n", 2);
  EXPECT_EQ(NextText(), "OGWInitializeMouse(2);\r\n");
  OGWLogMessage("plain");
  EXPECT_EQ(NextText(), "plain");
  struct Case {
    void (*send)();
    const char* text;
  };
  const Case cases[] = {
      {[] { OGWLogDeleteLine(); }, "OGW_LOG_DELETELINE"},
      {[] { OGWLogReset(); }, "OGW_LOG_RESET"},
      {[] { OGWLogHide(); }, "OGW_LOG_HIDE"},
      {[] { OGWLogShow(); }, "OGW_LOG_SHOW"},
      {[] { OGWLogOnTop(true); }, "OGW_LOG_ONTOP"},
      {[] { OGWLogOnTop(false); }, "OGW_LOG_NOTONTOP"},
      {[] { OGWLogDisableQuit(true); }, "OGW_LOG_DISABLEQUIT"},
      {[] { OGWLogDisableQuit(false); }, "OGW_LOG_ENABLEQUIT"},
      {[] { OGWLogQuit(); }, "OGW_LOG_QUIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.send();
    EXPECT_EQ(NextText(), c.text);
  }
  // After the quit the viewer is forgotten until the next OGWLogInit.
  OGWLogMessage("after quit");
  Frame f;
  EXPECT_FALSE(ReadFrame(client_, &f, 200));
}

// The print buffer holds 32768 bytes; a longer result is cut, never written
// past it.
TEST_F(OGWLog, LongPrintIsCutToTheBuffer) {
  ConnectViewer();
  const std::string huge(40000, 'x');
  OGWLogPrint("%s%s", huge.c_str(), "tail");
  EXPECT_EQ(NextText(), std::string(32767, 'x'));
  OGWLogMessage(huge.c_str());
  EXPECT_EQ(NextText(), std::string(32767, 'x'));
}

TEST_F(OGWLog, DumpReturnsTheViewersAnswerCopiedByItsSize) {
  ConnectViewer();
  const int viewer = client_;
  // Asked for its text, the viewer answers with bytes that carry no NUL.
  std::thread answer([viewer] {
    Frame f;
    if (!ReadFrame(viewer, &f) || TextOf(f) != "OGW_LOG_DUMP") return;
    WriteFrame(viewer, 4712, "line one\r\nline two");
  });
  char* text = OGWLogDump(10000);
  answer.join();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "line one\r\nline two");
  std::free(text);
}

TEST_F(OGWLog, DumpWithoutTimeReturnsAtOnceAndDropsEarlierAnswers) {
  ConnectViewer();
  WriteFrame(client_, 4712, "stale");  // unasked
  EXPECT_EQ(OGWLogDump(0), nullptr);
  Frame f;
  ASSERT_TRUE(ReadFrame(client_, &f));
  EXPECT_EQ(TextOf(f), "OGW_LOG_DUMP");
  // The stale answer is not taken for the answer to a later request.
  EXPECT_EQ(OGWLogDump(50), nullptr);
}

// Waiting for the viewer pumps the layer's messages; a quit met there stays
// for the caller's own loop.
TEST_F(OGWLog, DumpLeavesAQuitForTheCaller) {
  DrainQueue();
  platform::PostQuitMessage(0);
  EXPECT_EQ(OGWLogDump(2000), nullptr);
  platform::WindowMessage m;
  ASSERT_TRUE(platform::PeekWindowMessage(nullptr, &m));
  EXPECT_EQ(m.message, WM_QUIT);
}

// A viewer of another user is never talked to: nothing is sent to it, and
// nothing it sends is read. The super-user starts a real viewer of another
// user; any other user starts one of its own and tells the platform that
// listeners must belong to someone else, which exercises the same refusal.
TEST_F(OGWLog, ViewerOfAnotherUserIsRefused) {
  const bool root = ::geteuid() == 0;
  struct OwnerForTest {
    explicit OwnerForTest(bool root)
        : active(!root),
          previous(active
                       ? platform::SetLocalSocketOwnerForTesting(static_cast<long>(::getuid()) + 1)
                       : -1) {}
    ~OwnerForTest() {
      if (active) platform::SetLocalSocketOwnerForTesting(previous);
    }
    bool active;
    long previous;
  } owner(root);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The viewer; the super-user's binds, then listens as nobody.
    ::close(ready[0]);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath_.c_str(), sizeof(addr.sun_path) - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) || ::listen(fd, 4) != 0) {
      ::_exit(2);
    }
    if (::write(ready[1], "r", 1) != 1) ::_exit(2);
    ::alarm(10);
    const int c = ::accept(fd, nullptr, nullptr);
    if (c < 0) ::_exit(3);
    // It answers unasked, then reports whether the client sent it anything.
    const char answer[] = "\x68\x12\0\0\x05\0\0\0other";
    ::send(c, answer, sizeof(answer) - 1, MSG_NOSIGNAL);
    pollfd p{c, POLLIN, 0};
    char b;
    const bool got = ::poll(&p, 1, 2000) > 0 && ::recv(c, &b, 1, 0) > 0;
    ::_exit(got ? 1 : 0);
  }
  ::close(ready[1]);
  char r = 0;
  ASSERT_EQ(::read(ready[0], &r, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(OGWLogInit(), VERR_NOWINDOW);
  OGWLogMessage("secret");
  EXPECT_EQ(OGWLogDump(100), nullptr);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the viewer received something; 2, 3: it failed";
}

}  // namespace
