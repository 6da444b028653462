/*
 * Runs a queue of actions by stepping its head: Update asks the mission hook, runs the action's
 * own Update, then removes it, keeps it or empties the queue according to the result. Hooks and
 * steps may change the queue or even destroy it, so code that calls out holds a NodeWatch and
 * checks it afterwards. A clear requested during a step is deferred until the step has returned.
 * The list owns its actions and deletes them through DeleteNode.
 */
#include "actions/base/EActionList.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/EAction.h"
#include "actions/base/EActionMission.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/ProfilingIds.h"
#include "ostra71/system/OstProfiling.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>
#include <cstring>

namespace {

// Set by every clear that deletes, reset at the end of every step of any
// list: a hook that cleared some list (its own included) ends the step
// before the step touches its first node again.
bool g_listCleared = false;
// Shared by every list; 0 means that no list has registered the profiling element yet.
int g_profilingId = 0;

// The fewest bytes one saved action takes: its class name's length, the
// tag's length, the owner id and the two flags.
constexpr int64_t kMinSavedActionBytes = 4 + 4 + 4 + 1 + 1;

// The whole struct is zeroed first, so fields the action does not fill reach the hook as zero
// rather than as stack contents.
void FillCallback(EAction* action, ActionCallback& callback) {
  std::memset(&callback, 0, sizeof(callback));
  action->GetCallbackData(callback);
}

void TellPost(EAction* action) {
  ActionCallback callback;
  FillCallback(action, callback);
  EActionMission::Get()->OnPostAction(action->GetClassName(), &callback);
}

}  // namespace

// Watches form a chain through the stack frames that use them, newest first. DeleteNode clears
// node when the watched node goes, and the list's destructor clears list.
EActionList::NodeWatch::NodeWatch(EActionList& owner, Node* watched)
    : list(&owner), node(watched), outer(owner.m_watches) {
  owner.m_watches = this;
}

// Unlinking simply restores the outer watch, so watches must end in reverse order of creation;
// keep them as local variables. A destroyed list is not touched.
EActionList::NodeWatch::~NodeWatch() {
  if (list != nullptr) list->m_watches = outer;
}

EActionList::EActionList() {
  if (g_profilingId == 0) {
    g_profilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_profilingId, "Actions", 1);
  }
}

// The three resets make Clear work at once and delete everything, even when an action destroys its
// own list from inside its step. The watches are detached last, so that the waiting frames see a
// null list and return without touching members.
EActionList::~EActionList() {
  m_updating = false;
  m_clearPending = false;
  m_protectedId = -1;
  Clear();
  for (NodeWatch* watch = m_watches; watch != nullptr; watch = watch->outer) watch->list = nullptr;
}

int EActionList::GetProfilingId() {
  return g_profilingId;
}

bool EActionList::WasListCleared() {
  return g_listCleared;
}

void EActionList::ResetListCleared() {
  g_listCleared = false;
}

// Walks from the head, so the cost grows with the index. A negative index or one past the end
// gives null.
EActionList::Node* EActionList::NodeAt(int index) const {
  if (index < 0) return nullptr;
  Node* node = m_actions.GetHead();
  while (node != nullptr && index-- > 0) node = node->GetNext();
  return node;
}

EAction* EActionList::GetAction(int index) const {
  Node* node = NodeAt(index);
  return node != nullptr ? node->GetValue() : nullptr;
}

EAction* EActionList::GetFirstAction() const {
  return GetAction(0);
}

const char* EActionList::GetFirstClassName() const {
  EAction* first = GetFirstAction();
  return first != nullptr ? first->GetClassName() : "";
}

// An empty queue counts as interruptible.
bool EActionList::IsFirstInterruptible() const {
  EAction* first = GetFirstAction();
  return first == nullptr || first->IsInterruptible();
}

EAction* EActionList::GetNextAction() const {
  return GetAction(1);
}

