// The scene's terrain: the heightmap samples, the half-resolution physics
// mesh built from them, its triangle numbering and region query, and the
// radar rectangle of the floor texture.
#include "ostra71/texture/OstTextureManager.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneNeighbours.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The 256 cells of a side span 32768 units centred on the origin, so x and y run from -16384 to
// 16384. kHalfMap has to stay equal to kHalfCells * kCellSize.
constexpr float kCellSize = 128.0f;
constexpr float kHalfMap = 16384.0f;
constexpr int kHalfCells = EScene::kTerrainCells / 2;
// The triangle numbers of one mesh row: two per cell. It equals the row
// length S - 1 of the full 513-sample heightmap, and stays the mesh's own
// for a smaller one, so that numbers and vertices always agree.
constexpr int kTrianglesPerRow = 2 * EScene::kTerrainCells;

int ClampInt(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// The physics mesh's vertices i0..i1 x j0..j1 (x, y, z each) from the
// heightmap of w x h samples: column 2i, row S - 1 - 2j, every second
// sample, the rows reversed. The indices are held to the heightmap, so a
// smaller one never reads past its end; without samples (null) the mesh is
// flat.
void FillTerrainVertices(float* mesh, int i0, int j0, int i1, int j1, const uint16_t* heightmap,
                         int w, int h) {
  const float flatHeight = EScene::SampleToHeight(EScene::kFlatSample);
  for (int j = j0; j <= j1; ++j) {
    float* v = mesh + (static_cast<size_t>(j) * EScene::kTerrainVerticesPerRow + i0) * 3;
    const float y = static_cast<float>(j - kHalfCells) * kCellSize;
    const uint16_t* samples =
        heightmap ? heightmap + static_cast<size_t>(ClampInt(h - 1 - 2 * j, 0, w - 1)) * h
                  : nullptr;
    for (int i = i0; i <= i1; ++i, v += 3) {
      v[0] = static_cast<float>(i - kHalfCells) * kCellSize;
      v[1] = y;
      v[2] = samples ? EScene::SampleToHeight(samples[ClampInt(2 * i, 0, h - 1)]) : flatHeight;
    }
  }
}

constexpr size_t kTerrainFloats =
    static_cast<size_t>(EScene::kTerrainVerticesPerRow) * EScene::kTerrainVerticesPerRow * 3;

// The whole flat mesh, the same for every scene, worked out once: every
// scene starts with it and takes it again for each map without heightmap.
const float* FlatTerrainMesh() {
  static const std::vector<float> mesh = [] {
    std::vector<float> flat(kTerrainFloats);
    FillTerrainVertices(flat.data(), 0, 0, EScene::kTerrainCells, EScene::kTerrainCells, nullptr, 0,
                        0);
    return flat;
  }();
  return mesh.data();
}

}  // namespace

// Both ends of the range are included and must already lie in 0..kTerrainCells, since nothing is
// checked before writing. A range whose end is below its start writes nothing.
void EScene::SetTerrainVertices(int i0, int j0, int i1, int j1) {
  const int w = m_heightmapWidth;
  const int h = m_heightmapHeight;
  const bool flat = w <= 0 || h <= 0 || m_heightmap.size() < static_cast<size_t>(w) * h;
  if (flat && i0 == 0 && j0 == 0 && i1 == kTerrainCells && j1 == kTerrainCells) {
    std::memcpy(m_terrainVertices.get(), FlatTerrainMesh(), kTerrainFloats * sizeof(float));
    return;
  }
  FillTerrainVertices(m_terrainVertices.get(), i0, j0, i1, j1, flat ? nullptr : m_heightmap.data(),
                      w, h);
}

// Takes only the size from the texture record and starts with every sample at kFlatSample; real
// heights come in through SetHeightmap. When it returns false the mesh is flat too, but this call
// has given the physics world no terrain source.
bool EScene::InitTerrain() {
  OstTextureManipulationData_t record;
  if (!Ostra::TextureManager.GetColorMapDataByTextureName(kHeightfieldTexture, record) ||
      record.width == 0 || record.height == 0 || record.width > kMaxHeightmapSize ||
      record.height > kMaxHeightmapSize) {
    m_heightmap.clear();
    m_heightmapWidth = 0;
    m_heightmapHeight = 0;
    UpdateTerrainMesh(0, 0, 512, 512);
    return false;
  }
  m_heightmapWidth = record.width;
  m_heightmapHeight = record.height;
  m_heightmap.assign(static_cast<size_t>(m_heightmapWidth) * m_heightmapHeight, kFlatSample);
  EEditorServices* editor = EEditorServices::Get();
  if (editor->IsEditorPresent()) editor->SetTerrainViewSize(m_heightmapWidth, m_heightmapHeight);
  UpdateTerrainMesh(0, 0, 512, 512);
  // The mesh is complete before the physics world is given the source. The world is remembered so
  // that ReleasePhysicsTerrain can tell whether it is still the current one.
  m_terrainWorld = PHWorld::GetCurrent();
  if (m_terrainWorld != nullptr) {
    m_terrainWorld->SetTerrainSource(&m_physicsTerrain, kTerrainTriangleCount);
  }
  return true;
}

