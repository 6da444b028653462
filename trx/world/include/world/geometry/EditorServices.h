// What the world model asks of the map editor: whether it runs, its undo
// history, its 3D line drawing and its polygon triangulation. Until the editor is installed (and in
// a game) the default answers "no editor": steps handed to it are deleted at once and lines go
// straight to the engine's line drawing.
#pragma once

#include "baselib/containers/BLArray.h"
#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class EActor;
class EPolygon;

// One step of the editor's undo history.
class EUndoCommand {
 public:
  explicit EUndoCommand(const char* name) : m_name(name != nullptr ? name : "") {}
  virtual ~EUndoCommand() = default;
  EUndoCommand(const EUndoCommand&) = delete;
  EUndoCommand& operator=(const EUndoCommand&) = delete;
  virtual bool Undo() = 0;
  virtual bool Redo() { return true; }
  // The bytes the step holds, counted against the undo memory limit.
  virtual int GetMemorySize() const = 0;

  const BLString& GetName() const { return m_name; }
  int GetHistoryIndex() const { return m_historyIndex; }
  void SetHistoryIndex(int index) { m_historyIndex = index; }

 private:
  BLString m_name;
  int m_historyIndex = -1;
};

class EEditorServices {
 public:
  virtual ~EEditorServices() = default;
  // True while the map editor exists.
  virtual bool IsEditorPresent() const { return false; }
  // Takes the step over (flag 1 from the world model); answers its place in
  // the history list, -1 when none.
  virtual int AddCommand(EUndoCommand* step, int flag);
  virtual void DrawLine3DCoords(float x1, float y1, float z1, float x2, float y2, float z2,
                                uint8_t r, uint8_t g, uint8_t b, float width);
  // The editor view's drawing in a colour of alpha, red, green and blue
  // (0xAARRGGBB): a line width pixels wide, and a horizontal circle around
  // the centre. Without an editor the engine's line drawing takes them,
  // opaque, the circle as 32 segments.
  virtual void DrawLine3D(const OstVector_cl& from, const OstVector_cl& to, uint32_t argb,
                          float width);
  virtual void DrawCircle3D(const OstVector_cl& centre, float radius, uint32_t argb);
  // Appends the triangles of the polygon's outline (three corners each, in
  // the polygon's own orientation) by ear clipping in the xy plane. False,
  // appending nothing, for fewer than 3 points or an outline that has no
  // ear left (a self-crossing one).
  virtual bool TriangulatePolygon(const EPolygon& polygon, BLArray<OstVector_cl>& corners);
  // The world height at (x, y): a line traced through the engine's collision
  // geometry from z 32000 down to -32000; 0 when nothing is hit.
  virtual float GetGroundHeight(float x, float y);
  // The object list: an actor entered or left the scene; the scene was
  // cleared. The terrain view's size after the terrain was set up.
  virtual void OnActorAdded(EActor* actor) { (void)actor; }
  virtual void OnActorRemoved(EActor* actor) { (void)actor; }
  virtual void ResetLists() {}
  virtual void SetTerrainViewSize(int width, int height) {
    (void)width;
    (void)height;
  }

  // The installed services; never null (the default without an editor).
  static EEditorServices* Get();
  // Null installs the default again.
  static void Set(EEditorServices* services);
};

// The distance of p from the infinite line through a and b,
// |(p - a) x normalise(b - a)|.
float DistancePointToLine(const OstVector_cl& p, const OstVector_cl& a, const OstVector_cl& b);
