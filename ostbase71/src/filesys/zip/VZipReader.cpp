#include "filesys/zip/VZipReader.h"

#include "filesys/zip/VZipEndRecord.h"
#include "filesys/zip/VZipScrambleInternal.h"

#include <unzip.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

// The function table's opaque pointer and minizip's stream are both the
// reader, so every open archive carries its own source and key.
struct VZipReader {
  std::unique_ptr<VZipByteSource> source;
  VZipScrambling scrambling{};
  unzFile zip = nullptr;
  long archiveSize = -1;  // as given to the last VZipOpenMember

  // The member being read.
  bool memberOpen = false;
  bool deflated = false;
  uint64_t sourcePos = 0;  // where its next bytes lie in the source
  uint64_t fetchLeft = 0;  // bytes of it not yet taken from the source
  uint64_t size = 0;       // uncompressed, as its record states
  uint64_t delivered = 0;
  // Stored members: bytes fetched ahead of a small read. Deflated members:
  // the inflater's input. Allocated on the first read, kept across members.
  std::unique_ptr<unsigned char[]> block;
  size_t blockPos = 0;
  size_t blockLen = 0;
  z_stream inflater{};
  bool inflaterReady = false;
};

namespace {

// One fetch from the source: large enough that the seek and the call through
// the source (a VFile of the parent file system, or another archive's member)
// are a small part of each block's cost, small enough to stay in the caches
// for the CRC that follows.
constexpr size_t kBlockSize = 256 * 1024;

VZipReader* ReaderOfOpaque(voidpf opaque) {
  return static_cast<VZipReader*>(opaque);
}

voidpf ZCALLBACK OpenSource(voidpf opaque, const char*, int) {
  return opaque;
}

uLong ZCALLBACK ReadSource(voidpf opaque, voidpf, void* buf, uLong size) {
  VZipReader* reader = ReaderOfOpaque(opaque);
  if (!reader->source) return 0;
  uLong n = reader->source->Read(buf, size);
  if (reader->scrambling.scrambled) VZipScrambleWithKey(buf, n, reader->scrambling.key);
  return n;
}

uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong) {
  return 0;  // the reader never writes
}

long ZCALLBACK TellSource(voidpf opaque, voidpf) {
  VZipReader* reader = ReaderOfOpaque(opaque);
  return reader->source ? reader->source->Tell() : -1;
}

long ZCALLBACK SeekSource(voidpf opaque, voidpf, uLong offset, int origin) {
  VZipReader* reader = ReaderOfOpaque(opaque);
  if (!reader->source || origin < 0 || origin > 2) return -1;
  if (offset > static_cast<uLong>(LONG_MAX)) return -1;
  return reader->source->Seek(static_cast<long>(offset), origin);
}

int ZCALLBACK CloseSource(voidpf opaque, voidpf) {
  ReaderOfOpaque(opaque)->source.reset();
  return 0;
}

int ZCALLBACK SourceError(voidpf, voidpf) {
  return 0;
}

// Whether the source ends with a whole end record (VZipEndRecord.h). Leaves
// the source at position 0.
bool HasWholeEndRecord(VZipByteSource& source, VZipScrambling scrambling) {
  long size = source.GetSize();
  if (size < 22) return false;
  long length = size < static_cast<long>(V_ZIP_END_RECORD_TAIL)
                    ? size
                    : static_cast<long>(V_ZIP_END_RECORD_TAIL);
  std::vector<unsigned char> tail(static_cast<size_t>(length));
  bool positioned = source.Seek(size - length, 0) == 0;
  unsigned long done = 0;
  while (positioned && done < tail.size()) {
    unsigned long n = source.Read(tail.data() + done, tail.size() - done);
    if (n == 0) break;
    done += n;
  }
  source.Seek(0, 0);
  if (done != tail.size()) return false;
  if (scrambling.scrambled) VZipScrambleWithKey(tail.data(), tail.size(), scrambling.key);
  return VZipHasWholeEndRecord(tail.data(), tail.size());
}

