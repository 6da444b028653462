// EGrid: the scene's spatial index of the map. The square map (-16384 to
// 16384 in x and y) is cut into 256 x 256 cells of 128 units; each cell lists
// the actors whose bounds touch it, so that area queries visit only a few
// cells. The cell corners are the grid's 257 x 257 nodes, which hold the
// terrain samples (height and normal of a vertical trace through the world),
// the highest object top, a virtual-floor height and the node flags. The
// walkable floors of objects and open houses live in the floor grid.
//
// Cell column of a world x: trunc((x + 16384) / 128), toward zero, so x in
// (-16512, -16384) still gives column 0; rows from y alike. Tables are
// row-major: cell (col, row) at col + row x 256, node (col, row) at
// col + row x 257, node (col, row) lying at world (col x 128 - 16384,
// row x 128 - 16384), the node of a cell being its corner with the smallest
// x and y. Outside the grid every height is -780 and the normal (0, 0, 1).
//
// The grid never owns its actors. An actor is entered at most once: entering
// an actor that is in the grid first takes it out. Queries only append to
// their result lists and allocate nothing else. Main thread only.
#pragma once

#include "baselib/console/BLConsoleVar.h"
#include "baselib/containers/BLList.h"
#include "ostra71/math/OstVector.h"
#include "world/grid/EFloorGrid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BLFile;
class EActor;
class EAmbientPolygon;
class ESerializer;
class ESceneServices;

// Below this outline distance a virtual object's floor height is scaled by
// distance / value, so that the camera floor rises smoothly at the edge
// (float, default 1000).
extern BLConsoleVar tx_smooth_Camfloor_dist;

// Node flags.
constexpr uint8_t kNodeFootprint = 1;    // inside a virtual object that leaves footprints
constexpr uint8_t kNodeNeedsSample = 2;  // the next height query samples it first
constexpr uint8_t kNodeInView = 4;       // inside the camera's view region
constexpr uint8_t kNodeWater = 8;        // inside a virtual object whose terrain is water

struct EGridNode {
  OstVector_cl normal{0.0f, 0.0f, 1.0f};
  float terrainHeight = -780.0f;
  float topHeight = -780.0f;
  EActor* topActor = nullptr;
  float virtualFloorHeight = -1e30f;
  uint8_t flags = kNodeNeedsSample;
};

// A vertical trace for a node sample: from start down to end; true with the
// hit point and its surface normal when something was hit.
using EGridTraceFunction = std::function<bool(const OstVector_cl& start, const OstVector_cl& end,
                                              OstVector_cl& hitPoint, OstVector_cl& hitNormal)>;

// True for the solid kinds: object, house, vehicle, person and open house.
bool IsSolidActorType(const EActor* actor);

class EGrid {
 public:
  static constexpr int kGridSize = 256;  // cells per side
  static constexpr int kNodesPerSide = kGridSize + 1;
  static constexpr float kCellSize = 128.0f;
  static constexpr float kHalfMap = 16384.0f;
  static constexpr float kOutsideHeight = -780.0f;
  static constexpr float kNoFloor = -1e30f;
  // The height a node sample's trace starts at and ends at.
  static constexpr float kTraceTop = 32000.0f;
  static constexpr float kTraceBottom = -32000.0f;

  // Every table allocated: cells empty, masks and areas 0, every node in its
  // default state (flag 2: the first query samples it), stamp 0. The first
  // grid registers the engine profiling sections.
  EGrid();
  ~EGrid();
  EGrid(const EGrid&) = delete;
  EGrid& operator=(const EGrid&) = delete;

  // When the scene is wiped: empties every cell (the actors stay alive),
  // zeroes masks and areas, empties the fill stack, resets every node, stamp
  // 0. The floor triangles and the view rectangle stay.
  void Clear();

