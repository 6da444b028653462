// MemFile: the named in-memory files behind the C file functions that
// scripts call (fopen, fread, fprintf, ...; the script runtime hands them
// over as MemFile pointers) and behind the loader's script texts.
//
// Every file lives in one program-wide list in creation order; names compare
// without regard to case and a lookup takes the first file of a name. A file
// opened for reading that is not in memory yet is read once, whole, through
// the file system's devices ("base:", "mod:", "save:", ...; never the local
// device, so no host path is reachable); files opened for writing exist only
// in memory. Nothing ever reaches the disk.
//
// Sizes and positions stay within 0 .. kMaxSize; the position never leaves
// 0 .. size. Block reads and writes follow fread and fwrite: they count whole
// items, and a size times count that overflows is cut to what the file can
// hold.
//
// Main thread only: the list and the format buffer are not locked.
#pragma once

#include "baselib/text/BLString.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

class MemFile {
 public:
  // The largest file, in bytes.
  static constexpr size_t kMaxSize = 0x7fffffff;
  // A file read from a device may be at most this large.
  static constexpr int kMaxDeviceFileSize = 16 * 1024 * 1024;
  // The formatted write's buffer: at most one character less is written.
  static constexpr int kFormatBufferSize = 2048;

  // A new file (also when the name is taken: lookups keep finding the first)
  // with a copy of size bytes, position 0, mode 0; null for a null name or a
  // negative size.
  static MemFile* Register(const char* name, const void* bytes, int size);
  // Deletes the first file of that name, if any.
  static void Unregister(const char* name);
  // The file of that name, unchanged, whatever the mode. Otherwise a mode
  // with 'r' reads the file from its device (null when it has none, cannot
  // be read or is too large), a mode with 'w' makes an empty file (mode 1),
  // any other mode gives null.
  static MemFile* Open(const char* name, const char* mode);
  // Deletes the file: 0, or 1 when file is no live file (null included).
  static int Close(MemFile* file);
  // Deletes the first file of that name: 0, or 1 when there is none.
  static int Remove(const char* name);
  // Close, then Open.
  static MemFile* Reopen(const char* name, const char* mode, MemFile* file);
  // A new empty file named "tmp%4x" from the game's random numbers; a name
  // already taken is drawn again. Null when no free name turns up.
  static MemFile* TempFile();
  // Whether file is in the list: handles that come from scripts are checked
  // before use, so a closed or made-up one does nothing.
  static bool IsLive(const MemFile* file);
  static int Count();

  // The whole content of a file of the file system's devices: false when the
  // URL names no device, names the local device, cannot be read whole or is
  // larger than kMaxDeviceFileSize. The script loader reads through it too.
  static bool ReadDeviceFile(const char* url, std::vector<uint8_t>* bytes);

  // -1 at or past the end; else the byte (0 .. 255), and one further.
  int GetChar();
  bool IsAtEnd() const { return m_position >= m_data.size(); }
  long Tell() const { return static_cast<long>(m_position); }
  // origin 0 from the start, 1 from the position, 2 from the end (size +
  // offset); the result is clamped to 0 .. size. 0, or -1 (the position
  // kept) for another origin.
  int Seek(long offset, int origin);
  // One back, not below 0; the character is not stored. 0.
  int UngetChar();
  // Up to count items of size bytes from the position: the bytes left are
  // copied (a last partial item too) and passed; the result counts whole
  // items.
  size_t Read(void* buffer, size_t size, size_t count);
  // Writes size times count bytes at the position, growing the file; the
  // result counts the whole items written (0 when the file would exceed
  // kMaxSize).
  size_t Write(const void* bytes, size_t size, size_t count);
  int PutChar(int c);
  // The text without its terminator; the number of characters.
  int PutString(const char* text);
  // Formats at most kFormatBufferSize - 1 characters (the runtime's rules,
  // BLFormat.h) and writes them; their number.
  int Print(const char* format, ...);
  int PrintV(const char* format, va_list args);
  // The characters up to and including the next line feed, at most n - 1 of
  // them and never past the end, terminated; null (buffer untouched) at the
  // end, for a null buffer or n < 1.
  char* GetLine(char* buffer, int n);

  const BLString& GetName() const { return m_name; }
  // 0 read, 1 written (kept only; both may read and write).
  int GetMode() const { return m_mode; }
  size_t GetSize() const { return m_data.size(); }
  const std::vector<uint8_t>& GetData() const { return m_data; }

 private:
  MemFile(const char* name, int mode) : m_name(name), m_mode(mode) {}
  static MemFile* Append(MemFile* file);
  static MemFile* Find(const char* name);
  static void Delete(MemFile* file);
  bool WriteBytes(const void* bytes, size_t n);

  BLString m_name;
  int m_mode;
  std::vector<uint8_t> m_data;
  size_t m_position = 0;
};
