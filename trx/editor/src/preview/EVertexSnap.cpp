// The vertex snap of the preview sets: the nearest pair between the
// vertices of the other entities and those of one entity. The answer is
// that of the search over every pair in order (a strictly smaller squared
// distance replaces, starting from 1e30), so ties go to the first pair in
// the order of the others' vertices and then of the entity's. Large
// searches bucket the entity's vertices in a grid and visit, for each other
// vertex, the cells around it ring by ring; they compute the same float
// distances and break ties by the same order.
#include "editor/preview/EPrototypePreviewSet.h"

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr float kNoPair = 1e30f;
// Up to this many pairs the plain loop is quicker than making a grid.
constexpr size_t kMaxPlainPairs = 1u << 16;
// The bytes of one vertex of the engine's compact vertex list; the
// position comes first.
constexpr size_t kCompactVertexBytes = 32;
// The flags of the compact vertex copy: every field.
constexpr int kAllVertexFields = 255;

inline float SquaredDistance(const OstVector_cl& p, const OstVector_cl& q) {
  const float dx = p.x - q.x;
  const float dy = p.y - q.y;
  const float dz = p.z - q.z;
  return dx * dx + dy * dy + dz * dz;
}

OstVector_cl PlainSearch(const std::vector<OstVector_cl>& others,
                         const std::vector<OstVector_cl>& own) {
  float best = kNoPair;
  OstVector_cl result(0.0f, 0.0f, 0.0f);
  for (const OstVector_cl& p : others) {
    for (const OstVector_cl& q : own) {
      const float d = SquaredDistance(p, q);
      if (d < best) {
        best = d;
        result = p - q;
      }
    }
  }
  return result;
}

// own's vertices by grid cell (counting sort, so each cell keeps its
// vertices in index order).
class VertexGrid {
 public:
  explicit VertexGrid(const std::vector<OstVector_cl>& points) : m_points(points) {
    double lo[3] = {points[0].x, points[0].y, points[0].z};
    double hi[3] = {lo[0], lo[1], lo[2]};
    for (const OstVector_cl& q : points) {
      const double c[3] = {q.x, q.y, q.z};
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], c[a]);
        hi[a] = std::max(hi[a], c[a]);
      }
    }
    double extent[3];
    double largest = 0.0;
    for (int a = 0; a < 3; ++a) {
      extent[a] = hi[a] - lo[a];
      largest = std::max(largest, extent[a]);
    }
    // A flat or point-like cloud still gets cells of a useful size.
    const double floor = std::max(largest * 1e-3, 1e-6);
    double volume = 1.0;
    for (int a = 0; a < 3; ++a) volume *= std::max(extent[a], floor);
    // About two vertices a cell.
    const double wanted = std::max(1.0, static_cast<double>(points.size()) / 2.0);
    m_cell = std::cbrt(volume / wanted);
    for (;;) {
      size_t cells = 1;
      for (int a = 0; a < 3; ++a) {
        m_count[a] = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(extent[a] / m_cell)));
        cells *= static_cast<size_t>(m_count[a]);
      }
      if (cells <= 4 * points.size() + 8) break;
      m_cell *= 1.25;
    }
    for (int a = 0; a < 3; ++a) m_origin[a] = lo[a];
    // Cell boxes are widened by this much so that rounding in the cell
    // index never leaves a vertex outside its box.
    m_slack = m_cell * 1e-6 + 1e-9;

    const size_t cells =
        static_cast<size_t>(m_count[0]) * static_cast<size_t>(m_count[1] * m_count[2]);
    m_start.assign(cells + 1, 0);
    std::vector<uint32_t> cellOf(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      int64_t c[3];
      CellOf(points[i], c);
      for (int a = 0; a < 3; ++a) c[a] = std::clamp<int64_t>(c[a], 0, m_count[a] - 1);
      cellOf[i] = static_cast<uint32_t>(Linear(c));
      ++m_start[cellOf[i] + 1];
    }
    for (size_t c = 0; c < cells; ++c) m_start[c + 1] += m_start[c];
    m_order.resize(points.size());
    std::vector<uint32_t> fill(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < points.size(); ++i) {
      m_order[fill[cellOf[i]]++] = static_cast<uint32_t>(i);
    }
  }

  // The nearest of the grid's vertices to p at a squared distance below
  // limit: true, with its distance and its index (the lowest index among
  // equal distances); false when none is below limit.
  bool Nearest(const OstVector_cl& p, float limit, float& bestDistance, uint32_t& bestIndex) const {
    int64_t centre[3];
    CellOf(p, centre);
    // The rings before the first that meets the grid hold no cell.
    int64_t ring = 0;
    for (int a = 0; a < 3; ++a) {
      if (centre[a] < 0) ring = std::max(ring, -centre[a]);
      if (centre[a] >= m_count[a]) ring = std::max(ring, centre[a] - m_count[a] + 1);
    }
    bestDistance = limit;
    bool found = false;
    for (;; ++ring) {
      // Every cell of this ring or beyond lies at least (ring - 1) cells
      // away along some axis.
      const double gap = std::max(0.0, static_cast<double>(ring - 1) * m_cell - m_slack);
      if (gap * gap > Pruned(bestDistance)) break;
      bool covers = true;
      int64_t lo[3], hi[3];
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::max<int64_t>(centre[a] - ring, 0);
        hi[a] = std::min<int64_t>(centre[a] + ring, m_count[a] - 1);
        if (centre[a] - ring > 0 || centre[a] + ring < m_count[a] - 1) covers = false;
      }
      for (int64_t k = lo[2]; k <= hi[2]; ++k) {
        for (int64_t j = lo[1]; j <= hi[1]; ++j) {
          const bool onSide =
              std::max(std::llabs(k - centre[2]), std::llabs(j - centre[1])) == ring;
          for (int64_t i = lo[0]; i <= hi[0]; ++i) {
            // Inside the ring only the two end cells along x belong to it.
            if (!onSide && std::llabs(i - centre[0]) != ring) {
              i = centre[0] + ring <= hi[0] ? centre[0] + ring - 1 : hi[0];
              continue;
            }
            const int64_t cell[3] = {i, j, k};
            if (CellDistance(p, cell) > Pruned(bestDistance)) continue;
            const size_t c = Linear(cell);
            for (uint32_t n = m_start[c]; n < m_start[c + 1]; ++n) {
              const uint32_t index = m_order[n];
              const float d = SquaredDistance(p, m_points[index]);
              if (d < bestDistance || (found && d == bestDistance && index < bestIndex)) {
                bestDistance = d;
                bestIndex = index;
                found = true;
              }
            }
          }
        }
      }
      if (covers) break;
    }
    return found;
  }

 private:
  // A cell is skipped only when it lies clearly beyond best: the float
  // distances of its vertices cannot come out equal or smaller.
  static double Pruned(float best) { return static_cast<double>(best) * (1.0 + 1e-4) + 1e-30; }

  void CellOf(const OstVector_cl& p, int64_t c[3]) const {
    const double v[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      const double f = std::floor((v[a] - m_origin[a]) / m_cell);
      c[a] = static_cast<int64_t>(std::clamp(f, -1e12, 1e12));
    }
  }
  size_t Linear(const int64_t c[3]) const {
    return static_cast<size_t>((c[2] * m_count[1] + c[1]) * m_count[0] + c[0]);
  }
  double CellDistance(const OstVector_cl& p, const int64_t c[3]) const {
    const double v[3] = {p.x, p.y, p.z};
    double sum = 0.0;
    for (int a = 0; a < 3; ++a) {
      const double lo = m_origin[a] + static_cast<double>(c[a]) * m_cell - m_slack;
      const double hi = lo + m_cell + 2.0 * m_slack;
      const double gap = v[a] < lo ? lo - v[a] : (v[a] > hi ? v[a] - hi : 0.0);
      sum += gap * gap;
    }
    return sum;
  }

  const std::vector<OstVector_cl>& m_points;
  double m_origin[3] = {0.0, 0.0, 0.0};
  double m_cell = 1.0;
  double m_slack = 0.0;
  int64_t m_count[3] = {1, 1, 1};
  std::vector<uint32_t> m_start;
  std::vector<uint32_t> m_order;
};

}  // namespace

