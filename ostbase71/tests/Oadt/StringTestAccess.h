// Opens the protected parsing and matching members of VString to the tests.
#pragma once

#include "ostbase71/Oadt/VString.h"

class TestString : public VString {
 public:
  using VString::GetVar;
  using VString::Match;
  using VString::NumericParse;
  using VString::Scan;
  using VString::VarToString;
  using VString::VString;
};