// Takes the source back only while the world that received it is still current. After a change of
// world the old pointer is compared but not followed, so it may by then point to a world that is
// gone.
void EScene::ReleasePhysicsTerrain() {
  if (m_terrainWorld != nullptr && m_terrainWorld == PHWorld::GetCurrent()) {
    m_terrainWorld->SetTerrainSource(nullptr, 0);
  }
  m_terrainWorld = nullptr;
}

bool EScene::PhysicsTerrain::GetTerrainTriangle(int triangle, float corners[9]) const {
  OstVector_cl c[3];
  const bool ok = m_scene.GetTerrainTriangle(triangle, c);
  for (int k = 0; k < 3; ++k) {
    corners[k * 3] = c[k].x;
    corners[k * 3 + 1] = c[k].y;
    corners[k * 3 + 2] = c[k].z;
  }
  return ok;
}

// The list handed out is the scene's own m_triangleBuffer, so its contents hold only until the
// next query.
void EScene::PhysicsTerrain::QueryTerrainTriangles(const float boxMin[3], const float boxMax[3],
                                                   const int*& list, int& count) {
  const OstBoundingBox_cl box(boxMin[0], boxMin[1], boxMin[2], boxMax[0], boxMax[1], boxMax[2]);
  m_scene.QueryTerrainTriangles(box, list, count);
}

// Copies the first width * height samples and ignores surplus ones; a refused call leaves the old
// heightmap in place. The mesh and the colour map keep their old heights until UpdateTerrainMesh
// and UpdateTerrainColorMap are called.
bool EScene::SetHeightmap(int width, int height, const uint16_t* samples, size_t count) {
  if (width < 1 || height < 1 || width > kMaxHeightmapSize || height > kMaxHeightmapSize) {
    return false;
  }
  const size_t needed = static_cast<size_t>(width) * height;
  if (samples == nullptr || count < needed) return false;
  m_heightmap.assign(samples, samples + needed);
  m_heightmapWidth = width;
  m_heightmapHeight = height;
  return true;
}

bool EScene::UpdateTerrainColorMap() {
  if (m_heightmap.empty()) return false;
  OstTextureManipulationData_t record;
  if (!Ostra::TextureManager.GetColorMapDataByTextureName(kHeightfieldTexture, record)) {
    return false;
  }
  record.data = m_heightmap.data();
  record.width = static_cast<uint16_t>(m_heightmapWidth);
  record.height = static_cast<uint16_t>(m_heightmapHeight);
  record.rect = {0, 0, m_heightmapWidth, m_heightmapHeight};
  return Ostra::TextureManager.UpdateColorMap(record) != 0;
}

// The rectangle counts in heightmap samples, two to a cell: x = 10 and w = 4 give the vertex
// columns 5 to 7, and 0, 0, 512, 512 gives the whole mesh. Objects with a physics body in that
// area are then placed anew.
void EScene::UpdateTerrainMesh(int x, int y, int w, int h) {
  const int i0 = ClampInt(x / 2, 0, kTerrainCells);
  const int j0 = ClampInt(y / 2, 0, kTerrainCells);
  const int i1 = std::min(x / 2 + w / 2, kTerrainCells);
  const int j1 = std::min(y / 2 + h / 2, kTerrainCells);
  SetTerrainVertices(i0, j0, i1, j1);
  // The upper ends are not clamped at zero, so an area below the map ends before it starts: x =
  // -20 and w = 10 give i0 = 0 and i1 = -5.
  if (i1 < i0 || j1 < j0) return;

  const float minX = static_cast<float>(i0 - kHalfCells) * kCellSize;
  const float maxX = static_cast<float>(i1 - kHalfCells) * kCellSize;
  const float minY = static_cast<float>(j0 - kHalfCells) * kCellSize;
  const float maxY = static_cast<float>(j1 - kHalfCells) * kCellSize;
  const bool editor = EEditorServices::Get()->IsEditorPresent();
  // The objects are gathered first and moved afterwards, so that no placement happens during the
  // walk over the map.
  std::vector<ESceneObject*> placed;
  for (ActorMap::Node* node = m_gameObjects.GetFirst(); node != nullptr;
       node = m_gameObjects.GetNext(node)) {
    if (!IsGameObjectType(node->GetValue()->GetType())) continue;
    ESceneObject* object = static_cast<ESceneObject*>(node->GetValue());
    if (!object->HasPhysicsBody()) continue;
    const OstBoundingBox_cl& b = object->GetBounds();
    if (b.maxX < minX || b.minX > maxX || b.maxY < minY || b.minY > maxY || b.maxZ < -4096.0f ||
        b.minZ > 4096.0f) {
      continue;
    }
    placed.push_back(object);
  }
  for (ESceneObject* object : placed) {
    object->UpdatePlacement();
    if (editor) {
      object->SyncPhysicsTransform();
      object->EnablePhysics();
    }
  }
}

