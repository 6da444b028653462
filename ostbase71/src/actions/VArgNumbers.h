// Number parsing of action arguments, shared by the argument list's scalar
// readers and its vector and matrix readers.
#pragma once

#include "ostbase71/Oadt/VString.h"

namespace vargs_detail {

// VString's strict parser works on a copy: it rewrites the decimal separator
// in place, and an argument must read the same however often it is asked.
class ArgNumber : public VString {
 public:
  explicit ArgNumber(const VString& text) : VString(text) {}
  using VString::NumericParse;
};

// True when the whole text is a value of the type letter (b, i, f, d); out is
// written only then.
template <class T>
bool ParseArg(const VString& text, T* out, char letter) {
  ArgNumber number(text);
  T value{};
  if (!number.NumericParse(&value, letter)) return false;
  *out = value;
  return true;
}

inline double DoubleOr(const VString& text, double fallback) {
  double value = fallback;
  ParseArg(text, &value, 'd');
  return value;
}

}  // namespace vargs_detail
