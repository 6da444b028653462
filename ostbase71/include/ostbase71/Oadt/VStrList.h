// VStrList: a VPList of C strings that the list owns. Each element is a heap
// copy (malloc) released with free when it is removed, on Reset and by the
// destructor. Elements read from an archive may be empty or null; texts added
// by AddString never are.
#pragma once

#include "ostbase71/Oadt/VPList.h"

class VArchive;

class OSTBASE_API VStrList : public VPList {
 public:
  VStrList() {}
  explicit VStrList(int initialSize) : VPList(initialSize) {}
  // The copy owns copies of the other's strings.
  VStrList(const VStrList& other);
  ~VStrList() override;

  // Releases the strings held, then takes copies of the other's.
  VStrList& operator=(const VStrList& other);

  // Appends a copy of text; null and empty texts are ignored.
  void AddString(const char* text);
  // AddString unless FindString already finds the text.
  void AddUniqueString(const char* text);
  // Index of the first string equal to text ignoring ASCII case; -1 when none
  // and for null or empty texts.
  int FindString(const char* text) const;

  // No range check: the index must lie in 0 .. count-1.
  const char* Get(int index) const { return static_cast<const char*>(m_pArray[index]); }
  const char* GetString(int index) const { return Get(index); }
  const char* operator[](int index) const { return Get(index); }
  int GetLength() const { return m_iCount; }

  // Frees the string at index and removes the entry; no range check.
  void Remove(int index);
  // Frees every string, then empties the list and releases its array.
  void Reset();

  // Storing: the count (32-bit), then each string with the archive's string
  // form. Loading: appends the strings read behind the entries already held.
  void SerializeX(VArchive& ar);

 private:
  void CopyStringsFrom(const VStrList& other);
};

OSTBASE_API VArchive& operator<<(VArchive& ar, VStrList& list);
OSTBASE_API VArchive& operator<<(VArchive& ar, VStrList* list);
OSTBASE_API VArchive& operator>>(VArchive& ar, VStrList& list);
OSTBASE_API VArchive& operator>>(VArchive& ar, VStrList* list);
