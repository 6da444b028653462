// ELiquid: a water surface of the map (actor type ACTOR_LIQUID), drawn as
// one engine mesh 10 units above its outline with a water effect chosen by
// name. An area ("Liquid", kind 0) fills its closed outline; a river
// ("River", kind 1) lays a band of half-width `width` along its open
// outline. An optional border strip of `borderWidth` fades from opaque at
// the water's edge to transparent outside. Texture coordinates are world
// units / 2048.
//
// While shown the liquid is in the current scene's grid, which asks
// ContainsPoint for the nodes of its cells and raises them to the outline's
// top + 10; hidden, it is not. Every change of the outline, kind or width
// takes it out of the grid first, so the grid undoes exactly the nodes it
// raised.
//
// Map record after the actor's: version (uint32, 258), the outline's map
// record, width, border width (float32, from 257), kind (int32, from 257),
// effect name (map-file string, from 258). Save record after the actor's:
// the outline's save record, width, border width, kind, effect name. A
// record with a coordinate, width or border that is not finite or beyond
// +-32768 is refused, changing nothing of the liquid's own fields.
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "environment/surfaces/ESurfaceVertex.h"
#include "ostra71/math/OstVector.h"
#include "world/grid/EGridActor.h"

#include <cstdint>
#include <memory>
#include <vector>

class EPolygon;
class ESurfaceMesh;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

class ELiquid : public EGridActor {
 public:
  static constexpr uint32_t kMapVersion = 258;
  static constexpr int kArea = 0;
  static constexpr int kRiver = 1;
  static constexpr int kOrder = 32;
  static constexpr int kSubOrder = -19000;
  static constexpr float kDefaultWidth = 150.0f;
  static constexpr float kDefaultBorderWidth = 50.0f;
  // How far above the outline the water lies.
  static constexpr float kLift = 10.0f;
  // A river counts a point as in the water this much beyond its width.
  static constexpr float kRiverMargin = 64.0f;
  static constexpr float kUnitsPerTexture = 2048.0f;

  // An area with the defaults, an empty outline and an empty, hidden mesh.
  ELiquid();
  // Leaves the grid; the mesh and the outline go.
  ~ELiquid() override;
  ELiquid(const ELiquid&) = delete;
  ELiquid& operator=(const ELiquid&) = delete;

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  bool Read(BLFile* file) override;
  // The scene hides and shows a liquid through these: SetVisible.
  void Hide() override;
  void Show() override;

  // The grid's answers: IsPointInside, and the outline's highest z.
  bool ContainsPoint(float x, float y) const override { return IsPointInside(x, y); }
  float GetOutlineTopZ() const override;
  // The outline (closed for an area, open for a river); never null.
  const EPolygon* GetOutline() const override { return m_outline.get(); }
  // The outline for the editor's outline tool, which changes its points in
  // place; the owner rebuilds the liquid after each change.
  EPolygon* GetEditableOutline() { return m_outline.get(); }

  // The area fill (kind 0) or the river band (kind 1) of the outline's
  // current points (so that an outline the editor's tool changed in place
  // is taken), after the liquid left the grid; nothing for another
  // kind. With fewer than 3 (area) or 2 (river) points the liquid hides,
  // leaves the grid and frees its vertices. A build shows the mesh, fills in
  // the kind's default effect when the name is empty, and enters the grid
  // with the outline's box widened by the border (area) or width and border
  // (river).
  void Rebuild();
  // Nothing when unchanged; else the outline is closed (0) or opened (1),
  // the effect name cleared, and the liquid rebuilt.
  void SetKind(int kind);
  // Copies the points (coordinates clamped into +-32768), then rebuilds.
  void SetOutline(const EPolygon& outline);
  // Clamped into +-32768 (NaN as 0), then rebuilt.
  void SetWidth(float width);
  void SetBorderWidth(float borderWidth);
  // Takes a non-empty name, then applies the current one to the buffer.
  void SetEffect(const char* name);
  // Nothing when the mesh already has that visibility; showing a liquid
  // without vertices is refused. Shown enters the grid, hidden leaves it.
  void SetVisible(bool visible);
  // An area: the outline's even-odd test. A river: closer than width + 64
  // to the path point nearest (x, y) or to the nearer point of either path
  // segment at that point. False for other kinds.
  bool IsPointInside(float x, float y) const;

  int GetKind() const { return m_kind; }
  float GetWidth() const { return m_width; }
  float GetBorderWidth() const { return m_borderWidth; }
  const BLString& GetEffectName() const { return m_effectName; }
  // The area fill's triangles (three vertices each) of the last area build.
  const std::vector<ESurfaceVertex>& GetTriangles() const { return m_triangles; }
  OstMeshBuffer_cl* GetMeshBuffer() const;
  OstMeshBufferObject_cl* GetMeshObject() const;
  bool IsVisible() const;

 private:
  // Appends the area fill and its border; false with too few points.
  bool BuildArea(std::vector<ESurfaceVertex>& vertices);
  bool BuildRiver(std::vector<ESurfaceVertex>& vertices);
  void Finish(const std::vector<ESurfaceVertex>& vertices);
  void ApplyEffect();
  void EnterGrid();
  void LeaveGrid();
  // Closes or opens the outline for the kind (other kinds leave it).
  void MatchOutlineToKind();
  // Takes over what a record read, then rebuilds.
  void Commit(const EPolygon& outline, float width, float borderWidth, int kind,
              const BLString& effect);

  int32_t m_kind = kArea;
  std::unique_ptr<EPolygon> m_outline;
  // The outline's points, kept with it for the grid's point tests.
  std::vector<OstVector_cl> m_points;
  float m_width = kDefaultWidth;
  float m_borderWidth = kDefaultBorderWidth;
  BLString m_effectName;
  std::vector<ESurfaceVertex> m_triangles;
  std::unique_ptr<ESurfaceMesh> m_mesh;
};
