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

// Opens the member the handle is on for reading, after checking that the
// sizes its directory record states can be delivered: its compressed bytes
// lie inside the archive's archiveSize bytes, a stored member holds no more
// bytes than it has compressed ones, a deflated one no more than deflate can
// expand them to (1032 bytes from each byte), and the size fits an int, as
// the file and stream interfaces count. Such a member could never be read
// whole: it is refused here rather than reported with a size a caller would
// trust. Returns the uncompressed size and sets *expectedCrc; -1 when the
// member is refused or cannot be opened (nothing is open then).
long VZipOpenMember(void* zip, long archiveSize, unsigned long* expectedCrc);

// Reads up to size bytes of the member open on zip; the number read, never
// negative. *crc carries the CRC-32 of the bytes read since the member was
// (re)opened (start it at 0). *failed becomes true when the member's data
// cannot be inflated, when it ends before its stated size, and when its
// bytes do not match expectedCrc once the end is reached; the read that
// finds the fault still returns what it got.
int VZipReadMember(void* zip, void* buffer, unsigned size, unsigned long* crc,
                   unsigned long expectedCrc, bool* failed);
