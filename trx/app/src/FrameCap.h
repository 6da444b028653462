// The frame cap of the main loop: with a cap of 1..500 frames a second the
// loop waits out the rest of each frame, sleeping in 1 ms steps while more
// than 10 ms remain and yielding for the last 10 ms, and looks at the clock
// after each call. The clock and the sleep are the caller's, so that tests
// count every call.
#pragma once

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Seconds since an arbitrary fixed point.
  virtual double Now() = 0;
  // 0 gives up the rest of the time slice.
  virtual void Sleep(unsigned milliseconds) = 0;
};

// fps is the cap's integer value, which decides whether there is a cap,
// divisor its float value, the frame's length being 1 / divisor. Outside
// 1..500 nothing waits and frameStart stays; otherwise the call returns once
// the frame has lasted that long, with frameStart set to that moment.
void WaitForFrameEnd(int fps, float divisor, double* frameStart, FrameClock& clock);
