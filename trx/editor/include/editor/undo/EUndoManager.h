// EUndoManager: the editor's undo and redo lists within the memory budget
// tx_undomemory (kilobytes; the limit is its value x 1024 bytes). The undo
// list runs oldest first; the redo list holds undone steps, the next one to
// redo last. Every step of both lists is owned and counted in the memory
// used; a group counts once its recording ends. The manager takes a step's
// entry out of the history dialog's lists before it deletes the step (steps
// touch no list box themselves). One per editor; main thread only.
#pragma once

#include <cstdint>
#include <deque>

class EUndoCommand;
class EUndoGroup;
class EUndoHistoryDialog;

class EUndoManager {
 public:
  EUndoManager() = default;
  // Clear.
  ~EUndoManager();
  EUndoManager(const EUndoManager&) = delete;
  EUndoManager& operator=(const EUndoManager&) = delete;

  // The dialog whose lists show the history; null: none (the editor's end).
  void SetHistoryDialog(EUndoHistoryDialog* dialog) { m_dialog = dialog; }

  // Records a step, in this order: with clearRedo the redo list is deleted,
  // the step counted and, while the memory used exceeds the budget, the
  // oldest undo step (never the recording group) deleted; the new step is
  // not yet in the list and so is never dropped. A null step then gives -1;
  // a step while a group records joins the group (counted with it at
  // EndGroup) and gives -1; any other is appended, giving its index in the
  // undo list. Without clearRedo nothing is counted (a redone step was
  // counted when it was first recorded).
  int Push(EUndoCommand* step, bool clearRedo);
  // Ends a recording group, then pushes a new, empty group of the name
  // (clearRedo) into which the following steps go.
  EUndoGroup* BeginGroup(const char* name);
  // Counts the recording group and ends its recording; its size, 0 when no
  // group records.
  int EndGroup();
  // Each of the following first ends a recording group. A step that is not
  // in the list named changes nothing.
  // Undoes from the newest step down to and including step (the selection
  // cleared first); each undone step moves to the redo list.
  void UndoTo(EUndoCommand* step);
  // Redoes the last redo step and records it again at the end of the undo
  // list; false when there is none.
  bool RedoOne();
  // RedoOne for every step from the last one of the redo list back to and
  // including step.
  void RedoTo(EUndoCommand* step);
  // Deletes every step of both lists.
  void Clear();

  EUndoGroup* GetRecordingGroup() const { return m_recording; }
  int64_t GetMemoryUsed() const { return m_memoryUsed; }
  // tx_undomemory x 1024; the variable's default, 32768, when it is not
  // registered.
  static int64_t GetMemoryLimit();
  const std::deque<EUndoCommand*>& GetUndoList() const { return m_undo; }
  const std::deque<EUndoCommand*>& GetRedoList() const { return m_redo; }
  // The step of a list whose history index is the entry; null when none.
  EUndoCommand* FindInUndoList(int historyIndex) const;
  EUndoCommand* FindInRedoList(int historyIndex) const;

 private:
  void Trim();
  void DeleteRedoList();

  std::deque<EUndoCommand*> m_undo;
  std::deque<EUndoCommand*> m_redo;
  EUndoGroup* m_recording = nullptr;
  int64_t m_memoryUsed = 0;
  EUndoHistoryDialog* m_dialog = nullptr;
};
