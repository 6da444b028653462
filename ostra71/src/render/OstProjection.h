// The lens rule of the main view, shared by every projection call: the ray
// through pixel (x, y) runs along R * (W * lens / 320, W / 2 - x, H / 2 - y)
// from the camera, and a point projects back onto its pixel.
#pragma once

#include "ostra71/math/OstVector.h"

class OstMatrix3x3_cl;

// See OstGame_cl::Project2D.
int OstProjectToScreen(const OstVector_cl& point, float& x, float& y);
// The same rule for any camera (eye, rotation, lens, near plane) onto a
// width x height image: the pixel (top-left origin) of the point, and 1 when
// it lies beyond the near plane.
int OstProjectThrough(const OstVector_cl& eye, const OstMatrix3x3_cl& rotation, float lens,
                      float nearPlane, float width, float height, const OstVector_cl& point,
                      float& x, float& y);
// The unnormalised direction through pixel (x, y); its component along the
// view direction is the focal length in pixels.
OstVector_cl OstPixelRay(float x, float y);
// Whether the point at depthAlongView on the view ray through pixel (x, y)
// is visible from the camera, by a trace: 1 when nothing stands in front of
// it, 0 otherwise and off the screen. Back ends without a depth read-back
// answer GetZBufferReadback with it.
int OstTraceDepthVisible(int x, int y, float depthAlongView);
