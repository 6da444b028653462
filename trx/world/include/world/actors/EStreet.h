// EStreet: an invisible map object that describes a road for the route
// finder, an open polyline with a half width at every point (a point
// without an entry has width 0). Whenever a width changes the street is
// taken out of the route finder and entered again.
//
// Map record after the actor's: version (uint32, 256; any accepted), the
// polygon record, one float32 per point but the last. Save record after the
// actor's: the polygon's serializer record, then the same floats.
#pragma once

#include "world/actors/EActor.h"
#include "world/geometry/EPointWidths.h"
#include "world/geometry/EPolygon.h"

class EStreet : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 256;
  static constexpr float kDefaultWidth = 200.0f;

  EStreet();
  ~EStreet() override = default;

  bool SerializeTo(ESerializer& serializer) override;
  // False when the polygon's record is damaged.
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  // False when the actor record, the polygon or the widths are damaged.
  bool Read(BLFile* file) override;

  float GetWidth(const EPolygonPoint* point) const;
  void SetWidth(const EPolygonPoint* point, float width, bool rebuildGraph);
  // After the points changed (at least 2 of them): every point but the last
  // without a width takes the width of the point before it, else of the
  // point after it, else 200.
  void UpdateWidths();
  void Draw(bool selected);

  EPolygon& GetPolygon() { return m_points; }
  const EPolygon& GetPolygon() const { return m_points; }
  bool HasWidth(const EPolygonPoint* point) const;

 private:
  EPolygon m_points;
  EPointWidths m_widths;
};
