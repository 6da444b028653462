// VStrRef: a text pointer that either borrows a text or owns a copy of it
// (made with malloc, freed by the reference).
#pragma once

#include "ostbase71/core/Ostbase.h"

class OSTBASE_API VStrRef {
 public:
  VStrRef() : m_pText(nullptr), m_bOwner(false) {}
  // copy true: owns a duplicate of text; false: borrows it.
  VStrRef(const char* text, bool copy);
  // Takes the other's owner flag; an owned text is duplicated, a borrowed one
  // shared.
  VStrRef(const VStrRef& other);
  VStrRef& operator=(const VStrRef& other);
  ~VStrRef() { FreeString(); }

  // Frees an owned text, then borrows text or (copy true) owns a duplicate.
  void SetString(const char* text, bool copy);
  // May be null.
  const char* GetString() const { return m_pText; }
  operator const char*() const { return m_pText; }
  bool IsStringOwner() const { return m_bOwner; }

 private:
  void FreeString();

  char* m_pText;
  bool m_bOwner;
};
