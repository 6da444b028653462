/*
 * Starts child processes with posix_spawn, collects their exit status, and splits a command line
 * into arguments. Both start functions return a pid, or -1 with errno set. That pid goes to either
 * WaitForProcess, which blocks, or DetachProcess, which waits in the background; until it is
 * reaped, an exited child stays a zombie. SplitCommandLine works on text alone.
 */
#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

int StartProcess(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) {
    errno = ENOENT;
    return -1;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // glibc's posix_spawn reports a program that cannot be executed as its
  // result, not as a child that exits with 127.
  const int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return static_cast<int>(pid);
}

// Unlike StartProcess, looks up a name without a slash in PATH.
int StartProgram(const std::string& name, const std::vector<std::string>& arguments) {
  if (name.empty()) {
    errno = ENOENT;
    return -1;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, name.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return static_cast<int>(pid);
}

int WaitForProcess(int pid) {
  // waitpid would take 0 or a negative pid as a process group or any child.
  if (pid <= 0) return -1;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shell convention: a child killed by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void DetachProcess(int pid) {
  if (pid <= 0) return;
  // Reaping in a thread of its own keeps the process's child handling (a
  // SIGCHLD handler, other waits) as it is.
  std::thread([pid] { WaitForProcess(pid); }).detach();
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false;
  bool quoted = false;
  const size_t n = commandLine.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = commandLine[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
      continue;
    }
    // A quote sets this too, so "" yields an empty argument.
    inArg = true;
    if (c == '\\') {
      size_t slashes = 0;
      while (i < n && commandLine[i] == '\\') {
        ++slashes;
        ++i;
      }
      // Before a quote, backslashes pair up: three give one backslash and a literal quote, two
      // give one backslash and leave the quote to act as syntax. Elsewhere they stay as written.
      if (i < n && commandLine[i] == '"') {
        current.append(slashes / 2, '\\');
        if (slashes % 2) {
          current += '"';
        } else {
          --i;  // the quote is read next, as a quote
        }
      } else {
        current.append(slashes, '\\');
        // The loop's ++i would otherwise skip the character that ended the run.
        --i;
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      continue;
    }
    current += c;
  }
  if (inArg) args.push_back(current);
  return args;
}

}  // namespace platform
