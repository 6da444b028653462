/*
 * Translates between names and values through parallel arrays that all tables share, each table
 * being a run of m_iCount entries from m_iFirst. Registration takes two passes: without g_EnumText
 * the calls only add up the storage, and once it exists the same calls fill it. The counters must
 * restart at zero in between, and the entries of one table must be registered in one go, because
 * its run has no gaps.
 */
#include "ostbase71/graphics/shaders/VShaderEnum.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"

#include <cstring>

const char* VShaderEnum::GetNameFromIndex(int index) const {
  if (index < 0 || index >= m_iCount || !VShaderFXLib::g_EnumEntry) return nullptr;
  return VShaderFXLib::g_EnumEntry[m_iFirst + index];
}

const char* VShaderEnum::GetNameFromEnum(unsigned value) const {
  return GetNameFromIndex(GetIndexFromEnum(value));
}

int VShaderEnum::GetIndexFromName(const char* name) const {
  if (!name || !VShaderFXLib::g_EnumEntry) return -1;
  for (int i = 0; i < m_iCount; ++i) {
    if (vstricmp(VShaderFXLib::g_EnumEntry[m_iFirst + i], name) == 0) return i;
  }
  return -1;
}

// If several names share a value, the one registered first is found.
int VShaderEnum::GetIndexFromEnum(unsigned value) const {
  if (!VShaderFXLib::g_EnumValue) return -1;
  for (int i = 0; i < m_iCount; ++i) {
    if (VShaderFXLib::g_EnumValue[m_iFirst + i] == value) return i;
  }
  return -1;
}

// Returns 0 for an unknown name, which can also be a real value; the overload below tells the two
// apart.
unsigned VShaderEnum::GetEnumFromName(const char* name) const {
  return GetEnumFromIndex(GetIndexFromName(name));
}

int VShaderEnum::GetEnumFromName(const char* name, unsigned& out) const {
  const int index = GetIndexFromName(name);
  if (index < 0) return 0;
  out = GetEnumFromIndex(index);
  return 1;
}

int VShaderEnum::GetCharEnumFromName(const char* name, char& out) const {
  unsigned value = 0;
  if (!GetEnumFromName(name, value)) return 0;
  // Only the low 8 bits survive, so 0x0DE1 would arrive as 0xE1.
  out = static_cast<char>(value & 0xFF);
  return 1;
}

unsigned VShaderEnum::GetEnumFromIndex(int index) const {
  if (index < 0 || index >= m_iCount || !VShaderFXLib::g_EnumValue) return 0;
  return VShaderFXLib::g_EnumValue[m_iFirst + index];
}

char** VShaderEnum::GetEntryList() const {
  if (m_iCount <= 0 || !VShaderFXLib::g_EnumEntry) return nullptr;
  return VShaderFXLib::g_EnumEntry + m_iFirst;
}

void VShaderEnum::RegisterEnum(const char* name, unsigned value) {
  const int length = static_cast<int>(std::strlen(name)) + 1;
  if (!VShaderFXLib::g_EnumText) {
    // Measuring pass: only the storage is counted.
    VShaderFXLib::g_TextMemSize += length;
    ++VShaderFXLib::g_NumEntries;
    return;
  }
  // The first entry fixes where the run starts, so m_iFirst has to be negative until then.
  if (m_iFirst < 0) m_iFirst = static_cast<int16_t>(VShaderFXLib::g_NumEntries);
  ++m_iCount;
  char* text = VShaderFXLib::g_EnumText + VShaderFXLib::g_TextMemSize;
  std::memcpy(text, name, static_cast<size_t>(length));
  VShaderFXLib::g_EnumEntry[VShaderFXLib::g_NumEntries] = text;
  VShaderFXLib::g_EnumValue[VShaderFXLib::g_NumEntries] = value;
  VShaderFXLib::g_TextMemSize += length;
  ++VShaderFXLib::g_NumEntries;
}
