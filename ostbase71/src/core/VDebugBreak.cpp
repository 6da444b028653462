#include "ostbase71/core/VAssert.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The kernel names the process tracing this one in /proc/self/status; a
// TracerPid other than 0 is a debugger (or another tracer) attached now.
bool DebuggerAttached() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof(line), f)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      attached = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(f);
  return attached;
}

}  // namespace

extern "C" void VDebugBreak() {
  // Without a tracer SIGTRAP would end the process.
  if (DebuggerAttached()) std::raise(SIGTRAP);
}