const char* EActionList::GetNextClassName() const {
  EAction* next = GetNextAction();
  return next != nullptr ? next->GetClassName() : "";
}

const char* EActionList::GetFirstTag() const {
  EAction* first = GetFirstAction();
  return first != nullptr ? first->GetTag().GetText() : "";
}

// Forgets the node everywhere before erasing it: as current, and in each watch on it. No hook and
// no Finish is called here; callers that want them do so first.
void EActionList::DeleteNode(Node* node) {
  if (node == m_current) m_current = nullptr;
  NodeWatch* running = m_running != nullptr && m_running->node == node ? m_running : nullptr;
  for (NodeWatch* watch = m_watches; watch != nullptr; watch = watch->outer) {
    if (watch->node == node) watch->node = nullptr;
  }
  EAction* action = node->GetValue();
  m_actions.Erase(node);
  if (running != nullptr) {
    // The action is inside its own Update (it replaced or removed itself,
    // or deleted its owner): it goes once its step has returned.
    running->left = action;
    m_running = nullptr;
    return;
  }
  delete action;
}

// The range is checked before the cast, so a number outside the modes is refused instead of
// becoming an invalid enum value.
bool EActionList::PushAction(int mode, EAction* action) {
  if (mode < ACTION_APPEND || mode > ACTION_REPLACEFIRST) return false;
  return PushAction(static_cast<ActionInsertMode>(mode), action);
}

// On success the list owns the action. When this returns false the action has not been deleted
// here.
bool EActionList::PushAction(ActionInsertMode mode, EAction* action) {
  if (action == nullptr) return false;
  Node* head = m_actions.GetHead();
  Node* added = nullptr;
  switch (mode) {
    case ACTION_APPEND:
      added = m_actions.Add(action);
      break;
    case ACTION_INSERT:
      added = m_actions.AddHead(action);
      break;
    case ACTION_INSERTAFTERFIRST:
      // With a single queued action GetNext is null, so InsertBefore is handed a null position.
      added =
          head != nullptr ? m_actions.InsertBefore(head->GetNext(), action) : m_actions.Add(action);
      break;
    case ACTION_INSERTBEFORELAST:
      added = m_actions.InsertBefore(m_actions.GetTail(), action);
      break;
    // Example: action 4 is in its step with 5 behind it and pushes 9 as a new list. Clear only
    // sets the pending flag, 9 is appended and protected, and the Clear at the end of the step
    // removes what is left of 4 and 5 and stops at 9.
    case ACTION_NEWLIST:
      AbortAll(true);
      Clear();
      added = m_actions.Add(action);
      // Inside the step the clear is only pending: it must stop at the new
      // action.
      if (added != nullptr && m_clearPending) m_protectedId = action->GetActionId();
      break;
    // The old head gets the post hook but no Finish. On an empty queue this is a plain insert.
    case ACTION_REPLACEFIRST:
      if (head != nullptr) {
        NodeWatch replaced(*this, head);
        TellPost(head->GetValue());
        // The hook may have removed it already, or deleted the owner.
        if (replaced.list == nullptr) return false;
        if (replaced.node != nullptr) DeleteNode(replaced.node);
      }
      added = m_actions.AddHead(action);
      break;
    default:
      return false;
  }
  return added != nullptr;
}

