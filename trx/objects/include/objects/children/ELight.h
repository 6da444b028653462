// ELight: one light of a game object, as the object holds it: a copy of the
// prototype's light record, whether it is on, the five switch values that
// its kind reads, and the light of the lighting subsystem that shows it
// (through EObjectLightServices; without that subsystem there is none and
// the record alone answers). Made and deleted by its object.
// Main thread only.
#pragma once

#include "objects/core/EObjectLightServices.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/prototypes/EFireChildInfo.h"

class EGenericObject;

class ELight {
 public:
  // A light of the record, on, with its two blink counters and the random
  // fraction of its flicker.
  ELight(const EGenericObject* owner, const ELightInfo& info, const EObjectLightBlink& first,
         const EObjectLightBlink& second, float randomFraction);
  // Releases the subsystem's light.
  ~ELight();
  ELight(const ELight&) = delete;
  ELight& operator=(const ELight&) = delete;

  const ELightInfo& GetInfo() const { return m_info; }
  // The prototype's light id and light kind (a LightKind).
  int GetId() const { return m_info.id; }
  int GetKind() const { return m_info.lightType; }

  void SetEnabled(bool on);
  bool IsEnabled() const { return m_enabled; }
  // The editor's display: 0 as in the game, 1 always off, 2 always on.
  void SetPreviewOverride(int mode);
  int GetPreviewOverride() const { return m_previewOverride; }

  // The switch values; each change is shown at once.
  const EObjectLightSwitches& GetSwitches() const { return m_switches; }
  void SetSwitches(const EObjectLightSwitches& switches);

  void SetTransform(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  void Move(const OstVector_cl& movement, const OstMatrix3x3_cl& rotation);
  // The subsystem's update of the light.
  void Update();

  EObjectLightServices::Handle GetHandle() const { return m_handle; }
  const EObjectLightBlink& GetFirstBlink() const { return m_first; }
  const EObjectLightBlink& GetSecondBlink() const { return m_second; }
  float GetRandomFraction() const { return m_randomFraction; }

 private:
  ELightInfo m_info;
  EObjectLightBlink m_first;
  EObjectLightBlink m_second;
  float m_randomFraction;
  bool m_enabled = true;
  int m_previewOverride = 0;
  EObjectLightSwitches m_switches;
  EObjectLightServices::Handle m_handle = 0;
};
