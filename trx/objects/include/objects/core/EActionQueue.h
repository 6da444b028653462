// EActionQueue: an object's action queue as the object sees it. The actions
// library's action list implements it and registers its creator, so that
// the objects need nothing of the action classes; until a creator is
// registered (objects alone, their tests) every object gets a queue that
// stays empty and refuses nothing it is not asked for.
//
// Main thread only.
#pragma once

class EAction;
class ESerializer;

class EActionQueue {
 public:
  virtual ~EActionQueue() = default;

  // One game step of the queue: the result code of the step (0 running,
  // 1 finished or empty, 2 the queue was abandoned, 3 finished and the owner
  // leaves play).
  virtual int Update() = 0;
  // The number of queued actions, and whether there is none.
  virtual int GetCount() const = 0;
  bool IsEmpty() const { return GetCount() == 0; }
  // The first action, null when the queue is empty; its class name ("" when
  // empty) and whether it may be cut short (true when empty).
  virtual EAction* GetFirstAction() const = 0;
  virtual const char* GetFirstClassName() const = 0;
  virtual bool IsFirstInterruptible() const = 0;
  // Tells every started action that it is aborted; the actions stay queued.
  virtual void AbortAll(bool aborted) = 0;
  // Deletes the queued actions (deferred while the queue is in its step).
  virtual void Clear() = 0;
  // Finishes and deletes the last action.
  virtual void RemoveLast() = 0;
  // The save-game state of the queue; false on a damaged stream.
  virtual bool SerializeTo(ESerializer& serializer) = 0;
  virtual bool SerializeFrom(ESerializer& serializer) = 0;

  // Inserts the action by its insert mode (0 .. 5) and takes it; false when
  // the queue does not take it, which then stays the caller's. The queue
  // without actions takes nothing.
  virtual bool PushAction(int mode, EAction* action);
  // Deletes the action when it is queued here, without finishing it; false
  // (and the action left alone) when it is not.
  virtual bool RemoveAction(EAction* action);
  // The second action, null when fewer than two are queued, and its class
  // name ("" then). The queue without actions has none.
  virtual EAction* GetNextAction() const;
  virtual const char* GetNextClassName() const;
  // The first action's tag ("" when the queue is empty or the first action
  // has none). The queue without actions has none.
  virtual const char* GetFirstTag() const;

  // A new queue from the registered creator; never null.
  static EActionQueue* Create();
  // Installs the creator (null: the empty queue again).
  using Creator = EActionQueue* (*)();
  static void SetCreator(Creator creator);

  // --- Gangster behaviours, danger evasion and animals ---
  // The class name of the action at index (0 the first; a negative index
  // counts from the end, -1 the last); "" outside the queue. The queue
  // without actions has none.
  virtual const char* GetClassNameAt(int index) const;
};
