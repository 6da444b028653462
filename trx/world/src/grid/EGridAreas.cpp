// The grid's area layer: numbering the connected land areas, the area
// queries, and the area table's map block and save form.
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/grid/EGridActor.h"
#include "world/serializer/ESerializer.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kAreaGridSide = EGrid::kGridSize;
constexpr size_t kCells = static_cast<size_t>(kAreaGridSide) * kAreaGridSide;
// Codes 1 to 250 are numbered areas. Zero means free and not yet numbered, and the special codes
// lie above.
constexpr int kLastArea = 250;
constexpr int kAreaLimit = 251;
constexpr int kNearRings = 50;

bool IsRealArea(uint8_t code) {
  return code >= 1 && code <= kLastArea;
}

// The code a cell's actor list gives it: 253 water, 254 blocked, 0 free.
uint8_t ClassifyCell(const BLList<EActor*>& actors) {
  uint8_t code = 0;
  for (auto* n = actors.GetHead(); n != nullptr; n = n->GetNext()) {
    // Only virtual objects and game objects are grid actors with a terrain
    // to ask; the other kinds a cell lists (force volumes, triggers ...)
    // give it no code.
    const EActor* entry = n->GetValue();
    if (entry == nullptr || (entry->GetType() != ACTOR_VIRTUAL && !IsSolidActorType(entry))) {
      continue;
    }
    const auto* actor = static_cast<const EGridActor*>(entry);
    const EGridTerrain* terrain = actor->GetGridTerrain();
    if (actor->GetType() == ACTOR_VIRTUAL) {
      // A virtual object without terrain, or one that allows offroad movement, leaves the cell as
      // the other actors make it.
      if (terrain == nullptr || terrain->offroad > 0.0f) continue;
      if (terrain->value <= 0.0f &&
          (terrain->boat > 0.0f || terrain->ship > 0.0f || terrain->diver > 0.0f)) {
        // Water ends the search at once and so wins over a blocking actor, wherever the two stand
        // in the list.
        return EGrid::kAreaWater;
      }
      code = EGrid::kAreaBlocked;
    } else if (IsSolidActorType(actor)) {
      if (terrain == nullptr || terrain->offroad <= 0.0f) code = EGrid::kAreaBlocked;
    }
  }
  return code;
}

}  // namespace

// Accepts any column and row, including the far values ToCell gives for positions off the map, so
// the callers below need no range check of their own.
uint8_t EGrid::GetArea(int col, int row) const {
  if (col < 0 || row < 0 || col >= kAreaGridSide || row >= kAreaGridSide) return kAreaOutside;
  return m_areas[CellIndex(col, row)];
}

uint8_t EGrid::GetAreaAt(const OstVector_cl& p) const {
  return GetArea(ToCell(p.x), ToCell(p.y));
}

// Answers the area under the point or, where that is water, blocked or outside, the first one met
// up to 49 cells away. Only the four straight directions are searched, not the full ring, so an
// area lying diagonally can be missed. If none is found, the point's own code comes back.
uint8_t EGrid::GetAreaNear(const OstVector_cl& p) const {
  const int col = ToCell(p.x);
  const int row = ToCell(p.y);
  const uint8_t here = GetArea(col, row);
  if (here < kAreaWater) return here;
  for (int j = 0; j < kNearRings; ++j) {
    const int offsets[4][2] = {{j, 0}, {-j, 0}, {0, j}, {0, -j}};
    for (const auto& o : offsets) {
      const uint8_t code = GetArea(col + o[0], row + o[1]);
      if (code < kAreaWater) return code;
    }
  }
  return here;
}

