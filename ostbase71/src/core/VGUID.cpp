/*
 * Holds an identifier in four fields, with all bits set meaning "no value". The default
 * constructor and Reset produce that pattern and IsValid tests for it, so an identifier of all
 * zeros counts as valid.
 */
#include "ostbase71/core/VGUID.h"

#include <cstring>

VGUID::VGUID() {
  Reset();
}

VGUID::VGUID(uint32_t data1, uint16_t data2, uint16_t data3, uint8_t b0, uint8_t b1, uint8_t b2,
             uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
    : m_iData1(data1), m_sData2(data2), m_sData3(data3), m_cData4{b0, b1, b2, b3, b4, b5, b6, b7} {}

void VGUID::Reset() {
  m_iData1 = 0xFFFFFFFFu;
  m_sData2 = 0xFFFF;
  m_sData3 = 0xFFFF;
  std::memset(m_cData4, 0xFF, sizeof(m_cData4));
}

int VGUID::IsValid() const {
  // A fresh VGUID() carries the Reset pattern, so changing Reset also changes what is invalid
  // here.
  return Equals(VGUID()) ? 0 : 1;
}

int VGUID::Equals(const VGUID& other) const {
  return (m_iData1 == other.m_iData1 && m_sData2 == other.m_sData2 && m_sData3 == other.m_sData3 &&
          std::memcmp(m_cData4, other.m_cData4, sizeof(m_cData4)) == 0)
             ? 1
             : 0;
}

void VGUID::SetValue(const VGUID& other) {
  m_iData1 = other.m_iData1;
  m_sData2 = other.m_sData2;
  m_sData3 = other.m_sData3;
  std::memcpy(m_cData4, other.m_cData4, sizeof(m_cData4));
}

VGUID& VGUID::operator=(const VGUID& other) {
  SetValue(other);
  return *this;
}
