// What the prototypes ask of the scene and of the particle manager, for
// tests: an animation table and a material list the test fills, an adult
// set the test may give, and a particle loader that records the names asked
// for. Each installs itself for its lifetime.
#pragma once

#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EMaterial.h"
#include "world/prototypes/EPrototypeServices.h"

#include <strings.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace world_test {

class FakePrototypeScene : public EPrototypeSceneServices {
 public:
  FakePrototypeScene() { Set(this); }
  ~FakePrototypeScene() override { Set(nullptr); }

  // A scene record under the next number.
  EAnimationInfo& AddAnimation(const char* name, int mode, float speed, int sequenceType = 2) {
    auto info = std::make_unique<EAnimationInfo>();
    info->name = name;
    info->number = static_cast<int>(animations.size());
    info->sequenceType = sequenceType;
    info->secondType = sequenceType == 1;
    info->mode = mode;
    info->speed = speed;
    EAnimationInfo& added = *info;
    animations[info->number] = std::move(info);
    return added;
  }
  void AddMaterial(const char* name) {
    auto material = std::make_unique<EMaterial>();
    material->name = name;
    materials.push_back(std::move(material));
  }

  EAnimationInfo* GetAnimationInfo(int number) const override {
    auto it = animations.find(number);
    return it == animations.end() ? nullptr : it->second.get();
  }
  EAnimationInfo* FindAnimationInfo(const char* name) const override {
    if (name == nullptr || *name == '\0') return nullptr;
    for (const auto& entry : animations) {
      if (strcasecmp(entry.second->name.GetText(), name) == 0) return entry.second.get();
    }
    return nullptr;
  }
  OstSkeletalAnimationSet_cl* GetAdultAnimationSet() const override { return adultSet; }
  EMaterial* FindMaterial(const char* name) const override {
    for (const auto& material : materials) {
      if (name && strcasecmp(material->name.GetText(), name) == 0) return material.get();
    }
    return nullptr;
  }

  std::map<int, std::unique_ptr<EAnimationInfo>> animations;
  std::vector<std::unique_ptr<EMaterial>> materials;
  OstSkeletalAnimationSet_cl* adultSet = nullptr;
};

class RecordingParticleLoader : public EParticleEffectLoader {
 public:
  RecordingParticleLoader() { Set(this); }
  ~RecordingParticleLoader() override { Set(nullptr); }
  void LoadParticleEffect(const char* name) override { loaded.emplace_back(name ? name : ""); }
  std::vector<std::string> loaded;
};

}  // namespace world_test
