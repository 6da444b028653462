// EVirtualObject: an invisible prism on the map, a polygon in the ground
// plane extruded upward by a height, that gives an area a terrain class
// (where units may walk or drive, water, areas that block). The route
// finder enters it as a collision volume, a water class gets a collision
// surface in the physics world, and objects, actions and scripts ask it
// which objects, vehicles and persons stand in it. In the editor it shows as
// a translucent prism (colour 0, 128, 255, alpha 64) and a white wireframe;
// in a running game the prism is built (bounds, grid, route finder) but not
// shown.
//
// Map record after the actor's: version (uint32, 259; any accepted), height
// (float32), terrain class name (map-file string, from 257), the polygon
// record, footprints (uint8, from 258), snow effects (uint8, from 259).
// Save record after the actor's: the polygon's serializer record, height,
// terrain class name, footprints, visible, snow effects.
#pragma once

#include "baselib/containers/BLList.h"
#include "baselib/text/BLString.h"
#include "world/grid/EGridActor.h"

#include <cstdint>
#include <vector>

class EPolygon;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;
class PHCollisionObject;

// The terrain class a virtual object gives its area: a copy of an entry of
// the terrain specifications.
struct EVirtualTerrainClass {
  BLString name;
  EGridTerrain values;
};

// A class whose value is at most 0 and that boats, ships or divers can use.
bool IsWaterTerrain(const EGridTerrain& values);

class EVirtualObject : public EGridActor {
 public:
  static constexpr uint32_t kMapVersion = 259;
  static constexpr int kDrawOrder = 32;
  static constexpr const char* kDefaultTerrain = "Freely accessible";

  // Height 512, terrain class "Freely accessible", invisible until the
  // first build.
  EVirtualObject();
  // Hides (deleting the prism), hands the collision surface back to the
  // physics world.
  ~EVirtualObject() override;
  EVirtualObject(const EVirtualObject&) = delete;
  EVirtualObject& operator=(const EVirtualObject&) = delete;

  bool SerializeTo(ESerializer& serializer) override;
  // False, changing nothing of the object's own fields, for a damaged
  // record.
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  // False, changing nothing of the object's own fields, for a damaged
  // record. While the editor runs an object read joins its list.
  bool Read(BLFile* file) override;

  // Copies the polygon's points.
  void SetPolygon(const EPolygon& polygon);
  // Copies the terrain class of that name from the terrain specifications;
  // a name the table does not know (or no table) keeps the name with all
  // values 0, so that it is written back as it was read.
  void SetTerrain(const char* name);
  void SetHeight(float height);
  // RebuildMesh, then the route finder's entry anew, then the physics
  // surface.
  void Refresh();
  // Builds the prism, the bounds and the grid entry when the polygon
  // changed since the last build; with 2 points or fewer it hides.
  void RebuildMesh();
  // A collision surface from the prism for a water class with more than 2
  // points, in place of the previous one.
  void UpdatePhysicsSurface();
  // Off deletes the prism (and, outside the editor, leaves the grid); on
  // rebuilds when there is no prism.
  void SetVisible(bool visible);
  // The visible objects, vehicles and persons that stand in the prism.
  void CollectObjects();
  void DrawWireframe();

  // The grid's answers.
  const EPolygon* GetOutline() const override { return m_polygon; }
  bool HasFootprint() const override { return m_footprints; }
  float GetHeightSetting() const override { return m_height; }
  const EGridTerrain* GetGridTerrain() const override { return &m_terrain.values; }

  EPolygon* GetPolygon() const { return m_polygon; }
  float GetHeight() const { return m_height; }
  const EVirtualTerrainClass& GetTerrain() const { return m_terrain; }
  bool IsVisible() const { return m_visible; }
  bool GetFootprints() const { return m_footprints; }
  void SetFootprints(bool on) { m_footprints = on; }
  bool GetSnowEffects() const { return m_snowEffects; }
  void SetSnowEffects(bool on) { m_snowEffects = on; }
  int GetMeshCounter() const { return m_meshCounter; }
  const BLList<EActor*>& GetFoundObjects() const { return m_found; }
  OstMeshBuffer_cl* GetMeshBuffer() const { return m_mesh; }
  OstMeshBufferObject_cl* GetMeshObject() const { return m_meshObject; }
  PHCollisionObject* GetPhysicsSurface() const { return m_surface; }

 private:
  void RefreshIfChanged();

  EPolygon* m_polygon;
  int32_t m_meshCounter;
  OstMeshBuffer_cl* m_mesh = nullptr;
  OstMeshBufferObject_cl* m_meshObject = nullptr;
  float m_height = 512.0f;
  EVirtualTerrainClass m_terrain;
  PHCollisionObject* m_surface = nullptr;
  bool m_visible = false;
  bool m_footprints = false;
  bool m_snowEffects = false;
  BLList<EActor*> m_found;
  // The prism's triangles as last built (three corners each), from which
  // the collision surface is made.
  std::vector<OstVector_cl> m_corners;
};
