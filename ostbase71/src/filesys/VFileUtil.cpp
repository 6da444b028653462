/*
 * Cuts paths into folder, name and extension, compares and splits text, and creates folders and
 * copies files through the platform layer. The extractors come in pairs: one returns a new heap
 * string that the caller owns, the other shortens the caller's buffer in place. Both rest on the
 * same few index searches, which accept '\' and '/' and give -1 when nothing is found. No state is
 * kept between calls.
 */
#include "ostbase71/filesys/VFileUtil.h"

#include "ostbase71/core/OstbaseMemory.h"
#include "platform/Files.h"
#include "platform/TextCase.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsSep(char c) {
  return c == '\\' || c == '/';
}

// A new heap copy of length bytes of text; null when memory runs out.
char* NewString(const char* text, size_t length) {
  char* s = static_cast<char*>(OstbaseAlloc(static_cast<int>(length + 1)));
  if (!s) return nullptr;
  std::memcpy(s, text, length);
  s[length] = '\0';
  return s;
}

char* NewString(const char* text) {
  return NewString(text, std::strlen(text));
}

// Index of the last separator, -1 when there is none.
long LastSep(const char* text, size_t length) {
  // i stays one above the index being tested, because an unsigned counter could not go below zero
  // to end the loop.
  for (size_t i = length; i > 0; --i) {
    if (IsSep(text[i - 1])) return static_cast<long>(i - 1);
  }
  return -1;
}

// Index of the second separator from the right, -1 with fewer than two.
long SecondLastSep(const char* text, size_t length) {
  long last = LastSep(text, length);
  if (last < 0) return -1;
  // Searches only the text before the last separator: in "a\b\c.txt" the last one is at 3 and the
  // result is 1.
  return LastSep(text, static_cast<size_t>(last));
}

// The extension dot of text: the last dot when no separator follows it; -1
// when there is none.
long ExtensionDot(const char* text, size_t length) {
  for (size_t i = length; i > 0; --i) {
    // A separator met before any dot means the dot belongs to a folder, so "dir.d\file" has no
    // extension.
    if (IsSep(text[i - 1])) return -1;
    if (text[i - 1] == '.') return static_cast<long>(i - 1);
  }
  return -1;
}

// Start and length of the file name without extension; countTrailingDot
// decides whether a dot in the last position starts an extension.
void FilePart(const char* path, size_t length, bool countTrailingDot, size_t* start,
              size_t* count) {
  // Without a separator sep is -1 and the name starts at 0. For "d\name." the count covers "name"
  // when countTrailingDot is set and "name." when it is not.
  long sep = LastSep(path, length);
  *start = static_cast<size_t>(sep + 1);
  size_t end = length;
  long dot = ExtensionDot(path, length);
  if (dot >= static_cast<long>(*start) &&
      (countTrailingDot || static_cast<size_t>(dot) != length - 1)) {
    end = static_cast<size_t>(dot);
  }
  *count = end - *start;
}

void Overwrite(char* path, const char* from, size_t count) {
  // Source and target lie in the same buffer and may overlap, which memcpy does not allow.
  std::memmove(path, from, count);
  path[count] = '\0';
}

}  // namespace

char* ExtractDir(const char* path) {
  if (!path || !*path) return NewString("");
  long sep = LastSep(path, std::strlen(path));
  // Keeps the separator: "a\b.txt" gives "a\". Without one, sep + 1 is 0 and the result is an
  // empty string.
  return NewString(path, static_cast<size_t>(sep + 1));
}

void ExtractDir(char* path) {
  if (!path || !*path) return;
  long sep = LastSep(path, std::strlen(path));
  // Text without a separator stays as it is, unlike in the copying form.
  if (sep >= 0) path[sep + 1] = '\0';
}

// Keeps everything up to the second separator from the right, so both "a\b\c.txt" and "a\b\" give
// "a\". Empty input gives null, and fewer than two separators give an empty string.
char* ExtractParentDir(const char* path) {
  if (!path || !*path) return nullptr;
  long sep = SecondLastSep(path, std::strlen(path));
  return NewString(path, static_cast<size_t>(sep + 1));
}

void ExtractParentDir(char* path) {
  if (!path || !*path) return;
  long sep = SecondLastSep(path, std::strlen(path));
  path[sep + 1] = '\0';
}

char* ExtractLastDir(const char* path) {
  if (!path || !*path) return nullptr;
  size_t length = std::strlen(path);
  long last = LastSep(path, length);
  long second = last < 0 ? -1 : LastSep(path, static_cast<size_t>(last));
  if (second < 0) return NewString("");
  // The text between the last two separators, without either: in "a\b\c.txt" they are at 3 and 1,
  // which leaves one character, "b".
  return NewString(path + second + 1, static_cast<size_t>(last - second - 1));
}

void ExtractLastDir(char* path) {
  if (!path || !*path) return;
  size_t length = std::strlen(path);
  long last = LastSep(path, length);
  long second = last < 0 ? -1 : LastSep(path, static_cast<size_t>(last));
  if (second < 0) {
    path[0] = '\0';
    return;
  }
  Overwrite(path, path + second + 1, static_cast<size_t>(last - second - 1));
}

