#include "testunit/ReportViewer.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

#include <spawn.h>

#include <string>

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
  // foreground); it is reaped when it ends, so no zombie stays.
  platform::DetachProcess(pid);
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
