// What the map tools' drags in the 3D view share: the undo group a press
// opens and a release closes, the reference point a vertical drag lifts,
// and the radius change of a resize drag.
#pragma once

#include "ostra71/math/OstVector.h"

class EUndoHistoryDialog;

// One drag's group in the history (null: none); a second Begin ends the
// first. Ends an open group when it goes.
class DragUndoGroup {
 public:
  explicit DragUndoGroup(EUndoHistoryDialog* history) : m_history(history) {}
  ~DragUndoGroup() { End(); }
  DragUndoGroup(const DragUndoGroup&) = delete;
  DragUndoGroup& operator=(const DragUndoGroup&) = delete;

  void Begin(const char* name);
  void End();

 private:
  EUndoHistoryDialog* m_history;
  bool m_open = false;
};

// The point of the ray under (x, y) as far from the ray's start as the
// reference is: the reference a vertical drag moves to.
OstVector_cl LiftedReference(float x, float y, const OstVector_cl& reference);

// How much farther the centre lies from the ray under (x, y) than from the
// ray under (fromX, fromY).
float ResizeChange(const OstVector_cl& centre, float fromX, float fromY, float x, float y);
