/*
 * Keeps the walkable triangles of actors in world space and answers the highest floor at or below
 * a point. Adding an actor collects its triangles from its model or bridge deck, stores them in
 * one array owned by the actor's entry, and lists pointers to them in each cell their bounding
 * rectangle touches. A height query then tests only the triangles of the point's cell. Removal
 * finds the same cells again from the stored triangles, so these must not change or move while
 * they are entered.
 */
#include "world/grid/EFloorGrid.h"

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/model/OstModel.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActor.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EOrientedBox.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/grid/EGridActor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 257 cells of 128 units: the offset 16384 and the shift 7 set in the constructor map -16384 to
// cell 0 and 16384 to 32768 >> 7 = 256, the last one.
constexpr int kSide = 257;
// A compact vertex record: position, normal, texture coordinate (8 floats).
constexpr int kVertexFloats = 8;

float Cross2D(const OstVector_cl& a, const OstVector_cl& b, float px, float py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Appends one triangle to an array that grows by one.
void AppendFloorTriangle(BLArray<EFloorTriangle>& out, const EFloorTriangle& t) {
  const int n = out.GetSize();
  if (out.SetSize(n + 1)) out[n] = t;
}

// The floor triangles of the entity's model in world space: those whose
// model-space normal points up by more than the floor limit.
void ModelFloors(const OstBaseEntity_cl& entity, std::vector<EFloorTriangle>& out) {
  const OstModelInterface_cl* model = entity.GetModel();
  if (model == nullptr) return;
  // A null buffer asks for the count alone; the second calls fill the buffers and must report the
  // same counts, or the model gives no floors.
  const int numTriangles = model->CopyCompactModelTriangles(nullptr);
  const int numVertices = model->CopyCompactModelVertices(nullptr);
  if (numTriangles <= 0 || numVertices <= 0) return;
  std::vector<int> indices(static_cast<size_t>(numTriangles) * 3);
  std::vector<float> vertices(static_cast<size_t>(numVertices) * kVertexFloats);
  if (model->CopyCompactModelTriangles(indices.data()) != numTriangles) return;
  if (model->CopyCompactModelVertices(vertices.data()) != numVertices) return;
  const OstMatrix3x3_cl& rotation = entity.GetRotationMatrix();
  const OstVector_cl& position = entity.GetPosition();
  auto corner = [&](int index) {
    const float* v = &vertices[static_cast<size_t>(index) * kVertexFloats];
    return OstVector_cl(v[0], v[1], v[2]);
  };
  for (int t = 0; t < numTriangles; ++t) {
    const int* idx = &indices[static_cast<size_t>(t) * 3];
    // An index outside the vertex array drops its triangle alone, since corner() reads without a
    // check.
    if (std::any_of(idx, idx + 3, [&](int i) { return i < 0 || i >= numVertices; })) continue;
    const OstVector_cl a = corner(idx[0]);
    const OstVector_cl b = corner(idx[1]);
    const OstVector_cl c = corner(idx[2]);
    const OstVector_cl n = (b - a).Cross(c - a);
    const float length = n.GetLength();
    // The length is tested first, so a triangle without area never reaches the division, and the
    // negated comparisons drop NaN as well.
    if (!(length > 0.0f) || !(n.z / length > EFloorGrid::kMinFloorNormalZ)) continue;
    out.push_back(
        EFloorTriangle{rotation * a + position, rotation * b + position, rotation * c + position});
  }
}

// The deck of an installed bridge install point. The grid's interface is a
// second base of the point's actor class, reached by a cross cast.
void DeckFloors(const EActor& actor, std::vector<EFloorTriangle>& out) {
  const auto* point = dynamic_cast<const EBridgeInstallPoint*>(&actor);
  if (point == nullptr || !point->IsInstalled() || point->GetOrientedBox() == nullptr) return;
  BLArray<EFloorTriangle> deck;
  EFloorGrid::MakeDeckTriangles(*point->GetOrientedBox(), deck);
  for (int i = 0; i < deck.GetSize(); ++i) out.push_back(deck[i]);
}

}  // namespace

EFloorGrid::EFloorGrid() : m_width(kSide), m_height(kSide), m_offset(16384), m_shift(7) {}

// The entries own their triangle arrays through plain pointers, so these are deleted by hand. The
// pointers in the cells own nothing.
EFloorGrid::~EFloorGrid() {
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) delete n->GetValue();
}

