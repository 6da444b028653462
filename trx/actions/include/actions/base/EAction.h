// EAction: the base of every action class: one thing a unit does over
// several game steps (walk a route, extinguish, wait), held in its owner's
// action list (EActionList), which runs the first action once per step and
// deletes each action when it leaves the queue.
//
// Every action gets a process-wide id from a counter that only rises (the
// first action made is 1); the id is not saved, a loaded action gets a new
// one. The name the class registry made it under is kept in the
// RegisteredObject side; GetClassName is the name the class stands for.
//
// Main thread only.
#pragma once

#include "actions/base/ActionTypes.h"
#include "baselib/system/ClassRegistry.h"
#include "baselib/text/BLString.h"
#include "world/serializer/ESerializer.h"

class EGenericObject;

class EAction : public RegisteredObject, public ESerializable {
 public:
  // The result codes of Update.
  static constexpr int kRunning = 0;       // run again in the next step
  static constexpr int kFinished = 1;      // leaves the queue; the next starts next step
  static constexpr int kAbandonQueue = 2;  // the whole queue is aborted and cleared
  static constexpr int kFinishedHide = 3;  // as finished, and the owner leaves play

  // No owner, a new id, empty tag, interruptible, not started.
  EAction();
  ~EAction() override;
  EAction(const EAction&) = delete;
  EAction& operator=(const EAction&) = delete;

  // The name the class is registered under, for example "EActionMove".
  virtual const char* GetClassName() const = 0;
  // Takes the owner; overrides check it and return false to refuse,
  // storing it through the base when they accept. The base accepts any.
  virtual bool SetOwner(EGenericObject* owner);
  // Called when the action leaves the queue, aborted or not (see the list
  // for when). The base does nothing.
  virtual void Finish(bool aborted);
  // One step of the action; one of the result codes above (any other value
  // counts as running).
  virtual int Update() = 0;
  // Fills the callback for the mission hooks: the base sets the owner and
  // zeroes the eight words.
  virtual void GetCallbackData(ActionCallback& callback);
  // A value no action class gives another meaning; 0.
  virtual float GetFloatValue() const;

  // The saved base fields: tag, the owner's scene id (-1 without one),
  // interruptible, started. Reading looks the owner up in the current scene
  // by the id (null when it holds none) and does not call SetOwner. False
  // when the stream failed.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  EGenericObject* GetOwner() const { return m_owner; }
  int GetActionId() const { return m_actionId; }
  const BLString& GetTag() const { return m_tag; }
  void SetTag(const char* tag) { m_tag = tag; }
  bool IsInterruptible() const { return m_interruptible; }
  void SetInterruptible(bool interruptible) { m_interruptible = interruptible; }
  // Set by the list after every Update of the action.
  bool IsStarted() const { return m_started; }
  void SetStarted(bool started) { m_started = started; }

  // The id the last constructed action got (0 before the first).
  static int GetLastActionId();

 private:
  EGenericObject* m_owner = nullptr;
  int m_actionId;
  BLString m_tag;
  bool m_interruptible = true;
  bool m_started = false;
};
