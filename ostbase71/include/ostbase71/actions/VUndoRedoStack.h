// VUndoRedoStack: the undoable actions an action manager has run, newest
// first, and the actions undone since, newest first. Undo and Redo move one
// action between the two lists; a new action empties the redo list. The stack
// owns every action on it and deletes it when it falls off or is dropped.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/core/Ostbase.h"

#include <cstdint>

class VAction;

class OSTBASE_API VUndoRedoStack {
 public:
  // size: the most actions the undo list keeps; 0 keeps any number.
  explicit VUndoRedoStack(int size);
  // Actions cannot be copied, so a copy starts with both lists empty and takes
  // only the size limit: no two stacks ever own the same action.
  VUndoRedoStack(const VUndoRedoStack& other);
  VUndoRedoStack& operator=(const VUndoRedoStack& other);
  virtual ~VUndoRedoStack();

  // Takes ownership of action (null is ignored). When the undo list holds
  // exactly the size limit, its oldest action is deleted first; the redo list
  // is emptied; the action becomes the newest undo entry.
  void PushAction(VAction* action);
  // Undoes the newest action; when its Undo succeeds, prints "UNDONE: ...;"
  // through the library module and moves it to the redo list. Returns what
  // the action's Undo returned, 0 with nothing to undo.
  int Undo();
  // The same the other way: Redo, "REDONE: ...;", back to the undo list.
  int Redo();
  int GetUndoCount() const { return m_UndoList.GetLength(); }
  int GetRedoCount() const { return m_RedoList.GetLength(); }
  // The undo entry at index (0 is the newest) or null.
  VAction* GetUndoAction(int index) const;
  VAction* GetRedoAction(int index) const;
  int GetSize() const { return m_iSize; }
  // A smaller limit deletes the oldest undo action once for every step it
  // shrinks by (fewer when the list empties first), however long the list is.
  void SetSize(int size);
  // Deletes every action of both lists.
  void Reset();
  void DumpUndoStack() const {}
  void DumpRedoStack() const {}

 protected:
  void DeleteOldestUndoAction();
  void EmptyRedoList();

  VActionList m_UndoList;
  VActionList m_RedoList;
  int32_t m_iSize;
  int32_t m_iReserved1;
  int32_t m_iReserved2;
};