char* ExtractFile(const char* path) {
  if (!path || !*path) return NewString("");
  size_t length = std::strlen(path);
  if (IsSep(path[length - 1])) return NewString("");
  size_t start, count;
  // A trailing dot stays part of the name here, whereas the in-place form below drops it.
  FilePart(path, length, false, &start, &count);
  return NewString(path + start, count);
}

void ExtractFile(char* path) {
  if (!path || !*path) return;
  size_t length = std::strlen(path);
  if (IsSep(path[length - 1])) {
    path[0] = '\0';
    return;
  }
  size_t start, count;
  FilePart(path, length, true, &start, &count);
  Overwrite(path, path + start, count);
}

char* ExtractExt(const char* path) {
  if (!path || !*path) return NewString("");
  size_t length = std::strlen(path);
  long dot = ExtensionDot(path, length);
  if (dot < 0) return NewString("");
  // For a name ending in a dot this points at the terminator and gives an empty string.
  return NewString(path + dot + 1);
}

void ExtractExt(char* path) {
  if (!path || !*path) return;
  size_t length = std::strlen(path);
  long dot = ExtensionDot(path, length);
  if (dot < 0) {
    path[0] = '\0';
    return;
  }
  Overwrite(path, path + dot + 1, length - static_cast<size_t>(dot) - 1);
}

char* ExtractFileExt(const char* path) {
  if (!path || !*path) return NewString("");
  size_t length = std::strlen(path);
  long sep = LastSep(path, length);
  // Text without a separator gives an empty string here, while the in-place form leaves it
  // unchanged.
  if (sep < 0 || static_cast<size_t>(sep) == length - 1) return NewString("");
  return NewString(path + sep + 1);
}

void ExtractFileExt(char* path) {
  if (!path || !*path) return;
  size_t length = std::strlen(path);
  long sep = LastSep(path, length);
  if (sep < 0) return;
  Overwrite(path, path + sep + 1, length - static_cast<size_t>(sep) - 1);
}

// Case matters, and '*' is understood only at the end of the name and at the end of the extension.
// "d\ab.txt" fits "d\a*.t*": the folders are equal, "txt" begins with "t" and "d\ab" begins with
// "d\a".
int CompareFileToSpec(const char* file, const char* pattern) {
  if (!file || !pattern) return 0;
  // Works on views of the two texts, so any length compares correctly.
  std::string f(file), p(pattern);
  long fSep = LastSep(f.data(), f.size());
  long pSep = LastSep(p.data(), p.size());
  // The folder parts must be identical, including the kind of separator; with no folder on either
  // side two empty texts are compared.
  if (f.compare(0, static_cast<size_t>(fSep + 1), p, 0, static_cast<size_t>(pSep + 1)) != 0) {
    return 0;
  }
  long fDot = ExtensionDot(f.data(), f.size());
  long pDot = ExtensionDot(p.data(), p.size());
  std::string fBase = fDot < 0 ? f : f.substr(0, static_cast<size_t>(fDot));
  std::string fExt = fDot < 0 ? std::string() : f.substr(static_cast<size_t>(fDot) + 1);
  std::string pBase = pDot < 0 ? p : p.substr(0, static_cast<size_t>(pDot));
  std::string pExt = pDot < 0 ? std::string() : p.substr(static_cast<size_t>(pDot) + 1);

  if (!pExt.empty() && pExt.back() == '*') pExt.pop_back();
  if (fExt.compare(0, pExt.size(), pExt) != 0) return 0;
  if (!pBase.empty() && pBase.back() == '*') {
    pBase.pop_back();
    if (fBase.compare(0, pBase.size(), pBase) != 0) return 0;
  } else if (fBase != pBase) {
    return 0;
  }
  return 1;
}

// Splits at spaces outside double quotes and drops the quotes, so say "a b" c gives three words:
// say, a b and c. Empty words are skipped and words beyond maxWords are discarded.
long SplitString(const char* text, char** words, int maxWords) {
  if (!text || !words || maxWords <= 0) return 0;
  long count = 0;
  std::string word;
  bool quoted = false;
  auto finish = [&]() {
    if (!word.empty() && count < maxWords) {
      // Allocated with new[], unlike the other strings here, so the caller must release each word
      // with delete[].
      char* w = new char[word.size() + 1];
      std::memcpy(w, word.c_str(), word.size() + 1);
      words[count++] = w;
    }
    word.clear();
  };
  for (const char* p = text; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
    } else if (*p == ' ' && !quoted) {
      finish();
    } else {
      word += *p;
    }
  }
  // The last word has no space after it to finish it.
  finish();
  return count;
}