  // Enters the actor into the cells its bounds touch (clamped into the
  // grid; nothing for bounds wholly outside), with the rules of its kind:
  // a liquid only into the cells whose node it contains, raising those
  // nodes' terrain to max(terrain, its top z) + 10; an object raises the
  // node's top height and becomes its top actor; a virtual object only into
  // the cells whose node its outline contains, marking footprints and its
  // virtual floor. Objects with a walkable surface, water-borne virtual
  // objects, open houses and bridge install points enter the floor grid.
  void AddActor(EActor* actor);
  // Takes the actor out and undoes its marks. True when it was removed or
  // was not in the grid; false, doing nothing, when force is off and the
  // cells of its current bounds are those it was entered into (movers
  // re-enter only on true).
  bool RemoveActor(EActor* actor, bool force);

  // Appends every other actor of the mask in the cells of the actor's
  // bounds grown by margin on four sides, each once; true when out is not
  // empty afterwards.
  bool GetActorsInBox(EActor* actor, BLList<EActor*>& out, float margin, uint32_t typeMask);
  // The same for the square [x - r, x + r] x [y - r, y + r], no actor
  // excepted. z is not used.
  bool GetActorsAround(float x, float y, float z, BLList<EActor*>& out, float r, uint32_t typeMask);
  // With an actor to except: whether a cell of the square lists another
  // actor of the mask. Without one: whether any cell of it lists any actor,
  // whatever the mask.
  bool IsAnyActorInSquare(float x, float y, float z, float r, const EActor* except,
                          uint32_t typeMask) const;
  bool IsAnyActorNear(const EActor* actor, float margin, uint32_t typeMask) const;
  bool IsAnyActorOfTypeInSquare(float x, float y, float z, float r, uint32_t typeMask) const;
  // Whether any cell lists the actor; false for null. Only the cells the
  // actor was entered into can (the range it keeps), so only they are
  // looked at: movers ask this on every move.
  bool ContainsActor(const EActor* actor) const;

  // Terrain samples. A node sample traces from z 32000 to -32000 at the
  // node; the node takes the hit's height (as terrain and top height) and
  // normal, or the defaults (-780, (0, 0, 1)) when nothing is hit; the top
  // actor becomes none and flag 2 is cleared.
  void SampleAllNodes();
  // The nodes col0..col1 x row0..row1, the upper bounds clamped to 255 (so
  // the last node row and column are never sampled); false when col0 or
  // row0 is 256 or more or col1 or row1 negative.
  bool SampleNodes(int col0, int row0, int col1, int row1);
  bool SampleNodesAround(float x, float y, float z, float r);
  // Marks the nodes of the square for a new sample; false when the square
  // lies outside.
  bool InvalidateTerrain(float x, float y, float z, float r);

  // The node of the cell holding (x, y), its four nodes sampled first when
  // one needs it; a fixed default node outside.
  const EGridNode& GetNormal(float x, float y);
  // Bilinear over the cell's four nodes, flagged nodes sampled first.
  float GetTerrainHeight(float x, float y);
  // Bilinear max(terrain height, virtual floor height).
  float GetVirtualFloorHeight(float x, float y);
  // The larger of the two above (camera and flights).
  float GetTopHeight(const OstVector_cl& p);
  // The terrain height when the cell's node has no top actor or it is
  // ignore; else the bilinear top height.
  float GetObjectTopHeight(float x, float y, const EActor* ignore);
  // The larger of the terrain height and the highest floor not above p.
  float GetGroundHeight(const OstVector_cl& p);
  // The flags of the cell's node; 0 outside.
  uint8_t GetNodeFlags(float x, float y) const;
  // Over the square's cells (clamped into the grid): 2 as soon as a cell
  // lists more than one actor; else 0 when every node has the water flag, 1
  // when none has, 2 when mixed; 0 for an empty range.
  int GetWaterState(float x, float y, float r) const;
  // After a map load: the water flag on every node inside a water virtual
  // object of its cell.
  void MarkWaterNodes();

