#include "FrameCap.h"

namespace {

constexpr int kMinCap = 1;
constexpr int kMaxCap = 500;
// Below this much of the frame left, sleeping a whole millisecond could
// overshoot: the loop only yields.
constexpr double kYieldOnlySeconds = 0.01;

}  // namespace

void WaitForFrameEnd(int fps, float divisor, double* frameStart, FrameClock& clock) {
  if (fps < kMinCap || fps > kMaxCap) return;
  const double target = 1.0 / static_cast<double>(divisor);
  for (;;) {
    const double now = clock.Now();
    const double elapsed = now - *frameStart;
    if (elapsed >= target) {
      *frameStart = now;
      return;
    }
    clock.Sleep(target - elapsed > kYieldOnlySeconds ? 1 : 0);
  }
}
