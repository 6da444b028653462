/*
 * Combines archive bytes with a one-byte key, read from a setting or else the default; applying
 * the same key twice restores the data.
 */
#include "ostbase71/filesys/zip/VZipScramble.h"
#include "filesys/zip/VZipScrambleInternal.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "platform/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <string>

extern "C" {

unsigned char Ostbase_GetZipScrambleKey() {
  std::string text = platform::GetSetting(V_ZIP_SCRAMBLE_KEY_SETTING, "");
  if (text.empty()) return V_ZIP_SCRAMBLE_KEY_DEFAULT;
  char* end = nullptr;
  errno = 0;
  // Base 0 also takes hex and octal: "0x1F" gives 31, "010" gives 8. "12x" and "256" fall back to
  // the default.
  long value = std::strtol(text.c_str(), &end, 0);
  if (errno != 0 || end == text.c_str() || *end != '\0' || value < 0 || value > 255) {
    return V_ZIP_SCRAMBLE_KEY_DEFAULT;
  }
  return static_cast<unsigned char>(value);
}

void Ostbase_ScrambleZipBytes(void* data, int size) {
  if (!data || size <= 0) return;
  VZipScrambleWithKey(data, static_cast<unsigned long>(size), Ostbase_GetZipScrambleKey());
}

}  // extern "C"

bool VZipIsScrambledName(const char* path) {
  return path && EndsWithI(path, ".o");
}

void VZipScrambleWithKey(void* data, unsigned long size, unsigned char key) {
  unsigned char* bytes = static_cast<unsigned char*>(data);
  // The key does not depend on position, so data can be processed in pieces of any size.
  for (unsigned long i = 0; i < size; ++i) bytes[i] ^= key;
}
