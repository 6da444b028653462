// The fire objects' answers to the seams the lower layers declared: every
// call of EObjectFireServices about fire objects (the objects' only way to
// their fire objects), the persons' own fire object of EPersonServices and
// the map file's question which fire objects belong to an object
// (EMapFileServices). The program's forwarding classes call these; tests may
// install FireObjectServices directly. A null fire object answers as the
// seams' defaults do.
// Main thread only.
#pragma once

#include "objects/core/EObjectFireServices.h"

class EActor;
class EFireChildInfo;
class EFireObject;
class EGenericObject;

namespace FireObjectAnswers {

// The scene's factory makes an EFireObject for ACTOR_FIREOBJECT from now on
// (EScene::CreateFireObject). Idempotent.
void RegisterFireObjectCreator();

// The fire object of one fire child of owner, registered with the current
// scene and placed with the owner; null without a scene.
EFireObject* CreateFireObject(EGenericObject& owner, const EFireChildInfo& child);
// Leaves the scene and is deleted (while the editor runs the scene hands it
// to the editor instead).
void ReleaseFireObject(EFireObject* fire);
// The fire object the actor is; null for any other actor.
EFireObject* FromActor(EActor* actor);
// The id under which the current scene holds the fire object; -1 when it
// holds none.
int GetSceneId(const EFireObject* fire);
EFireObject* FindBySceneId(int id);
// Places the fire object, and its smut patch with its owner.
void SetPosition(EFireObject* fire, const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
// False empties the fire object's fuel; true leaves it.
void SetCanBurn(EFireObject* fire, bool canBurn);

// A person's own fire object: temporary in the scene, radii 50, owner and
// heat receiver the person, of the material; heatResistance (may be null)
// gets the material's heat resistance (0 without one). Null without a scene.
EFireObject* CreatePersonFireObject(EGenericObject& person, const char* material,
                                    float* heatResistance);
// Whether the actor is a fire object with an owner (its owner's record
// makes it again, so the map does not hold it).
bool IsOwnedFireObject(EActor* actor);

}  // namespace FireObjectAnswers

// EObjectFireServices answered by the fire objects (all but the dirt spot
// and the sun value, which other areas answer).
class FireObjectServices : public EObjectFireServices {
 public:
  EFireObject* CreateFireObject(EGenericObject& owner, const EFireChildInfo& child) override;
  void ReleaseFireObject(EFireObject* fire) override;
  float GetCombustible(const EFireObject* fire) const override;
  void SetCombustible(EFireObject* fire, float value) override;
  bool IsBurning(const EFireObject* fire) const override;
  bool IsInsideFire(const EFireObject* fire) const override;
  int GetKey(const EFireObject* fire) const override;
  bool ExplodesWhenBurnt(const EFireObject* fire) const override;
  void ResetSoot(EFireObject* fire) override;
  void ApplyEnergy(EFireObject* fire, float amount, float factor, EActor* source) override;
  void Burn(EFireObject* fire) override;
  void SetPosition(EFireObject* fire, const OstVector_cl& position,
                   const OstMatrix3x3_cl& rotation) override;
  void SetRingsVisible(EFireObject* fire, bool visible) override;
  void SetCanBurn(EFireObject* fire, bool canBurn) override;
  const char* GetName(const EFireObject* fire) const override;
  bool GetExtinguishPoint(const EFireObject* fire, const EActor* unit, int targetPointKind,
                          OstVector_cl& out) const override;
  int GetSceneId(const EFireObject* fire) const override;
  EFireObject* FindBySceneId(int id) const override;
  void SetOwner(EFireObject* fire, EGenericObject& owner, bool takesHeat) override;
  OstVector_cl GetPosition(const EFireObject* fire) const override;
  EGenericObject* GetGameObject(const EFireObject* fire) const override;
  int GetLiveParticleCount(const EFireObject* fire) const override;
  EFireObject* FromActor(EActor* actor) const override;
  void SetMaterial(EFireObject* fire, const char* material) override;
  void SetInnerRadius(EFireObject* fire, float radius) override;
  void SetOuterRadius(EFireObject* fire, float radius) override;
  float GetInnerRadius(const EFireObject* fire) const override;
};
