#include "ostbase71/Oadt/VStrList.h"

#include "ostbase71/Oadt/VStringUtil.h"

#include <cstdlib>

VStrList::VStrList(const VStrList& other) : VPList(other.m_iCount) {
  CopyStringsFrom(other);
}

VStrList::~VStrList() {
  Reset();
}

VStrList& VStrList::operator=(const VStrList& other) {
  if (&other == this) return *this;
  Reset();
  CopyStringsFrom(other);
  return *this;
}

void VStrList::CopyStringsFrom(const VStrList& other) {
  // Copies every entry as it is, including empty and null ones read from an
  // archive, so that the copy has the same count.
  for (int i = 0; i < other.m_iCount; ++i) VPList::Append(OstbaseStrDup(other.Get(i)));
}

void VStrList::AddString(const char* text) {
  if (!text || !*text) return;
  VPList::Append(OstbaseStrDup(text));
}

void VStrList::AddUniqueString(const char* text) {
  if (FindString(text) < 0) AddString(text);
}

int VStrList::FindString(const char* text) const {
  if (!text || !*text) return -1;
  for (int i = 0; i < m_iCount; ++i) {
    const char* s = Get(i);
    if (s && vstricmp(s, text) == 0) return i;
  }
  return -1;
}

void VStrList::Remove(int index) {
  free(m_pArray[index]);
  VPList::RemoveAt(index);
}

void VStrList::Reset() {
  for (int i = 0; i < m_iCount; ++i) free(m_pArray[i]);
  VPList::Reset();
}