  // Area codes of the cells: 0 free (only while computing), 1..250 the
  // connected land areas numbered from the bridge install points, 253
  // water, 254 blocked or unreachable, 255 outside the map boundary.
  static constexpr uint8_t kAreaWater = 253;
  static constexpr uint8_t kAreaBlocked = 254;
  static constexpr uint8_t kAreaOutside = 255;
  static constexpr uint32_t kAreaBlockVersion = 256;

  // Recomputes every code from the cells' actors and the scene's boundary
  // and bridge install points (whose area bytes it stores), logs
  // "!%d Areas found", and absorbs each enclosed blocked region into the one
  // area bordering it. True.
  bool ComputeAreas(ESceneServices& scene);
  // With the installed scene.
  bool ComputeAreas();
  // The cell's code; 255 outside the grid.
  uint8_t GetArea(int col, int row) const;
  uint8_t GetAreaAt(const OstVector_cl& p) const;
  // The code at p when below 253; else the first code below 253 found 0..49
  // cells away in the order +x, -x, +y, -y; else the code at p.
  uint8_t GetAreaNear(const OstVector_cl& p) const;
  // Map block: version (uint32, 256), N (int32), N x N codes row-major.
  // Read: "?Invalid grid version." above 256, "?Invalid grid size." for
  // another N; a refused or cut-short block leaves the table unchanged.
  bool Write(BLFile& file) const;
  bool Read(BLFile& file);
  // Save form: N as an int, then the codes as a blob of N x N bytes; a
  // different N or blob size is "?Invalid grid size." and false, the table
  // unchanged.
  bool SerializeTo(ESerializer& serializer) const;
  bool SerializeFrom(ESerializer& serializer);

  // --- Terrain islands (the move planning) ---
  // The island number of a cell is its area code: two cells of the same
  // number below 253 are joined on land, cells of different numbers only
  // over a bridge; 253, 254 and 255 belong to no island (255 also outside
  // the grid).
  static constexpr int kIslandSearchRings = 50;
  // The island number of the cell under the point.
  uint8_t GetIslandId(const OstVector_cl& p) const;
  // The island number at p when below 253; else the first number below 253
  // in the square rings 1 .. 50 cells around p's cell (each ring walked row
  // by row from its lowest row, in a row from its lowest column); else the
  // number at p.
  uint8_t GetNearestIslandId(const OstVector_cl& p) const;
  // Gives the cell an island number (area code); nothing outside the grid.
  void SetIslandId(int col, int row, uint8_t id);

  // The view region from the four ground points at the screen corners:
  // nothing while each stays within 128 of the one stored; else flag 4 is
  // cleared over the old rectangle, the quad's edges are drawn into the
  // nodes (indices held to 1..254) and every node of a row between its
  // leftmost and rightmost edge node gets flag 4.
  void UpdateViewRegion(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& p2,
                        const OstVector_cl& p3);
  // First row, first column, last row, last column of the view's nodes.
  const int32_t* GetViewRect() const { return m_viewRect; }

  // Ambient masks: bit k of a cell set while its node point lies inside an
  // ambient polygon whose sound has bit k.
  void ClearAmbientMasks();
  void AddAmbientPolygon(const EAmbientPolygon* polygon, uint32_t bits);
  void RemoveAmbientPolygon(const EAmbientPolygon* polygon, uint32_t bits);
  uint32_t GetAmbientMask(int col, int row) const;
  // Over the view's nodes: their count, the cells listing a burning fire
  // object (once each) and, per mask bit k below counters' size, the nodes
  // whose cell has it. True.
  bool CountViewCoverage(std::vector<int>& counters, int& viewNodes, int& burningCells) const;

  // The debug view the scene draws while r_debug is on: a diagonal line
  // through every water node at its terrain height, magenta where its cell
  // lists more than one actor and blue otherwise, then the floors. (The
  // area codes as text wait for the engine's 3D text.)
  void DrawDebug() const;

