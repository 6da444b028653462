/*
 * Implements a street as an open line of points with a width for each segment, kept under the
 * segment's start point. Changes to widths are passed on to the route finder. UpdateWidths fills
 * the gaps left when points are added, and the two storage formats write the points first and then
 * one width per segment. Drawing uses the widths to show both edges of the road.
 */
#include "world/actors/EStreet.h"

#include "baselib/files/BLFile.h"
#include "ostra71/game/OstGame.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EditorServices.h"

#include <cmath>
#include <vector>

EStreet::EStreet() : EActor(ACTOR_STREET) {
  m_points.SetClosed(false);
  m_widths.MarkUpToDate(m_points);
}

bool EStreet::HasWidth(const EPolygonPoint* point) const {
  return m_widths.Has(point);
}

float EStreet::GetWidth(const EPolygonPoint* point) const {
  return m_widths.Get(point);
}

// Takes the street out of the route finder and puts it back once the new width is stored, so it is
// added with the current value.
void EStreet::SetWidth(const EPolygonPoint* point, float width, bool rebuildGraph) {
  if (point == nullptr) return;
  m_widths.Set(point, width);
  ERouteFinderServices* router = ERouteFinderServices::Get();
  router->RemoveStreet(this, rebuildGraph);
  router->AddStreet(this, rebuildGraph);
}

// Gives a width to segment starts that have none, from the previous point, or for the head from
// the next one. With points A, B, C, D and only B set to 5, A takes 5 from B and C takes 5 from B.
// D starts no segment and is not visited.
void EStreet::UpdateWidths() {
  if (m_widths.IsUpToDate(m_points) || m_points.GetNumPoints() < 2) return;
  for (EPolygon::Node* n = m_points.GetPoints().GetHead(); n != nullptr && n->GetNext() != nullptr;
       n = n->GetNext()) {
    const EPolygonPoint* point = n->GetValue();
    if (HasWidth(point)) continue;
    float width = kDefaultWidth;
    // The walk runs from the head, so the previous point has already been given a width.
    if (n->GetPrev() != nullptr) {
      width = GetWidth(n->GetPrev()->GetValue());
    } else if (HasWidth(n->GetNext()->GetValue())) {
      width = GetWidth(n->GetNext()->GetValue());
    }
    SetWidth(point, width, true);
  }
  // Marked only after the loop, so the next call returns early until the points change again.
  m_widths.MarkUpToDate(m_points);
  ERouteFinderServices::Get()->UpdateStreet(this, true);
}

void EStreet::Draw(bool selected) {
  m_points.SetColor(selected ? 255 : 160, selected ? 255 : 160, selected ? 255 : 160);
  m_points.Draw(false);
  EEditorServices* editor = EEditorServices::Get();
  const uint8_t r = selected ? 160 : 60;
  const uint8_t gb = selected ? 255 : 160;
  for (EPolygon::Node* n = m_points.GetPoints().GetHead(); n != nullptr && n->GetNext() != nullptr;
       n = n->GetNext()) {
    const EPolygonPoint& a = *n->GetValue();
    const EPolygonPoint& b = *n->GetNext()->GetValue();
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment without length has no direction, and the normal below would divide by zero.
    if (length <= 0.0f) continue;
    // The unit normal of the segment in the ground plane.
    const float nx = -dy / length;
    // For a segment along +x the normal is (0, 1), so the positive side lies to the left of
    // travel.
    const float ny = dx / length;
    const float wa = GetWidth(&a);
    const float wb = GetWidth(&b);
    // The width is an offset to each side: 50 gives a road 100 across. The edges run from the
    // width at a to the width at b.
    for (float side : {1.0f, -1.0f}) {
      editor->DrawLine3DCoords(a.x + side * nx * wa, a.y + side * ny * wa, a.z,
                               b.x + side * nx * wb, b.y + side * ny * wb, b.z, r, gb, gb, 1.0f);
    }
    // Marks the left edge at the segment's start with a box 20 units wide.
    if (selected) {
      const OstVector_cl c(a.x + nx * wa, a.y + ny * wa, a.z);
      Ostra::Game.DrawBoundingBox(
          OstBoundingBox_cl(c.x - 10, c.y - 10, c.z - 10, c.x + 10, c.y + 10, c.z + 10), 160, 255,
          255, 2.0f);
    }
  }
}

bool EStreet::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  const uint32_t version = kMapVersion;
  if (file->Write(&version, 4) != 4) return false;
  if (!m_points.Write(*file)) return false;
  // The last point starts no segment, so n points are followed by n - 1 widths; Read counts on
  // this.
  for (EPolygon::Node* n = m_points.GetPoints().GetHead(); n != nullptr && n->GetNext() != nullptr;
       n = n->GetNext()) {
    const float width = GetWidth(n->GetValue());
    if (file->Write(&width, 4) != 4) return false;
  }
  return true;
}

bool EStreet::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  // A damaged polygon leaves the widths' place unknown: stop here.
  if (!m_points.Read(*file)) return false;
  // An empty polygon gives -1 here, which the next line turns into no widths at all.
  const int count = m_points.GetNumPoints() - 1;
  std::vector<float> widths(count > 0 ? static_cast<size_t>(count) : 0);
  // All widths are read before the first is applied, so a truncated file doesn't reach the route
  // finder.
  for (float& width : widths) {
    if (file->Read(&width, 4) != 4) return false;
  }
  int i = 0;
  for (EPolygon::Node* n = m_points.GetPoints().GetHead(); n != nullptr && n->GetNext() != nullptr;
       n = n->GetNext()) {
    // The loop visits as many nodes as there are widths, so the index stays in range. No graph
    // rebuild is asked for during this load.
    SetWidth(n->GetValue(), widths[static_cast<size_t>(i++)], false);
  }
  ERouteFinderServices::Get()->UpdateStreet(this, false);
  return true;
}

bool EStreet::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  if (!m_points.SerializeTo(serializer)) return false;
  for (EPolygon::Node* n = m_points.GetPoints().GetHead(); n != nullptr && n->GetNext() != nullptr;
       n = n->GetNext()) {
    serializer.WriteFloat(GetWidth(n->GetValue()));
  }
  return !serializer.Failed();
}

bool EStreet::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  if (!m_points.SerializeFrom(serializer)) return false;
  for (EPolygon::Node* n = m_points.GetPoints().GetHead(); n != nullptr && n->GetNext() != nullptr;
       n = n->GetNext()) {
    float width = 0.0f;
    // ReadFloat reports the bytes read; anything but 4 stops the load, with the widths before it
    // already applied.
    if (serializer.ReadFloat(&width) != 4) return false;
    SetWidth(n->GetValue(), width, true);
  }
  ERouteFinderServices::Get()->UpdateStreet(this, true);
  return true;
}
