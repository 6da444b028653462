/*
 * Holds a C string that is either borrowed or an owned malloc copy, with m_bOwner deciding whether
 * FreeString frees it and whether copying the object duplicates the text.
 */
#include "ostbase71/Oadt/VStrRef.h"

#include "ostbase71/Oadt/VStringUtil.h"

#include <cstdlib>

VStrRef::VStrRef(const char* text, bool copy) : m_pText(nullptr), m_bOwner(false) {
  SetString(text, copy);
}

VStrRef::VStrRef(const VStrRef& other)
    : m_pText(other.m_bOwner ? OstbaseStrDup(other.m_pText) : other.m_pText),
      m_bOwner(other.m_bOwner) {}

VStrRef& VStrRef::operator=(const VStrRef& other) {
  if (&other == this) return *this;
  FreeString();
  m_bOwner = other.m_bOwner;
  m_pText = other.m_bOwner ? OstbaseStrDup(other.m_pText) : other.m_pText;
  return *this;
}

void VStrRef::SetString(const char* text, bool copy) {
  // Copying first keeps SetString(GetString(), true) on an owned text safe.
  char* fresh = (copy && text) ? OstbaseStrDup(text) : const_cast<char*>(text);
  // Must run before m_bOwner changes, since the old flag decides whether the old text is freed.
  FreeString();
  m_bOwner = copy;
  m_pText = fresh;
}

void VStrRef::FreeString() {
  if (m_bOwner && m_pText) free(m_pText);
  m_pText = nullptr;
}
