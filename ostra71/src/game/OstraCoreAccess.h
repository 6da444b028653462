// The engine's start and stop of its global objects, kept out of their
// public interfaces.
#pragma once

#include "ostra71/system/OstError.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71/system/OstTimer.h"

struct OstraCoreAccess {
  static void StartTimer(OstTimer_cl& timer) { timer.Start(); }
  static void StopTimer(OstTimer_cl& timer) { timer.Stop(); }
  static void FillRandTable(OstGame_cl& game) { game.FillRandTable(); }
  static void ResetError(OstError_cl& error) { error.Reset(); }
  static void ResetProfiling(OstProfiling_cl& profiling) { profiling.Reset(); }
  static void SetFrameTriangles(OstProfiling_cl& profiling, int triangles) {
    profiling.m_iLastFrameTriangles = triangles;
  }
  static uint64_t NumPresents(const OstTimer_cl& timer) { return timer.m_iNumUpdates; }
};
