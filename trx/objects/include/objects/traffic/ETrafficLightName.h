// The map names of traffic lights and their stop areas. A traffic light is
// named "traffic_<group>_<index>_<base time>", its stop area (a virtual
// object) "traffic_<group>_<index>"; names compare in lower case and the
// numbers read as C's "%i" reads them (decimal, or hexadecimal after "0x",
// or octal after a leading 0, with an optional sign).
#pragma once

#include "baselib/text/BLString.h"

struct ETrafficLightName {
  int group = 0;     // 0: a lone light that only blinks
  int index = 0;     // the member's place in its group, counted from 1
  int baseTime = 0;  // seconds
};

// True, with the numbers in out, when the name begins with "traffic_" (in
// any case) and three numbers follow, separated by '_' (anything after the
// third is ignored). False, out untouched, for any other name, for a number
// that does not fit an int, and for a group, index or base time below 0:
// such an object is no traffic light. Null is no name.
bool ParseTrafficLightName(const char* name, ETrafficLightName& out);

// "traffic_<group>_<index>", the name of the light's stop area.
BLString TrafficLightAreaName(int group, int index);
