// VSurfaceData: the game's data of one surface (material) of the engine's
// world: the physics values of contacts on it and the names of its footstep
// and impact sounds. VSurfaceManager: one VSurfaceData per surface of the
// loaded world, keyed by the engine's surface id, filled from small XML
// files when a world is loaded (Rebuild, called by the world's map load).
//
// A surface file: a root element "surface" with the attribute "version" (0
// or 1) and, in any order and number, "physics" elements with the optional
// attributes "friction", "bounce", "bounce_velocity", "collision_mode" and
// "name", and "sound" elements with "footstep" and "impact". An attribute
// left out leaves the value as it was; element names compare without case.
//
// Main thread only, like the engine and the file system.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"

class XmlDocument;

class VSurfaceData {
 public:
  VSurfaceData() = default;
  VSurfaceData(int id, const char* name);

  // Reads the surface file (a virtual path) over the values held now. False
  // without a message when the file does not exist; false with a "?" line
  // when it cannot be loaded, has no "surface" root, no "version" or a
  // version outside 0..1. Unknown elements are skipped with a "!" line.
  // What was read before a failure stays.
  bool Parse(const char* fileName);
  // The same steps over a document already loaded; fileName only names it
  // in the messages.
  bool Read(const XmlDocument& document, const char* fileName);

  int id = -1;    // the engine's surface id once built
  BLString name;  // the engine's surface name
  BLString physicsName;
  int collisionMode = 0;
  float friction = 300.0f;
  float bounce = 0.2f;
  float bounceVelocity = 0.1f;
  BLString footstepSound{"default"};
  BLString impactSound{"default"};
};

class VSurfaceManager {
 public:
  // Empties the map and builds it again from the loaded world's surfaces:
  // each surface's file is its editor user-data file, else
  // "base:Surfaces\<name>.xml", else "base:Templates\Surface.xml"; a
  // surface without any keeps the defaults. True for a world without
  // surfaces (or none loaded); false when the engine's two answers on the
  // number of surfaces differ. An id that occurs twice keeps its first data.
  bool Rebuild();

  // The data of the surface id; null when there is none. Valid until the
  // next Rebuild.
  const VSurfaceData* GetSurface(int surfaceId) const;
  // The data of the surface the engine reports for the world primitive
  // (1-based); null for a primitive without a surface or an unknown one.
  const VSurfaceData* GetSurfaceByPrimitive(int primitiveId) const;

  int GetCount() const { return m_surfaces.GetCount(); }

 private:
  BLMapTree<int, VSurfaceData> m_surfaces;
};
