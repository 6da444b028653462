// A 128-bit globally unique identifier in the layout of the system GUID: a
// 32-bit number, two 16-bit numbers and eight bytes. The value with all 128
// bits set means "no GUID"; it is the default.
#pragma once

#include "ostbase71/core/Ostbase.h"

class OSTBASE_API VGUID {
 public:
  VGUID();  // the invalid GUID
  VGUID(uint32_t data1, uint16_t data2, uint16_t data3, uint8_t b0, uint8_t b1, uint8_t b2,
        uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7);

  // Makes it the invalid GUID.
  void Reset();
  // 0 for the invalid GUID, else 1.
  int IsValid() const;
  // 1 when all 128 bits are equal.
  int Equals(const VGUID& other) const;
  void SetValue(const VGUID& other);
  VGUID& operator=(const VGUID& other);

  uint32_t m_iData1;
  uint16_t m_sData2;
  uint16_t m_sData3;
  uint8_t m_cData4[8];
};

static_assert(sizeof(VGUID) == 16, "VGUID keeps the 16-byte GUID layout");