// The cell array is allocated by the first change. The const overload answers a shared empty cell
// until then, so queries on an unused grid allocate nothing.
EFloorGrid::Cell& EFloorGrid::At(int x, int y) {
  if (m_cells == nullptr) m_cells.reset(new Cell[static_cast<size_t>(m_width) * m_height]);
  return m_cells[static_cast<size_t>(x + y * m_width)];
}

const EFloorGrid::Cell& EFloorGrid::At(int x, int y) const {
  static const Cell kNoTriangles;
  return m_cells != nullptr ? m_cells[static_cast<size_t>(x + y * m_width)] : kNoTriangles;
}

// Positions outside the map go to the border cells rather than being rejected, so each point has a
// cell. For example x = 200 gives (200 + 16384) >> 7 = 129, and NaN is treated as 0.
int EFloorGrid::CellX(float x) const {
  // The integer part first, held to a range the shift cannot overflow.
  const float held = std::fmax(-1e8f, std::fmin(1e8f, std::isnan(x) ? 0.0f : x));
  const int c = (static_cast<int>(held) + m_offset) >> m_shift;
  return std::clamp(c, 0, m_width - 1);
}

int EFloorGrid::CellY(float y) const {
  const float held = std::fmax(-1e8f, std::fmin(1e8f, std::isnan(y) ? 0.0f : y));
  const int c = (static_cast<int>(held) + m_offset) >> m_shift;
  return std::clamp(c, 0, m_height - 1);
}

// Covers the triangle's bounding rectangle, so a cell can list a triangle that does not reach into
// it; GetFloorHeight does the exact test. The result depends on the corners alone, which lets
// RemoveActor repeat it.
void EFloorGrid::CellRange(const EFloorTriangle& t, int& x0, int& y0, int& x1, int& y1) const {
  x0 = CellX(std::min({t.a.x, t.b.x, t.c.x}));
  x1 = CellX(std::max({t.a.x, t.b.x, t.c.x}));
  y0 = CellY(std::min({t.a.y, t.b.y, t.c.y}));
  y1 = CellY(std::max({t.a.y, t.b.y, t.c.y}));
}

bool EFloorGrid::HasActor(const EActor* actor) const {
  return m_entries.Find(actor) != nullptr;
}

void EFloorGrid::AddActor(EActor* actor) {
  // An actor already entered keeps its old triangles. After a move it has to be removed before it
  // is added again.
  if (actor == nullptr || HasActor(actor)) return;
  std::vector<EFloorTriangle> found;
  const ActorType type = actor->GetType();
  if (type == ACTOR_OBJECT || type == ACTOR_OPEN_HOUSE) {
    const OstBaseEntity_cl* entity = AsGridActor(actor)->GetGridEntity();
    if (entity != nullptr) ModelFloors(*entity, found);
  } else if (type == ACTOR_BRIDGEINSTALLPOINT) {
    DeckFloors(*actor, found);
  }
  // The array gets its final size before any cell points into it, because growing it later could
  // move the triangles and leave the cells with stale pointers.
  Triangles* triangles = new Triangles;
  if (!triangles->Alloc(static_cast<int>(found.size()))) {
    delete triangles;
    return;
  }
  for (size_t i = 0; i < found.size(); ++i) (*triangles)[static_cast<int>(i)] = found[i];
  // The entry takes over the array here. On failure nothing has been listed in the cells yet, so
  // deleting the array is the whole cleanup.
  if (m_entries.Insert(actor, triangles) == nullptr) {
    delete triangles;
    return;
  }
  for (int i = 0; i < triangles->GetSize(); ++i) {
    const EFloorTriangle* t = &(*triangles)[i];
    int x0, y0, x1, y1;
    CellRange(*t, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) At(x, y).push_back(t);
    }
  }
}

void EFloorGrid::RemoveActor(const EActor* actor) {
  auto* entry = m_entries.Find(actor);
  if (entry == nullptr) return;
  Triangles* triangles = entry->GetValue();
  for (int i = 0; i < triangles->GetSize(); ++i) {
    const EFloorTriangle* t = &(*triangles)[i];
    int x0, y0, x1, y1;
    CellRange(*t, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        Cell& cell = At(x, y);
        // Compares addresses, not corners, so an equal triangle of another actor stays listed.
        auto at = std::find(cell.begin(), cell.end(), t);
        if (at != cell.end()) cell.erase(at);
      }
    }
  }
  // Deleted only after the loop has taken its triangles out of the cells, which would otherwise
  // keep dangling pointers.
  delete triangles;
  m_entries.Remove(entry);
}

