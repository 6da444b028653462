// ETrigger: an invisible prism on the map, a polygon in the ground plane
// extruded upward by a height. While a mission runs, the mission asks every
// active trigger each game step which objects, vehicles and persons stand
// inside it. A trigger fires every time (mode 1), only until it first found
// something (mode 0), or until it found something in as many collections as
// its limit (mode 2). In the editor it shows as a translucent prism (colour
// 0, 255, 128, alpha 64) and a white wireframe.
//
// Map record after the actor's: version (uint32, 257; any accepted), height
// (float32), filter (int32), filter name (map-file string, from 257), the
// polygon record. Save record after the actor's: the polygon's serializer
// record, height, filter, filter name, active, visible, flag, mode, limit,
// hits.
#pragma once

#include "baselib/containers/BLList.h"
#include "baselib/text/BLString.h"
#include "world/actors/EActor.h"

#include <cstdint>

class EPolygon;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

// Trigger filter bits.
constexpr int32_t TRIGGER_FILTER_OBJECTS = 1;
constexpr int32_t TRIGGER_FILTER_VEHICLES = 2;
constexpr int32_t TRIGGER_FILTER_PERSONS = 4;
constexpr int32_t TRIGGER_FILTER_NAME = 8;  // compare names with the filter name

// Trigger modes.
constexpr int32_t TRIGGER_MODE_ONCE = 0;
constexpr int32_t TRIGGER_MODE_ALWAYS = 1;
constexpr int32_t TRIGGER_MODE_LIMITED = 2;

class ETrigger : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 257;
  // The draw order of the prism object.
  static constexpr int kDrawOrder = 32;

  // Height 512, mode 1, active and visible; an empty mesh whose object is
  // hidden.
  ETrigger();
  ~ETrigger() override;
  ETrigger(const ETrigger&) = delete;
  ETrigger& operator=(const ETrigger&) = delete;

  bool SerializeTo(ESerializer& serializer) override;
  // False, changing nothing, for a damaged record.
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  // False, changing nothing of the trigger's own fields, for a damaged
  // record. While the editor runs a trigger read joins its trigger list.
  bool Read(BLFile* file) override;

  // Copies the polygon's points.
  void SetPolygon(const EPolygon& polygon);
  void SetHeight(float height);
  // Rebuilds the prism when the trigger is visible and the editor runs.
  void Refresh();
  // Rebuilds the prism and the bounds (and the grid entry) whatever the
  // state; with 2 points or fewer it only hides the prism.
  void RefreshMesh();
  void SetVisible(bool visible);
  // Fills the found list with the actors of the mask (26 for the mission)
  // that stand in the prism; hits grows by 1 when it found any. A spent
  // trigger (mode 0 after a hit, mode 2 at its limit) finds nothing.
  void CollectObjects(uint32_t typeMask);
  // Whether an object, vehicle or person inside the prism passes the
  // filter (its kind bit, and its name without case when the name bit is
  // set); the found list and the hits stay as they are. The editor marks
  // such triggers.
  bool HasMatchingActorInside();
  // Whether the filter takes the actor: its kind bit (objects, vehicles,
  // persons; nothing else), and its name without case when the name bit is
  // set. A filter of the name bit alone takes nothing.
  bool Accepts(const EActor& actor) const;
  void DrawWireframe();

  EPolygon* GetPolygon() const { return m_polygon; }
  float GetHeight() const { return m_height; }
  int32_t GetFilter() const { return m_filter; }
  void SetFilter(int32_t filter) { m_filter = filter; }
  const BLString& GetFilterName() const { return m_filterName; }
  void SetFilterName(const char* name) { m_filterName = name != nullptr ? name : ""; }
  bool IsActive() const { return m_active; }
  void SetActive(bool active) { m_active = active; }
  bool IsVisible() const { return m_visible; }
  // Kept in save games; read by the mission conditions.
  bool GetFlag() const { return m_flag; }
  int32_t GetMode() const { return m_mode; }
  void SetMode(int32_t mode) { m_mode = mode; }
  int32_t GetLimit() const { return m_limit; }
  void SetLimit(int32_t limit) { m_limit = limit; }
  int32_t GetHits() const { return m_hits; }
  const BLList<EActor*>& GetFoundObjects() const { return m_found; }
  OstMeshBuffer_cl* GetMeshBuffer() const { return m_mesh; }
  OstMeshBufferObject_cl* GetMeshObject() const { return m_meshObject; }

 private:
  EPolygon* m_polygon;
  OstMeshBuffer_cl* m_mesh;
  OstMeshBufferObject_cl* m_meshObject;
  float m_height = 512.0f;
  int32_t m_filter = 0;
  BLString m_filterName;
  bool m_active = true;
  bool m_visible = true;
  bool m_flag = false;
  int32_t m_mode = TRIGGER_MODE_ALWAYS;
  int32_t m_limit = 0;
  int32_t m_hits = 0;
  BLList<EActor*> m_found;
};
