// EActionUseEquipment: a person uses the equipment it holds on a target
// for a given time: shears free the person enclosed in a wrecked vehicle,
// a chainsaw or a fire axe fells a tree or bush (an axe also breaks a door
// of an enterable building), a jump pad is laid out at a building, a road
// block is rolled out beside the nearest path, and a fire hose is
// connected to or disconnected from a hydrant or vehicle.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActor;
class ParticleEffect;

class EActionUseEquipment : public EAction {
 public:
  static constexpr const char* kJumpPadPrototype = "mod:Prototypes/Objects/Equipment/jumppad01.txp";
  static constexpr const char* kJumpPadTestPrototype =
      "mod:Prototypes/Objects/Equipment/jumppad02.txp";
  static constexpr const char* kRoadBlockPrototype =
      "mod:Prototypes/Objects/Equipment/roadblock.txp";
  static constexpr const char* kRoadBlockTestPrototype =
      "mod:Prototypes/Objects/Equipment/roadblock02.txp";
  static constexpr const char* kSplintersEffect = "axsplints01";
  static constexpr const char* kSawdustEffect = "sawssplints01";
  // The farthest a tool reaches (the fire hose: 50).
  static constexpr float kReach = 100.0f;
  static constexpr float kHoseReach = 50.0f;

  EActionUseEquipment() = default;
  // Destroys both effects, deletes the road block objects still held and
  // stops the tool's sound.
  ~EActionUseEquipment() override;

  // SetOwner; duration = timeSec, the target's and child's ids, the tool
  // the owner holds. False when the owner is refused or there is no
  // target; with the jump pad (which makes the action not interruptible)
  // also unless the target is an enterable building without a jump pad.
  bool Init(EGenericObject* owner, EGenericObject* target, int childId, float timeSec);

  const char* GetClassName() const override { return "EActionUseEquipment"; }
  int Update() override;
  // Parameters[0].iValue the target's id, [1].iValue the child id,
  // [2].iValue the tool.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then float duration, float elapsed, bool first step,
  // int target id, int child id, int road block id or -1, int road block
  // test id or -1, int sound handle, the splinters and the sawdust effects
  // (each bool present, then its state), bool swing, int tool, int road
  // block phase.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetDuration() const { return m_duration; }
  float GetElapsed() const { return m_elapsed; }
  bool IsFirstStep() const { return m_firstStep; }
  int GetTool() const { return m_tool; }
  int GetChildId() const { return m_childId; }
  int GetRoadBlockPhase() const { return m_roadBlockPhase; }
  int GetSoundHandle() const { return m_sound; }
  EGenericObject* GetRoadBlock() const { return m_roadBlock; }
  EGenericObject* GetRoadBlockTest() const { return m_roadBlockTest; }
  ParticleEffect* GetSplinters() const { return m_splinters; }
  ParticleEffect* GetSawdust() const { return m_sawdust; }

 private:
  // The first step by tool: 0 to go on, else the result.
  int FirstStep(EGenericObject& owner, EGenericObject& target, int equipment);
  int FirstStepAxe(EGenericObject& owner, EGenericObject& target);
  int UseHose(EGenericObject& owner, EGenericObject& target);
  // The work is done.
  int Done(EGenericObject& owner, EGenericObject& target);
  void Swing(EGenericObject& owner, EGenericObject& target);
  void FreeEnclosedPerson(EGenericObject& owner, EGenericObject& vehicle);
  bool JumpPadFits(EGenericObject& owner, EGenericObject& house);
  void LayJumpPad(EGenericObject& owner, EGenericObject& house);
  void PrepareRoadBlock(EGenericObject& owner);
  int RoadBlockStep(EGenericObject& owner);
  bool VehicleOnRoadBlock();
  void RestartSound(EGenericObject& owner, EGenericObject* target);

  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
  bool m_firstStep = true;
  bool m_swing = true;
  int m_targetId = -1;
  int m_childId = 0;
  int m_sound = 0;
  int m_tool = 0;
  EGenericObject* m_roadBlock = nullptr;
  EGenericObject* m_roadBlockTest = nullptr;
  int m_roadBlockPhase = 0;
  ParticleEffect* m_splinters = nullptr;
  ParticleEffect* m_sawdust = nullptr;
};
