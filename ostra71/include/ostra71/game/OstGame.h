// OstGame_cl (Ostra::Game): the game-wide engine state: the shared random
// table, the entities and the debug drawing of the frame.
#pragma once

#include <cstdint>

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class OstBaseEntity_cl;

constexpr int OST_RAND_TABLE_SIZE = 8192;

// The random table: 8192 integers in 0..32767 that every caller shares,
// filled from a seed with the Windows runtime's rand() generator
// (platform::NextRand), value bits 16 to 30 of the state. Each draw advances
// the index by one, wrapping to 0 after 8191, and returns the entry at the new
// index; the index starts at 0, so the first draw returns entry 1. The order
// of draws is part of the game's behaviour. A fraction is value / 32768.
class OSTRA_API OstGame_cl {
 public:
  OstGame_cl();

  int GetRand();
  // Refills the table from seed and sets the index to 0. Ostra::Init fills
  // the table again from the last seed given (1 by default).
  void SetRandSeed(uint32_t seed);
  // The index of the last draw, 0..8191, for save games and tests.
  int GetRandIndex() const { return m_iRandIndex; }
  // Any value is taken modulo 8192.
  void SetRandIndex(int index);

  // Creates an entity of the class "OstBaseEntity_cl" (compared without
  // case), of a class in the type manager, or else the one the
  // application's OnCreateEntity gives. The entity gets the world position,
  // the owner parent (which never moves it), the model file (shared with
  // every entity of that name) and the parameter text: key="value" pairs,
  // each key matched without case or blanks against a variable's name or
  // description. InitFunction runs last, inside the call. Null, with nothing
  // left behind, before Ostra::Init, for an unknown class, for a model that
  // cannot be read (the reader reports it once with its name) and for a
  // model without vertices. Legal inside the frame hook and nested renders.
  OstBaseEntity_cl* CreateEntity(const char* className, const OstVector_cl& position,
                                 OstBaseEntity_cl* parent = nullptr,
                                 const char* modelFile = nullptr, const char* parameters = nullptr);
  // The world's container entity, the parent of the world's entities; null
  // while no world is loaded. It is not in the entity table.
  OstBaseEntity_cl* GetContainerEntity() const;
  // The entity table: removed entities leave null slots, which later
  // entities fill again.
  int GetNumEntities() const;
  OstBaseEntity_cl* GetEntity(int index) const;
  // Runs OnDeInit, unlinks the entity's children from it and deletes it; its
  // model loses a user and is freed with its last one. The two calls differ
  // only in name, and flag is ignored: a model another entity still uses is
  // never freed under it. Nothing for null or an entity not in the table.
  void RemoveEntity(OstBaseEntity_cl* entity);
  void RemoveEntityAndFreeModel(OstBaseEntity_cl* entity, int flag = 0);
  // The number of loaded model resources.
  int CountModelInterfaces() const;

  // Copies w x h pixels of the frame from the lower-left corner (x, y) into
  // buffer: w * h * 3 bytes R, G, B, rows bottom first (black without a
  // display). 0, with the buffer untouched, before Ostra::Init, without a
  // video mode, for a null buffer or a rectangle not wholly on the screen;
  // 1 otherwise.
  int WriteScreenToBuffer(int x, int y, int width, int height, void* buffer);
  // Writes the screen as a 24-bit BMP file through the current stream
  // manager. False before Ostra::Init, without a loaded world, or when the
  // file cannot be written (one report line).
  bool SaveScreenShot(const char* fileName);

  // The screen pixel of a world point seen by Ostra::Camera through the
  // renderer's lens (origin top left, y down), the inverse of the ray
  // through a pixel. Non-zero when the point lies in front of the camera,
  // beyond the near plane; x and y are given then even off the screen, and
  // are left alone otherwise.
  int Project2D(const OstVector_cl& point, float& x, float& y) const;
  // The ray through the screen pixel (x, y) (origin top left, y down): it
  // starts at Ostra::Camera's position and runs along the unit direction,
  // the inverse of Project2D.
  void ScreenToWorldRay(float x, float y, OstVector_cl& start, OstVector_cl& direction) const;
  // The world's surfaces (its materials, in the file's order) and their ids.
  // Without buffers (or with a negative limit) the number of surfaces; with
  // them, fills up to limit names and ids (either may be null) and returns
  // how many it filled. 0 while no world is loaded. Names stay valid until
  // the next successful load.
  int GetWorldSurfaceNameList(const char** names, int* ids, int limit) const;

  // Debug drawing: each call queues primitives that every scene render of
  // the frame draws; the outermost Ostra::RenderScene clears the queue when
  // it is done. At most 65536 lines are queued; the excess is dropped.
  // Colours are bytes r, g, b; widths are pixels.
  void DrawSingleLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r, uint8_t g,
                      uint8_t b, float width = 1.0f);
  // The 3D lines queued so far (single lines and box edges), oldest first;
  // the outermost Ostra::RenderScene empties the queue.
  int GetNumQueuedLines() const;
  // False, with the outputs untouched, outside 0..GetNumQueuedLines()-1.
  bool GetQueuedLine(int index, OstVector_cl& start, OstVector_cl& end, uint8_t rgb[3],
                     float& width) const;
  // Screen pixels, top left origin.
  void DrawSingleLine2D(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b,
                        float width = 1.0f);
  // The twelve edges of an axis-aligned world box.
  void DrawBoundingBox(const OstBoundingBox_cl& box, uint8_t r, uint8_t g, uint8_t b,
                       float width = 1.0f);
  void DrawSimpleBox(const OstVector_cl& corner1, const OstVector_cl& corner2, uint8_t r, uint8_t g,
                     uint8_t b, float width = 1.0f);
  // The box in local axes, turned by rotation and moved to position.
  void DrawOrientedBoundingBox(const OstBoundingBox_cl& box, const OstMatrix3x3_cl& rotation,
                               const OstVector_cl& position, uint8_t r, uint8_t g, uint8_t b,
                               float width = 1.0f);

 private:
  friend struct OstraCoreAccess;
  void FillRandTable();

  uint32_t m_iRandSeed;
  int m_iRandIndex;
  int16_t m_RandTable[OST_RAND_TABLE_SIZE];
};

namespace Ostra {
OSTRA_API extern OstGame_cl Game;
}
