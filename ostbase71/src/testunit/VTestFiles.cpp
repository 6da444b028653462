// The files of a test unit: the settings file (skip, debug and output flags)
// and the test list file (run order and enable flags). Both are text with
// CR LF line ends, read and written through the virtual file system.
#include "ostbase71/testunit/VTestUnit.h"

#include "ostbase71/filesys/VFileSystemManager.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using M = VFileSystemManager;

// Larger files are not settings or test lists; they are refused unread.
constexpr long kMaxFileBytes = 16L * 1024 * 1024;

// Short stands for any file that opened but was not read in full, including one refused for its
// size.
enum class ReadResult { CannotOpen, Short, Ok };

// Leaves the file open; closing it stays with the caller.
ReadResult ReadWholeFile(VFile* file, std::string* text) {
  const long size = file->GetSize();
  if (size < 0 || size > kMaxFileBytes) return ReadResult::Short;
  text->assign(static_cast<size_t>(size), '\0');
  long done = 0;
  while (done < size) {
    // A read may deliver less than asked, so the loop continues from what has arrived. Zero or a
    // negative result ends it, and the size check below then reports Short.
    const long n = file->Read(text->data() + done, static_cast<int>(size - done));
    if (n <= 0) break;
    done += n;
  }
  return done == size ? ReadResult::Ok : ReadResult::Short;
}

ReadResult ReadWholeFile(const char* path, std::string* text) {
  VFile* file = M::OpenFile(path, VFILE_READ);
  if (!file) return ReadResult::CannotOpen;
  const ReadResult result = ReadWholeFile(file, text);
  M::CloseFile(file);
  return result;
}

// Writes bytes to a file beside path, reads them back (a full disk may only
// show when the file is closed), and only then replaces path with it, so a
// failed save leaves the earlier file as it was. False when path cannot be
// replaced; *writeFailed tells a failed write from a refused removal.
bool ReplaceFile(const std::string& path, const std::string& bytes, bool* writeFailed) {
  *writeFailed = false;
  // The temporary file lies in the same directory, so the final step is only a change of name.
  const std::string temp = path + ".tmp";
  // A temporary file left by an earlier save is removed before a new one is created.
  if (M::DoesFileExist(temp.c_str())) M::RemoveFile(temp.c_str());
  VFile* file = M::OpenFile(temp.c_str(), VFILE_CREATE | VFILE_WRITE);
  if (!file) return false;
  // Empty content, such as a test list without tests, needs no Write call; creating the file is
  // enough.
  bool ok = bytes.empty() || file->Write(bytes.data(), static_cast<int>(bytes.size())) == 1;
  M::CloseFile(file);
  std::string check;
  // The check has to come after CloseFile, and it compares every byte, not just the length.
  ok = ok && ReadWholeFile(temp.c_str(), &check) == ReadResult::Ok && check == bytes;
  if (!ok) {
    *writeFailed = true;
    M::RemoveFile(temp.c_str());
    return false;
  }
  // The old file goes only once the new one has been verified. If its removal is refused, the
  // temporary file is dropped and *writeFailed stays false.
  if (M::DoesFileExist(path.c_str()) && !M::RemoveFile(path.c_str())) {
    M::RemoveFile(temp.c_str());
    return false;
  }
  // Rename is given the new name without its directory: "C:\t\a.txt" becomes "a.txt". Either
  // separator may end the directory part.
  const size_t slash = path.find_last_of("\\/");
  const std::string finalName = slash == std::string::npos ? path : path.substr(slash + 1);
  // Should the rename fail, the temporary file keeps the only copy.
  return M::Rename(temp.c_str(), finalName.c_str()) == 1;
}

