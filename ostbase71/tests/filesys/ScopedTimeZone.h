// Switches the process's time zone for one test and restores it afterwards.
#pragma once

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = getenv("TZ");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (hadOld_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // True when the zone's rules are installed (tzdata). Without them the C
  // library quietly takes the zone for UTC, and a test meant for another
  // zone would only test UTC.
  static bool Installed(const char* zone) {
    if (std::strcmp(zone, "UTC") == 0) return true;
    const char* dir = getenv("TZDIR");
    const std::string path = std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + zone;
    return access(path.c_str(), R_OK) == 0;
  }

  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool hadOld_ = false;
  std::string old_;
};
