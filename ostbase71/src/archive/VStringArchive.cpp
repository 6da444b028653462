// VString in archives: the text is stored as an archive string (length, bytes).
#include "ostbase71/Oadt/VString.h"

#include "ostbase71/archive/VArchive.h"

#include <cstdlib>
#include <cstring>

void VString::SerializeX(VArchive& ar) {
  if (ar.IsSaving()) {
    // A string without buffer is stored as the null string (length -1).
    ar << static_cast<const char*>(m_pString);
    return;
  }
  // The archive's block comes from OstbaseAlloc, which is the C runtime heap
  // this class frees with std::free, so it is adopted as the new buffer.
  char* text = nullptr;
  ar >> text;
  std::free(m_pString);
  m_pString = text;
  m_iLen = text ? static_cast<int>(std::strlen(text)) : 0;
}

VArchive& operator<<(VArchive& ar, VString& s) {
  s.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, VString* s) {
  s->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VString& s) {
  s.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VString* s) {
  s->SerializeX(ar);
  return ar;
}
