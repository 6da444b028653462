/*
 * Reads a stream to its end while treating its claimed size only as a first guess for the buffer.
 */
#include "system/OstFileRead.h"

#include "ostbase71/streams/IVFileStream.h"

bool OstReadFileLimited(const char* fileName, size_t limit, std::vector<unsigned char>& bytes,
                        const char*& why) {
  IVFileStreamManager* manager = Ostbase_GetFileStreamManager();
  IVFileInStream* in = manager && fileName ? manager->Open(fileName) : nullptr;
  if (!in) {
    why = "file not found";
    return false;
  }
  const int claimed = in->GetSize();
  if (claimed > 0 && static_cast<size_t>(claimed) > limit) {
    in->Close();
    why = "file too large";
    return false;
  }
  bytes.resize(claimed > 0 ? static_cast<size_t>(claimed) : 0);
  size_t used = 0;
  for (;;) {
    // A full buffer does not prove the end, so it grows and reads again. A claim of 10 bytes that
    // holds gives a buffer of 65546, a read of 0, and a final cut to 10.
    if (used == bytes.size()) {
      // Full and already past the limit: the check after the loop reports it.
      if (bytes.size() > limit) break;
      bytes.resize(bytes.size() + 65536);
    }
    const int n = in->Read(bytes.data() + used, static_cast<int>(bytes.size() - used));
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  in->Close();
  if (used > limit) {
    why = "file too large";
    return false;
  }
  bytes.resize(used);
  return true;
}
