/*
 * Refuses a push that has no queue, or an interrupting one while the first action is
 * uninterruptible.
 */
#include "actions/base/ActionPush.h"

bool IsActionPushRefused(EGenericObject* owner, ActionInsertMode mode) {
  EActionQueue* queue = ActionQueueOf(owner);
  if (queue == nullptr) return true;
  const bool interrupts = mode == ACTION_NEWLIST || mode == ACTION_REPLACEFIRST;
  return interrupts && !queue->IsFirstInterruptible();
}
