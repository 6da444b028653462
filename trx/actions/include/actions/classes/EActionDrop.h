// Putting things down.
//   EActionDrop: a person puts down the objects it carries and makes the
//     object in its right hand a new object in front of it; a boat unloads
//     what it carries at the landing stage it lies at.
//   EActionDropWithCrane: the crane swings its load to a point, lowers it
//     and folds back.
//   EActionRemoveEquipment: a person puts its held equipment on the ground,
//     where it shows as an object that fades out and leaves play after 6 s.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

class EActionDrop : public EAction {
 public:
  // The folder a right-hand object's prototype is looked up in.
  static constexpr const char* kPrototypeFolder = "mod:Prototypes/Objects/";
  // How far in front of the person the right-hand object is put.
  static constexpr float kRightHandDistance = 50.0f;

  EActionDrop() = default;
  ~EActionDrop() override;

  // Persons, and boats (vehicles of VT_FIREFIGHTERS_FMB); dropped count 0.
  bool SetOwner(EGenericObject* owner) override;
  const char* GetClassName() const override { return "EActionDrop"; }
  // Everything in one step; 1.
  int Update() override;
  // Owner; Parameters[0].iValue = dropped count.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int dropped count.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetDroppedCount() const { return m_droppedCount; }

  // The prototype path of a right-hand object's model name (a file name
  // below "mod:/Models/Objects/"): its extension (everything after the last
  // '.' of the file name) becomes "txp", a name without one stays as it is,
  // and the result lies under kPrototypeFolder. False, out untouched, for
  // an empty name and for names that would leave the folder (a ".." part,
  // a leading separator, a device or drive).
  static bool BuildPrototypePath(const char* modelName, BLString& out);

 private:
  int m_droppedCount = 0;
};

class EActionDropWithCrane : public EAction {
 public:
  EActionDropWithCrane() = default;
  ~EActionDropWithCrane() override;

  // SetOwner (false when refused); state 0 and the point to put the load.
  bool Init(EGenericObject* owner, float x, float y, float z);

  const char* GetClassName() const override { return "EActionDropWithCrane"; }
  // 2 when the owner is not a crane, nothing hangs at the hook or the point
  // cannot be reached; then swinging, lowering, one empty step, retracting
  // and parking; 1 at the end or when a move or the drop is blocked.
  int Update() override;
  // Owner; Parameters[0..2].fValue = target x, y, z.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int state, vector target.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  const OstVector_cl& GetTarget() const { return m_target; }

 private:
  int m_state = 0;
  OstVector_cl m_target;
};

class EActionRemoveEquipment : public EAction {
 public:
  // Where the equipment object lands, in the person's axes, and how long it
  // stays.
  static constexpr float kPutDistance = 20.0f;
  static constexpr float kLifeSeconds = 6.0f;

  EActionRemoveEquipment() = default;
  ~EActionRemoveEquipment() override;

  const char* GetClassName() const override { return "EActionRemoveEquipment"; }
  // 1 without owner; puts the held equipment down ("putobj" / "putobj_b",
  // "putobj2" / "putobj2_b" for shears, jump pads, road blocks and rifles),
  // makes its object fading beside the person and ends once the closing
  // animation has finished.
  int Update() override;
  // Owner; Parameters[0].iValue = equipment, [1].iValue = state.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int state, int equipment.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  int GetEquipment() const { return m_equipment; }

  // A new object of the prototype with the name in the scene, fading out
  // over 5 seconds from the current game time ("Light_Default_Fade"); null
  // when the prototype is missing.
  static EGenericObject* CreateFadingObject(const char* prototypePath, const char* name);
  // The fade effect's parameter text for the game time in seconds:
  // "time=<t, two decimals>;fadetime=5.0;".
  static BLString FadeParameters(float gameTimeSec);

 private:
  int m_equipment = 0;
  int m_state = 0;
};
