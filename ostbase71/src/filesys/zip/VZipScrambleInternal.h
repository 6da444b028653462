// The scramble of ".o" archives as the zip readers apply it
// (ostbase71/filesys/zip/VZipScramble.h has the key and the callers' part).
#pragma once

// True when path names a scrambled archive: it ends with ".o", ignoring case.
bool VZipIsScrambledName(const char* path);
// Combines size bytes with key by exclusive or.
void VZipScrambleWithKey(void* data, unsigned long size, unsigned char key);