int GetEntityWorldVertices(const EPreviewEntity& entity, std::vector<OstVector_cl>& out) {
  out.clear();
  const OstBaseEntity_cl* engineEntity = entity.GetEntity();
  const OstModelInterface_cl* model = engineEntity != nullptr ? engineEntity->GetModel() : nullptr;
  if (model == nullptr) return 0;
  const int count = model->CopyCompactModelVertices(nullptr, kAllVertexFields);
  if (count <= 0) return 0;
  std::vector<unsigned char> buffer(static_cast<size_t>(count) * kCompactVertexBytes);
  const int copied = model->CopyCompactModelVertices(buffer.data(), kAllVertexFields);
  const OstMatrix3x3_cl rotation = entity.GetRotation();
  const OstVector_cl position = entity.GetPosition();
  out.reserve(static_cast<size_t>(std::clamp(copied, 0, count)));
  for (int i = 0; i < std::min(copied, count); ++i) {
    float v[3];
    std::memcpy(v, buffer.data() + static_cast<size_t>(i) * kCompactVertexBytes, sizeof v);
    out.push_back(rotation * OstVector_cl(v[0], v[1], v[2]) + position);
  }
  return static_cast<int>(out.size());
}

OstVector_cl FindVertexSnapOffset(const std::vector<OstVector_cl>& others,
                                  const std::vector<OstVector_cl>& own) {
  if (others.empty() || own.empty()) return OstVector_cl(0.0f, 0.0f, 0.0f);
  if (others.size() * own.size() <= kMaxPlainPairs) return PlainSearch(others, own);
  const VertexGrid grid(own);
  float best = kNoPair;
  OstVector_cl result(0.0f, 0.0f, 0.0f);
  for (const OstVector_cl& p : others) {
    float distance = 0.0f;
    uint32_t index = 0;
    // Only a strictly smaller distance than the best so far replaces it.
    if (grid.Nearest(p, best, distance, index)) {
      best = distance;
      result = p - own[index];
    }
  }
  return result;
}

OstVector_cl FindVertexSnapOffset(const std::vector<EPreviewEntity*>& entities,
                                  const EPreviewEntity& entity) {
  std::vector<OstVector_cl> own;
  GetEntityWorldVertices(entity, own);
  std::vector<OstVector_cl> others;
  std::vector<OstVector_cl> vertices;
  for (const EPreviewEntity* other : entities) {
    if (other == nullptr || other == &entity) continue;
    GetEntityWorldVertices(*other, vertices);
    others.insert(others.end(), vertices.begin(), vertices.end());
  }
  return FindVertexSnapOffset(others, own);
}
