// What the fire objects ask of the map editor beyond the world model's
// editor services: its fire-object list, whether its fire-object dialog is
// shown (its edits then record undo steps), and the ground circles of the
// selected fire object. One class with a static Get/Set; until the editor
// installs its own, the default lists nothing, has no dialog shown and
// draws the ground circle through the world model's editor lines on the
// ground height. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

#include <cstdint>

class EFireObject;

class EFireEditorServices {
 public:
  virtual ~EFireEditorServices() = default;

  // A fire object read from a map while the editor runs joins the list.
  virtual void AddToFireObjectList(EFireObject* fire) { (void)fire; }
  // True while the editor's fire-object dialog is shown.
  virtual bool IsFireObjectDialogShown() const { return false; }
  // A circle of segments lines (at least 1) around centre whose ends lie on
  // the ground height; colour r, g, b, line width.
  virtual void DrawGroundCircle(const OstVector_cl& centre, float radius, int segments, uint8_t r,
                                uint8_t g, uint8_t b, float width);

  // Never null; Set(nullptr) installs the default again.
  static EFireEditorServices* Get();
  static void Set(EFireEditorServices* services);
};
