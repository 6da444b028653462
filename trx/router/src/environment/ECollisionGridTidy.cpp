// The passes that tidy the obstacle world after a map has loaded: joining
// neighbouring static boxes that enclose little more together than apart,
// and the clearance of every static outline corner.
#include "router/environment/ECollisionGrid.h"

#include "router/geometry/RouterGeometry.h"

#include <algorithm>

namespace collision_grid_tidy_detail {

// Boxes whose centres lie further apart than their radii plus this never
// merge.
constexpr float kMergeReach = 40.0f;
// The two boxes together must hold more than this and less than the upper
// limit (cubic units).
constexpr float kMinMergeVolume = 1.0f;
constexpr float kMaxMergeVolume = 125000000.0f;
// A merge that adds little empty space: below 15 % and 3,000,000 more than
// both boxes, or less than 400,000 more in any case.
constexpr float kMaxVolumeRatio = 1.15f;
constexpr float kMaxRatioVolumeGain = 3000000.0f;
constexpr float kMaxVolumeGain = 400000.0f;
// Or boxes of nearly the enclosing height (within this) whose footprints
// grow by less than the area (square units).
constexpr float kMaxFootprintGain = 4900.0f;
constexpr float kHeightSlack = 30.0f;

// The clearance pass: the reach around an object searched for neighbours,
// how far a corner is pushed out to probe, and how far the neighbours'
// outlines are grown for the probe.
constexpr float kClearanceReach = 987.0f;
constexpr float kCornerProbe = 500.0f;
constexpr float kNeighbourGrowth = 493.5f;
constexpr float kNoClearance = 1.0e30f;

ECollisionBox* AsBox(ECollisionObject* object) {
  return dynamic_cast<ECollisionBox*>(object);
}

float Volume(const OstVector_cl& half) {
  return 8.0f * half.x * half.y * half.z;
}

// The acceptance rules for merging box b into box a; the speed factors,
// the mergeability and the identity are checked by the caller.
bool MayMerge(const ECollisionBox& a, const ECollisionBox& b) {
  const EOrientedBox& boxA = a.GetBox();
  const EOrientedBox& boxB = b.GetBox();
  const OstVector_cl between = boxB.GetPosition() - boxA.GetPosition();
  if (between.GetLength() > boxA.GetRadius() + boxB.GetRadius() + kMergeReach) return false;

  const OstVector_cl& ha = boxA.GetExtents();
  const OstVector_cl& hb = boxB.GetExtents();
  const float separate = Volume(ha) + Volume(hb);
  if (!(separate > kMinMergeVolume && separate < kMaxMergeVolume)) return false;
  OstVector_cl he;
  const float merged = ECollisionBox::GetMergedVolume(a, b, &he);
  if (!(merged > kMinMergeVolume)) return false;

  const float gain = merged - separate;
  if (merged / separate < kMaxVolumeRatio && gain < kMaxRatioVolumeGain) return true;
  if (gain < kMaxVolumeGain) return true;
  const float footprintGain = 4.0f * he.x * he.y - (4.0f * ha.x * ha.y + 4.0f * hb.x * hb.y);
  return footprintGain < kMaxFootprintGain && ha.z + kHeightSlack > he.z &&
         hb.z + kHeightSlack > he.z;
}

// The plan distance from p to the outline: 0 inside.
float PlanDistance(const ERouterPolygon& outline, const OstVector_cl& p) {
  const int n = outline.GetNumPoints();
  if (n == 0) return kNoClearance;
  if (outline.IsInside(p)) return 0.0f;
  float best = kNoClearance;
  for (int i = 0; i < n; ++i) {
    best = std::min(best, RouterGeometry::SegmentDistance(p, p, outline.GetPoint(i),
                                                          outline.GetPoint((i + 1) % n)));
  }
  return best;
}

// The object's place in its owner's array of the actor map; false when the
// owner or the object is not there.
bool FindInOwnerArray(ERouterActorMap& actors, const ECollisionObject* object,
                      ERouterActorMap::iterator& entry, ECollisionObjectArray::iterator& slot) {
  entry = actors.find(ERouterActorKey::Of(object->GetOwner()));
  if (entry == actors.end()) return false;
  slot = std::find(entry->second.begin(), entry->second.end(), object);
  return slot != entry->second.end();
}

}  // namespace collision_grid_tidy_detail

using collision_grid_tidy_detail::AsBox;

