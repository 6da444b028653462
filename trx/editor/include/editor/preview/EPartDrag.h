// The mouse maths of the part editors' preview views: a left drag moves
// the selected part across the view or up and down, a right drag turns it
// about a world axis, in steps of 45 degrees with angle snap. Mouse
// positions are relative to the view. Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EPreviewView;

// The part's change for a move of the drag point by delta on the plane
// facing the camera, scaled by factor: the camera's side and its
// forward direction on the ground, nothing in height.
OstVector_cl PartDragChange(const EPreviewView& view, const OstVector_cl& delta, float factor);
// The height change of a vertical drag: the drag point is taken along the
// ray through (x, y) at its own distance from the camera; dragPoint rises
// by the change.
float PartDragHeightStep(const EPreviewView& view, float x, float y, OstVector_cl& dragPoint);
// Where the ray through (x, y) meets the plane through centre across axis
// (0 x, 1 y, 2 z); false when the ray runs within 0.001 of the plane.
bool PartTurnCrossing(const EPreviewView& view, float x, float y, const OstVector_cl& centre,
                      int axis, OstVector_cl& out);
// The turn about axis through centre that takes from to to, applied to
// rotation; with angle snap it is applied to saved instead, and rotation
// becomes saved with its Euler angles rounded to 45 degrees (halves away
// from zero). False, nothing changed, for a turn under 0.01 radians.
bool PartTurnStep(const OstVector_cl& centre, int axis, const OstVector_cl& from,
                  const OstVector_cl& to, bool angleSnap, OstMatrix3x3_cl& saved,
                  OstMatrix3x3_cl& rotation);
