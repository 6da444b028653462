/*
 * Holds what the concrete files and file systems share: a UTC time kept in six one-byte fields,
 * the record of a found entry, and base classes with a root path and current folder in fixed
 * buffers. A file knows its file system through one pointer; when a derived file closes, it calls
 * NotifyFileClosed, which ends in that file system's OnFileClosed, where open files can be
 * counted. The manager fills in root path, current folder and drive name before it initializes a
 * file system.
 */
#include "ostbase71/filesys/VFileSystem.h"

#include "ostbase71/Oadt/VStringUtil.h"

#include <cstring>
#include <ctime>

// ---- VFileTime ----

VFileTime::VFileTime()
    : m_iYear(0), m_iMonth(0), m_iDay(0), m_iHour(0), m_iMinute(0), m_iSecond(0) {}

// The year is kept as an offset from 1900 in one byte, so 2004 is stored as 104 and the range ends
// at 2155. The month is stored as passed, and GetTime uses it as tm_mon, where January is 0.
VFileTime::VFileTime(int year, int month, int day, int hour, int minute, int second)
    : m_iYear(static_cast<unsigned char>(year - 1900)),
      m_iMonth(static_cast<unsigned char>(month)),
      m_iDay(static_cast<unsigned char>(day)),
      m_iHour(static_cast<unsigned char>(hour)),
      m_iMinute(static_cast<unsigned char>(minute)),
      m_iSecond(static_cast<unsigned char>(second)) {}

void VFileTime::SetTime(long t) {
  // UTC in both directions (gmtime here, timegm in GetTime). Breaking down in
  // UTC and building back in local time would shift every stored time by the
  // zone's offset.
  time_t tt = static_cast<time_t>(t);
  struct tm parts;
  // A time that gmtime_r cannot break down leaves all six fields 0, as the default constructor
  // does.
  if (!gmtime_r(&tt, &parts)) {
    *this = VFileTime();
    return;
  }
  m_iYear = static_cast<unsigned char>(parts.tm_year);
  m_iMonth = static_cast<unsigned char>(parts.tm_mon);
  m_iDay = static_cast<unsigned char>(parts.tm_mday);
  m_iHour = static_cast<unsigned char>(parts.tm_hour);
  m_iMinute = static_cast<unsigned char>(parts.tm_min);
  m_iSecond = static_cast<unsigned char>(parts.tm_sec);
}

long VFileTime::GetTime() const {
  struct tm parts;
  std::memset(&parts, 0, sizeof(parts));
  parts.tm_year = m_iYear;
  parts.tm_mon = m_iMonth;
  parts.tm_mday = m_iDay;
  parts.tm_hour = m_iHour;
  parts.tm_min = m_iMinute;
  parts.tm_sec = m_iSecond;
  parts.tm_isdst = 0;
  return static_cast<long>(timegm(&parts));
}

