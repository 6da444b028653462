#include "ostbase71/actions/VUndoRedoStack.h"

#include "ostbase71/actions/VAction.h"

VUndoRedoStack::VUndoRedoStack(int size) : m_iSize(size), m_iReserved1(0), m_iReserved2(0) {}

VUndoRedoStack::VUndoRedoStack(const VUndoRedoStack& other)
    : m_iSize(other.m_iSize), m_iReserved1(other.m_iReserved1), m_iReserved2(other.m_iReserved2) {}

VUndoRedoStack& VUndoRedoStack::operator=(const VUndoRedoStack& other) {
  if (this == &other) return *this;
  Reset();
  m_iSize = other.m_iSize;
  m_iReserved1 = other.m_iReserved1;
  m_iReserved2 = other.m_iReserved2;
  return *this;
}

VUndoRedoStack::~VUndoRedoStack() {
  Reset();
}

void VUndoRedoStack::PushAction(VAction* action) {
  if (!action) return;
  if (!m_UndoList.IsEmpty() && m_UndoList.GetLength() == m_iSize) DeleteOldestUndoAction();
  EmptyRedoList();
  m_UndoList.Insert(action, 0);
}

int VUndoRedoStack::Undo() {
  if (m_UndoList.IsEmpty()) return 0;
  VAction* action = m_UndoList.Get(0);
  const int result = action->Undo();
  if (result) {
    // Moved before the print: a receiver may push or undo in turn, and the
    // text is formatted before any receiver runs.
    m_UndoList.RemoveAt(0);
    m_RedoList.Insert(action, 0);
    g_OstbaseModule.Print("UNDONE: %s;\n", action->GetActionString());
  }
  return result;
}

int VUndoRedoStack::Redo() {
  if (m_RedoList.IsEmpty()) return 0;
  VAction* action = m_RedoList.Get(0);
  const int result = action->Redo();
  if (result) {
    // Moved before the print: a receiver may push or undo in turn, and the
    // text is formatted before any receiver runs.
    m_RedoList.RemoveAt(0);
    m_UndoList.Insert(action, 0);
    g_OstbaseModule.Print("REDONE: %s;\n", action->GetActionString());
  }
  return result;
}

VAction* VUndoRedoStack::GetUndoAction(int index) const {
  return (index >= 0 && index < m_UndoList.GetLength()) ? m_UndoList.Get(index) : nullptr;
}

VAction* VUndoRedoStack::GetRedoAction(int index) const {
  return (index >= 0 && index < m_RedoList.GetLength()) ? m_RedoList.Get(index) : nullptr;
}

void VUndoRedoStack::SetSize(int size) {
  // Counted in 64 bits: a limit that shrinks from a large one to a negative
  // one must not overflow.
  for (long long steps = static_cast<long long>(m_iSize) - size; steps > 0 && !m_UndoList.IsEmpty();
       --steps) {
    DeleteOldestUndoAction();
  }
  m_iSize = size;
}

void VUndoRedoStack::Reset() {
  while (!m_UndoList.IsEmpty()) DeleteOldestUndoAction();
  EmptyRedoList();
}

void VUndoRedoStack::DeleteOldestUndoAction() {
  delete m_UndoList.Pop();
}

void VUndoRedoStack::EmptyRedoList() {
  while (!m_RedoList.IsEmpty()) delete m_RedoList.Pop();
}
