// The entities in a bounding-volume tree of their world boxes (the union of
// the visibility box and the trace box), rebuilt when the entity table's
// bounds generation moved. Culling and traces ask it for candidates.
#pragma once

#include <vector>

struct OstEntityTree {
  // Whether a world-axis box (min, max) may hold what the query looks for.
  using BoxTest = bool (*)(const float* min, const float* max, const void* user);
  // The table indices, ascending, of the entities whose box passes the
  // test, and of every entity without a box (no model, no boxes set).
  static void Candidates(BoxTest test, const void* user, std::vector<int>& out);
  // Drops the tree (Ostra::DeInit).
  static void Clear();
};
