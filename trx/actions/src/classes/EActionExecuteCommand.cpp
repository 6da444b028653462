/*
 * Runs a named command script as a step of an owner's action queue. One Init form aims the command
 * at an actor and a child ID, the other at a position, and m_positionForm records which applies.
 * Update finds the script by name, lets it push its own actions on the owner and finishes in the
 * same step.
 */
#include "actions/classes/EActionExecuteCommand.h"

#include "actions/base/ActionRegistry.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "baselib/console/BLConsole.h"
#include "world/actors/EActor.h"
#include "world/scene/EScene.h"

#include <cstdint>

namespace {

const ActionClassRegistration<EActionExecuteCommand> g_executeCommandRegistration(
    "EActionExecuteCommand");

}  // namespace

bool EActionExecuteCommand::Init(EGenericObject* owner, const char* command, EActor* target,
                                 int childId, bool checkTarget) {
  if (!SetOwner(owner)) return false;
  m_commandName = command != nullptr ? command : "";
  m_target = target;
  m_childId = childId;
  m_checkTarget = checkTarget;
  m_positionForm = false;
  return true;
}

bool EActionExecuteCommand::Init(EGenericObject* owner, const char* command,
                                 const OstVector_cl& position) {
  if (!SetOwner(owner)) return false;
  m_commandName = command != nullptr ? command : "";
  m_position = position;
  // Target, child ID and check flag are left alone here, because Update returns from the position
  // branch before it reads them.
  m_positionForm = true;
  return true;
}

int EActionExecuteCommand::Update() {
  // The lookup happens at run time, so a command that is not registered shows up here and not in
  // Init. It drops the queue, since later steps may build on the command.
  ECommandScript* command = GetCommandRegistry()->FindCommand(m_commandName.GetText());
  if (command == nullptr) {
    BLGetConsole()->Print("?Unknown command '%s'", m_commandName.GetText());
    return kAbandonQueue;
  }
  if (m_positionForm) {
    command->PushActionsWithPosition(GetOwner(), m_position);
    return kFinished;
  }
  // The target is tested when the step runs, not when it was queued, as things may have changed
  // meanwhile. With m_checkTarget false, the actions are pushed untested.
  if (m_checkTarget && !command->CheckTarget(GetOwner(), m_target, m_childId)) return kAbandonQueue;
  command->PushActions(GetOwner(), m_target, m_childId);
  return kFinished;
}

void EActionExecuteCommand::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].bValue = m_checkTarget;
  callback.Parameters[1].iValue = m_childId;
  callback.Parameters[2].iValue = m_target != nullptr ? m_target->GetID() : -1;
}

bool EActionExecuteCommand::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBLString(m_commandName);
  serializer.WriteBool(m_checkTarget);
  serializer.WriteInt(m_childId);
  // A pointer cannot outlive the session, so the target is saved as its ID, with -1 for none.
  serializer.WriteInt(m_target != nullptr ? m_target->GetID() : -1);
  serializer.WriteVector(m_position);
  serializer.WriteBool(m_positionForm);
  return !serializer.Failed();
}

bool EActionExecuteCommand::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  BLString name;
  bool checkTarget = true;
  int32_t childId = 0;
  int32_t targetId = -1;
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  bool positionForm = false;
  serializer.ReadBLString(&name);
  serializer.ReadBool(&checkTarget);
  serializer.ReadInt(&childId);
  serializer.ReadInt(&targetId);
  serializer.ReadVector(&position);
  serializer.ReadBool(&positionForm);
  // Everything is read into locals up to here, so a failed read changes none of this class's
  // fields.
  if (serializer.Failed()) return false;
  m_commandName = name;
  m_checkTarget = checkTarget;
  m_childId = childId;
  EScene* scene = EScene::GetInstance();
  // The ID becomes a pointer again through the scene. Without a scene, or with -1, the action
  // continues with no target.
  m_target = targetId != -1 && scene != nullptr ? scene->GetActor(targetId) : nullptr;
  m_position = position;
  m_positionForm = positionForm;
  return true;
}
