// GammaRamp: the display's colour ramps, read from the active mod's
// "mod:/Textures/gamma.tga", scaled by tx_gamma and handed to the engine's
// video layer. A singleton (BLSingleton.h): the getter makes it on first use,
// a guard destroys it at program exit. Main thread only.
#pragma once

#include "baselib/console/BLConsoleVar.h"
#include "baselib/system/BLSingleton.h"

// The brightness factor the ramps are multiplied by (float, 1.0,
// persistent). Every change applies the ramps again; no value is refused.
extern BLConsoleVar tx_gamma;

class GammaRamp : public BLSingleton {
 public:
  static constexpr int kNumEntries = 256;
  static constexpr const char* kFileName = "mod:/Textures/gamma.tga";

  // Made with a straight ramp (entry i is i / 255), which it applies at once.
  static GammaRamp* GetInstance();
  static void DestroyInstance();

  // Fills the tables from the gamma image: 256 x 1 pixels, read at 24 bits
  // (the texture manager converts other depths), red, green and blue from
  // each pixel's bytes / 255. A failure is logged ("?Could not load gamma
  // ramp", or "?ERROR: gamma.tga must be 256x1") and leaves the tables as
  // they were. Does not apply them.
  bool LoadGammaRamp();
  // Hands tx_gamma times each table to the engine (red, green, blue), not
  // clamped: the engine clamps for the display.
  void ApplyGammaRamp() const;

  // Channel 0 red, 1 green, 2 blue; 256 entries, nominally 0..1.
  const float* GetTable(int channel) const { return m_tables[channel]; }

 private:
  template <class T>
  friend class BLSingletonOf;
  GammaRamp();

  float m_tables[3][kNumEntries];
};
