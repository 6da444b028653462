#include "ostbase71/Oadt/VStringTokenizer.h"

#include <cstdlib>
#include <cstring>

VStringTokenizer::VStringTokenizer(const char* text, const char* delimiters)
    : m_pBuffer(strdup(text)) {
  Append(m_pBuffer);
  if (!delimiters || !*delimiters) return;
  for (char* p = m_pBuffer; *p; ++p) {
    if (strchr(delimiters, *p)) {
      *p = '\0';
      Append(p + 1);
    }
  }
}

VStringTokenizer::VStringTokenizer(const VStringTokenizer& other)
    : VPList(other), m_pBuffer(nullptr) {
  CopyFrom(other);
}

VStringTokenizer& VStringTokenizer::operator=(const VStringTokenizer& other) {
  if (&other == this) return *this;
  free(m_pBuffer);
  m_pBuffer = nullptr;
  VPList::Copy(other);
  CopyFrom(other);
  return *this;
}

VStringTokenizer::~VStringTokenizer() {
  free(m_pBuffer);
}

// Duplicates the other's buffer and points the (already copied) elements into
// the duplicate at the same offsets. The tokens are list elements that callers
// may have reordered, shortened or flagged (nulled) since the text was cut, so
// the part of the buffer to copy reaches to the end of the furthest token, and
// null elements stay null.
void VStringTokenizer::CopyFrom(const VStringTokenizer& other) {
  if (!other.m_pBuffer) return;
  size_t size = 0;
  for (int i = 0; i < other.m_iCount; ++i) {
    const char* token = other.Get(i);
    if (!token) continue;
    const size_t end = static_cast<size_t>(token - other.m_pBuffer) + strlen(token) + 1;
    if (end > size) size = end;
  }
  if (size == 0) return;
  m_pBuffer = static_cast<char*>(malloc(size));
  memcpy(m_pBuffer, other.m_pBuffer, size);
  for (int i = 0; i < m_iCount; ++i) {
    const char* token = other.Get(i);
    m_pArray[i] = token ? m_pBuffer + (token - other.m_pBuffer) : nullptr;
  }
}
