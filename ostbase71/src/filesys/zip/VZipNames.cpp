#include "filesys/zip/VZipNames.h"

namespace {

struct CodePair {
  unsigned char cp437;
  unsigned char cp1252;
};

// ü é ä Ä ö Ö Ü ß
constexpr CodePair kGermanLetters[] = {
    {0x81, 0xFC}, {0x82, 0xE9}, {0x84, 0xE4}, {0x8E, 0xC4},
    {0x94, 0xF6}, {0x99, 0xD6}, {0x9A, 0xDC}, {0xE1, 0xDF},
};

}  // namespace

void VZipNameToEngine(char* name) {
  for (char* c = name; *c; ++c) {
    unsigned char b = static_cast<unsigned char>(*c);
    if (b == '/') {
      *c = '\\';
      continue;
    }
    for (const CodePair& p : kGermanLetters) {
      if (b == p.cp437) {
        *c = static_cast<char>(p.cp1252);
        break;
      }
    }
  }
}

void VZipNameToArchive(char* name) {
  for (char* c = name; *c; ++c) {
    unsigned char b = static_cast<unsigned char>(*c);
    if (b == '\\') {
      *c = '/';
      continue;
    }
    for (const CodePair& p : kGermanLetters) {
      if (b == p.cp1252) {
        *c = static_cast<char>(p.cp437);
        break;
      }
    }
  }
}
