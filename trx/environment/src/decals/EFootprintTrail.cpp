/*
 * Draws one footprint as a strip between two points that darkens and fades over its lifetime.
 * Build lays the quad once, and Update only recolours it from the share of the lifetime left. The
 * red byte of the first corner doubles as the end marker.
 */
#include "environment/decals/EFootprintTrail.h"

#include "world/serializer/ESerializer.h"

#include <cmath>

namespace {

// The lower half of the texture for the second foot.
constexpr float kSecondHalfRow = 0.5f;

}  // namespace

EFootprintTrail::EFootprintTrail() {
  // The mesh starts with no vertices; the first Upload gives it four.
  m_quad.Create(EDecalQuad::kWithoutNormal, 0, kFamily);
  m_quad.AddObject(kOrder, kSubOrder, kFamily);
}

void EFootprintTrail::Build(const Description& description) {
  float dx = description.end.x - description.start.x;
  float dy = description.end.y - description.start.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Start and end at the same place leave the direction at zero, which avoids dividing by zero and
  // gives a quad without area.
  if (length > 0.0f) {
    dx /= length;
    dy /= length;
  }
  m_lifetime = description.lifetimeSec;
  m_textureName = description.texture != nullptr ? description.texture : "";
  // Laid as the quad about the middle: half the way along, w across.
  const OstVector_cl middle = (description.start + description.end) * 0.5f;
  const OstVector_cl along = (description.end - description.start) * 0.5f;
  // The direction turned by a right angle in the ground plane, scaled to half the width.
  const OstVector_cl across(description.halfWidth * dy, -description.halfWidth * dx, 0.0f);
  m_quad.Lay(middle, OstVector_cl(along.x, along.y, 0.0f), across,
             description.firstHalf ? 0.0f : kSecondHalfRow, EDecalQuad::kTerrain, 0.0f);
  m_quad.SetColour(255, 255, 255, 255);
  m_quad.Upload();
  m_quad.SetBounds(0.0f, 0);
  m_quad.SetVisible(true);
  m_quad.SetTexture(m_textureName.GetText());
  if (EDecalQuad::IsGameRunning()) m_start = EDecalQuad::GetGameTime();
}

bool EFootprintTrail::Update() {
  // Colour 0 was written by the update before, so a finished print is drawn black and transparent
  // once and then removed.
  if (m_quad.GetCorner(0).r == 0) return false;
  if (EDecalQuad::IsGameRunning()) {
    m_clock = EDecalQuad::GetGameTime();
  } else {
    m_clock += EDecalQuad::GetTickSeconds();
  }
  float left = 0.0f;
  // With a lifetime of 8 seconds, 2 seconds after the start leave 0.75, which gives byte 191. A
  // lifetime of zero or less leaves 0 at once.
  if (m_lifetime > 0.0f) left = 1.0f - (m_clock - m_start) / m_lifetime;
  const uint8_t value = EDecalQuad::AlphaByte(left);
  // All four channels fall together, so the print darkens as it turns transparent.
  m_quad.SetColour(value, value, value, value);
  m_quad.Upload();
  m_quad.SetVisible(true);
  return true;
}

bool EFootprintTrail::SerializeTo(ESerializer& s) {
  s.WriteFloat(m_lifetime);
  s.WriteFloat(m_clock);
  s.WriteFloat(m_start);
  s.WriteBLString(m_textureName);
  m_quad.WriteCorners(s);
  return !s.Failed();
}

bool EFootprintTrail::SerializeFrom(ESerializer& s) {
  s.ReadFloat(&m_lifetime);
  s.ReadFloat(&m_clock);
  s.ReadFloat(&m_start);
  BLString texture;
  s.ReadBLString(&texture);
  // The corners are the last thing read, so this one check of the serializer also covers the
  // fields before them.
  if (!m_quad.ReadCorners(s)) return false;
  m_textureName = texture;
  m_quad.SetTexture(m_textureName.GetText());
  // Nothing is uploaded or shown here; the next Update does both.
  m_quad.SetBounds(0.0f, 0);
  return true;
}
