// CRC-32 of a whole file: the reflected polynomial 0xEDB88320 with initial
// value 0xFFFFFFFF and a final complement, the checksum of zip and PNG.
#pragma once

#include "ostbase71/core/Ostbase.h"

// Fills the table Sys_fileCRC works with. Sys_fileCRC fills it itself when
// this has not been called, so calling it first is optional. Both may be
// called from several threads at once.
OSTBASE_API void Sys_makeCRCtable();

// The CRC-32 of the file's bytes, read from disk. The path resolves as every
// path of the library does (either separator, names looked up without regard
// to case, "C:" the host's root). 0 when the file cannot be opened or read; an
// empty file also gives 0 (the CRC of no bytes).
OSTBASE_API unsigned Sys_fileCRC(const char* path);