int EActionList::Update() {
  if (m_actions.IsEmpty()) {
    g_listCleared = false;
    return EAction::kFinished;
  }
  OstProfilingScope profiling(g_profilingId);
  bool run = true;
  int result = EAction::kFinished;
  // From here on, step.node tells whether the action is still queued and step.list whether the
  // list still exists.
  NodeWatch step(*this, m_actions.GetHead());
  EAction* action = step.node->GetValue();

  // A head that is not m_current has yet to be announced. An action that was pushed back by an
  // insert is announced again when it returns to the head, because m_current has moved on by then.
  if (step.node != m_current) {
    ActionCallback callback;
    FillCallback(action, callback);
    const int answer = EActionMission::Get()->OnPreAction(action->GetClassName(), &callback);
    // The hook may have removed the action; nothing is marked on a node
    // that left.
    switch (answer) {
      case ACTION_CONTINUE:
        if (step.node != nullptr) m_current = step.node;
        break;
      // A skipped action is still removed through the finished path below and gets Finish, but no
      // post hook, since run is false.
      case ACTION_SKIP:
        if (step.node != nullptr) m_current = step.node;
        run = false;
        result = EAction::kFinished;
        break;
      case ACTION_CLEAR:
        m_current = nullptr;
        run = false;
        result = EAction::kAbandonQueue;
        break;
      // Any other answer lets the action run without marking it current, so the hook is asked
      // again at the next step.
      default:
        break;
    }
  }
  // The action pointer may already be dangling here, so nothing below may run.
  if (g_listCleared || step.node == nullptr) {
    g_listCleared = false;
    return result;
  }

  if (run) {
    // While m_updating is set, Clear only records the request. m_running lets DeleteNode hand the
    // action to step.left instead of deleting it under its own running code.
    m_updating = true;
    m_running = &step;
    result = action->Update();
    // With the list gone, only locals may be used.
    if (step.list == nullptr) {
      // The step deleted the owner with its list.
      delete step.left;
      g_listCleared = false;
      return result;
    }
    // Both are reset before the result is handled, so that the deletions below take effect
    // immediately.
    m_running = nullptr;
    m_updating = false;
    if (step.left != nullptr) {
      // It left the queue by the way that removed it; its result no longer
      // concerns the queue.
      delete step.left;
      action = nullptr;
    } else {
      action->SetStarted(true);
    }
  }

  // A result outside the known range keeps the action queued, as if it were still running.
  if (result < EAction::kRunning || result > EAction::kFinishedHide) result = EAction::kRunning;
  switch (result) {
    case EAction::kFinished:
    case EAction::kFinishedHide:
      // An action that left the queue during its own step is gone already.
      if (action == nullptr) break;
      if (run) TellPost(action);
      // The post hook may have destroyed the list or removed the node. Finish may remove the node
      // too, which is why the node is tested again before DeleteNode.
      if (step.list == nullptr) break;
      if (step.node != nullptr) action->Finish(false);
      if (step.node != nullptr) DeleteNode(step.node);
      break;
    case EAction::kAbandonQueue:
      AbortAll(true);
      // If the step also pushed a new list, m_protectedId is still set and this clear spares the
      // new action.
      Clear();
      m_current = nullptr;
      break;
    default:
      break;
  }
  if (step.list == nullptr) {
    g_listCleared = false;
    return result;
  }
  // Carries out a clear that was requested during the step, now that the action's code has
  // returned.
  if (m_clearPending) Clear();
  g_listCleared = false;
  return result;
}

void EActionList::AbortAll(bool aborted) {
  // By position: the hooks and Finish may change the queue.
  for (int index = 0;; ++index) {
    Node* node = NodeAt(index);
    if (node == nullptr) break;
    NodeWatch watch(*this, node);
    EAction* action = node->GetValue();
    // Update marks an action as started after its first step. One that never ran gets neither the
    // abort hook nor Finish.
    if (!action->IsStarted()) continue;
    if (aborted) {
      ActionCallback callback;
      FillCallback(action, callback);
      EActionMission::Get()->OnAbortAction(action->GetClassName(), &callback);
      if (watch.list == nullptr) return;
    }
    if (watch.node != nullptr) action->Finish(aborted);
  }
}

