// EActionList: the action queue of one game object. The object runs
// Update once per game step; only the first action runs. The list owns its
// actions and deletes each one when it leaves; nodes come from the node
// cache of BLCachedList, so a warm queue allocates nothing to push or
// remove.
//
// Re-entry is normal: the mission hooks and the actions' steps may push to,
// clear and remove from any list, this one included. While the first
// action's Update runs, Clear is deferred to the end of the step; an
// ACTION_NEWLIST pushed then protects the new action from that deferred
// clear. A list cleared by a hook is not touched after the hook (a
// process-wide list-cleared flag, reset at the end of every step of any
// list).
//
// Main thread only.
#pragma once

#include "actions/base/ActionTypes.h"
#include "baselib/containers/BLCachedList.h"
#include "objects/core/EActionQueue.h"

class EAction;
class ESerializer;

class EActionList : public EActionQueue {
 public:
  // Empty. The first list of the process registers the "Actions" profiling
  // element.
  EActionList();
  // Clear, without hooks and without Finish.
  ~EActionList() override;
  EActionList(const EActionList&) = delete;
  EActionList& operator=(const EActionList&) = delete;

  // Inserts the action by mode and takes it (see the modes in
  // ActionTypes.h); a NEWLIST first aborts and clears, a REPLACEFIRST first
  // tells the mission that the old first action is done (OnPostAction) and
  // deletes it without Finish. False, with the action still the caller's,
  // for a null action, a mode outside 0 .. 5 or a node that could not be
  // had; the list is then as it was, except that a NEWLIST or REPLACEFIRST
  // has already dropped the old actions.
  bool PushAction(ActionInsertMode mode, EAction* action);
  bool PushAction(int mode, EAction* action) override;

  // One game step: the action's result code, 1 for an empty queue, 2 when
  // the queue was abandoned or cleared by the mission.
  int Update() override;
  int GetCount() const override { return m_actions.GetCount(); }
  EAction* GetFirstAction() const override;
  const char* GetFirstClassName() const override;
  bool IsFirstInterruptible() const override;
  // The action after the first and its class name; null and "" when fewer
  // than two are queued.
  EAction* GetNextAction() const override;
  const char* GetNextClassName() const override;
  // The first action's tag; "" when the queue is empty.
  const char* GetFirstTag() const override;
  // OnAbortAction (when aborted) and Finish(aborted) for every started
  // action, first to last; the actions stay queued.
  void AbortAll(bool aborted) override;
  // Deletes the actions without hooks and without Finish; while the first
  // action is in its step only marks the clear, which the end of the step
  // carries out (and reports as "Deferred actionlist clear" with debug
  // output on), keeping the protected action and those after it.
  void Clear() override;
  // Finish(false) when started, then deletes the last action.
  void RemoveLast() override;
  // Deletes the action when it is queued here, without Finish or hook; an
  // action not in the queue is left alone (false).
  bool RemoveAction(EAction* action) override;

  // Count, then per action its class name and its data, then whether the
  // first action has passed its OnPreAction. Reading (into the empty queue
  // of a loaded object) appends the actions; it refuses the whole queue
  // (false, what it read deleted, nothing appended) on a damaged stream, a
  // count that is negative or more than the bytes left can hold, a class
  // name the registry does not know ("?Unknown action class '%s'"), an
  // action that cannot be made or cannot read its data. It calls no hook,
  // no SetOwner and no Finish.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The action at position index (0 first), null outside; for walks over
  // the queue.
  EAction* GetAction(int index) const;
  // Whether the first action has passed its OnPreAction.
  bool HasFirstBegun() const { return m_current != nullptr; }
  bool IsUpdating() const { return m_updating; }

  // The "Actions" profiling element's id (0 before the first list).
  static int GetProfilingId();
  // Whether a list was cleared since the last step of any list ended (the
  // next step of any list then ends after its pre-action hook), and its
  // reset, for tests.
  static bool WasListCleared();
  static void ResetListCleared();

  // --- Gangster behaviours, danger evasion and animals ---
  // The class name at index (negative from the end); "" outside the list.
  const char* GetClassNameAt(int index) const override;

 private:
  using Node = BLListNode<EAction*>;

  // A node that code of the list holds across a hook or an action's step,
  // which may remove it; removal sets node to null. Watches nest as a stack
  // of locals.
  // The destruction of the list (a hook or a step that deletes the owner)
  // sets list to null as well.
  struct NodeWatch {
    NodeWatch(EActionList& list, Node* watched);
    ~NodeWatch();
    NodeWatch(const NodeWatch&) = delete;
    NodeWatch& operator=(const NodeWatch&) = delete;
    EActionList* list;
    Node* node;
    NodeWatch* outer;
    // The action of the watched node when it left the queue while inside
    // its Update; the step deletes it once Update has returned.
    EAction* left = nullptr;
  };

  // Unlinks the node (resetting the current node and the watches that
  // hold it) and deletes its action; the action that is inside its Update
  // is deleted when its step returns instead.
  void DeleteNode(Node* node);
  Node* NodeAt(int index) const;

  BLCachedList<EAction*> m_actions;
  Node* m_current = nullptr;
  bool m_updating = false;
  bool m_clearPending = false;
  int m_protectedId = -1;
  // The watch of the node whose action is inside its Update.
  NodeWatch* m_running = nullptr;
  NodeWatch* m_watches = nullptr;
};
