// EUndoGroup: one history step made of an ordered list of steps, which it
// owns. Undo runs them from the last to the first, Redo from the first to
// the last; it charges the sum of their sizes.
#pragma once

#include <vector>

#include "world/geometry/EditorServices.h"

class EUndoGroup : public EUndoCommand {
 public:
  explicit EUndoGroup(const char* name) : EUndoCommand(name) {}
  // Deletes every step.
  ~EUndoGroup() override;

  bool Undo() override;
  bool Redo() override;
  int GetMemorySize() const override;

  // Takes the step over; null is ignored.
  void Add(EUndoCommand* step);
  int GetCount() const { return static_cast<int>(m_steps.size()); }
  // Step i in the order added; null outside.
  const EUndoCommand* GetStep(int i) const {
    return i >= 0 && i < GetCount() ? m_steps[static_cast<size_t>(i)] : nullptr;
  }

 private:
  std::vector<EUndoCommand*> m_steps;
};
