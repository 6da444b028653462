/*
 * Turns an outline, a width and a border width into a blended triangle mesh, either a closed area
 * or a strip along an open path. The setters and Commit leave the scene grid, change their values
 * and call Rebuild, which picks a builder by kind and passes its vertices to Finish. Finish fills
 * the mesh, recomputes the bounds and enters the grid again. The builders, Finish and the river's
 * hit test share m_points, a flat copy of the outline's points that must be refreshed whenever the
 * outline changes. Both readers parse into locals and reach Commit only once the whole record has
 * passed its checks.
 */
#include "environment/surfaces/ELiquid.h"

#include "baselib/containers/BLArray.h"
#include "baselib/files/BLFile.h"
#include "environment/surfaces/EDetailPolygon.h"
#include "environment/surfaces/SurfaceCreators.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "surfaces/SurfaceMesh.h"
#include "world/geometry/EPolygon.h"
#include "environment/surfaces/ESurfaceEditorList.h"
#include "world/geometry/EditorServices.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/scene/EScene.h"
#include "world/serializer/MapFileIO.h"

#include <cmath>
#include <cstring>

namespace {

// The liquids' normal is their second texture coordinate.
constexpr int kLiquidTexCoord2Offset = 24;
// Water vertices are opaque and the outer border vertices clear, so the blend between them fades
// the edge out.
constexpr uint8_t kLiquidOpaque = 255;
constexpr uint8_t kLiquidClear = 0;

ESurfaceVertex LiquidWaterVertex(float x, float y, float z, uint8_t alpha, float u, float v,
                                 const OstVector_cl& normal) {
  ESurfaceVertex vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.z = z;
  std::memset(vertex.color, 255, 3);
  vertex.color[3] = alpha;
  vertex.u = u;
  vertex.v = v;
  vertex.nx = normal.x;
  vertex.ny = normal.y;
  vertex.nz = normal.z;
  return vertex;
}

// A point of the area: its texture coordinates are its own x and y.
ESurfaceVertex LiquidAreaVertex(float x, float y, float z, uint8_t alpha) {
  // u and v depend on position alone, so border vertices continue the water's pattern without a
  // seam.
  return LiquidWaterVertex(x, y, z + ELiquid::kLift, alpha, x / ELiquid::kUnitsPerTexture,
                           y / ELiquid::kUnitsPerTexture, OstVector_cl(0.0f, 0.0f, 1.0f));
}

OstVector_cl LiquidUnit(const OstVector_cl& v) {
  const float length = v.GetLength();
  // The negated test catches NaN as well as zero, so the division below never sees either.
  if (!(length > 0.0f)) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return v * (1.0f / length);
}

float LiquidFlatDistance(float ax, float ay, float bx, float by) {
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// Appends the quad a, b, c, d as the triangles (a, b, c) and (a, c, d).
void AppendLiquidQuad(std::vector<ESurfaceVertex>& out, const ESurfaceVertex& a,
                      const ESurfaceVertex& b, const ESurfaceVertex& c, const ESurfaceVertex& d) {
  out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

void RegisterSurfaceActorCreators() {
  EScene::RegisterActorCreator(ACTOR_LIQUID, [] { return new ELiquid; });
  EScene::RegisterActorCreator(ACTOR_DETAILPOLYGON, [] { return new EDetailPolygon; });
}

ELiquid::ELiquid()
    : EGridActor(ACTOR_LIQUID),
      m_outline(std::make_unique<EPolygon>()),
      m_effectName("Liquid0"),
      m_mesh(std::make_unique<ESurfaceMesh>(kLiquidTexCoord2Offset, 0, kOrder, kSubOrder)) {}

ELiquid::~ELiquid() {
  // The grid was given a raw pointer to this actor, so it must drop it before the members go.
  LeaveGrid();
}

OstMeshBuffer_cl* ELiquid::GetMeshBuffer() const {
  return m_mesh->GetBuffer();
}

OstMeshBufferObject_cl* ELiquid::GetMeshObject() const {
  return m_mesh->GetObject();
}

bool ELiquid::IsVisible() const {
  return m_mesh->IsVisible();
}

// The highest z of the outline itself, without kLift; an empty outline gives 0 because it has no
// bounds to ask for.
float ELiquid::GetOutlineTopZ() const {
  return m_outline->GetNumPoints() > 0 ? m_outline->GetBoundsMax().z : 0.0f;
}

void ELiquid::EnterGrid() {
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr) scene->GetGrid().AddActor(this);
}

void ELiquid::LeaveGrid() {
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr) scene->GetGrid().RemoveActor(this, true);
}

void ELiquid::Hide() {
  EActor::Hide();
  SetVisible(false);
}

void ELiquid::Show() {
  EActor::Show();
  SetVisible(true);
}

void ELiquid::SetVisible(bool visible) {
  // A repeated call stops here, so the actor is not entered into the grid a second time.
  if (visible == m_mesh->IsVisible()) return;
  // Without water there is nothing to show, and a river of one point would
  // raise the grid's nodes around it.
  if (visible && m_mesh->GetVertexCount() == 0) return;
  m_mesh->SetVisible(visible);
  if (visible) {
    EnterGrid();
  } else {
    LeaveGrid();
  }
}

// An area needs the edge from its last point back to the first, a river must not have it. Other
// kinds keep the flag they have.
void ELiquid::MatchOutlineToKind() {
  if (m_kind == kArea) m_outline->SetClosed(true);
  if (m_kind == kRiver) m_outline->SetClosed(false);
}

void ELiquid::SetKind(int kind) {
  if (kind == m_kind) return;
  LeaveGrid();
  m_kind = kind;
  MatchOutlineToKind();
  // An empty name makes Finish choose the default of the new kind; otherwise a river would keep an
  // area's effect.
  m_effectName = "";
  Rebuild();
}

void ELiquid::SetOutline(const EPolygon& outline) {
  LeaveGrid();
  surfaces::CopyClamped(*m_outline, outline);
  m_points = surfaces::PointsOf(*m_outline);
  Rebuild();
}

void ELiquid::SetWidth(float width) {
  LeaveGrid();
  // Negative widths pass the clamp, which is why Finish takes absolute values for its reach.
  m_width = surfaces::ClampValue(width);
  Rebuild();
}

void ELiquid::SetBorderWidth(float borderWidth) {
  LeaveGrid();
  m_borderWidth = surfaces::ClampValue(borderWidth);
  Rebuild();
}

void ELiquid::SetEffect(const char* name) {
  // Null or empty text keeps the current name, which is then applied again.
  if (name != nullptr && *name != '\0') m_effectName = name;
  ApplyEffect();
}

void ELiquid::ApplyEffect() {
  m_mesh->GetBuffer()->SetDefaultEffect(m_effectName.GetText(), "");
}

// Has three outcomes: an unknown kind leaves the mesh as it was, a failed build hides and frees
// it, and a successful one goes through Finish. Bounds and m_points are refreshed first because
// the builders rely on both.
void ELiquid::Rebuild() {
  LeaveGrid();
  m_outline->UpdateBounds();
  m_points = surfaces::PointsOf(*m_outline);
  if (m_kind != kArea && m_kind != kRiver) {
    // Nothing is drawn for another kind; a shown mesh keeps its place in
    // the grid, where it contains no point.
    if (m_mesh->IsVisible()) EnterGrid();
    return;
  }
  std::vector<ESurfaceVertex> vertices;
  const bool built = m_kind == kArea ? BuildArea(vertices) : BuildRiver(vertices);
  if (!built) {
    SetVisible(false);
    LeaveGrid();
    // With the vertices gone, a later Show finds a count of 0 and leaves the mesh hidden.
    m_mesh->Free();
    return;
  }
  Finish(vertices);
}

// Fills m_triangles with the water alone and vertices with the water plus its border. Fewer than
// three points fail, with m_triangles already emptied.
bool ELiquid::BuildArea(std::vector<ESurfaceVertex>& vertices) {
  m_triangles.clear();
  const std::vector<OstVector_cl>& points = m_points;
  if (points.size() < 3) return false;
  // An outline without an ear (a self-crossing one) gives no triangles: the
  // area then shows only its border.
  BLArray<OstVector_cl> corners;
  EEditorServices::Get()->TriangulatePolygon(*m_outline, corners);
  // Corners come in threes, one triple per triangle; the bound skips an incomplete triple at the
  // end. A square gives 6 corners, so i takes the values 0 and 3.
  for (int i = 0; i + 2 < corners.GetSize(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      const OstVector_cl& c = corners[i + k];
      m_triangles.push_back(LiquidAreaVertex(c.x, c.y, c.z, kLiquidOpaque));
    }
  }
  vertices = m_triangles;
  // A zero, negative or NaN border ends here with the water only.
  if (!(m_borderWidth > 0.0f)) return true;

  // Each point moves out along the mean of its two edges' outward normals.
  const size_t n = points.size();
  const std::vector<OstVector_cl> out =
      surfaces::OutwardDirections(points, m_outline->IsCounterClockwise());
  std::vector<ESurfaceVertex> inner(n);
  std::vector<ESurfaceVertex> outer(n);
  for (size_t i = 0; i < n; ++i) {
    const OstVector_cl& p = points[i];
    inner[i] = LiquidAreaVertex(p.x, p.y, p.z, kLiquidOpaque);
    // The direction has unit length, so the point moves m_borderWidth along the corner's bisector.
    // With a border of 10, a right-angled corner moves about 7.07 on x and on y.
    outer[i] = LiquidAreaVertex(p.x + out[i].x * m_borderWidth, p.y + out[i].y * m_borderWidth, p.z,
                                kLiquidClear);
  }
  for (size_t i = 0; i < n; ++i) {
    // The modulo joins the last point to the first and closes the ring. A square gets 4 quads, 24
    // vertices on top of the water's 6.
    const size_t j = (i + 1) % n;
    AppendLiquidQuad(vertices, inner[i], outer[i], outer[j], inner[j]);
  }
  return true;
}

// Lays a cross-section of five vertices at each path point, then joins neighbouring sections with
// quads. One point has no direction to follow, so at least two are needed.
bool ELiquid::BuildRiver(std::vector<ESurfaceVertex>& vertices) {
  const std::vector<OstVector_cl>& points = m_points;
  const size_t n = points.size();
  if (n < 2) return false;
  const float w = m_width;
  const float b = m_borderWidth;
  const bool border = b > 0.0f;
  // Signed distances from the path: width 100 and border 20 give -120, -100, 0, 100, 120.
  const float offsets[5] = {-(w + b), -w, 0.0f, w, w + b};
  const uint8_t alphas[5] = {kLiquidClear, kLiquidOpaque, kLiquidOpaque, kLiquidOpaque,
                             kLiquidClear};

  // Five vertices across the path at every point.
  std::vector<ESurfaceVertex> sections(n * 5);
  float length = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    // Measured in three dimensions, so the texture advances evenly along a slope as well.
    if (i > 0) length += (points[i] - points[i - 1]).GetLength();
    // The direction at a point runs from its predecessor to its successor, which averages the
    // bend. At either end the point itself stands in for the absent neighbour.
    const OstVector_cl& previous = points[i == 0 ? 0 : i - 1];
    const OstVector_cl& next = points[i + 1 < n ? i + 1 : n - 1];
    const OstVector_cl d = next - previous;
    // For a path along +x this is (0, -1, 0), and its cross product with d points up. If the
    // neighbours coincide in the xy plane it is zero, and the section collapses onto its point.
    const OstVector_cl across = surfaces::FlatUnit(d.y, -d.x);
    const OstVector_cl normal = LiquidUnit(across.Cross(d));
    const OstVector_cl& p = points[i];
    for (int c = 0; c < 5; ++c) {
      sections[i * 5 + static_cast<size_t>(c)] = LiquidWaterVertex(
          p.x + across.x * offsets[c], p.y + across.y * offsets[c], p.z + kLift, alphas[c],
          offsets[c] / kUnitsPerTexture, length / kUnitsPerTexture, normal);
    }
  }
  // Between two sections: the water columns -w..0..+w, and with a border
  // the outer ones too.
  const int firstColumn = border ? 0 : 1;
  // Column k is joined to k + 1, so the last column is only a right-hand edge: four strips with a
  // border, two without. Three points with a border give 2 * 4 quads, 48 vertices.
  const int lastColumn = border ? 4 : 3;
  for (size_t i = 0; i + 1 < n; ++i) {
    const ESurfaceVertex* a = &sections[i * 5];
    const ESurfaceVertex* c = &sections[(i + 1) * 5];
    for (int k = firstColumn; k < lastColumn; ++k) {
      AppendLiquidQuad(vertices, a[k], c[k], c[k + 1], a[k + 1]);
    }
  }
  return true;
}

