/*
 * Hands out consecutive ids from 2500 upwards; after a reset, earlier ids come up again.
 */
#include "baselib/system/ProfilingIds.h"

namespace {

constexpr int kFirstProfilingId = 2500;
int g_nextProfilingId = kFirstProfilingId;

}  // namespace

int BLNextProfilingId() {
  return g_nextProfilingId++;
}

void BLResetProfilingIds() {
  g_nextProfilingId = kFirstProfilingId;
}
