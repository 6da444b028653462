/*
 * Turns debug lines and boxes into entries of the shared debug queue, without drawing anything
 * itself. A box becomes eight corners, turned and moved first if it is oriented, and then twelve
 * edges that go through Queue like single lines. The queue is emptied when the outermost render
 * ends, so a shape meant to stay on screen must be queued again for each frame.
 */
#include "ostra71/game/OstGame.h"
#include "system/OstDebugQueue.h"

namespace {

void Queue(std::vector<OstDebugLine_t>& list, const OstVector_cl& a, const OstVector_cl& b,
           uint8_t r, uint8_t g, uint8_t bl, float width) {
  // The limit holds for each list separately, and lines beyond it are dropped without a report.
  // With room for five more lines, a box keeps its first five edges.
  if (list.size() >= OST_DEBUG_MAX_LINES) return;
  list.push_back({a, b, {r, g, bl}, width});
}

// Corner c has bit 0 for x, 1 for y, 2 for z; the edges join corners one
// bit apart.
void QueueBox(const OstVector_cl* corners, uint8_t r, uint8_t g, uint8_t b, float width) {
  // Following only the clear bits of c queues each edge once: corner 0 gives 0-1, 0-2 and 0-4,
  // corner 5 gives just 5-7, and corner 7 gives none.
  for (int c = 0; c < 8; ++c)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(c & bit)) Queue(OstGetDebugQueue().lines, corners[c], corners[c | bit], r, g, b, width);
}

void BoxCorners(const OstBoundingBox_cl& box, OstVector_cl* out) {
  for (int c = 0; c < 8; ++c)
    out[c] = OstVector_cl(c & 1 ? box.maxX : box.minX, c & 2 ? box.maxY : box.minY,
                          c & 4 ? box.maxZ : box.minZ);
}

}  // namespace

void OstGame_cl::DrawSingleLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r,
                                uint8_t g, uint8_t b, float width) {
  Queue(OstGetDebugQueue().lines, start, end, r, g, b, width);
}

int OstGame_cl::GetNumQueuedLines() const {
  return static_cast<int>(OstGetDebugQueue().lines.size());
}

bool OstGame_cl::GetQueuedLine(int index, OstVector_cl& start, OstVector_cl& end, uint8_t rgb[3],
                               float& width) const {
  const std::vector<OstDebugLine_t>& lines = OstGetDebugQueue().lines;
  // On a bad index the output arguments keep their old values.
  if (index < 0 || static_cast<size_t>(index) >= lines.size()) return false;
  const OstDebugLine_t& l = lines[static_cast<size_t>(index)];
  start = l.start, end = l.end;
  rgb[0] = l.rgb[0], rgb[1] = l.rgb[1], rgb[2] = l.rgb[2];
  width = l.width;
  return true;
}

void OstGame_cl::DrawSingleLine2D(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g,
                                  uint8_t b, float width) {
  // Screen lines have a list of their own, so GetNumQueuedLines and GetQueuedLine do not see them.
  Queue(OstGetDebugQueue().lines2D, OstVector_cl(x1, y1, 0), OstVector_cl(x2, y2, 0), r, g, b,
        width);
}

void OstGame_cl::DrawBoundingBox(const OstBoundingBox_cl& box, uint8_t r, uint8_t g, uint8_t b,
                                 float width) {
  OstVector_cl corners[8];
  BoxCorners(box, corners);
  QueueBox(corners, r, g, b, width);
}

void OstGame_cl::DrawSimpleBox(const OstVector_cl& c1, const OstVector_cl& c2, uint8_t r, uint8_t g,
                               uint8_t b, float width) {
  DrawBoundingBox(OstBoundingBox_cl(c1.x, c1.y, c1.z, c2.x, c2.y, c2.z), r, g, b, width);
}

void OstGame_cl::DrawOrientedBoundingBox(const OstBoundingBox_cl& box,
                                         const OstMatrix3x3_cl& rotation,
                                         const OstVector_cl& position, uint8_t r, uint8_t g,
                                         uint8_t b, float width) {
  OstVector_cl corners[8];
  BoxCorners(box, corners);
  // The rotation turns about the origin of the box's own space, not its centre, so it has to come
  // before the move to position.
  for (OstVector_cl& c : corners) c = rotation * c + position;
  QueueBox(corners, r, g, b, width);
}
