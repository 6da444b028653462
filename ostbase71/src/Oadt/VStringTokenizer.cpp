#include "Oadt/VStringTokenizer.h"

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
// the duplicate at the same offsets.
void VStringTokenizer::CopyFrom(const VStringTokenizer& other) {
  if (!other.m_pBuffer || other.m_iCount <= 0) return;
  const char* last = other.Get(other.m_iCount - 1);
  const size_t size = static_cast<size_t>(last - other.m_pBuffer) + strlen(last) + 1;
  m_pBuffer = static_cast<char*>(malloc(size));
  memcpy(m_pBuffer, other.m_pBuffer, size);
  for (int i = 0; i < m_iCount; ++i) m_pArray[i] = m_pBuffer + (other.Get(i) - other.m_pBuffer);
}
