// The engine's answers on the loaded world's surfaces that the surface
// manager asks for, through a table so that tests can give answers no world
// file gives (two counts that differ, an id twice). The defaults call the
// engine core.
#pragma once

struct SurfaceEngineCalls {
  // As OstGame_cl::GetWorldSurfaceNameList.
  int (*surfaceNameList)(const char** names, int* ids, int limit);
  // The editor's user-data text of the surface of that name; null when the
  // engine has no surface of that name, "" when it has no text.
  const char* (*surfaceUserData)(const char* name);
  // As OstWorld_cl::GetSurfaceIDFromPrimitiveID.
  int (*surfaceIdFromPrimitive)(int primitive);
};

// The table in use; tests change entries and put the defaults back.
SurfaceEngineCalls& GetSurfaceEngineCalls();
SurfaceEngineCalls DefaultSurfaceEngineCalls();
