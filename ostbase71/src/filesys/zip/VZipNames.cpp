/*
 * Converts zero-terminated names in place; separators are swapped directly, other bytes go through
 * the code page conversion.
 */
#include "filesys/zip/VZipNames.h"

#include "platform/Text.h"

void VZipNameToEngine(char* name) {
  for (char* c = name; *c; ++c) {
    *c = *c == '/' ? '\\' : platform::Cp437ToWindows1252(*c);
  }
}

void VZipNameToArchive(char* name) {
  for (char* c = name; *c; ++c) {
    *c = *c == '\\' ? '/' : platform::Windows1252ToCp437(*c);
  }
}
