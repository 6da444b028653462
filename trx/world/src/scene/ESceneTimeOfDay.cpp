#include "world/scene/ESceneTimeOfDay.h"

#include <cmath>

namespace {
constexpr int kSecondsPerDay = 86400;
}

bool AdvanceTimeOfDay(ESceneTimeOfDay& time, float elapsedSec) {
  time.fraction += static_cast<float>(time.speed) * elapsedSec;
  if (!std::isfinite(time.fraction)) {
    time.fraction = 0.0f;
    return false;
  }
  const double whole = std::floor(static_cast<double>(time.fraction));
  if (whole == 0.0) return false;
  time.fraction = static_cast<float>(static_cast<double>(time.fraction) - whole);
  // The carry is taken modulo a day before it becomes an int, so that a
  // large step cannot overflow, and made non-negative so that going back
  // keeps every field in range.
  int carry = static_cast<int>(std::fmod(whole, static_cast<double>(kSecondsPerDay)));
  if (carry < 0) carry += kSecondsPerDay;
  time.seconds += carry;
  time.minutes += time.seconds / 60;
  time.seconds %= 60;
  time.hours += time.minutes / 60;
  time.minutes %= 60;
  time.hours %= 24;
  return true;
}
