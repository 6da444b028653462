/*
 * Decides whether a point takes marks by testing the footprint flag of the grid node under it. Set
 * swaps the instance that answers, and null restores the built-in one.
 */
#include "objects/core/EObjectMarkServices.h"

#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

namespace {

EObjectMarkServices g_defaultMarks;
EObjectMarkServices* g_marks = &g_defaultMarks;

}  // namespace

bool EObjectMarkServices::TakesMarks(const OstVector_cl& point) const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  return (scene->GetGrid().GetNodeFlags(point.x, point.y) & kNodeFootprint) != 0;
}

EObjectMarkServices* EObjectMarkServices::Get() {
  return g_marks;
}

void EObjectMarkServices::Set(EObjectMarkServices* services) {
  g_marks = services != nullptr ? services : &g_defaultMarks;
}
