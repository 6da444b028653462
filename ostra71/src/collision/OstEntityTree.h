// The entities in a bounding-volume tree of their world boxes (the union of
// the visibility box and the trace box). When an entity moves (its setters
// note it in the entity table) the tree refits the boxes of that entity's
// leaf and the nodes above it; when entities are made or removed, or after
// many refits, it is rebuilt. Culling and traces ask it for candidates.
#pragma once

#include <vector>

struct OstSegment_t;

struct OstEntityTree {
  // Whether a world-axis box (min, max) may hold what the query looks for.
  using BoxTest = bool (*)(const float* min, const float* max, const void* user);
  // The table indices, ascending, of the entities whose box passes the
  // test, and of every entity without a box (no model, no boxes set).
  static void Candidates(BoxTest test, const void* user, std::vector<int>& out);
  // The same for the boxes a segment (t in [0, 1]) may pass through.
  static void SegmentCandidates(const OstSegment_t& s, std::vector<int>& out);
  // Drops the tree (Ostra::DeInit).
  static void Clear();
};
