#include "testunit/ReportViewer.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

extern char** environ;

namespace testunit {

namespace {

VTestReportViewer g_viewer = nullptr;

void SpawnXdgOpen(const char* hostPath) {
  // xdg-open would read a name beginning with '-' as an option.
  std::string argument = hostPath;
  if (argument.empty() || argument[0] != '/') argument = "./" + argument;
  char program[] = "xdg-open";
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return;
  // The viewer may keep running (some fall-backs start the browser in the
  // foreground); a thread of its own collects it so that no zombie stays.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

void SetReportViewer(VTestReportViewer viewer) {
  g_viewer = viewer;
}

void ShowReport(const char* path) {
  if (!path || !(EndsWithI(path, ".htm") || EndsWithI(path, ".html"))) return;
  std::string hostPath;
  if (!platform::ResolveHostPath(path, &hostPath)) return;
  platform::FileStatus status;
  if (platform::GetFileStatus(path, &status) != 0 || status.isFolder) return;
  if (!platform::HasDisplay()) return;
  if (g_viewer) {
    g_viewer(hostPath.c_str());
  } else {
    SpawnXdgOpen(hostPath.c_str());
  }
}

}  // namespace testunit
