// VFileTime: a file time in six bytes (year - 1900, month 0-11, day 1-31,
// hour, minute, second), always in UTC.
#pragma once

#include "ostbase71/core/Ostbase.h"

class OSTBASE_API VFileTime {
 public:
  // All six fields zero.
  VFileTime();
  // Stores year - 1900 and the other values unchanged, each in one byte.
  VFileTime(int year, int month, int day, int hour, int minute, int second);

  // Breaks a C runtime time (seconds since 1970, UTC) down into the fields.
  // Both directions are UTC, so a time survives a round trip unchanged in any
  // time zone. A time the C runtime cannot break down gives all zero.
  void SetTime(long t);
  VFileTime& operator=(long t) {
    SetTime(t);
    return *this;
  }
  void SetTime(const VFileTime& other) { *this = other; }
  VFileTime& operator=(const VFileTime& other) = default;
  VFileTime(const VFileTime& other) = default;

  // The fields as a C runtime time (UTC).
  long GetTime() const;

  // Field by field in the order year, month, day, hour, minute, second, as
  // unsigned numbers.
  bool operator<(const VFileTime& other) const;
  bool operator>(const VFileTime& other) const { return other < *this; }
  bool operator<=(const VFileTime& other) const { return !(other < *this); }
  bool operator>=(const VFileTime& other) const { return !(*this < other); }
  bool operator==(const VFileTime& other) const;
  bool operator!=(const VFileTime& other) const { return !(*this == other); }

  unsigned char m_iYear;   // year - 1900
  unsigned char m_iMonth;  // 0-11
  unsigned char m_iDay;    // 1-31
  unsigned char m_iHour;
  unsigned char m_iMinute;
  unsigned char m_iSecond;
};

static_assert(sizeof(VFileTime) == 6, "VFileTime is six bytes");
