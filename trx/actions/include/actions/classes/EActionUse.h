// EActionUse: a technical relief worker "uses" a target for as long as the
// mission decides: he puts his tool bag down (when he carries it), works
// while a progress bar floats over the target, and picks the bag up again.
// What the use achieves is the mission's, in its action hooks.
//
// The mission reads the elapsed and duration values from the callback and
// sets them through SetElapsedOf / SetDurationOf with the action's id from
// the callback: the action must still be queued on that owner, so a hook
// never writes into an action that has gone.
//
// Phases: 0 start, 1 putting the bag down, 2 starting to work, 3 working,
// 4 picking the bag up, 5 standing up.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActor;

class EActionUse : public EAction {
 public:
  // The farthest the worker may stand from the target, edge to edge.
  static constexpr float kReach = 100.0f;
  // The progress bar's drawing order and colours (ARGB).
  static constexpr int kQuadOrder = 2097152;
  static constexpr unsigned kBackgroundColour = 0xFF8282EBu;
  static constexpr unsigned kBarColour = 0xFF0000DCu;

  EActionUse() = default;
  // Releases the progress bar and deletes the bag.
  ~EActionUse() override;

  // SetOwner; the target's id; phase 0, nothing worked, no duration yet.
  // False when the owner is refused or there is no target.
  bool Init(EGenericObject* owner, EActor* target);

  const char* GetClassName() const override { return "EActionUse"; }
  // One step of the phases: 2 when the target has gone or is out of reach
  // at the start; 1 when the work is done (and the bag picked up).
  int Update() override;
  // Aborted: a worker goes idle and takes his case again when he put it
  // down.
  void Finish(bool aborted) override;
  // Parameters[0].iValue the target's id, [1].fValue seconds worked,
  // [2].fValue the duration, [3].iValue the action's id (for the setters).
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int target id, bool wait once, float elapsed,
  // float duration, bool bag, int phase, bool bag object present; reading
  // true puts a new bag down.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // Seconds of work (0: not set yet) and seconds worked; values that are
  // negative or not finite are refused (false, nothing changed).
  bool SetDuration(float seconds);
  bool SetElapsed(float seconds);
  // The use of that action id queued on the owner; null when the owner has
  // none of that id (it ended, or the id is not a use).
  static EActionUse* FindLive(EGenericObject* owner, int actionId);
  // The setters above on that live action; false when there is none or the
  // value is refused.
  static bool SetDurationOf(EGenericObject* owner, int actionId, float seconds);
  static bool SetElapsedOf(EGenericObject* owner, int actionId, float seconds);

  int GetTargetId() const { return m_targetId; }
  int GetPhase() const { return m_phase; }
  float GetElapsed() const { return m_elapsed; }
  float GetDuration() const { return m_duration; }
  bool HasBag() const { return m_bag; }
  bool IsWaitOnce() const { return m_waitOnce; }
  EGenericObject* GetBagObject() const { return m_bagObject; }
  int GetBarQuad() const { return m_barQuad; }
  int GetBackgroundQuad() const { return m_backgroundQuad; }

 private:
  int Work(EGenericObject& owner, EActor& target);
  // The end of the work: a worker goes idle; 1 without the bag, else he
  // starts picking it up.
  int EndWork(EGenericObject& owner);
  void ShowProgress(EActor& target);
  void ReleaseQuads();

  int m_targetId = -1;
  bool m_waitOnce = true;
  float m_elapsed = 0.0f;
  float m_duration = 0.0f;
  bool m_bag = false;
  int m_backgroundQuad = -1;
  int m_barQuad = -1;
  bool m_quadsMade = false;
  int m_phase = 0;
  EGenericObject* m_bagObject = nullptr;
};
