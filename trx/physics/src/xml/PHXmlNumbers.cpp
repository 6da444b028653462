// The physics XML's numbers: fixed-point floats in the C locale's notation.
#include "baselib/xml/XmlDocument.h"
#include "physics/xml/PHXmlSerializer.h"

#include <charconv>
#include <cmath>

namespace {

// Values read must stay below this in size.
constexpr double kLargestXmlValue = 1e9;

}  // namespace

std::string PHFormatXmlFloat(float value) {
  const double x = value;
  int digits = 0;
  if (x > 0.0 && std::isfinite(x)) digits = static_cast<int>(std::log10(x) + 1.0);
  // Far below a unit in the last written place: zero.
  const double shown = digits <= -8 && x > 0.0 ? 0.0 : x;
  const int decimals = digits > 8 ? digits : 8;
  // Room for every digit a double can have before the point and after it.
  char text[1100];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, decimals);
  if (written.ec != std::errc()) return std::string();
  return std::string(text, written.ptr);
}

bool PHReadXmlFloat(const XmlElement& element, const char* name, float& value) {
  const XmlAttribute* attribute = element.FindAttribute(XmlString(name).C_Str());
  if (attribute == nullptr) return false;
  const double read = attribute->DoubleValue();
  if (!std::isfinite(read) || !(std::fabs(read) < kLargestXmlValue)) return false;
  value = static_cast<float>(read);
  return true;
}
