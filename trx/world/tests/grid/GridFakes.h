// A stand-in for the actor kinds the grid asks for answers (liquids,
// virtual objects, game objects) with every answer settable, and a fake
// ground for the node samples.
#pragma once

#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/grid/EGridActor.h"

#include <functional>

namespace grid_test {

class FakeActor : public EGridActor {
 public:
  FakeActor(ActorType type, float x0, float y0, float z0, float x1, float y1, float z1)
      : EGridActor(type) {
    SetBox(x0, y0, z0, x1, y1, z1);
  }
  void SetBox(float x0, float y0, float z0, float x1, float y1, float z1) {
    ResetBounds();
    AddPointToBounds(x0, y0, z0);
    AddPointToBounds(x1, y1, z1);
  }

  bool ContainsPoint(float x, float y) const override { return contains && contains(x, y); }
  float GetOutlineTopZ() const override { return topZ; }
  const EPolygon* GetOutline() const override { return outline; }
  bool HasFootprint() const override { return footprint; }
  float GetHeightSetting() const override { return height; }
  const EGridTerrain* GetGridTerrain() const override { return hasTerrain ? &terrain : nullptr; }
  uint32_t GetObjectFlags() const override { return objectFlags; }
  OstBaseEntity_cl* GetGridEntity() const override { return entity; }

  std::function<bool(float, float)> contains;
  float topZ = 0.0f;
  const EPolygon* outline = nullptr;
  bool footprint = false;
  float height = 0.0f;
  bool hasTerrain = false;
  EGridTerrain terrain;
  uint32_t objectFlags = 0;
  OstBaseEntity_cl* entity = nullptr;
};

// The ground z = slope x + base (normal (-slope, 0, 1) before normalising),
// missing wherever miss says so, counting the traces.
struct FakeGround {
  float slope = 0.25f;
  float base = 10.0f;
  std::function<bool(float, float)> miss;
  int traces = 0;

  EGridTraceFunction Trace() {
    return [this](const OstVector_cl& start, const OstVector_cl&, OstVector_cl& hit,
                  OstVector_cl& normal) {
      ++traces;
      if (miss && miss(start.x, start.y)) return false;
      hit = OstVector_cl(start.x, start.y, slope * start.x + base);
      normal = OstVector_cl(-slope, 0.0f, 1.0f);
      return true;
    };
  }
  float At(float x) const { return slope * x + base; }
};

// The world point of node (col, row).
inline float NodeX(int col) {
  return col * 128.0f - 16384.0f;
}

// A closed square outline of the given corners and height.
inline void Square(EPolygon& polygon, float x0, float y0, float x1, float y1, float z) {
  polygon.SetRecordUndo(false);
  polygon.AddPoint(x0, y0, z);
  polygon.AddPoint(x1, y0, z);
  polygon.AddPoint(x1, y1, z);
  polygon.AddPoint(x0, y1, z);
}

}  // namespace grid_test
