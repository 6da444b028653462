/*
 * Draws an entry or exit point in the editor as a stack of circles with an arrow through its
 * position. The point's kind and the selection pick one colour, which all the shapes share.
 */
#include "environment/points/EntryExitPointDraw.h"

#include "world/geometry/EditorServices.h"
#include "world/scene/ESceneRegistries.h"

#include <cmath>

namespace {

constexpr float kPointCircleRadius = 150.0f;
constexpr float kPointCircleStep = 100.0f;
constexpr int kPointCircles = 4;
constexpr float kPointTail = 140.0f;
constexpr float kPointLineWidth = 2.0f;
constexpr float kPointArrowLength = 20.0f;

}  // namespace

void DrawEntryExitPoint(const EEntryExitPoint& point, bool selected) {
  const bool entry = point.kind == EEntryExitPoint::kEntry;
  const uint32_t colour = entry ? (selected ? kEntryPointSelectedColour : kEntryPointColour)
                                : (selected ? kExitPointSelectedColour : kExitPointColour);
  EEditorServices* editor = EEditorServices::Get();
  const OstVector_cl& at = point.position;
  const OstVector_cl& direction = point.direction;
  // The circles stand at 0, 100, 200 and 300 above the point.
  for (int i = 0; i < kPointCircles; ++i) {
    editor->DrawCircle3D(OstVector_cl(at.x, at.y, at.z + kPointCircleStep * static_cast<float>(i)),
                         kPointCircleRadius, colour);
  }
  // An entry's arrow runs its own length ahead of the point, an exit's a fixed 140; both start 140
  // behind it.
  const float reach = entry ? point.length : kPointTail;
  const OstVector_cl tail = at - direction * kPointTail;
  const OstVector_cl tip = at + direction * reach;
  editor->DrawLine3D(tail, tip, colour, kPointLineWidth);
  // The head: back from the tip along the direction, spread across it in
  // the ground plane (a vertical direction has no across: straight back).
  const float across = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  OstVector_cl side(0.0f, 0.0f, 0.0f);
  // Dividing by across keeps side at unit length for a sloping direction too. For direction (1, 0,
  // 0) side is (0, 1, 0), and the two strokes end about 17.3 behind the tip and 10 to either side.
  if (across > 1e-6f) side = OstVector_cl(-direction.y / across, direction.x / across, 0.0f);
  const float back = kPointArrowLength * 0.8660254f;  // cos 30 degrees
  const float spread = kPointArrowLength * 0.5f;      // sin 30 degrees
  editor->DrawLine3D(tip, tip - direction * back + side * spread, colour, kPointLineWidth);
  editor->DrawLine3D(tip, tip - direction * back - side * spread, colour, kPointLineWidth);
}
