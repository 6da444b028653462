#include "filesys/zip/VZipReader.h"

#include "filesys/zip/VZipEndRecord.h"
#include "filesys/zip/VZipScrambleInternal.h"

#include <unzip.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

// What the file functions of one handle read: the function table's opaque
// pointer and the reader's stream are both this state, so every open archive
// carries its own source and key.
struct ReaderState {
  std::unique_ptr<VZipByteSource> source;
  VZipScrambling scrambling;
  // Set once the reader holds the state: from then on its close deletes it.
  // Before that the opener deletes it, whether or not a failed open already
  // closed the stream.
  bool ownedByHandle = false;
};

ReaderState* StateOf(voidpf opaque) {
  return static_cast<ReaderState*>(opaque);
}

voidpf ZCALLBACK OpenSource(voidpf opaque, const char*, int) {
  return opaque;
}

uLong ZCALLBACK ReadSource(voidpf opaque, voidpf, void* buf, uLong size) {
  ReaderState* state = StateOf(opaque);
  if (!state->source) return 0;
  uLong n = state->source->Read(buf, size);
  if (state->scrambling.scrambled) VZipScrambleWithKey(buf, n, state->scrambling.key);
  return n;
}

uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong) {
  return 0;  // the reader never writes
}

long ZCALLBACK TellSource(voidpf opaque, voidpf) {
  ReaderState* state = StateOf(opaque);
  return state->source ? state->source->Tell() : -1;
}

long ZCALLBACK SeekSource(voidpf opaque, voidpf, uLong offset, int origin) {
  ReaderState* state = StateOf(opaque);
  if (!state->source || origin < 0 || origin > 2) return -1;
  if (offset > static_cast<uLong>(LONG_MAX)) return -1;
  return state->source->Seek(static_cast<long>(offset), origin);
}

int ZCALLBACK CloseSource(voidpf opaque, voidpf) {
  ReaderState* state = StateOf(opaque);
  state->source.reset();
  if (state->ownedByHandle) delete state;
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

}  // namespace

void* VZipOpenReader(std::unique_ptr<VZipByteSource> source, VZipScrambling scrambling,
                     bool checkEndRecord) {
  if (!source) return nullptr;
  if (checkEndRecord && !HasWholeEndRecord(*source, scrambling)) return nullptr;
  auto* state = new ReaderState{std::move(source), scrambling};
  zlib_filefunc_def functions;
  functions.zopen_file = OpenSource;
  functions.zread_file = ReadSource;
  functions.zwrite_file = WriteSource;
  functions.ztell_file = TellSource;
  functions.zseek_file = SeekSource;
  functions.zclose_file = CloseSource;
  functions.zerror_file = SourceError;
  functions.opaque = state;
  // The name goes only to OpenSource, which does not look at it.
  unzFile zip = unzOpen2("", &functions);
  if (!zip) {
    delete state;
    return nullptr;
  }
  state->ownedByHandle = true;
  return zip;
}

long VZipOpenMember(void* zip, long archiveSize, unsigned long* expectedCrc) {
  unz_file_info64 info;
  if (!zip || archiveSize < 0 ||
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
  if (unzOpenCurrentFile(zip) != UNZ_OK) return -1;
  const ZPOS64_T dataPos = unzGetCurrentFileZStreamPos64(zip);
  const auto end = static_cast<ZPOS64_T>(archiveSize);
  if (dataPos > end || compressed > end - dataPos) {
    unzCloseCurrentFile(zip);
    return -1;
  }
  if (expectedCrc) *expectedCrc = info.crc;
  return static_cast<long>(size);
}

int VZipReadMember(void* zip, void* buffer, unsigned size, unsigned long* crc,
                   unsigned long expectedCrc, bool* failed) {
  int n = unzReadCurrentFile(zip, buffer, size);
  if (n < 0) {
    // The reader's error codes are not byte counts.
    *failed = true;
    return 0;
  }
  *crc = crc32(*crc, static_cast<const Bytef*>(buffer), static_cast<uInt>(n));
  if (unzeof(zip) == 1) {
    if (*crc != expectedCrc) *failed = true;
  } else if (static_cast<unsigned>(n) < size) {
    // The data ran out before the stated size.
    *failed = true;
  }
  return n;
}