ECollisionObject* ECollisionGrid::FindMergePartner(const ECollisionBox& a, int* cellIndex,
                                                   int* slot) {
  int c0, r0, c1, r1;
  GetCellRange(a, c0, r0, c1, r1);
  // One more cell on the low sides only: the end limits are exclusive.
  const int firstRow = std::clamp(r0 - 1, 0, kHeight - 1);
  const int endRow = std::clamp(r1 + 1, 0, kHeight);
  const int firstColumn = std::clamp(c0 - 1, 0, kWidth - 1);
  const int endColumn = std::clamp(c1 + 1, 0, kWidth);
  const auto stamp = static_cast<int32_t>(NextStamp());
  for (int row = firstRow; row < endRow; ++row) {
    for (int col = firstColumn; col < endColumn; ++col) {
      const int index = col + row * kWidth;
      const CellList& cell = CellAt(index);
      for (size_t s = 0; s < cell.size(); ++s) {
        ECollisionObject* candidate = cell[s];
        if (candidate->GetQueryStamp() == stamp) continue;
        candidate->SetQueryStamp(stamp);
        if (candidate == &a) continue;
        const ECollisionBox* b = AsBox(candidate);
        if (b == nullptr || !b->IsMergeable() || !b->HasSameSpeedFactors(a)) continue;
        if (!collision_grid_tidy_detail::MayMerge(a, *b)) continue;
        if (cellIndex != nullptr) *cellIndex = index;
        if (slot != nullptr) *slot = static_cast<int>(s);
        return candidate;
      }
    }
  }
  return nullptr;
}

void ECollisionGrid::OptimizeBoxes(ERouterActorMap& actors, ERouterIdMap& ids) {
  using collision_grid_tidy_detail::FindInOwnerArray;
  // Objects already examined that stay as they are; by id, so the set is
  // walked and compared the same way in every run. Objects leave it before
  // they are deleted.
  ECollisionObjectSet visited;
  for (int row = 0; row < kHeight; ++row) {
    if (!m_rows[static_cast<size_t>(row)]) continue;
    for (int col = 0; col < kWidth; ++col) {
      const CellList& cell = CellAt(col + row * kWidth);
      size_t s = 0;
      while (s < cell.size()) {
        ECollisionObject* o = cell[s];
        ECollisionBox* box = AsBox(o);
        if (box == nullptr || visited.count(o) != 0) {
          ++s;
          continue;
        }
        ECollisionObject* v =
            box->IsMergeable() ? FindMergePartner(*box, nullptr, nullptr) : nullptr;
        ERouterActorMap::iterator oEntry, vEntry;
        ECollisionObjectArray::iterator oSlot, vSlot;
        // Both boxes must be where the actor map says they are; a box the
        // map does not hold is left alone rather than orphaned.
        if (v == nullptr || !FindInOwnerArray(actors, o, oEntry, oSlot) ||
            !FindInOwnerArray(actors, v, vEntry, vSlot)) {
          visited.insert(o);
          ++s;
          continue;
        }
        ECollisionBox* w = ECollisionBox::Merge(*box, *AsBox(v));
        *oSlot = w;
        vEntry->second.erase(std::find(vEntry->second.begin(), vEntry->second.end(), v));
        if (vEntry->second.empty()) actors.erase(vEntry);
        Add(w);
        ids[w->GetId()] = w;
        Remove(o);
        Remove(v);
        ids.erase(o->GetId());
        ids.erase(v->GetId());
        visited.erase(o);
        visited.erase(v);
        delete o;
        delete v;
        // The cell changed: scan it again from its first slot, the merged
        // box included.
        s = 0;
      }
    }
  }
}

void ECollisionGrid::ComputeClearances(ERouterActorMap& actors) {
  using namespace collision_grid_tidy_detail;
  std::vector<ECollisionObject*> neighbours;
  std::vector<ERouterPolygon> grown;
  for (auto& entry : actors) {
    for (ECollisionObject* o : entry.second) {
      if (o == nullptr || o->GetType() != ECollisionObject::kTypeStatic) continue;
      const OstVector_cl reach(kClearanceReach, kClearanceReach, 0.0f);
      neighbours.clear();
      GetObjectsInBox(o->GetBoundsMin() - reach, o->GetBoundsMax() + reach, OF_STATIC_ONLY,
                      neighbours);
      neighbours.erase(std::remove(neighbours.begin(), neighbours.end(), o), neighbours.end());
      grown.clear();
      for (const ECollisionObject* u : neighbours) {
        grown.push_back(u->GetOutline());
        grown.back().Inflate(kNeighbourGrowth, false);
      }
      ERouterPolygon& outline = o->GetOutline();
      for (int i = 0; i < outline.GetNumPoints(); ++i) {
        const OstVector_cl probe = outline.GetOffsetPoint(i, kCornerProbe, false);
        float best = kNoClearance;
        for (size_t k = 0; k < neighbours.size(); ++k) {
          if (!grown[k].IsInside(probe)) continue;
          best = std::min(best, PlanDistance(neighbours[k]->GetOutline(), outline.GetPoint(i)));
        }
        if (best < kNoClearance) outline.SetClearance(i, best / 2.0f);
      }
    }
  }
}
