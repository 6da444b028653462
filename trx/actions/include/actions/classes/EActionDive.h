// EActionDive: a diver dives for a while in a dive area (a virtual object
// whose terrain the divers can use); when it surfaces over a sunken object
// it marks the object with a buoy and makes it recoverable.
//
// States: 0 going down ("diverdown"), 1 under water (the diver hidden and
// deselected), 2 surfacing after the duration ("diverup", the search for
// the object), 3 up again (selected when nothing else is). The splashes
// show while it goes down and comes up. Not interruptible.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EGenericObject;
class EVirtualObject;
class ParticleEffect;

class EActionDive : public EAction {
 public:
  enum State : int { kGoDown = 0, kUnderWater = 1, kSurface = 2, kUp = 3 };
  static constexpr const char* kSplashEffect = "watersplashes01";
  static constexpr const char* kBuoyPrototype = "mod:Prototypes/Objects/Misc/buoy01.txp";
  static constexpr const char* kBuoyName = "fgrr_signal";

  // Not interruptible.
  EActionDive();
  // Destroys the splash effect.
  ~EActionDive() override;

  // SetOwner; false when refused or the owner is no person. The duration
  // in seconds; state 0, nothing found yet.
  bool Init(EGenericObject* owner, float durationSec);

  const char* GetClassName() const override { return "EActionDive"; }
  // One step of the states above: 1 at once outside water or outside every
  // dive area, and once up again; else 0.
  int Update() override;
  // Owner; word 0 the found object id, word 1 the buoy id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then duration, state, found object id, buoy id, the
  // duration again and the elapsed time.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  int GetFoundObjectId() const { return m_foundObjectId; }
  int GetBuoyId() const { return m_buoyId; }
  float GetElapsed() const { return m_elapsed; }
  ParticleEffect* GetEffect() const { return m_effect; }

  // The first virtual object in the grid cells around the diver's x and y
  // whose terrain the divers can use; null for none.
  static EVirtualObject* FindDiveArea(const EGenericObject& diver);
  // The sunken object of the area: null when a buoy is in the area already
  // (or nothing lies completely inside it below its top).
  static EGenericObject* FindDiveObject(EVirtualObject& area);

 private:
  void ShowSplashes();
  // The diver's entity shown or hidden in the world and in mirrors.
  void SetDiverVisible(bool visible);
  // Surfacing: the object of the dive area marked with a buoy.
  void MarkDiveObject();

  float m_duration = 0.0f;
  int m_state = kGoDown;
  int m_foundObjectId = -1;
  int m_buoyId = -1;
  float m_elapsed = 0.0f;
  ParticleEffect* m_effect = nullptr;
};
