// What the prototypes ask of the scene and of the particle manager. The
// scene owns the material table and the animation information and installs
// itself; the particle manager is the engine layer's. Tests install fakes.
#pragma once

struct EAnimationInfo;
class EMaterial;
class OstSkeletalAnimationSet_cl;

class EPrototypeSceneServices {
 public:
  virtual ~EPrototypeSceneServices() = default;
  // The scene's animation record of that number, or null.
  virtual EAnimationInfo* GetAnimationInfo(int number) const = 0;
  // The first record whose name equals name without case; null for none or
  // an empty name.
  virtual EAnimationInfo* FindAnimationInfo(const char* name) const = 0;
  // The adult skeletal animation set every person model shares, or null.
  virtual OstSkeletalAnimationSet_cl* GetAdultAnimationSet() const = 0;
  // The fire material of that name (without case), or null.
  virtual EMaterial* FindMaterial(const char* name) const = 0;

  // The installed scene; null when none is installed.
  static EPrototypeSceneServices* Get();
  // Installs a scene (not owned); null removes it.
  static void Set(EPrototypeSceneServices* scene);
};

class EParticleEffectLoader {
 public:
  virtual ~EParticleEffectLoader() = default;
  // Loads the named effect ahead of its first use.
  virtual void LoadParticleEffect(const char* name) = 0;

  // The installed loader; null when none is installed.
  static EParticleEffectLoader* Get();
  static void Set(EParticleEffectLoader* loader);
};