// Vertices run from 0 to 256 each way, one more than the cells. The pointer leads into the mesh
// itself, so it shows later updates.
const float* EScene::GetTerrainVertex(int i, int j) const {
  if (i < 0 || j < 0 || i > kTerrainCells || j > kTerrainCells) return nullptr;
  return &m_terrainVertices[(static_cast<size_t>(j) * kTerrainVerticesPerRow + i) * 3];
}

bool EScene::GetTerrainTriangle(int t, OstVector_cl corners[3]) const {
  if (t < 0 || t >= kTerrainTriangleCount) {
    for (int k = 0; k < 3; ++k) corners[k] = OstVector_cl(0.0f, 0.0f, 0.0f);
    return false;
  }
  const int r = t / kTrianglesPerRow;
  // A row has 256 cells but 257 vertices, so the row number is added to the cell number to reach
  // the cell's first vertex. Triangle 1030 lies in row 2: 515 + 2 = 517, which is vertex 3 of that
  // row (2 * 257 + 3).
  const int b = t / 2 + r;
  int index[3];
  // The two triangles of a cell share the diagonal from its second to its third corner. Both run
  // counter-clockwise seen from above (+z); another order of the corners would turn the face over.
  if ((t & 1) == 0) {
    index[0] = b;
    index[1] = b + 1;
    index[2] = b + kTerrainVerticesPerRow;
  } else {
    index[0] = b + 1;
    index[1] = b + kTerrainVerticesPerRow + 1;
    index[2] = b + kTerrainVerticesPerRow;
  }
  for (int k = 0; k < 3; ++k) {
    const float* v = &m_terrainVertices[static_cast<size_t>(index[k]) * 3];
    corners[k] = OstVector_cl(v[0], v[1], v[2]);
  }
  return true;
}

namespace {

int TerrainCell(float value) {
  // Held to a safe range first so that the conversion is defined.
  const float v = std::max(-1.0e6f, std::min(1.0e6f, value));
  // Shifts the origin to the map's corner and divides by the cell size: 200 becomes 16584 / 128,
  // cell 129. Values beyond the map land in the border cells, and 16384 itself in cell 255.
  return ClampInt(static_cast<int>(v + kHalfMap) / static_cast<int>(kCellSize), 0,
                  EScene::kTerrainCells - 1);
}

}  // namespace

void EScene::QueryTerrainTriangles(const OstBoundingBox_cl& box, const int*& list, int& count) {
  const int x0 = TerrainCell(box.minX);
  const int x1 = TerrainCell(box.maxX);
  const int y0 = TerrainCell(box.minY);
  const int y1 = TerrainCell(box.maxY);
  count = 0;
  list = m_triangleBuffer;
  for (int x = x0; x <= x1; ++x) {
    for (int y = y0; y <= y1; ++y) {
      // Without room for another pair the list ends here and the remaining cells are left out; a
      // cell's two triangles are not split.
      if (count + 2 > kTerrainQueryCapacity) return;
      // Matches the numbering that GetTerrainTriangle takes apart: cell x = 3, y = 2 gives 6 +
      // 1024 = 1030, and 1031 for its second triangle.
      const int t = 2 * x + y * kTrianglesPerRow;
      m_triangleBuffer[count++] = t;
      m_triangleBuffer[count++] = t + 1;
    }
  }
}

// The order in out is largest y, largest x, smallest y, smallest x. A tile is 512 units before the
// factor 4, and an odd count shifts the rectangle by half a tile, up in x and down in y. For 3 x 3
// tiles x0 is -512 and y0 is -1024, so out becomes 2048, 4096, -4096, -2048.
void EScene::ComputeRadarBounds(int tilesX, int tilesY, float out[4]) {
  const int x0 = ((tilesX % 2) != 0 ? 256 : 0) - tilesX * 256;
  const int y0 = -tilesY * 256 - ((tilesY % 2) != 0 ? 256 : 0);
  out[0] = 4.0f * static_cast<float>(y0 + 512 * tilesY);
  out[1] = 4.0f * static_cast<float>(x0 + 512 * tilesX);
  out[2] = 4.0f * static_cast<float>(y0);
  out[3] = 4.0f * static_cast<float>(x0);
}

void EScene::SetRadarBounds() {
  ESceneNeighbours* neighbours = ESceneNeighbours::Get();
  int tilesX = 0;
  int tilesY = 0;
  neighbours->GetFloorTileCounts(tilesX, tilesY);
  float bounds[4];
  ComputeRadarBounds(tilesX, tilesY, bounds);
  neighbours->SetRadarBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
}
