// The zip reader of both zip readers (mounted archives and the zip stream
// manager): minizip's reader over a byte source of ours for the directory and
// the members' records, and our own reading of a member's data. Both open
// their archives here, so the reader's file functions, the end-record check
// (VZipEndRecord.h) and the unscrambling of ".o" archives exist once. The
// callers move between members with minizip's own calls on the directory
// handle (VZipDirectoryOf) and read through the VZip*Member calls.
//
// Member data is read straight from the byte source in large blocks rather
// than through minizip's reads, which copy stored bytes one at a time and
// refill 16 KB per seek; the CRC is run once, over the bytes handed out.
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

// An open archive and the member read from it now; opaque to the callers.
struct VZipReader;

// Opens the zip reader over source, undoing the scramble as it reads. With
// checkEndRecord the archive must end with a whole end record, which minizip
// itself does not demand; the check leaves the source at position 0. The
// reader owns the source from then on: VZipCloseReader destroys it. Null when
// the archive cannot be opened; the source is destroyed then.
VZipReader* VZipOpenReader(std::unique_ptr<VZipByteSource> source, VZipScrambling scrambling,
                           bool checkEndRecord);

// Closes the member, minizip's reader and the source. Nothing for null.
void VZipCloseReader(VZipReader* reader);

// minizip's handle (an unzFile) on the archive's directory, owned by reader:
// to move between members and read their records. Moving does not end the
// member being read.
void* VZipDirectoryOf(VZipReader* reader);

// Opens the member the directory handle is on for reading, after checking
// that the sizes its directory record states can be delivered: its
// compressed bytes lie inside the archive's archiveSize bytes, a stored
// member holds no more bytes than it has compressed ones, a deflated one no
// more than deflate can expand them to (1032 bytes from each byte), and the
// size fits an int, as the file and stream interfaces count. Such a member
// could never be read whole: it is refused here rather than reported with a
// size a caller would trust. Opening ends the member read before. Returns the
// uncompressed size and sets *expectedCrc; -1 when the member is refused or
// cannot be opened (no member is open then).
long VZipOpenMember(VZipReader* reader, long archiveSize, unsigned long* expectedCrc);

// Opens the member the directory handle is on again from its start, checked
// against the archive size of the last VZipOpenMember. False when it does
// not open (no member is open then).
bool VZipRestartMember(VZipReader* reader);

// Ends the member being read, if any.
void VZipCloseMember(VZipReader* reader);

// Reads up to size bytes of the open member; the number read, never
// negative. *crc carries the CRC-32 of the bytes read since the member was
// (re)opened (start it at 0). *failed becomes true when no member is open,
// when the member's data cannot be inflated or read from the archive (that
// read returns 0), when it ends before its stated size, and when its bytes do
// not match expectedCrc once the end is reached; the read that finds it
// short or failing its CRC still returns what it got.
int VZipReadMember(VZipReader* reader, void* buffer, unsigned size, unsigned long* crc,
                   unsigned long expectedCrc, bool* failed);

// The number of bytes of the open member read since it was (re)opened; -1
// when no member is open.
long VZipMemberPos(VZipReader* reader);

// True when a member is open and every byte of its stated size was read.
bool VZipMemberAtEnd(VZipReader* reader);
