// What the lights ask of the map editor while it runs (EEditorServices
// says whether it does): the scene camera of its active view, which lights
// and coronas then face and trace from instead of the engine camera, and how
// often its lights dialog has changed the corners of a description's lit
// polygon, so that a light rebuilds the polygon when the count moves.
//
// One class with a static Get/Set; the default has no scene camera view
// and reads the count the description carries (0 for one the editor has not
// edited). Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class ELightInfo;

class ELightEditorView {
 public:
  virtual ~ELightEditorView() = default;

  // True, with the scene camera's position and rotation, while the editor's
  // active view uses the scene camera.
  virtual bool GetSceneCameraView(OstVector_cl& position, OstMatrix3x3_cl& rotation) const {
    (void)position, (void)rotation;
    return false;
  }
  // The edits of the description's lit-polygon corners so far (0 for a
  // description the editor has not edited, as one read from a save game).
  virtual int GetPolygonEditCount(const ELightInfo& desc) const;

  // Never null; Set(nullptr) installs the default again.
  static ELightEditorView* Get();
  static void Set(ELightEditorView* view);
};