char* GetRelativePath(const char* path, const char* base) {
  if (!path) path = "";
  if (!base) base = "";
  size_t pathLen = std::strlen(path), baseLen = std::strlen(base);
  size_t n = pathLen < baseLen ? pathLen : baseLen;
  size_t common = 0;
  // Case is ignored while looking for the shared beginning, but the result keeps the spelling of
  // path.
  while (common < n && platform::AsciiLower(path[common]) == platform::AsciiLower(base[common]))
    ++common;
  if (common == 0) return NewString(path);
  if (common == n) return NewString(path + common);
  // The shared text may end in the middle of a name, so it is cut back to the last separator. For
  // "C:\a\bc\f.txt" and base "C:\a\bd\", six characters agree, i goes back to 4, one separator
  // remains in base, and the result is "..\bc\f.txt".
  long i = static_cast<long>(common) - 1;
  while (i >= 0 && !IsSep(path[i])) --i;
  // With no more than a leading separator in common, the path is returned whole.
  if (i <= 0) return NewString(path);
  int ups = 0;
  for (size_t j = static_cast<size_t>(i) + 1; j < baseLen; ++j) {
    if (IsSep(base[j])) ++ups;
  }
  std::string result;
  for (int k = 0; k < ups; ++k) result += "..\\";
  result += path + i + 1;
  return NewString(result.c_str(), result.size());
}

long ExistsDir(const char* path) {
  if (!path || !*path) return 0;
  return platform::IsFolder(path) ? 1 : 0;
}

long RecursiveMakeDir(const char* path) {
  if (!path || !*path) return -1;
  if (platform::CreateFolder(path) == 0) return 0;
  size_t length = std::strlen(path);
  long sep = LastSep(path, length);
  if (sep <= 0) return -1;
  std::string parent(path, static_cast<size_t>(sep));
  // The result is ignored because the second attempt below decides. With a trailing separator the
  // first cut removes only that separator.
  RecursiveMakeDir(parent.c_str());
  return platform::CreateFolder(path) == 0 ? 0 : -1;
}

long FileCopy(const char* source, const char* destination) {
  if (!source || !destination) return -201;
  // Opened only to find out whether the source can be read; the copy itself works by name.
  platform::FileHandle* in = platform::FileOpen(source, "rb", nullptr);
  if (!in) return -201;
  platform::FileClose(in);
  platform::FileStatus from, to;
  if (platform::GetFileStatus(source, &from) != 0) return -201;
  // Equal size and modification time count as already copied. This works on repeated calls because
  // the copy keeps the source's times.
  if (platform::GetFileStatus(destination, &to) == 0 && !to.isFolder && to.size == from.size &&
      to.modifyTime == from.modifyTime) {
    return 0;
  }
  // The copy keeps the source's times; it is written beside the destination
  // and renamed over it, so a failed copy loses nothing.
  if (platform::CopyFileTo(source, destination, false) != 0) return -202;
  return 0;
}

long CreateLink(const char* target, const char* linkFile, const char* /*description*/) {
  if (!target || !linkFile) return -1;
  return platform::CreateSymlink(target, linkFile) == 0 ? 0 : -1;
}

namespace {

std::string WithSep(const char* dir) {
  // The separator lets entry names be appended directly; an empty folder name becomes "\".
  std::string s = dir;
  if (s.empty() || !IsSep(s.back())) s += '\\';
  return s;
}

void Report(void (*report)(const char*), const std::string& line) {
  if (report) report(line.c_str());
}

}  // namespace

// Copies the subfolders first, each by a recursive call, then the files of this folder. A file
// that fails is reported and the rest are still tried. Returns -206 when the source is not a
// folder.
long CopyAll(const char* sourceDir, const char* destDir, bool failIfExists,
             void (*report)(const char* line)) {
  if (!sourceDir || !destDir || !*sourceDir || !platform::IsFolder(sourceDir)) return -206;
  std::string source = WithSep(sourceDir);
  std::string dest = WithSep(destDir);
  std::vector<platform::FindEntry> entries;
  platform::FindEntry entry;
  // All entries are collected and the search is closed before anything is copied, so no search
  // stays open during the recursion and new files cannot disturb it.
  if (platform::FindHandle* find = platform::FindFirst((source + "*.*").c_str(), &entry, nullptr)) {
    do {
      entries.push_back(entry);
    } while (platform::FindNext(find, &entry));
    platform::FindClose(find);
  }
  for (const platform::FindEntry& e : entries) {
    // Following "." or ".." would lead the recursion back to the same folder or out of the source.
    if (!(e.attributes & platform::kFileAttrFolder) || e.name == "." || e.name == "..") continue;
    std::string destSub = dest + e.name + "\\";
    RecursiveMakeDir(destSub.c_str());
    Report(report, destSub + "\r\n");
    CopyAll((source + e.name + "\\").c_str(), destSub.c_str(), failIfExists, report);
  }
  bool failed = false;
  for (const platform::FindEntry& e : entries) {
    if (e.attributes & platform::kFileAttrFolder) continue;
    std::string from = source + e.name;
    std::string to = dest + e.name;
    if (platform::CopyFileTo(from.c_str(), to.c_str(), failIfExists) != 0) {
      Report(report, "*** ERROR! *** The following file did not copy:\r\n");
      failed = true;
    }
    platform::SetReadOnly(to.c_str(), false);
    Report(report, to + "\r\n");
  }
  return failed ? -1 : 0;
}
