// The start-up record that Ostra::Init receives.
#pragma once

#include "ostra71/OstraBase.h"

// Switches are 0 or 1. Start from OstraConfig_Default() and change what the
// program sets.
struct OstraConfig_t {
  float fFov;    // lens of the main view; 160 is 90 degrees wide
  int iClipFar;  // far clip distance in world units
  int bClearScreen;
  int bDebugVisibility;        // the debug switch, given twice: visibility
  int bShowShadowSilhouettes;  // and shadow silhouettes
  int bStencil;
  int bObjectShadows;
  int bWorldShadows;
  int bObjectShadowing;
  int bObjectSelfShadowing;
  int iObjectShadowDetail;
  int bCurvedSurfaces;
  int iCurvedSurfaceDetail;
  int iCurvedSurfaceLightingDetail;
  int bCurvedSurfaceMorphing;
  int iCurvedSurfaceCollisionAccuracy;
  int bHeightfieldLod;
  int iHeightfieldDetail;
  int iHeightfieldCollisionAccuracy;
  int iTextureDetail;
  int bTextureCompression;
  int iTextureFilter;
  int iObjectDetail;
  int bVolumetricLights;
  int bSpecularLights;
  int bModelLightPerPixel;
  int bWorldLightPerPixel;
  int iReserved;                // the program always sets 1
  int iGeometryMemoryLocation;  // 1 system, 2 AGP, 4 video memory
  int iGeometryMemoryBytes;
  // 0: the OpenGL back end takes over once a video mode is set on a window;
  // 1: headless throughout, also with a display (tests).
  int iBackend;
};

// The engine's defaults.
OSTRA_API OstraConfig_t OstraConfig_Default();
