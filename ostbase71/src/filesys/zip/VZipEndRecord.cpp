/*
 * Scans backwards, so the last end-record signature decides, even when an earlier one has a whole
 * record.
 */
#include "filesys/zip/VZipEndRecord.h"

bool VZipHasWholeEndRecord(const unsigned char* tail, size_t size) {
  if (!tail || size < 22) return false;
  // With size 22 the first i is 18, which makes tail[i + 3] the last byte.
  for (size_t i = size - 4 + 1; i-- > 0;) {
    if (tail[i] == 'P' && tail[i + 1] == 'K' && tail[i + 2] == 5 && tail[i + 3] == 6) {
      return size - i >= 22;
    }
  }
  return false;
}
