// The lights that the game objects make through EObjectLightServices: each
// handle names one ELightSource, kept with its owner and its prototype light
// id (which PackLight and UnpackLight look it up by). A light takes the
// owner's two times (hours in the period, minutes in the phase) as its
// morning and evening time, and the random fraction as its flash phase.
// The program installs one (a forwarder in its composition of the game);
// tests install their own. Main thread only.
#pragma once

#include "environment/lights/ELightSource.h"
#include "objects/core/EObjectLightServices.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class ELightSourceServices : public EObjectLightServices {
 public:
  ELightSourceServices() = default;
  ~ELightSourceServices() override = default;
  ELightSourceServices(const ELightSourceServices&) = delete;
  ELightSourceServices& operator=(const ELightSourceServices&) = delete;

  Handle CreateLight(const EGenericObject* owner, const ELightInfo& info,
                     const EObjectLightBlink& first, const EObjectLightBlink& second,
                     float randomFraction) override;
  void SetLightEnabled(Handle light, bool on) override;
  void SetLightPreviewOverride(Handle light, int mode) override;
  void SetLightTransform(Handle light, const OstVector_cl& position,
                         const OstMatrix3x3_cl& rotation) override;
  void MoveLight(Handle light, const OstVector_cl& movement,
                 const OstMatrix3x3_cl& rotation) override;
  // Stores the switches and applies the light's rules.
  void SetLightSwitches(Handle light, const EObjectLightSwitches& switches) override;
  void SetLightmapOffset(Handle light, const OstVector_cl& offset) override;
  void UpdateLight(Handle light) override;
  void RemoveLight(Handle light) override;
  bool PackLight(const EGenericObject& owner, int lightId, std::vector<uint8_t>& out) override;
  // False for a damaged record or a light the owner does not have; the
  // light then stays as it was.
  bool UnpackLight(const EGenericObject& owner, int lightId,
                   const std::vector<uint8_t>& bytes) override;

  // The light of the handle; null for none (removed or never made).
  ELightSource* Find(Handle light) const;
  // The owner's light of the prototype light id; null for none.
  ELightSource* Find(const EGenericObject& owner, int lightId) const;
  size_t GetLightCount() const { return m_lights.size(); }

 private:
  struct Entry {
    const EGenericObject* owner;
    int lightId;
    std::unique_ptr<ELightSource> light;
  };
  std::unordered_map<Handle, Entry> m_lights;
  Handle m_lastHandle = 0;
};
