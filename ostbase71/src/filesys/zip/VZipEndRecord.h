// A check the zip reader leaves out: it accepts an archive whose end record
// (the last 22 bytes of a zip file, ahead of an optional comment) is cut
// short, filling the missing fields with zeros, so a truncated archive would
// open as an empty one or with a wrong directory. Callers read the last bytes
// of the file and refuse the archive when this check fails.
#pragma once

#include <cstddef>

// Bytes of the file's end to read for the check: the end record and the
// longest comment.
constexpr size_t V_ZIP_END_RECORD_TAIL = 22 + 0xFFFF;

// True when the last end-record signature in tail (the final size bytes of the
// file, size <= V_ZIP_END_RECORD_TAIL) is followed by a whole record. The
// reader uses that last signature too.
bool VZipHasWholeEndRecord(const unsigned char* tail, size_t size);