void ELiquid::Finish(const std::vector<ESurfaceVertex>& vertices) {
  m_mesh->Fill(vertices);
  m_mesh->GetObject()->SetOrder(kOrder, kSubOrder);
  // Shows the mesh directly, because the actor's own SetVisible would enter the grid before the
  // new bounds exist.
  m_mesh->SetVisible(true);
  // The name is empty after SetKind, or when a record held none.
  if (m_effectName.Length() == 0) m_effectName = m_kind == kArea ? "Liquid0" : "River0";
  ApplyEffect();
  m_mesh->GetBuffer()->SetDefaultTransparency(2);

  LeaveGrid();
  // The outline's box, widened by what the water reaches beyond it.
  const float reach = m_kind == kArea
                          ? std::fmax(m_borderWidth, 0.0f)
                          : std::fmax(std::fabs(m_width), std::fabs(m_width + m_borderWidth));
  // A river of width 100 and border 20 reaches 120; with border -150 the width's 100 wins. Each
  // point adds two opposite corners of a square of that reach.
  ResetBounds();
  for (const OstVector_cl& p : m_points) {
    AddPointToBounds(p.x - reach, p.y - reach, p.z);
    AddPointToBounds(p.x + reach, p.y + reach, p.z);
  }
  const OstBoundingBox_cl& box = GetBounds();
  // Replaces the box that Fill took from the vertices, so the mesh object and the actor use the
  // same one.
  m_mesh->GetObject()->SetVisibilityBoundingBox(OstVector_cl(box.minX, box.minY, box.minZ),
                                                OstVector_cl(box.maxX, box.maxY, box.maxZ));
  EnterGrid();
}