// Spreads code over the free cells connected to the start through their four sides. The start must
// be a free cell inside the grid and code must not be 0, since a nonzero cell is what marks it as
// visited.
void EGrid::FloodFillFree(int col, int row, uint8_t code) {
  // Cells are marked when pushed, so each enters the stack at most once.
  m_fillStackTop = 0;
  m_areas[CellIndex(col, row)] = code;
  // A stack entry packs both coordinates as row + col * side, so the remainder gives the row back
  // and the quotient the column.
  m_fillStack[m_fillStackTop++] = row + col * kAreaGridSide;
  while (m_fillStackTop > 0) {
    const int32_t entry = m_fillStack[--m_fillStackTop];
    const int r = entry % kAreaGridSide;
    const int c = entry / kAreaGridSide;
    const int next[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
    for (const auto& nb : next) {
      if (nb[0] < 0 || nb[1] < 0 || nb[0] >= kAreaGridSide || nb[1] >= kAreaGridSide) continue;
      uint8_t& cell = m_areas[CellIndex(nb[0], nb[1])];
      if (cell != 0) continue;
      cell = code;
      m_fillStack[m_fillStackTop++] = nb[1] + nb[0] * kAreaGridSide;
    }
  }
}

// Gives a connected blocked region to the one area it touches, such as a house standing inside a
// field. A region between two areas stays blocked, because it may be what separates them, and so
// does one that touches none. Water and outside neighbours have no say.
void EGrid::AbsorbEnclosedBlocks() {
  std::vector<uint8_t> visited(kCells, 0);
  std::vector<int32_t> region;
  for (int row = 0; row < kAreaGridSide; ++row) {
    for (int col = 0; col < kAreaGridSide; ++col) {
      if (m_areas[CellIndex(col, row)] != kAreaBlocked || visited[CellIndex(col, row)] != 0) {
        continue;
      }
      // Breadth first over the fill stack: a queue of the explored cells.
      int head = 0;
      int tail = 0;
      m_fillStack[tail++] = row + col * kAreaGridSide;
      // Marked when queued, so a cell enters the queue once and no region is explored twice.
      visited[CellIndex(col, row)] = 1;
      uint8_t candidate = 0;
      int count = 0;
      while (head < tail) {
        const int32_t entry = m_fillStack[head++];
        const int r = entry % kAreaGridSide;
        const int c = entry / kAreaGridSide;
        const int next[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
        for (const auto& nb : next) {
          if (nb[0] < 0 || nb[1] < 0 || nb[0] >= kAreaGridSide || nb[1] >= kAreaGridSide) continue;
          const size_t i = CellIndex(nb[0], nb[1]);
          const uint8_t code = m_areas[i];
          if (IsRealArea(code)) {
            // count is 0 before an area is met and 1 while only one has been seen. Any other area
            // raises it for good; it does not count distinct areas, and only the value 1 matters.
            if (count == 0) {
              candidate = code;
              count = 1;
            } else if (code != candidate) {
              ++count;
            }
          } else if (code == kAreaBlocked && visited[i] == 0 && tail < static_cast<int>(kCells)) {
            visited[i] = 1;
            m_fillStack[tail++] = nb[1] + nb[0] * kAreaGridSide;
          }
        }
      }
      if (count == 1) {
        // Nothing is taken out of the array while exploring, so entries 0 to tail - 1 are now the
        // whole region.
        for (int k = 0; k < tail; ++k) {
          const int32_t entry = m_fillStack[k];
          m_areas[CellIndex(entry / kAreaGridSide, entry % kAreaGridSide)] = candidate;
        }
      }
    }
  }
  m_fillStackTop = 0;
}

// Rebuilds the table from the actors now in the grid, so these must be entered first. Cells are
// classified, then land is numbered from the bridges' approach points, then the leftovers become
// blocked and enclosed blocks are absorbed.
bool EGrid::ComputeAreas(ESceneServices& scene) {
  const EPolygon* boundary = scene.GetBoundaryPolygon();
  const bool bounded = boundary != nullptr && boundary->GetNumPoints() > 0;
  for (int row = 0; row < kAreaGridSide; ++row) {
    for (int col = 0; col < kAreaGridSide; ++col) {
      const OstVector_cl p = NodePoint(col, row);
      uint8_t code = 0;
      // A scene without boundary points has no outside: all cells are then classified by their
      // actors.
      if (bounded && !boundary->IsPointInside(p.x, p.y)) {
        code = kAreaOutside;
      } else {
        code = ClassifyCell(CellAt(CellIndex(col, row)));
      }
      m_areas[CellIndex(col, row)] = code;
    }
  }

  std::vector<EBridgeInstallPoint*> bridges;
  scene.GetBridgeInstallPoints(bridges);
  int counter = 1;
  // Numbers the cell under p: answers whether it was below 253.
  auto number = [&](const OstVector_cl& p, uint8_t& area) {
    const int col = ToCell(p.x);
    const int row = ToCell(p.y);
    const uint8_t code = GetArea(col, row);
    if (code >= kAreaWater) return false;
    // Land already reached from another approach point keeps its number, so two bridges ending on
    // the same shore name the same area.
    if (code != 0) {
      area = code;
    } else {
      area = static_cast<uint8_t>(counter);
      FloodFillFree(col, row, area);
      ++counter;
    }
    return true;
  };
  for (EBridgeInstallPoint* bridge : bridges) {
    if (bridge == nullptr) continue;
    // On failure the bridge's area value is left untouched, and its opposite side is not tried.
    if (!number(bridge->GetApproachPoint(TARGET_PONTON_BRIDGE), bridge->FirstArea())) continue;
    if (number(bridge->GetApproachPoint(TARGET_OPPOSITE_BRIDGE), bridge->SecondArea()) &&
        counter >= kAreaLimit) {
      break;
    }
  }
  // The counter holds the next free number, starting at 1, hence the minus one.
  BLGetConsole()->PrintLog("!%d Areas found", counter - 1);

  for (size_t i = 0; i < kCells; ++i) {
    // Free land that no bridge leads to has no number and counts as blocked. This has to come
    // before the absorbing, which looks for blocked cells only.
    if (m_areas[i] == 0) m_areas[i] = kAreaBlocked;
  }
  AbsorbEnclosedBlocks();
  return true;
}

bool EGrid::ComputeAreas() {
  return ComputeAreas(*ESceneServices::Get());
}

// Writes the version, the side length and one byte per cell. Read expects the same order, so the
// two must change together.
bool EGrid::Write(BLFile& file) const {
  const uint32_t version = kAreaBlockVersion;
  const int32_t n = kAreaGridSide;
  return file.Write(&version, 4) == 4 && file.Write(&n, 4) == 4 &&
         file.Write(m_areas.get(), static_cast<int>(kCells)) == static_cast<int>(kCells);
}

bool EGrid::Read(BLFile& file) {
  uint32_t version = 0;
  int32_t n = 0;
  if (file.Read(&version, 4) != 4) return false;
  // Only newer versions are refused; older ones are read with the same layout.
  if (version > kAreaBlockVersion) {
    BLGetConsole()->PrintLog("?Invalid grid version.");
    return false;
  }
  if (file.Read(&n, 4) != 4) return false;
  if (n != kAreaGridSide) {
    BLGetConsole()->PrintLog("?Invalid grid size.");
    return false;
  }
  // Read whole first, so that a block cut short changes nothing.
  std::vector<uint8_t> codes(kCells);
  if (file.Read(codes.data(), static_cast<int>(kCells)) != static_cast<int>(kCells)) return false;
  std::memcpy(m_areas.get(), codes.data(), kCells);
  return true;
}

// Unlike Write, this form carries no version, only the side length and the table.
bool EGrid::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(kAreaGridSide);
  serializer.WriteBlob(m_areas.get(), static_cast<int>(kCells));
  return !serializer.Failed();
}

bool EGrid::SerializeFrom(ESerializer& serializer) {
  int32_t n = 0;
  if (serializer.ReadInt(&n) != 4) return false;
  if (n != kAreaGridSide) {
    BLGetConsole()->PrintLog("?Invalid grid size.");
    return false;
  }
  uint8_t* blob = nullptr;
  const int size = serializer.ReadBlob(&blob);
  if (size != static_cast<int>(kCells) || blob == nullptr) {
    // The blob belongs to this method once read, so it is freed on the failure path too; deleting
    // null is harmless.
    delete[] blob;
    BLGetConsole()->PrintLog("?Invalid grid size.");
    return false;
  }
  // Reached only with a blob of exactly the table's size, so the old areas survive a failed load.
  std::memcpy(m_areas.get(), blob, kCells);
  delete[] blob;
  return true;
}