bool VFileTime::operator<(const VFileTime& other) const {
  const unsigned char a[6] = {m_iYear, m_iMonth, m_iDay, m_iHour, m_iMinute, m_iSecond};
  const unsigned char b[6] = {other.m_iYear, other.m_iMonth,  other.m_iDay,
                              other.m_iHour, other.m_iMinute, other.m_iSecond};
  // The fields stand from year down to second, so the first unequal one decides: 31 January sorts
  // before 1 February although its day is larger.
  for (int i = 0; i < 6; ++i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

bool VFileTime::operator==(const VFileTime& other) const {
  return m_iYear == other.m_iYear && m_iMonth == other.m_iMonth && m_iDay == other.m_iDay &&
         m_iHour == other.m_iHour && m_iMinute == other.m_iMinute && m_iSecond == other.m_iSecond;
}

// ---- VFileData ----

VFileData::VFileData() : m_iSize(0), m_iAttrib(0) {
  m_szName[0] = '\0';
}
VFileData::~VFileData() {}
VFileFindData::~VFileFindData() {}

// ---- VFile ----

VFile::VFile() : m_pParentFileSystem(nullptr) {}
VFile::VFile(const VFile& other) : m_pParentFileSystem(other.m_pParentFileSystem) {}
VFile& VFile::operator=(const VFile& other) {
  m_pParentFileSystem = other.m_pParentFileSystem;
  return *this;
}
VFile::~VFile() {}

void VFile::SetParentFileSystem(VFileSystem* fileSystem) {
  // The first file system set stays, so a close is reported to the one that opened the file; a
  // later call changes nothing.
  if (!m_pParentFileSystem) m_pParentFileSystem = fileSystem;
}

void VFile::NotifyFileClosed() {
  if (m_pParentFileSystem) m_pParentFileSystem->OnFileClosed(this);
}

// ---- VFileSystem ----

VFileSystem::VFileSystem() {
  m_szRootPath[0] = '\0';
  m_szCurDir[0] = '\0';
}

VFileSystem::VFileSystem(const VFileSystem& other) {
  std::memcpy(m_szRootPath, other.m_szRootPath, sizeof(m_szRootPath));
  std::memcpy(m_szCurDir, other.m_szCurDir, sizeof(m_szCurDir));
}

VFileSystem& VFileSystem::operator=(const VFileSystem& other) {
  if (this != &other) {
    std::memcpy(m_szRootPath, other.m_szRootPath, sizeof(m_szRootPath));
    std::memcpy(m_szCurDir, other.m_szCurDir, sizeof(m_szCurDir));
  }
  return *this;
}

VFileSystem::~VFileSystem() {}

void VFileSystem::OnFileClosed(VFile*) {}

void VFileSystem::SetCurDir(const char* dir) {
  // The manager only passes prepared paths, which are shorter than the buffer.
  vstrncpy(m_szCurDir, dir, sizeof(m_szCurDir));
}

int VFileSystem::SetRootPath(const char* root) {
  // A root that does not fit with its ending zero is refused and the old one kept, rather than cut
  // short.
  if (!root || std::strlen(root) >= sizeof(m_szRootPath)) return 0;
  std::strcpy(m_szRootPath, root);
  return 1;
}

// Splits off the last name: "\a\b" gives parent "\a" and nameIndex 3, and "\a" gives the root as
// parent and nameIndex 1. The root itself, an empty path and a name without a backslash before it
// return 0 with an empty parent. The parent buffer must hold VFS_MAX_PATH characters.
int VFileSystem::RemoveLastDirFromPath(const char* path, char* parent, int& nameIndex) {
  parent[0] = '\0';
  nameIndex = 0;
  if (!path) return 0;
  size_t len = std::strlen(path);
  if (len >= static_cast<size_t>(VFS_MAX_PATH)) return 0;
  if (len == 0 || std::strcmp(path, "\\") == 0) return 0;
  size_t end = len;
  if (path[end - 1] == '\\') --end;  // one trailing backslash does not count
  size_t p = end;
  while (p > 0 && path[p - 1] != '\\') --p;
  if (p == 0) return 0;  // no backslash at all
  size_t sep = p - 1;
  if (sep == 0) {
    std::strcpy(parent, "\\");
    nameIndex = 1;
    return 1;
  }
  std::memcpy(parent, path, sep);
  parent[sep] = '\0';
  nameIndex = static_cast<int>(sep + 1);
  return 1;
}

// A file counts as existing when it opens for reading. The error code is dropped, but rest still
// goes to OpenFile.
int VFileSystem::DoesFileExist(const char* path, char** rest) {
  VFile* file = OpenFile(path, VFILE_READ, rest, nullptr);
  if (!file) return 0;
  file->Close();
  delete file;
  return 1;
}

// ---- the two kinds ----

VDriveFileSys::VDriveFileSys() : m_pCurFileSys(nullptr) {
  m_szDriveName[0] = '\0';
}
VDriveFileSys::~VDriveFileSys() {}

int VDriveFileSys::SetDriveName(const char* name) {
  if (!name || std::strlen(name) >= sizeof(m_szDriveName)) return 0;
  std::strcpy(m_szDriveName, name);
  return 1;
}

VDirFileSys::~VDirFileSys() {}