// An area asks its outline. A river finds the path point nearest in the xy plane, then tests the
// one or two segments that meet there; the border does not count towards the reach.
bool ELiquid::IsPointInside(float x, float y) const {
  if (m_kind == kArea) return m_outline->IsPointInside(x, y);
  if (m_kind != kRiver) return false;
  const std::vector<OstVector_cl>& points = m_points;
  if (points.empty()) return false;
  size_t nearest = 0;
  float best = LiquidFlatDistance(x, y, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) {
    const float d = LiquidFlatDistance(x, y, points[i].x, points[i].y);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  const float reach = m_width + kRiverMargin;
  if (best < reach) return true;
  const OstVector_cl q(x, y, 0.0f);
  // For nearest 0 the subtraction wraps to the largest size_t, which the size test below skips.
  for (size_t other : {nearest - 1, nearest + 1}) {
    if (other >= points.size()) continue;  // no segment before the first or after the last point
    OstVector_cl closest;
    ClosestPointOnSegment(closest, points[nearest], points[other], q);
    if (LiquidFlatDistance(x, y, closest.x, closest.y) < reach) return true;
  }
  return false;
}

// --- records ---

void ELiquid::Commit(const EPolygon& outline, float width, float borderWidth, int kind,
                     const BLString& effect) {
  // Takes the values unclamped, so callers must have checked them.
  LeaveGrid();
  m_width = width;
  m_borderWidth = borderWidth;
  m_kind = kind;
  m_effectName = effect;
  *m_outline = outline;
  m_outline->UpdateBounds();
  m_points = surfaces::PointsOf(*m_outline);
  // The kind overrides whatever closed flag the stored outline carried, and must do so before the
  // mesh is built.
  MatchOutlineToKind();
  Rebuild();
}

// Read takes the fields in this same order, so a change here needs a new version number and a
// matching branch there.
bool ELiquid::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  const uint32_t version = kMapVersion;
  if (file->Write(&version, 4) != 4) return false;
  if (!m_outline->Write(*file)) return false;
  if (file->Write(&m_width, 4) != 4 || file->Write(&m_borderWidth, 4) != 4 ||
      file->Write(&m_kind, 4) != 4) {
    return false;
  }
  return WriteString(file, m_effectName);
}

