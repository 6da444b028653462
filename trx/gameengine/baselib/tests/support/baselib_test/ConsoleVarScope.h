// Sets a console variable's float, int and bool values for the scope of a
// test (the int truncated, the bool "not 0") and puts the old ones back.
#pragma once

#include "baselib/console/BLConsoleVar.h"

namespace baselib_test {

class ConsoleVarScope {
 public:
  ConsoleVarScope(BLConsoleVar& var, float value)
      : m_var(var), m_float(var.m_floatValue), m_int(var.m_intValue), m_bool(var.m_boolValue) {
    var.SetRawFloat(value);
    var.SetRawInt(static_cast<int>(value));
    var.SetRawBool(value != 0.0f);
  }
  ~ConsoleVarScope() {
    m_var.SetRawFloat(m_float);
    m_var.SetRawInt(m_int);
    m_var.SetRawBool(m_bool);
  }
  ConsoleVarScope(const ConsoleVarScope&) = delete;
  ConsoleVarScope& operator=(const ConsoleVarScope&) = delete;

 private:
  BLConsoleVar& m_var;
  float m_float;
  int m_int;
  bool m_bool;
};

}  // namespace baselib_test
