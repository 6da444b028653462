// Arbitrary bytes as free play's two files: an odd first byte reads the
// rest as "freeplayparameters.xml", an even one as "freeplaybase.xml".
// Whatever the bytes, the parameter block keeps at least one time zone,
// sorted by start time, with hours and minutes in range.
#include "Game/freeplay/EFreeplayParameters.h"
#include "QuietConsole.h"
#include "baselib/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  if (size == 0) return 0;
  if ((data[0] & 1) != 0) {
    EFreeplayParameters parameters;
    parameters.LoadBytes(data + 1, size - 1);
    if (parameters.timeZones.empty()) __builtin_trap();
    int previous = -1;
    for (const EFreeplayTimeZone& zone : parameters.timeZones) {
      const int at = zone.hour * 60 + zone.minute;
      if (zone.hour < 0 || zone.hour > 23 || zone.minute < 0 || zone.minute > 59 || at < previous ||
          !(zone.weather.changeDuration >= 0.1f))
        __builtin_trap();
      previous = at;
    }
    return 0;
  }
  XmlDocument document;
  if (!document.LoadBytes(data + 1, size - 1)) return 0;
  EFreeplayBaseVehicles vehicles;
  ReadFreeplayBaseVehicles(document, vehicles);
  return 0;
}
