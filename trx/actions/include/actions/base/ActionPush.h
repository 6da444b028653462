// The push protocol that every push method of the game objects follows
// (EGenericObject::PushActionX, defined in the actions library beside the
// class it creates):
//   1. modes ACTION_NEWLIST and ACTION_REPLACEFIRST are refused (null,
//      nothing made) while the owner's first action cannot be interrupted;
//   2. the action is made with its default constructor;
//   3. it is pushed by the mode onto the owner's queue;
//   4. it is initialised with the owner and the arguments (its Init, which
//      calls SetOwner first, or SetOwner alone);
//   5. when that fails it is removed from the queue (and deleted) again and
//      the push gives null; otherwise the action.
// An action the queue does not take (a mode outside 0 .. 5) is deleted and
// the push gives null.
//
// A push method reads, for example:
//   EAction* EGenericObject::PushActionWait(ActionInsertMode mode, float time) {
//     return PushActionInit<EActionWait>(this, mode, time);
//   }
//
// Main thread only.
#pragma once

#include "actions/base/ActionTypes.h"
#include "objects/core/EActionQueue.h"

#include <new>
#include <utility>

class EAction;
class EGenericObject;

// The owner's queue; null for a null owner.
EActionQueue* ActionQueueOf(EGenericObject* owner);

// Step 1: whether the mode is refused now (NEWLIST or REPLACEFIRST while
// the first action of the owner's queue cannot be interrupted). A null
// owner refuses every mode.
bool IsActionPushRefused(EGenericObject* owner, ActionInsertMode mode);

// Steps 1 to 5 with init (a callable taking TAction* and returning bool)
// as step 4.
template <class TAction, class Init>
TAction* PushActionWith(EGenericObject* owner, ActionInsertMode mode, Init&& init) {
  if (IsActionPushRefused(owner, mode)) return nullptr;
  TAction* action = new (std::nothrow) TAction();
  if (action == nullptr) return nullptr;
  EActionQueue* queue = ActionQueueOf(owner);
  if (!queue->PushAction(mode, action)) {
    delete action;
    return nullptr;
  }
  if (!std::forward<Init>(init)(action)) {
    queue->RemoveAction(action);
    return nullptr;
  }
  return action;
}

// The protocol with TAction::Init(owner, args...) as step 4.
template <class TAction, class... Args>
TAction* PushActionInit(EGenericObject* owner, ActionInsertMode mode, Args&&... args) {
  return PushActionWith<TAction>(owner, mode, [&](TAction* action) {
    return action->Init(owner, std::forward<Args>(args)...);
  });
}

// The protocol with SetOwner alone as step 4 (actions without Init).
template <class TAction>
TAction* PushActionOwned(EGenericObject* owner, ActionInsertMode mode) {
  return PushActionWith<TAction>(owner, mode,
                                 [owner](TAction* action) { return action->SetOwner(owner); });
}
