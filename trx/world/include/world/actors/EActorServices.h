// What the street and ambient polygon actors, and the grid's area and mask
// layers, ask of the systems around them: the route finder's street entries,
// the editor's list of ambient polygons and the scene. Each is installed
// from outside; until then a default answers with no effect (no street
// graph, no editor list, an empty scene).
#pragma once

#include "ostra71/math/OstVector.h"
#include "world/actors/ActorType.h"

#include <cstdint>
#include <vector>

class EActor;
class EAmbientPolygon;
class EStreet;
class EPolygon;
class EOrientedBox;

// The route finder's street entries: build or rebuild the street's segments
// from its points and widths, rebuilding the street graph when asked; and
// its entries of virtual objects.
class ERouteFinderServices {
 public:
  virtual ~ERouteFinderServices() = default;
  virtual void AddStreet(EStreet*, bool) {}
  virtual void UpdateStreet(EStreet*, bool) {}
  virtual void RemoveStreet(EStreet*, bool) {}
  // Whether a box of the half extents, at the position and turned by the
  // heading (radians), collides with a registered obstacle for the terrain
  // class.
  virtual bool IsBlocked(const OstVector_cl& halfExtents, const OstVector_cl& position,
                         float headingRad, int terrainClass) {
    (void)halfExtents;
    (void)position;
    (void)headingRad;
    (void)terrainClass;
    return false;
  }
  // Game objects as obstacles, virtual objects as virtual areas (their
  // collision volume from the polygon and height range, entered, re-entered
  // or removed); Clear drops the environment and every request.
  virtual void AddObject(EActor*) {}
  virtual void RemoveObject(EActor*) {}
  virtual void AddVirtualObject(EActor*) {}
  virtual void UpdateVirtualObject(EActor*) {}
  virtual void RemoveVirtualObject(EActor*) {}
  virtual void Clear() {}

  // Never null; Set(nullptr) installs the default again.
  static ERouteFinderServices* Get();
  static void Set(ERouteFinderServices* services);
};

// The editor's ambient-sound tool, which lists the ambient polygons a map
// reader reads (by name, the polygon kept as the entry's object).
class EEditorAmbientList {
 public:
  virtual ~EEditorAmbientList() = default;
  virtual void AddAmbientPolygon(EAmbientPolygon* polygon) { (void)polygon; }

  static EEditorAmbientList* Get();
  static void Set(EEditorAmbientList* list);
};

// A bridge install point as the grid's area numbering sees it.
struct EBridgeInstallPoint {
  // The approach point for the target point kind (31 or 29).
  virtual OstVector_cl GetApproachPoint(int targetPointKind) = 0;
  // The area numbers of the two ends.
  virtual uint8_t& FirstArea() = 0;
  virtual uint8_t& SecondArea() = 0;
  virtual const EOrientedBox* GetOrientedBox() const = 0;
  // Whether a bridge lies here: the floor grid then lays its deck.
  virtual bool IsInstalled() const { return false; }

 protected:
  ~EBridgeInstallPoint() = default;
};

constexpr int TARGET_OPPOSITE_BRIDGE = 29;
constexpr int TARGET_PONTON_BRIDGE = 31;

// The scene, narrowed to what these layers use.
class ESceneServices {
 public:
  virtual ~ESceneServices() = default;
  // Null or a polygon without points when the map has no boundary.
  virtual const EPolygon* GetBoundaryPolygon() const { return nullptr; }
  // The bridge install points in ascending id.
  virtual void GetBridgeInstallPoints(std::vector<EBridgeInstallPoint*>& out) { out.clear(); }
  // The registered actors of one type, in the scene's order.
  virtual void GetActors(ActorType, std::vector<EActor*>& out) { out.clear(); }
  // Takes the actor out of the scene and deletes it.
  virtual void RemoveActor(EActor*) {}
  virtual void RebuildAmbientMasks() {}

  static ESceneServices* Get();
  static void Set(ESceneServices* scene);
};
