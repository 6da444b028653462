// Lights for the objects' tests: every light made is kept under its handle
// (from 1) with what it was last told, including after its removal, so that
// a test sees which lights exist, where they stand and what they show.
// Installs itself on construction and restores the default on destruction.
#pragma once

#include "objects/core/EObjectLightServices.h"
#include "world/prototypes/EFireChildInfo.h"

#include <cstdint>
#include <map>
#include <vector>

namespace objects_test {

class FakeObjectLightServices : public EObjectLightServices {
 public:
  struct Light {
    const EGenericObject* owner = nullptr;
    int infoId = 0;
    int lightType = 0;
    EObjectLightBlink first;
    EObjectLightBlink second;
    float randomFraction = 0.0f;
    bool enabled = true;
    int previewOverride = 0;
    bool removed = false;
    OstVector_cl position{0.0f, 0.0f, 0.0f};
    OstMatrix3x3_cl rotation;
    EObjectLightSwitches switches;
    int updates = 0;
    // The subsystem's part of the light's save record.
    std::vector<uint8_t> saved;
  };

  FakeObjectLightServices() { EObjectLightServices::Set(this); }
  ~FakeObjectLightServices() override { EObjectLightServices::Set(nullptr); }
  FakeObjectLightServices(const FakeObjectLightServices&) = delete;
  FakeObjectLightServices& operator=(const FakeObjectLightServices&) = delete;

  Handle CreateLight(const EGenericObject* owner, const ELightInfo& info,
                     const EObjectLightBlink& first, const EObjectLightBlink& second,
                     float randomFraction) override {
    if (refuse) return 0;
    Light light;
    light.owner = owner;
    light.infoId = info.id;
    light.lightType = info.lightType;
    light.first = first;
    light.second = second;
    light.randomFraction = randomFraction;
    const Handle handle = ++m_lastHandle;
    lights[handle] = light;
    return handle;
  }
  void SetLightEnabled(Handle light, bool on) override {
    if (Light* found = Find(light)) found->enabled = on;
  }
  void SetLightPreviewOverride(Handle light, int mode) override {
    if (Light* found = Find(light)) found->previewOverride = mode;
  }
  void SetLightTransform(Handle light, const OstVector_cl& position,
                         const OstMatrix3x3_cl& rotation) override {
    if (Light* found = Find(light)) found->position = position, found->rotation = rotation;
  }
  void MoveLight(Handle light, const OstVector_cl& movement,
                 const OstMatrix3x3_cl& rotation) override {
    if (Light* found = Find(light)) found->position += movement, found->rotation = rotation;
  }
  void SetLightSwitches(Handle light, const EObjectLightSwitches& switches) override {
    if (Light* found = Find(light)) found->switches = switches;
  }
  void UpdateLight(Handle light) override {
    if (Light* found = Find(light)) ++found->updates;
  }
  void RemoveLight(Handle light) override {
    if (Light* found = Find(light)) found->removed = true;
  }

  // --- Save state: each light's own record ---
  // A live light packs the bytes a test put in its saved field; unpacking
  // puts them back (refuseUnpack: refused, the light unchanged).
  bool PackLight(const EGenericObject& owner, int lightId, std::vector<uint8_t>& out) override {
    const Light* found = FindLive(&owner, lightId);
    out = found != nullptr ? found->saved : std::vector<uint8_t>();
    return true;
  }
  bool UnpackLight(const EGenericObject& owner, int lightId,
                   const std::vector<uint8_t>& bytes) override {
    if (refuseUnpack) return false;
    for (auto& entry : lights) {
      Light& light = entry.second;
      if (light.removed || light.owner != &owner || light.infoId != lightId) continue;
      light.saved = bytes;
      return true;
    }
    return false;
  }
  bool refuseUnpack = false;

  // The handles of the lights not removed, in the order they were made.
  std::vector<Handle> Live() const {
    std::vector<Handle> live;
    for (const auto& entry : lights) {
      if (!entry.second.removed) live.push_back(entry.first);
    }
    return live;
  }
  // The live light of owner made from the prototype light id; null for none.
  const Light* FindLive(const EGenericObject* owner, int infoId) const {
    for (const auto& entry : lights) {
      const Light& light = entry.second;
      if (!light.removed && light.owner == owner && light.infoId == infoId) return &light;
    }
    return nullptr;
  }

  // True: CreateLight makes nothing, as the default does.
  bool refuse = false;
  std::map<Handle, Light> lights;

 private:
  // A light made and not removed; calls on anything else are ignored.
  Light* Find(Handle light) {
    auto it = lights.find(light);
    return it != lights.end() && !it->second.removed ? &it->second : nullptr;
  }

  Handle m_lastHandle = 0;
};

}  // namespace objects_test
