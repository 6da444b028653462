/*
 * Turns screen points into world rays for the map tools' drags and keeps a drag's undo group
 * balanced, one EndGroup for each BeginGroup.
 */
#include "maptools/MapToolDrags.h"

#include <cmath>

#include "editor/undo/EUndoHistoryDialog.h"
#include "world/geometry/EditorServices.h"
#include "world/view/ScreenGeometry.h"

void DragUndoGroup::Begin(const char* name) {
  if (m_history == nullptr) return;
  End();
  m_history->BeginGroup(name);
  m_open = true;
}

void DragUndoGroup::End() {
  if (!m_open) return;
  m_open = false;
  if (m_history != nullptr) m_history->EndGroup();
}

OstVector_cl LiftedReference(float x, float y, const OstVector_cl& reference) {
  OstVector_cl start;
  OstVector_cl end;
  ScreenToWorldRay(x, y, start, end);
  OstVector_cl direction = end - start;
  const float length =
      std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // Scaled to length 1 so that distance below counts in world units; a ray of length 0 stays as it
  // is, and the result is then its start.
  if (length > 0.0f) direction = direction * (1.0f / length);
  const OstVector_cl toReference = reference - start;
  const float distance = std::sqrt(toReference.x * toReference.x + toReference.y * toReference.y +
                                   toReference.z * toReference.z);
  return start + direction * distance;
}

float ResizeChange(const OstVector_cl& centre, float fromX, float fromY, float x, float y) {
  OstVector_cl startBefore;
  OstVector_cl endBefore;
  OstVector_cl startNow;
  OstVector_cl endNow;
  ScreenToWorldRay(fromX, fromY, startBefore, endBefore);
  ScreenToWorldRay(x, y, startNow, endNow);
  // Positive when the centre lies farther from the new ray: 5 now and 3 before give 2.
  return DistancePointToLine(centre, startNow, endNow) -
         DistancePointToLine(centre, startBefore, endBefore);
}
