#include "world/geometry/EditorServices.h"

#include "ostra71/game/OstGame.h"

namespace {

EEditorServices g_noEditor;
EEditorServices* g_services = &g_noEditor;

}  // namespace

int EEditorServices::AddCommand(EUndoCommand* step, int) {
  delete step;
  return -1;
}

void EEditorServices::DrawLine3DCoords(float x1, float y1, float z1, float x2, float y2, float z2,
                                       uint8_t r, uint8_t g, uint8_t b, float width) {
  Ostra::Game.DrawSingleLine(OstVector_cl(x1, y1, z1), OstVector_cl(x2, y2, z2), r, g, b, width);
}

EEditorServices* EEditorServices::Get() {
  return g_services;
}

void EEditorServices::Set(EEditorServices* services) {
  g_services = services != nullptr ? services : &g_noEditor;
}

float DistancePointToLine(const OstVector_cl& p, const OstVector_cl& a, const OstVector_cl& b) {
  OstVector_cl direction = b - a;
  direction.Normalize();
  return (p - a).Cross(direction).GetLength();
}