void EActionList::Clear() {
  if (m_updating) {
    m_clearPending = true;
    return;
  }
  if (m_clearPending) BLGetConsole()->DebugPrintLog("Deferred actionlist clear");
  Node* node = m_actions.GetHead();
  // Ids start at 1, so the default -1 matches no action and the loop empties the queue. A
  // protected action and those behind it stay.
  while (node != nullptr && node->GetValue()->GetActionId() != m_protectedId) {
    Node* next = node->GetNext();
    DeleteNode(node);
    node = next;
  }
  m_current = nullptr;
  m_clearPending = false;
  m_protectedId = -1;
  g_listCleared = true;
}

// Finishes the action normally if it had started, without telling the mission. Finish may remove
// the node itself, hence the watch.
void EActionList::RemoveLast() {
  Node* last = m_actions.GetTail();
  if (last == nullptr) return;
  NodeWatch watch(*this, last);
  EAction* action = last->GetValue();
  if (action->IsStarted()) action->Finish(false);
  if (watch.node != nullptr) DeleteNode(watch.node);
}

// Removes without Finish or hooks. Afterwards the caller's pointer is dead, unless the action is
// in its own step, in which case it lives until that step returns.
bool EActionList::RemoveAction(EAction* action) {
  if (action == nullptr) return false;
  Node* node = m_actions.Find(action);
  if (node == nullptr) return false;
  DeleteNode(node);
  return true;
}

// Each action is preceded by its class name, which the reader needs to create the object before it
// can load the fields. The closing flag stands for m_current, as a pointer cannot be saved.
bool EActionList::SerializeTo(ESerializer& serializer) {
  serializer.WriteInt(m_actions.GetCount());
  for (Node* node = m_actions.GetHead(); node != nullptr; node = node->GetNext()) {
    EAction* action = node->GetValue();
    serializer.WriteString(action->GetClassName());
    if (!action->SerializeTo(serializer)) return false;
  }
  serializer.WriteBool(m_current != nullptr);
  return !serializer.Failed();
}

bool EActionList::SerializeFrom(ESerializer& serializer) {
  Node* const before = m_actions.GetTail();
  // Takes back everything this read appended; the queue is as it was.
  const auto refuse = [&]() {
    Node* node = before != nullptr ? before->GetNext() : m_actions.GetHead();
    while (node != nullptr) {
      Node* next = node->GetNext();
      DeleteNode(node);
      node = next;
    }
    return false;
  };

  int32_t count = -1;
  serializer.ReadInt(&count);
  // Rejects a count the remaining data cannot hold before anything is created. Three actions need
  // at least 3 * 14 + 1 = 43 bytes, the 1 being the closing flag. The 64-bit product keeps a huge
  // count from overflowing.
  if (serializer.Failed() || count < 0 ||
      static_cast<int64_t>(count) * kMinSavedActionBytes + 1 > serializer.GetBytesLeft()) {
    return refuse();
  }
  for (int32_t i = 0; i < count; ++i) {
    BLString className;
    serializer.ReadBLString(&className);
    if (serializer.Failed()) return refuse();
    EAction* action = CreateAction(className.GetText());
    if (action == nullptr) {
      BLGetConsole()->PrintLog("?Unknown action class '%s'", className.GetText());
      return refuse();
    }
    if (!action->SerializeFrom(serializer) || serializer.Failed() ||
        m_actions.Add(action) == nullptr) {
      // This action is not in the queue yet, so refuse would not reach it.
      delete action;
      return refuse();
    }
  }
  bool begun = false;
  serializer.ReadBool(&begun);
  if (serializer.Failed()) return refuse();
  // Marking the head as current keeps the next Update from announcing an action that had already
  // begun.
  if (begun) m_current = m_actions.GetHead();
  return true;
}

// Negative indices count from the end: with three actions, -1 becomes 2, while -4 becomes -1 and
// gives the empty string.
const char* EActionList::GetClassNameAt(int index) const {
  const int count = GetCount();
  if (index < 0) index += count;
  EAction* action = index >= 0 && index < count ? GetAction(index) : nullptr;
  return action != nullptr ? action->GetClassName() : "";
}