// Takes up to want bytes of the member's data from the source into dst,
// unscrambled; 0 when none are left or the source fails.
unsigned long Fetch(VZipReader& r, unsigned char* dst, unsigned long want) {
  if (want > r.fetchLeft) want = static_cast<unsigned long>(r.fetchLeft);
  if (want == 0) return 0;
  // The directory reads move the source between fetches: position it each time.
  if (r.source->Seek(static_cast<long>(r.sourcePos), 0) != 0) return 0;
  unsigned long n = r.source->Read(dst, want);
  if (n > want) n = 0;
  if (r.scrambling.scrambled) VZipScrambleWithKey(dst, n, r.scrambling.key);
  r.sourcePos += n;
  r.fetchLeft -= n;
  return n;
}

bool HaveBlock(VZipReader& r) {
  if (!r.block) r.block.reset(new (std::nothrow) unsigned char[kBlockSize]);
  return r.block != nullptr;
}

// Copies want bytes of a stored member (no more than are left of it) to out,
// running the CRC over each piece while it is in the cache. Reads of a block
// or more go straight from the source to out; smaller ones through the
// block; *got receives the count. False when the source fails.
bool ReadStored(VZipReader& r, unsigned char* out, unsigned long want, unsigned long* got,
                unsigned long* crc) {
  *got = 0;
  while (*got < want) {
    unsigned long n;
    if (r.blockPos < r.blockLen) {
      n = std::min(static_cast<unsigned long>(r.blockLen - r.blockPos), want - *got);
      std::memcpy(out + *got, r.block.get() + r.blockPos, n);
      r.blockPos += n;
    } else if (want - *got >= kBlockSize) {
      n = Fetch(r, out + *got, static_cast<unsigned long>(kBlockSize));
      if (n == 0) return false;
    } else {
      if (!HaveBlock(r)) return false;
      r.blockLen = Fetch(r, r.block.get(), static_cast<unsigned long>(kBlockSize));
      r.blockPos = 0;
      if (r.blockLen == 0) return false;
      continue;
    }
    *crc = crc32(*crc, out + *got, static_cast<uInt>(n));
    *got += n;
  }
  return true;
}

// Inflates up to want bytes of a deflated member (no more than are left of
// it) into out; *got receives the count. False when the data cannot be
// inflated, runs out, or the source fails.
bool ReadDeflated(VZipReader& r, unsigned char* out, unsigned long want, unsigned long* got,
                  unsigned long* crc) {
  z_stream& z = r.inflater;
  z.next_out = out;
  z.avail_out = static_cast<uInt>(want);
  bool ok = true;
  while (z.avail_out > 0) {
    if (z.avail_in == 0 && r.fetchLeft > 0) {
      if (!HaveBlock(r)) {
        ok = false;
        break;
      }
      unsigned long n = Fetch(r, r.block.get(), static_cast<unsigned long>(kBlockSize));
      if (n == 0) {
        ok = false;
        break;
      }
      z.next_in = r.block.get();
      z.avail_in = static_cast<uInt>(n);
    }
    unsigned char* before = z.next_out;
    int err = inflate(&z, Z_SYNC_FLUSH);
    if (err >= 0 && z.msg) err = Z_DATA_ERROR;
    *crc = crc32(*crc, before, static_cast<uInt>(z.next_out - before));
    if (err == Z_STREAM_END) break;
    // Z_BUF_ERROR here: the input ran out before the stream's end.
    if (err != Z_OK) {
      ok = false;
      break;
    }
  }
  *got = static_cast<unsigned long>(z.next_out - out);
  return ok;
}

}  // namespace

VZipReader* VZipOpenReader(std::unique_ptr<VZipByteSource> source, VZipScrambling scrambling,
                           bool checkEndRecord) {
  if (!source) return nullptr;
  if (checkEndRecord && !HasWholeEndRecord(*source, scrambling)) return nullptr;
  auto* reader = new VZipReader();
  reader->source = std::move(source);
  reader->scrambling = scrambling;
  zlib_filefunc_def functions;
  functions.zopen_file = OpenSource;
  functions.zread_file = ReadSource;
  functions.zwrite_file = WriteSource;
  functions.ztell_file = TellSource;
  functions.zseek_file = SeekSource;
  functions.zclose_file = CloseSource;
  functions.zerror_file = SourceError;
  functions.opaque = reader;
  // The name goes only to OpenSource, which does not look at it.
  reader->zip = unzOpen2("", &functions);
  if (!reader->zip) {
    delete reader;
    return nullptr;
  }
  return reader;
}