// As sscanf "%d": white space, an optional sign, at least one digit. Values
// beyond int are clamped.
bool ScanInt(const char* text, int* value) {
  const char* p = text;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  // Without this check text lacking a number would pass as 0, which is what strtoll gives for it.
  // "-5" passes, "- 5" does not, and *value is left alone on failure.
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
  // strtoll stops at the first character that is not a digit and saturates at its own limits, so
  // even a number too long for it is clamped to the right end of int.
  const long long v = std::strtoll(p, nullptr, 10);
  *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return true;
}

bool ScanInt(const std::string& text, int* value) {
  return ScanInt(text.c_str(), value);
}

// Strips bytes 1 to 32 at both ends, which includes the CR that remains after a split at LF. The
// unsigned cast keeps bytes above 127 from looking negative.
std::string Trim(const std::string& text) {
  auto blank = [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
  };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Always gives at least one part, so LoadTests may read fields[0] unchecked. Empty parts are kept:
// "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The text between the first two double quotes; false without two.
bool Quoted(const std::string& text, size_t from, std::string* out) {
  // *out is written only when both quotes are found.
  const size_t open = text.find('"', from);
  if (open == std::string::npos) return false;
  const size_t close = text.find('"', open + 1);
  if (close == std::string::npos) return false;
  *out = text.substr(open + 1, close - open - 1);
  return true;
}

}  // namespace

// The key names and the "= " before each value are what LoadSettings searches for, so both methods
// must change together.
int VTestUnit::SaveSettings(const char* name) {
  if (!name || !name[0]) return 0;
  // BuildTestFilePath returns a shared text, so the path is copied before anything else can
  // rebuild it.
  const std::string path = BuildTestFilePath(name);
  VString text;
  text.Format(
      "SkipOnFrameFail   = %d\r\nSkipOnSubTestFail = %d\r\nSkipOnTestFail    = %d\r\n\r\n"
      "BreakOnAssert     = %d\r\nHandleExceptions  = %d\r\n\r\n"
      "OutputStdOut      = %d\r\nOutputConsole     = %d\r\nOutputHTML        = %d\r\n"
      "HTMLFile          = \"%s\"\r\nShowHTML          = %d\r\n",
      m_bSkipOnFrameFail, m_bSkipOnSubTestFail, m_bSkipOnTestFail, m_bBreakOnAssert,
      m_bHandleExceptions, (m_iOutputFlags & VTESTOUTPUT_STDOUT) ? 1 : 0,
      (m_iOutputFlags & VTESTOUTPUT_CONSOLE) ? 1 : 0, (m_iOutputFlags & VTESTOUTPUT_HTML) ? 1 : 0,
      m_HTMLFileName.AsChar(), m_bShowHTML);
  bool writeFailed = false;
  return ReplaceFile(path, text.AsChar(), &writeFailed) ? 1 : 0;
}