float EFloorGrid::GetFloorHeight(const OstVector_cl& p) const {
  // This very low value is also the answer when no floor lies at or below the point, so callers
  // have to expect it.
  float best = -1e30f;
  for (const EFloorTriangle* t : At(CellX(p.x), CellY(p.y))) {
    const float ea = Cross2D(t->b, t->c, p.x, p.y);  // weight of a
    const float eb = Cross2D(t->c, t->a, p.x, p.y);  // weight of b
    const float ec = Cross2D(t->a, t->b, p.x, p.y);  // weight of c
    // All three weights are positive or zero only inside a triangle that runs counter-clockwise
    // seen from above. Points on an edge count as inside.
    if (ea < 0.0f || eb < 0.0f || ec < 0.0f) continue;
    const float area = ea + eb + ec;
    if (!(area > 0.0f)) continue;
    // The weights blend the corner heights. With a(0,0,0), b(4,0,0), c(0,4,8) and the point (1,1)
    // they are 8, 4 and 4, so z = 4 * 8 / 16 = 2.
    const float z = (ea * t->a.z + eb * t->b.z + ec * t->c.z) / area;
    // Floors above p are passed over, so a point between two storeys gets the lower one.
    if (z <= p.z && z > best) best = z;
  }
  return best;
}

void EFloorGrid::Draw() const {
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
    const Triangles& triangles = *n->GetValue();
    for (int i = 0; i < triangles.GetSize(); ++i) {
      const EFloorTriangle& t = triangles[i];
      Ostra::Game.DrawSingleLine(t.a, t.b, 0, 255, 255, 2.0f);
      Ostra::Game.DrawSingleLine(t.b, t.c, 0, 255, 255, 2.0f);
      Ostra::Game.DrawSingleLine(t.c, t.a, 0, 255, 255, 2.0f);
    }
  }
}

int EFloorGrid::GetCellTriangleCount(int x, int y) const {
  if (x < 0 || x >= m_width || y < 0 || y >= m_height) return 0;
  return static_cast<int>(At(x, y).size());
}

int EFloorGrid::GetTriangleCount(const EActor* actor) const {
  auto* entry = m_entries.Find(actor);
  return entry != nullptr ? entry->GetValue()->GetSize() : 0;
}

// The pointer leads into the grid's own array and is good only until the actor is removed. Pair it
// with GetTriangleCount for the length.
const EFloorTriangle* EFloorGrid::GetTriangles(const EActor* actor) const {
  auto* entry = m_entries.Find(actor);
  return entry != nullptr ? entry->GetValue()->GetData() : nullptr;
}

// Appends to the array without emptying it. The corners come in threes, each triple one triangle,
// and a rest of one or two is ignored. False means there is no outline or it could not be
// triangulated.
bool EFloorGrid::MakePolygonTriangles(const EGridActor& virtualObject,
                                      BLArray<EFloorTriangle>& triangles) {
  const EPolygon* outline = virtualObject.GetOutline();
  if (outline == nullptr) return false;
  BLArray<OstVector_cl> corners;
  if (!EEditorServices::Get()->TriangulatePolygon(*outline, corners)) return false;
  const OstVector_cl up(0.0f, 0.0f, virtualObject.GetHeightSetting());
  for (int i = 0; i + 2 < corners.GetSize(); i += 3) {
    AppendFloorTriangle(triangles,
                        EFloorTriangle{corners[i] + up, corners[i + 1] + up, corners[i + 2] + up});
  }
  return true;
}

void EFloorGrid::MakeDeckTriangles(const EOrientedBox& box, BLArray<EFloorTriangle>& triangles) {
  const OstVector_cl& e = box.GetExtents();
  const float hx = e.x;
  // The deck reaches 30 percent past the box on both sides in y: an extent of 100 gives -130 to
  // 130.
  const float hy = 1.3f * e.y;
  // Measured in the box's own frame, 39 units above -e.z: an extent of 50 puts the deck at -11.
  const float z = 39.0f - e.z;
  const OstMatrix3x3_cl& r = box.GetRotation();
  const OstVector_cl& c = box.GetPosition();
  const OstVector_cl p0 = r * OstVector_cl(-hx, -hy, z) + c;
  const OstVector_cl p1 = r * OstVector_cl(hx, -hy, z) + c;
  const OstVector_cl p2 = r * OstVector_cl(hx, hy, z) + c;
  const OstVector_cl p3 = r * OstVector_cl(-hx, hy, z) + c;
  // Both triangles share the diagonal p0 to p2 and run counter-clockwise seen from above in the
  // box's frame, the order GetFloorHeight needs.
  AppendFloorTriangle(triangles, EFloorTriangle{p0, p1, p2});
  AppendFloorTriangle(triangles, EFloorTriangle{p0, p2, p3});
}