void VZipCloseReader(VZipReader* reader) {
  if (!reader) return;
  VZipCloseMember(reader);
  if (reader->inflaterReady) inflateEnd(&reader->inflater);
  // Closes the source through CloseSource.
  unzClose(reader->zip);
  delete reader;
}

void* VZipDirectoryOf(VZipReader* reader) {
  return reader ? reader->zip : nullptr;
}

long VZipOpenMember(VZipReader* reader, long archiveSize, unsigned long* expectedCrc) {
  if (!reader) return -1;
  VZipCloseMember(reader);
  unzFile zip = reader->zip;
  unz_file_info64 info;
  if (archiveSize < 0 ||
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return -1;
  }
  // Every bit pair of a deflate stream yields at most one 258-byte match.
  constexpr ZPOS64_T kMaxDeflateRatio = 1032;
  const ZPOS64_T compressed = info.compressed_size;
  const ZPOS64_T size = info.uncompressed_size;
  if (size > static_cast<ZPOS64_T>(INT_MAX)) return -1;
  if (info.compression_method == 0 && size > compressed) return -1;
  if (info.compression_method == Z_DEFLATED && size > compressed * kMaxDeflateRatio) return -1;
  // minizip's open checks the local header against the record, refuses
  // methods other than these two, and tells where the data starts; the data
  // is read here, so its own reading state is dropped at once.
  if (unzOpenCurrentFile(zip) != UNZ_OK) return -1;
  const ZPOS64_T dataPos = unzGetCurrentFileZStreamPos64(zip);
  unzCloseCurrentFile(zip);
  const auto end = static_cast<ZPOS64_T>(archiveSize);
  if (dataPos > end || compressed > end - dataPos) return -1;
  const bool deflated = info.compression_method == Z_DEFLATED;
  if (deflated) {
    if (!reader->inflaterReady) {
      reader->inflater = z_stream{};
      if (inflateInit2(&reader->inflater, -MAX_WBITS) != Z_OK) return -1;
      reader->inflaterReady = true;
    } else if (inflateReset(&reader->inflater) != Z_OK) {
      return -1;
    }
    reader->inflater.next_in = nullptr;
    reader->inflater.avail_in = 0;
  }
  reader->archiveSize = archiveSize;
  reader->deflated = deflated;
  reader->sourcePos = dataPos;
  // A stored member's bytes beyond its size are never handed out.
  reader->fetchLeft = deflated ? compressed : size;
  reader->size = size;
  reader->delivered = 0;
  reader->blockPos = 0;
  reader->blockLen = 0;
  reader->memberOpen = true;
  if (expectedCrc) *expectedCrc = info.crc;
  return static_cast<long>(size);
}

bool VZipRestartMember(VZipReader* reader) {
  return reader && VZipOpenMember(reader, reader->archiveSize, nullptr) >= 0;
}

void VZipCloseMember(VZipReader* reader) {
  if (!reader) return;
  reader->memberOpen = false;
  reader->blockPos = 0;
  reader->blockLen = 0;
}

int VZipReadMember(VZipReader* reader, void* buffer, unsigned size, unsigned long* crc,
                   unsigned long expectedCrc, bool* failed) {
  if (!reader || !reader->memberOpen) {
    *failed = true;
    return 0;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  const uint64_t left = reader->size - reader->delivered;
  const auto want = static_cast<unsigned long>(std::min<uint64_t>(size, left));
  unsigned long n = 0;
  const bool ok = reader->deflated ? ReadDeflated(*reader, out, want, &n, crc)
                                   : ReadStored(*reader, out, want, &n, crc);
  // The position moves past what this read got, even when it failed.
  reader->delivered += n;
  if (!ok) {
    // As a failed read of minizip's: the read returns none of its bytes.
    *failed = true;
    return 0;
  }
  if (reader->delivered == reader->size) {
    if (*crc != expectedCrc) *failed = true;
  } else if (n < size) {
    // The data ran out before the stated size.
    *failed = true;
  }
  return static_cast<int>(n);
}

long VZipMemberPos(VZipReader* reader) {
  return reader && reader->memberOpen ? static_cast<long>(reader->delivered) : -1;
}

bool VZipMemberAtEnd(VZipReader* reader) {
  return reader && reader->memberOpen && reader->delivered == reader->size;
}