// Gives 0 only when the name is missing or the file can't be read in full. Missing or malformed
// entries are tolerated: the file is called broken on the error stream, the other values still
// apply and the result is 1.
int VTestUnit::LoadSettings(const char* name) {
  if (!name || !name[0]) return 0;
  std::string text;
  if (ReadWholeFile(BuildTestFilePath(name), &text) != ReadResult::Ok) return 0;

  // These three start at 0, so an output channel whose key is missing is switched off, whereas the
  // other settings keep their earlier value.
  int outStdOut = 0;
  int outConsole = 0;
  int outHTML = 0;
  struct IntKey {
    const char* key;
    int* field;
  };
  const IntKey before[] = {
      {"SkipOnFrameFail", &m_bSkipOnFrameFail},
      {"SkipOnSubTestFail", &m_bSkipOnSubTestFail},
      {"SkipOnTestFail", &m_bSkipOnTestFail},
      {"BreakOnAssert", &m_bBreakOnAssert},
      {"HandleExceptions", &m_bHandleExceptions},
      {"OutputStdOut", &outStdOut},
      {"OutputConsole", &outConsole},
      {"OutputHTML", &outHTML},
  };
  bool broken = false;
  // The position just after the "= " that follows key; npos when there is none.
  auto valueOf = [&](const char* key) -> size_t {
    // The search covers the whole text and takes the first match, so the order of the keys in the
    // file does not matter.
    const size_t at = text.find(key);
    if (at == std::string::npos) {
      std::fprintf(stderr, "Can't find variable named '%s'!\n", key);
      broken = true;
      return std::string::npos;
    }
    // For "BreakOnAssert     = 1" the padding before the equals sign is skipped and the position
    // returned is that of the "1".
    const size_t equals = text.find("= ", at + std::strlen(key));
    if (equals == std::string::npos) {
      broken = true;
      return std::string::npos;
    }
    return equals + 2;
  };
  auto readInt = [&](const char* key, int* field) {
    const size_t at = valueOf(key);
    if (at == std::string::npos) return;
    int value = 0;
    if (!ScanInt(text.c_str() + at, &value)) {
      std::fprintf(stderr, "Value for '%s' has an invalid format!\n", key);
      broken = true;
      return;
    }
    *field = value;
  };
  for (const IntKey& k : before) readInt(k.key, k.field);
  const size_t htmlAt = valueOf("HTMLFile");
  if (htmlAt != std::string::npos) {
    std::string htmlName;
    if (Quoted(text, htmlAt, &htmlName)) {
      m_HTMLFileName = htmlName.c_str();
    } else {
      std::fprintf(stderr, "Value for '%s' has an invalid format!\n", "HTMLFile");
      broken = true;
    }
  }
  readInt("ShowHTML", &m_bShowHTML);

  const int flags = (outStdOut ? VTESTOUTPUT_STDOUT : 0) | (outConsole ? VTESTOUTPUT_CONSOLE : 0) |
                    (outHTML ? VTESTOUTPUT_HTML : 0);
  if (broken) std::fprintf(stderr, "File '%s' is broken!\n", name);
  // SetOutput replaces m_HTMLFileName, so it is given a separate copy. It comes last because it
  // closes the current report and opens the one named here.
  const std::string htmlName = m_HTMLFileName.AsChar();
  SetOutput(flags, htmlName.c_str());
  return 1;
}

// Writes one line per test in list order, for example TEST, 1, "Math" , 1, 0 for an enabled test
// whose second sub-test is off.
int VTestUnit::SaveTests(const char* name) {
  if (!name || !name[0]) return 0;
  const std::string path = BuildTestFilePath(name);
  std::string text;
  for (int position = 0; position < m_iTestCount; ++position) {
    const VTestClass* test = GetTestAt(position);
    text += "TEST, ";
    // The file stores "enabled", the opposite of m_bDisabled.
    text += test->m_bDisabled ? '0' : '1';
    text += ", \"";
    text += test->m_szTestName;
    text += "\" ";
    // Stays true for a test without sub-tests, which is therefore written as ALL.
    bool all = true;
    for (int j = 0; j < test->m_iSubTestCount; ++j) all = all && test->m_bSubTestEnabled[j];
    if (all) {
      text += ", ALL";
    } else {
      for (int j = 0; j < test->m_iSubTestCount; ++j) {
        text += test->m_bSubTestEnabled[j] ? ", 1" : ", 0";
      }
    }
    text += "\r\n";
  }
  bool writeFailed = false;
  if (ReplaceFile(path, text, &writeFailed)) return 1;
  // Only a failed write is reported; a file that could not be created, removed or renamed just
  // gives 0.
  if (writeFailed) std::fprintf(stderr, "Error writing to '%s' file!\n", name);
  return 0;
}

