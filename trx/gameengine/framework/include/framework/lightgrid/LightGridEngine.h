// LightGridEngine: what the light grid asks of the engine while it computes
// its cells: the world's lights, line traces, the renderer's brightness at a
// point, on-screen texts and showing a frame, and a clock. The default one
// calls the engine core and the engine wrapper; tests give the grid one of
// their own (or wrap the default to watch the calls). Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

struct LightGridLight {
  OstVector_cl position;
  float intensity = 0.0f;
  bool dynamic = false;
};

class LightGridEngine {
 public:
  virtual ~LightGridEngine() = default;

  virtual int GetNumLights() = 0;
  // False for an index outside 0..GetNumLights()-1.
  virtual bool GetLight(int index, LightGridLight* light) = 0;
  // True when nothing blocks the segment (a trace without a trace record).
  virtual bool IsLineFree(const OstVector_cl& from, const OstVector_cl& to) = 0;
  // True when something blocks the segment; touch receives the nearest hit.
  virtual bool TraceHit(const OstVector_cl& from, const OstVector_cl& to, OstVector_cl* touch) = 0;
  // The colour (0..255 per channel, not clamped) of the static light at
  // point: all of it without a direction, the share in the direction with one.
  virtual OstVector_cl EvaluateBrightness(const OstVector_cl& point, float radius,
                                          const OstVector_cl* direction) = 0;
  // Queues a text for the next frame at screen pixel (x, y).
  virtual void PrintMessage(int x, int y, const char* text) = 0;
  // Renders the scene and presents the frame.
  virtual void ShowFrame() = 0;
  // Seconds since an arbitrary fixed point; never goes back.
  virtual double Now() = 0;
};

// The engine core's lights, traces (filters -1, -1), brightness (flags
// 0xF0306) and texts, the scene render and the wrapper's present, and the
// platform's monotonic clock.
LightGridEngine& DefaultLightGridEngine();