bool ELiquid::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  EPolygon outline;
  if (!outline.Read(*file)) return false;
  // Records older than version 257 hold none of these three, so the current values stand.
  float width = m_width;
  float borderWidth = m_borderWidth;
  int32_t kind = m_kind;
  if (version >= 257 && (file->Read(&width, 4) != 4 || file->Read(&borderWidth, 4) != 4 ||
                         file->Read(&kind, 4) != 4)) {
    return false;
  }
  // Stays empty for versions below 258, and Finish then picks the default for the kind.
  BLString effect;
  if (version >= 258 && !ReadString(file, effect)) return false;
  // Out-of-range values are refused here, not clamped as in the setters. The kind is not checked,
  // as Rebuild copes with unknown ones.
  if (!surfaces::IsUsableOutline(outline) || !surfaces::IsUsableValue(width) ||
      !surfaces::IsUsableValue(borderWidth)) {
    return false;
  }
  Commit(outline, width, borderWidth, kind, effect);
  if (EEditorServices::Get()->IsEditorPresent()) ESurfaceEditorList::Get()->AddLiquid(this);
  return true;
}

bool ELiquid::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  if (!m_outline->SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_width);
  serializer.WriteFloat(m_borderWidth);
  serializer.WriteInt(m_kind);
  serializer.WriteBLString(m_effectName);
  // Write errors are collected by the serializer and asked for once, after the last field.
  return !serializer.Failed();
}

bool ELiquid::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  EPolygon outline;
  if (!outline.SerializeFrom(serializer)) return false;
  float width = 0.0f;
  float borderWidth = 0.0f;
  int32_t kind = 0;
  BLString effect;
  serializer.ReadFloat(&width);
  serializer.ReadFloat(&borderWidth);
  serializer.ReadInt(&kind);
  serializer.ReadBLString(&effect);
  // Must come before the values are used, since the single reads above are not checked.
  if (serializer.Failed()) return false;
  if (!surfaces::IsUsableOutline(outline) || !surfaces::IsUsableValue(width) ||
      !surfaces::IsUsableValue(borderWidth)) {
    return false;
  }
  Commit(outline, width, borderWidth, kind, effect);
  return true;
}