// The order of the lines becomes the run order. A line that can't be used is reported and skipped
// without ending the load, so 1 means the file was read, not that every line was accepted.
int VTestUnit::LoadTests(const char* name) {
  if (!name || !name[0]) return 0;
  VFile* file = M::OpenFile(BuildTestFilePath(name), VFILE_READ);
  if (!file) return 0;
  // The order is reset only once the file has opened, so a missing list leaves it as it was.
  OrderReset();
  std::string text;
  const ReadResult read = ReadWholeFile(file, &text);
  M::CloseFile(file);
  if (read != ReadResult::Ok) return 0;
  // Bit 0 marks a test already met during this load. It is cleared first, or a second load would
  // take every test for a duplicate; the other bits are kept.
  for (int i = 0; i < m_iTestCount; ++i) m_pTests[i]->m_iListFlags &= ~1;

  int nextPosition = 0;
  int lineNumber = 0;
  for (const std::string& line : Split(text, '\n')) {
    ++lineNumber;
    std::vector<std::string> fields = Split(line, ',');
    for (std::string& field : fields) field = Trim(field);
    // Blank lines and "//" lines are passed over, but they have been counted, so reported line
    // numbers match the file.
    if (fields[0].empty() || fields[0].compare(0, 2, "//") == 0) continue;
    if (fields[0] != "TEST") {
      std::fprintf(stderr, "Invalid syntax in file '%s' (line# %d) : no valid test description!\n",
                   name, lineNumber);
      continue;
    }
    std::string testName;
    // The size is tested first because fields[2] exists only with three or more fields.
    if (fields.size() < 3 || !Quoted(fields[2], 0, &testName)) {
      std::fprintf(stderr,
                   "Invalid syntax in file '%s' (line# %d) : no test name found as third "
                   "parameter!\n",
                   name, lineNumber);
      continue;
    }
    const int index = FindTestByName(testName.c_str());
    if (index < 0) {
      std::fprintf(stderr, "Warning: file '%s' (line# %d) : test named '%s' not found!\n", name,
                   lineNumber, fields[2].c_str());
      continue;
    }
    VTestClass* test = m_pTests[index];
    // For a test listed twice the first line wins, both for its position and for its flags.
    if (test->m_iListFlags & 1) {
      std::fprintf(stderr, "Warning: file '%s' (line# %d) : test named '%s' already registered!\n",
                   name, lineNumber, testName.c_str());
      continue;
    }
    test->m_iListFlags |= 1;
    // Earlier moves may have shifted this test, so its present position is looked up anew.
    // nextPosition advances only for accepted lines, so rejected ones leave no gap.
    MoveTest(GetOrderArrayIndex(test), nextPosition++);

    int enabled = 1;
    if (!ScanInt(fields[1], &enabled)) {
      std::fprintf(stderr,
                   "Warning: invalid syntax in file '%s' (line# %d) : no infomation about the "
                   "enabled state of the test '%s'!\n",
                   name, lineNumber, testName.c_str());
      enabled = 1;
    }
    // Any nonzero number enables the test.
    test->m_bDisabled = enabled == 0 ? 1 : 0;

    // Trim has already removed the CR and blanks, so the exact comparison works on the last field
    // of a line.
    if (fields.size() > 3 && fields[3] == "ALL") {
      test->EnableAllSubtests();
      continue;
    }
    // Sub-tests beyond the end of the line are enabled: with three sub-tests, TEST, 1, "Math", 0
    // gives 0, 1, 1. The flags are written directly, without asking m_bAllowSubTestToggle.
    for (int j = 0; j < test->m_iSubTestCount; ++j) {
      // Fields 0 to 2 hold the keyword, the enabled state and the name, so sub-test j is in field
      // 3 + j.
      const size_t at = 3 + static_cast<size_t>(j);
      int value = 1;
      if (at < fields.size() && !ScanInt(fields[at], &value)) {
        std::fprintf(stderr,
                     "Warning: invalid syntax in file '%s' (line# %d) : no information about the "
                     "enabled state of the #%d subtest!\n",
                     name, lineNumber, j + 1);
        value = 1;
      }
      test->m_bSubTestEnabled[j] = value;
    }
  }
  return 1;
}
