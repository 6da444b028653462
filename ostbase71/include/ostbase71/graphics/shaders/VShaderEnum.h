// VShaderEnum: one keyword table of the shader-effect text format, a run of
// keyword -> 32-bit value entries inside the storage that all tables share
// (VShaderFXLib::g_EnumText, g_EnumEntry, g_EnumValue). The tables are static
// members of VShaderFXLib, filled by the library start-up (OstbaseInit) and
// freed by its last shut-down; they must not be read in between.
//
// Keywords compare without regard to ASCII case. Lookups never fail hard: a
// missing keyword or value gives null, -1 or 0 as stated. Where a table holds
// one value under several keywords, a value lookup finds the first keyword.
#pragma once

#include "ostbase71/core/Ostbase.h"

#include <cstdint>

class OSTBASE_API VShaderEnum {
 public:
  VShaderEnum() : m_iCount(0), m_iFirst(-1) {}
  VShaderEnum& operator=(const VShaderEnum& other) {
    m_iCount = other.m_iCount;
    m_iFirst = other.m_iFirst;
    return *this;
  }

  int GetNumEntries() const { return m_iCount; }
  // Keyword i, or null outside 0 .. count-1.
  const char* GetNameFromIndex(int index) const;
  // The first keyword with that value, or null.
  const char* GetNameFromEnum(unsigned value) const;
  // Index of the first keyword equal to name, or -1 (also for null).
  int GetIndexFromName(const char* name) const;
  // Index of the first entry with that value, or -1.
  int GetIndexFromEnum(unsigned value) const;
  // The keyword's value, 0 when absent.
  unsigned GetEnumFromName(const char* name) const;
  // 1 with out set, or 0 with out untouched.
  int GetEnumFromName(const char* name, unsigned& out) const;
  // As GetEnumFromName with the low 8 bits of the value.
  int GetCharEnumFromName(const char* name, char& out) const;
  // Value i, or 0 outside the range.
  unsigned GetEnumFromIndex(int index) const;
  // The table's keywords: an array of GetNumEntries pointers; null when the
  // table is empty.
  char** GetEntryList() const;
  // Start-up only: in the measuring pass counts the keyword's storage, in the
  // filling pass appends the entry to this table.
  void RegisterEnum(const char* name, unsigned value);

  // Forgets the entries (count 0, no first index); the start-up runs it
  // before each build so that a rebuild does not add to the previous counts.
  void Reset() {
    m_iCount = 0;
    m_iFirst = -1;
  }

 private:
  int16_t m_iCount;
  int16_t m_iFirst;
};
