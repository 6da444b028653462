// Opens minizip's zip reader over a byte source of ours. Both zip readers
// (mounted archives and the zip stream manager) open their archives here, so
// the reader's file functions, the end-record check (VZipEndRecord.h) and the
// unscrambling of ".o" archives exist once. Everything after the open (members,
// reads, positions) the callers do with minizip's own calls on the handle.
#pragma once

#include <memory>

// The bytes of one archive, read by one zip reader handle, which moves
// around in it freely.
class VZipByteSource {
 public:
  // Closes the source.
  virtual ~VZipByteSource() = default;

  // The number of bytes; negative when it cannot be told.
  virtual long GetSize() = 0;
  // Reads up to size bytes at the position and moves past them; the number
  // read, 0 at the end or on failure.
  virtual unsigned long Read(void* buffer, unsigned long size) = 0;
  // The position; negative on failure.
  virtual long Tell() = 0;
  // origin 0: from the start, 1: from the position, 2: from the end (as
  // SEEK_SET, SEEK_CUR, SEEK_END). 0 on success, -1 on failure.
  virtual long Seek(long offset, int origin) = 0;
};

// How the bytes of an archive are stored: plain, or scrambled with a key
// (VZipScramble.h).
struct VZipScrambling {
  bool scrambled;
  unsigned char key;
};

// Opens the zip reader over source, undoing the scramble as it reads. With
// checkEndRecord the archive must end with a whole end record, which the
// reader itself does not demand; the check leaves the source at position 0.
// The handle (an unzFile) owns the source from then on: unzClose destroys it.
// Null when the archive cannot be opened; the source is destroyed then.
void* VZipOpenReader(std::unique_ptr<VZipByteSource> source, VZipScrambling scrambling,
                     bool checkEndRecord);
