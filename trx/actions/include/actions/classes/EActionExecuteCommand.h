// EActionExecuteCommand: carries out a unit command by name for its owner
// when it comes to the front of the queue, as if the command were given at
// that moment: against a target actor (tested with the command's
// CheckTarget first when asked) or at a position. It lives one step; the
// actions the command pushes land in the queue by their own modes.
//
// The name is looked up when the action runs, not when it is made: a name
// without command then prints "?Unknown command '%s'" and abandons the
// queue (result 2), as does a target the command refuses (without a line).
//
// Registered as "EActionExecuteCommand". Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

class EActor;

class EActionExecuteCommand : public EAction {
 public:
  EActionExecuteCommand() = default;

  // The target form: false only when SetOwner refuses; the position form is
  // cleared. target: not owned, null for none.
  bool Init(EGenericObject* owner, const char* command, EActor* target, int childId,
            bool checkTarget);
  // The position form: false only when SetOwner refuses.
  bool Init(EGenericObject* owner, const char* command, const OstVector_cl& position);

  const char* GetClassName() const override { return "EActionExecuteCommand"; }
  int Update() override;
  // Owner; word 0 check target (bValue), 1 child id (iValue), 2 the
  // target's id, -1 for none (iValue).
  void GetCallbackData(ActionCallback& callback) override;
  // After the base fields: command name, check target, child id, the
  // target's actor id (-1 for none; on reading the current scene's actor of
  // the id, none when it holds none), position, position form.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  const BLString& GetCommandName() const { return m_commandName; }
  bool IsCheckTarget() const { return m_checkTarget; }
  EActor* GetTarget() const { return m_target; }
  int GetChildId() const { return m_childId; }
  const OstVector_cl& GetCommandPosition() const { return m_position; }
  bool IsPositionForm() const { return m_positionForm; }

 private:
  BLString m_commandName;
  bool m_checkTarget = true;
  EActor* m_target = nullptr;
  int m_childId = 0;
  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  bool m_positionForm = false;
};
