// The action manager's messages, its action log file and its history of
// executed action strings.
#include "ostbase71/actions/VActionManager.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/filesys/VFileHelper.h"
#include "ostbase71/streams/IVFileStream.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

const char kDefaultLogName[] = "ActionLog.log";

bool BeginsWithSeparator(const char* path) {
  return path[0] == '/' || path[0] == '\\';
}

// "C:\..." and "\\server\..." in the engine's spelling, or a host path from
// the root.
bool IsAbsoluteFolder(const char* path) {
  return VFileHelper::IsAbsolutePath(path) || BeginsWithSeparator(path);
}

// The engine's paths resolve below their drive, and a path from the host's
// root is written with the drive that stands for it, so that joining it with
// a file name keeps it absolute.
VString EngineSpelling(const char* path) {
  if (VFileHelper::IsAbsolutePath(path)) return VString(path);
  VString drive("C:");
  drive += path;
  return drive;
}

VString Combine(const char* dir, const char* file) {
  char out[V_MAX_PATH];
  VFileHelper::CombineDirAndFile(out, dir, file);
  return VString(out);
}

}  // namespace

void VActionManager::SendText(int message, const char* text) {
  // Receivers get a copy that lives for the whole delivery, whatever they
  // print meanwhile.
  const VString copy(text);
  Send(message, const_cast<char*>(copy.AsChar()));
}

void VActionManager::AddCommentsIfNecessary(VString& text) {
  if (IsComment(text.AsChar())) return;
  VString commented("//");
  commented += text.AsChar();
  text = commented;
}

void VActionManager::PrintArgs(int message, bool comment, const char* format, va_list args) {
  if (m_iLoggingStopped) return;
  VString text;
  text.FormatArgList(format, args);
  if (comment) {
    AddCommentsIfNecessary(text);
  } else {
    AddToActionStringHistory(text.AsChar());
  }
  SendText(message, text.AsChar());
}

void VActionManager::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintArgs(0, true, format, args);
  va_end(args);
}

void VActionManager::PrintWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintArgs(1, true, format, args);
  va_end(args);
}

void VActionManager::PrintWithoutComments(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintArgs(0, false, format, args);
  va_end(args);
}

void VActionManager::CloseLog() {
  if (m_pLogStream) {
    m_pLogStream->Close();
    m_pLogStream = nullptr;
  }
}

bool VActionManager::LogPaths(const char* name, VString& fullPath, VString& createName) {
  if (IsAbsoluteFolder(name)) {
    fullPath = EngineSpelling(name);
    createName = fullPath;
    return true;
  }
  if (!m_sLogFolder.IsEmpty()) {
    fullPath = Combine(m_sLogFolder.AsChar(), name);
    createName = fullPath;
    return !fullPath.IsEmpty();
  }
  // Without a folder of its own the log goes where the stream manager puts
  // its files; the manager itself puts the name below its data directory.
  IVFileStreamManager* streams = Ostbase_GetFileStreamManager();
  const char* dataDir =
      streams->GetNumDataDirectories() > 0 ? streams->GetDataDirectory(0) : nullptr;
  if (!dataDir || !*dataDir) return false;
  fullPath = Combine(dataDir, name);
  createName = VString(name);
  return !fullPath.IsEmpty();
}

void VActionManager::ReportLogFailure(const char* format, const char* name) {
  // While logging is stopped the warning would be lost, so it waits.
  if (m_iLogFailureReported || m_iLoggingStopped) return;
  m_iLogFailureReported = 1;
  PrintWarning(format, name);
}

bool VActionManager::OpenLog(const char* name) {
  VString fullPath, createName;
  if (!LogPaths(name, fullPath, createName)) {
    ReportLogFailure("The action log '%s' is not written: no folder is set for it;\n", name);
    return false;
  }
  // The log starts afresh with every manager, never appending to an old one.
  if (VFileHelper::Exists(fullPath.AsChar())) VFileHelper::Delete(fullPath.AsChar(), false);
  m_pLogStream = Ostbase_GetFileStreamManager()->Create(createName.AsChar());
  if (!m_pLogStream) {
    ReportLogFailure("Couldn't create the action log '%s';\n", fullPath.AsChar());
    return false;
  }
  m_sLogFullPath = fullPath;
  return true;
}

int VActionManager::InternalLog(const char* text) {
  if (!m_iLogActive) return 0;
  if (!m_pLogStream) {
    if (m_sLogFileName.IsEmpty()) m_sLogFileName = kDefaultLogName;
    if (!OpenLog(m_sLogFileName.AsChar())) return 0;
  }
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  const int written = length > 0 ? m_pLogStream->Write(text, length) : 0;
  m_pLogStream->Flush();
  // The flag stays set once bytes were lost, so a damaged log keeps saying so.
  if (written != length || m_pLogStream->m_bWriteFailed) {
    ReportLogFailure("Couldn't write the action log '%s';\n", m_sLogFullPath.AsChar());
    return 0;
  }
  m_iLogFailureReported = 0;
  return 1;
}

int VActionManager::InternalLogSetFile(const char* name) {
  CloseLog();
  m_iLogFailureReported = 0;
  if (!name) {
    m_sLogFileName.Reset();
    m_sLogFullPath.Reset();
    return 1;
  }
  if (!OpenLog(name)) return 0;
  m_sLogFileName = name;
  return 1;
}

int VActionManager::InternalLogSetFolder(const char* folder) {
  if (folder && *folder && !IsAbsoluteFolder(folder)) return 0;
  CloseLog();
  m_iLogFailureReported = 0;
  if (folder && *folder) {
    m_sLogFolder = EngineSpelling(folder);
  } else {
    m_sLogFolder.Reset();
  }
  return 1;
}

void VActionManager::InternalLogClear() {
  CloseLog();
  if (!m_sLogFullPath.IsEmpty() && VFileHelper::Exists(m_sLogFullPath.AsChar())) {
    VFileHelper::Delete(m_sLogFullPath.AsChar(), false);
  }
}

void VActionManager::AddToActionStringHistory(const char* text) {
  if (!m_pHistory) m_pHistory = new VPList;
  if (!text || std::strlen(text) < 3) return;
  while (m_pHistory->GetLength() >= kMaxHistory) {
    std::free(m_pHistory->Get(0));
    m_pHistory->RemoveAt(0);
  }
  m_pHistory->Append(OstbaseStrDup(text));
}

void VActionManager::FreeActionStringHistory() {
  if (!m_pHistory) return;
  for (int i = 0; i < m_pHistory->GetLength(); ++i) std::free(m_pHistory->Get(i));
  delete m_pHistory;
  m_pHistory = nullptr;
}
