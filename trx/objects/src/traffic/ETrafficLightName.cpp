#include "objects/traffic/ETrafficLightName.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kPrefix[] = "traffic_";

// One number as "%i" reads it, from text; the position after it in end.
// False when no digits follow or the value does not fit an int.
bool ReadNumber(const char* text, int& value, const char*& end) {
  char* stop = nullptr;
  errno = 0;
  const long read = std::strtol(text, &stop, 0);
  if (stop == text || errno == ERANGE || read < INT_MIN || read > INT_MAX) return false;
  value = static_cast<int>(read);
  end = stop;
  return true;
}

}  // namespace

bool ParseTrafficLightName(const char* name, ETrafficLightName& out) {
  if (name == nullptr) return false;
  BLString lower(name);
  lower.MakeLower();
  const char* text = lower.GetText();
  const size_t prefixLength = sizeof(kPrefix) - 1;
  if (std::strncmp(text, kPrefix, prefixLength) != 0) return false;
  text += prefixLength;
  int numbers[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (*text != '_') return false;
      ++text;
    }
    if (!ReadNumber(text, numbers[i], text)) return false;
  }
  // A negative group, index or base time would make a group no light can
  // join, a turn that never comes or a timer that is always run out.
  if (numbers[0] < 0 || numbers[1] < 0 || numbers[2] < 0) return false;
  out.group = numbers[0];
  out.index = numbers[1];
  out.baseTime = numbers[2];
  return true;
}

BLString TrafficLightAreaName(int group, int index) {
  return BLString("traffic_%i_%i", group, index);
}
