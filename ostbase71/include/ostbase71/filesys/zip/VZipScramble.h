// The byte scramble of ".o" archives: a zip archive whose every byte is
// combined by exclusive or with one key byte. Readers (the zip stream manager
// and mounted archives) and whatever writes such archives use the same key.
#pragma once

#include "ostbase71/core/Ostbase.h"

// The setting that holds the key: a number 0..255, decimal or with "0x" in hex.
constexpr const char* V_ZIP_SCRAMBLE_KEY_SETTING = "ostbase.ZipScrambleKey";
// The key used when the setting is missing or is not a number 0..255.
constexpr unsigned char V_ZIP_SCRAMBLE_KEY_DEFAULT = 0xA5;

extern "C" {
// The key in force now (the setting is read on every call).
OSTBASE_API unsigned char Ostbase_GetZipScrambleKey();
// Combines size bytes of data with the current key by exclusive or. Applying it
// twice gives the original bytes: a writer of ".o" archives writes the finished
// zip archive through it. Nothing for a null buffer or a size <= 0.
OSTBASE_API void Ostbase_ScrambleZipBytes(void* data, int size);
}
