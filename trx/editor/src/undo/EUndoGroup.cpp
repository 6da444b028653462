/*
 * Bundles several undo steps into one that owns them and deletes them with itself; undo runs
 * newest first, since a later step may rest on an earlier one.
 */
#include "editor/undo/EUndoGroup.h"

EUndoGroup::~EUndoGroup() {
  for (EUndoCommand* step : m_steps) delete step;
  m_steps.clear();
}

bool EUndoGroup::Undo() {
  for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) (*it)->Undo();
  return true;
}

bool EUndoGroup::Redo() {
  for (EUndoCommand* step : m_steps) step->Redo();
  return true;
}

int EUndoGroup::GetMemorySize() const {
  int size = 0;
  for (const EUndoCommand* step : m_steps) size += step->GetMemorySize();
  return size;
}

void EUndoGroup::Add(EUndoCommand* step) {
  if (step != nullptr) m_steps.push_back(step);
}