  // Null restores the engine trace (the collision toolkit against the
  // world, no entities).
  void SetTraceFunction(EGridTraceFunction trace);

  // Table access, for the scene, the area computation and checks.
  const BLList<EActor*>& GetCell(int col, int row) const { return CellAt(CellIndex(col, row)); }
  EGridNode& GetNode(int col, int row) { return m_nodes[NodeIndex(col, row)]; }
  const EGridNode& GetNode(int col, int row) const { return m_nodes[NodeIndex(col, row)]; }
  EFloorGrid& GetFloors() { return m_floors; }
  const EFloorGrid& GetFloors() const { return m_floors; }
  int GetQueryStamp() const { return m_queryStamp; }

  // The cell index of a world coordinate, by truncation toward zero (far
  // values are held to a safe range first).
  static int ToCell(float v);

 private:
  struct Range {
    int col0, row0, col1, row1;
  };
  static size_t CellIndex(int col, int row) {
    return static_cast<size_t>(col) + static_cast<size_t>(row) * kGridSize;
  }
  static size_t NodeIndex(int col, int row) {
    return static_cast<size_t>(col) + static_cast<size_t>(row) * kNodesPerSide;
  }
  // The cells of a box, unclamped; Clamp answers false when none is inside.
  static Range BoxRange(float x0, float y0, float x1, float y1);
  static bool Clamp(Range& r);
  static OstVector_cl NodePoint(int col, int row);
  // The cell lists are made when the first actor enters: until then every
  // cell is empty, and a scene that never holds one (most scenes the tools
  // and tests make) does not build and walk 65,536 empty lists.
  const BLList<EActor*>& CellAt(size_t index) const;
  BLList<EActor*>& CellToChange(size_t index);
  int NextStamp();
  void SampleNode(int col, int row);
  // The cell holding (x, y) with u, v inside it; false outside. Samples its
  // four nodes first when one needs it.
  bool PrepareCell(float x, float y, int& col, int& row, float& u, float& v);
  template <class Value>
  float Bilinear(float x, float y, Value value);
  // anyKind: every actor counts, whatever the mask.
  bool AnyInRange(const Range& r, const EActor* except, uint32_t typeMask, bool anyKind) const;
  void CollectInRange(const Range& r, BLList<EActor*>& out, uint32_t typeMask);
  void EnterCells(EActor* actor, const Range& r);
  void LeaveCells(EActor* actor, const Range& r);
  static bool WantsFloors(const EActor* actor);
  // Turns the free cells 4-connected to (col, row) into code, over the fill
  // stack.
  void FloodFillFree(int col, int row, uint8_t code);
  void AbsorbEnclosedBlocks();
  void ChangeAmbientMasks(const EAmbientPolygon* polygon, uint32_t bits, bool set);
  void DrawViewLine(int c0, int r0, int c1, int r1);

  // Null until an actor enters (CellAt).
  std::unique_ptr<BLList<EActor*>[]> m_cells;
  // The nodes are plain values: the table is raw storage that ResetNodes
  // fills by copying one default node in doubling blocks, a few block copies
  // instead of 66,049 constructor runs, which the many scenes the tests
  // make and clear feel in builds without optimisation.
  struct NodeStorageDelete {
    void operator()(EGridNode* nodes) const { ::operator delete(nodes); }
  };
  void ResetNodes();
  std::unique_ptr<EGridNode[], NodeStorageDelete> m_nodes;
  std::unique_ptr<uint32_t[]> m_ambientMasks;
  std::unique_ptr<uint8_t[]> m_areas;
  EFloorGrid m_floors;
  std::unique_ptr<int32_t[]> m_fillStack;
  int32_t m_fillStackTop = 0;
  int32_t m_queryStamp = 0;
  OstVector_cl m_viewQuad[4];
  int32_t m_viewRect[4] = {0, 0, 0, 0};
  EGridTraceFunction m_trace;
};
