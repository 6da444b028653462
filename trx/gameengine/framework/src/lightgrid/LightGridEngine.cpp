/*
 * Connects the light grid to the running engine: light data, line traces, brightness, on-screen
 * text, frames and time all go through one stateless object. Its methods forward to global engine
 * objects, so the world and renderer must be up before they are used. Callers get the object by
 * reference and do not own it.
 */
#include "framework/lightgrid/LightGridEngine.h"

#include <cstdint>

#include "baselib/system/BLClock.h"
#include "gfx/engine/QuenvikWrapper.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/world/OstWorld.h"

namespace {

constexpr uint32_t kAllFilters = 0xFFFFFFFFu;
constexpr int kBrightnessFlags = 0xF0306;

class EngineCore : public LightGridEngine {
 public:
  int GetNumLights() override { return Ostra::World.GetNumLightSources(); }
  bool GetLight(int index, LightGridLight* light) override {
    const OstLightSource_cl* source = Ostra::World.GetLightSource(index);
    // Without a source the caller's struct stays untouched.
    if (source == nullptr) return false;
    light->position = source->GetPosition();
    light->intensity = source->GetIntensity();
    light->dynamic = source->IsDynamic();
    return true;
  }
  bool IsLineFree(const OstVector_cl& from, const OstVector_cl& to) override {
    return Ostra::CollisionToolkit.TraceLine(from, to, kAllFilters, kAllFilters, nullptr, nullptr,
                                             nullptr) != 0;
  }
  bool TraceHit(const OstVector_cl& from, const OstVector_cl& to, OstVector_cl* touch) override {
    OstTraceLineInfo_t info{};
    // A nonzero trace result means the line is free, so here it means no hit, and touch is left
    // unwritten.
    if (Ostra::CollisionToolkit.TraceLine(from, to, kAllFilters, kAllFilters, nullptr, nullptr,
                                          &info) != 0)
      return false;
    *touch = info.touchPoint;
    return true;
  }
  OstVector_cl EvaluateBrightness(const OstVector_cl& point, float radius,
                                  const OstVector_cl* direction) override {
    return Ostra::Renderer.EvaluateBrightnessAtPointEx(point, radius, direction, kBrightnessFlags);
  }
  void PrintMessage(int x, int y, const char* text) override {
    // The text goes in as an argument, so a percent sign as in "75%" prints literally.
    Ostra::Message.Print(x, y, "%s", text);
  }
  void ShowFrame() override {
    Ostra::RenderScene();
    QuenvikWrapper::GetInstance()->UpdateScreen();
  }
  double Now() override {
    const BLClock& clock = BLMonotonicClock();
    // Dividing as doubles keeps fractions of a second: 1500 ticks at 1000 per second give 1.5.
    return static_cast<double>(clock.GetCounter()) / static_cast<double>(clock.GetFrequency());
  }
};

}  // namespace

LightGridEngine& DefaultLightGridEngine() {
  static EngineCore engine;
  return engine;
}
