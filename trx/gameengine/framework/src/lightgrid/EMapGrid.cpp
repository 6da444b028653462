/*
 * Computes a map's lighting samples, stores them in a file, reads them back and blends them for
 * lookups. Load has to come first, even when there is no file yet, because it sets the box and
 * file name that Compute and EstimateTime work from. Setup derives the counts, origin and extent
 * from that box; Compute then fills m_cells cell by cell and writes the layout Load expects.
 * Lookups share VisitNeighbours and take an empty m_cells, not zero counts, as the sign that there
 * is no grid.
 */
#include "framework/lightgrid/EMapGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/math/BLMath.h"
#include "baselib/math/BLRand.h"
#include "baselib/text/BLAllocFailure.h"
#include "baselib/xml/XmlFileAccess.h"
#include "framework/lightgrid/LightGridEngine.h"

namespace {

BLSingletonGuard<EMapGrid> g_mapGridGuard;

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kMapGridSource = "MapGrid";
constexpr int kCellAllocLine = 172;

constexpr int kOcclusionRays = 100;
constexpr float kOcclusionRayLength = 2000.0f;
constexpr float kNearOcclusion = 200.0f;

// Cell record offsets.
constexpr int kAmbient = 0;
constexpr int kLight = 3;
constexpr int kYaw = 6;
constexpr int kPitch = 7;
constexpr int kNear = 8;
constexpr int kFar = 9;

// The counts and the blend weights divide by these sizes, so zero, negative, infinite and NaN
// values are turned away here.
bool UsableCellSize(const OstVector_cl& cell) {
  for (float c : {cell.x, cell.y, cell.z})
    if (!std::isfinite(c) || c <= 0.0f) return false;
  return true;
}

// Cells along an axis, in double so that a tiny cell cannot overflow; 0 or
// less, or above kMaxCells, means the grid is unusable.
double AxisCount(float min, float max, float cell) {
  return std::floor((static_cast<double>(max) - min) / cell + 0.5);
}

// The low 8 bits of the rounded value, as the cell stores a colour.
uint8_t ColourByte(float v) {
  // Out-of-range colours wrap here, unlike in ClampByte: 300 is stored as 44 and -1 as 255. Values
  // that are not finite or do not fit 32 bits become 0.
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(static_cast<double>(v));
  if (r < -2147483648.0 || r > 2147483647.0) return 0;
  return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int64_t>(r)) & 0xFFu);
}

uint8_t ClampByte(float v) {
  // The negated test also sends NaN to 0.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(std::lround(v));
}

void MinutesSeconds(double seconds, int* minutes, int* rest) {
  // The cap keeps the conversion within int; negative and NaN times count as 0. For example, 125
  // seconds give 2 and 5.
  const int total = seconds > 0 ? static_cast<int>(std::min(seconds, 2.0e9)) : 0;
  *minutes = total / 60;
  *rest = total % 60;
}

// Built byte by byte, so the result does not depend on the host's byte order or on alignment.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float ReadF32(const uint8_t* p) {
  const uint32_t bits = ReadU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Lowest byte first, matching ReadU32: the value 2 is written as 2, 0, 0, 0.
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void PutF32(std::vector<uint8_t>& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(out, bits);
}

}  // namespace

EMapGrid::~EMapGrid() = default;

LightGridEngine& EMapGrid::Engine() const {
  return m_engine != nullptr ? *m_engine : DefaultLightGridEngine();
}

// Works on the box stored by the last Load. A refused size leaves the counts at 0; a failed
// allocation leaves them set but m_cells empty.
bool EMapGrid::Setup(const OstVector_cl& cellSize, bool allocate) {
  FreeCells();
  m_nx = m_ny = m_nz = 0;
  if (!UsableCellSize(cellSize)) return false;
  const double nx = AxisCount(m_boundsMin.x, m_boundsMax.x, cellSize.x);
  const double ny = AxisCount(m_boundsMin.y, m_boundsMax.y, cellSize.y);
  const double nz = AxisCount(m_boundsMin.z, m_boundsMax.z, cellSize.z);
  // The product is formed in double before any conversion to int. The limit also keeps later int
  // arithmetic in range: 16777216 cells of 10 bytes are 167772160 bytes.
  if (!(nx >= 1 && ny >= 1 && nz >= 1) || nx * ny * nz > kMaxCells) return false;
  m_nx = static_cast<int>(nx);
  m_ny = static_cast<int>(ny);
  m_nz = static_cast<int>(nz);
  m_cellSize = cellSize;
  m_extent = OstVector_cl(m_nx * cellSize.x, m_ny * cellSize.y, m_nz * cellSize.z);
  // The grid need not match the box exactly. A box from 0 to 1000 with cell size 300 gets 3 cells,
  // an extent of 900 and an origin of 50, so 50 units stay uncovered at either end.
  m_origin = (m_boundsMin + m_boundsMax) * 0.5f - m_extent * 0.5f;
  if (!allocate) return true;
  const size_t bytes = static_cast<size_t>(m_nx) * m_ny * m_nz * kCellBytes;
  try {
    // A failure reported here takes the same path as a real failed allocation.
    if (BLAllocFails(bytes)) throw std::bad_alloc();
    m_cells.resize(bytes);
  } catch (const std::bad_alloc&) {
    BLError("Out of memory", 1, kMapGridSource, kCellAllocLine);
    return false;
  }
  return true;
}

void EMapGrid::FreeCells() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(m_cells);
}

// With origin 50 and cell size 300, index 1 has its centre at 50 + 150 + 300 = 500.
OstVector_cl EMapGrid::GetCellCentre(int i, int j, int k) const {
  return m_origin + m_cellSize * 0.5f +
         OstVector_cl(i * m_cellSize.x, j * m_cellSize.y, k * m_cellSize.z);
}

bool EMapGrid::Load(const BLString& mapName, const OstVector_cl& boundsMin,
                    const OstVector_cl& boundsMax) {
  // The cells of the previous map do not fit this one's box.
  FreeCells();
  m_boundsMin = boundsMin;
  m_boundsMax = boundsMax;
  // Box and name are stored before the file is looked for, so Compute can make the file after this
  // returns false.
  m_fileName = mapName + ".grid";
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (!files->Exists(m_fileName, true)) return false;
  BLFile* file = files->Open(m_fileName, BLFM_READ);
  if (file == nullptr) {
    BLGetConsole()->PrintLog("?Damaged grid file '%s'", m_fileName);
    return false;
  }
  bool loaded = false;
  uint8_t header[kHeaderBytes];
  const int size = file->GetSize();
  // The version is read on its own first, so a short file of another version is reported as a
  // version mismatch, not as damaged.
  if (size < 4 || file->Read(header, 4) != 4) {
    BLGetConsole()->PrintLog("?Damaged grid file '%s'", m_fileName);
  } else if (const int version = static_cast<int>(ReadU32(header)); version != kFileVersion) {
    BLGetConsole()->PrintLog("?Expected file version %d, found %d in grid file '%s'", kFileVersion,
                             version, m_fileName);
  } else if (size < kHeaderBytes || file->Read(header + 4, kHeaderBytes - 4) != kHeaderBytes - 4) {
    BLGetConsole()->PrintLog("?Damaged grid file '%s'", m_fileName);
  } else {
    // The first Setup only lays out the grid, so a wrong header causes no large allocation. A grid
    // of 3 x 2 x 1 cells needs a file of exactly 16 + 60 = 76 bytes.
    const OstVector_cl cell(ReadF32(header + 4), ReadF32(header + 8), ReadF32(header + 12));
    // Setup refuses a cell size that is not finite and positive and a grid
    // of too many cells; the length must then hold exactly the cells.
    const bool fits = Setup(cell, false) &&
                      static_cast<int64_t>(size) ==
                          kHeaderBytes + static_cast<int64_t>(m_nx) * m_ny * m_nz * kCellBytes;
    if (!fits) {
      BLGetConsole()->PrintLog("?Damaged grid file '%s'", m_fileName);
    } else if (Setup(cell, true)) {  // else the error record says why
      const int bytes = static_cast<int>(m_cells.size());
      loaded = file->Read(m_cells.data(), bytes) == bytes;
      if (!loaded) {
        // A partly read grid is dropped, so that lookups fall back to their defaults instead of
        // blending incomplete data.
        FreeCells();
        BLGetConsole()->PrintLog("?Damaged grid file '%s'", m_fileName);
      }
    }
  }
  // Reached by each outcome once the file is open, since the branches above set loaded instead of
  // returning.
  files->Close(file);
  return loaded;
}

// The yaw turns from +x towards -y, hence the minus sign that DecodeDirection repeats. The
// direction (0, -1, 0) gives a = pi/2 and byte 64, while (0, 1, 0) gives byte 192. An angle that
// rounds up to 256 wraps to 0, which is the same direction.
void EMapGrid::EncodeDirection(const OstVector_cl& dir, uint8_t* yaw, uint8_t* pitch) {
  // Yaw over a full turn: round(a x 128 / pi) modulo 256 for a in 0..2 pi.
  double a = std::atan2(-static_cast<double>(dir.y), static_cast<double>(dir.x));
  if (!std::isfinite(a)) a = 0;
  if (a < 0) a += 2 * kPi;
  *yaw = static_cast<uint8_t>(static_cast<long>(std::lround(a * 128.0 / kPi)) & 0xFF);
  // Pitch 0..pi/2 above the horizon; a light below it is stored as level.
  const double z = std::clamp(static_cast<double>(dir.z), -1.0, 1.0);
  // asin is at most pi/2, so the byte written lies in 0..128; straight up gives 128.
  double b = std::asin(std::isfinite(z) ? z : 0.0);
  b = std::clamp(std::nearbyint(b * 256.0 / kPi), 0.0, 255.0);
  *pitch = static_cast<uint8_t>(b);
}

OstVector_cl EMapGrid::DecodeDirection(uint8_t yaw, uint8_t pitch) {
  // The yaw byte covers a full turn: byte x pi/128 (written as
  // round(a x 128/pi) modulo 256, a in 0..2 pi), so a light may lie in any
  // direction around the cell. The pitch byte is byte x pi/256 (written as
  // round(b x 256/pi) clamped to 0..255): a light below the horizon is
  // stored as level.
  const double a = yaw * kPi / 128.0;
  // Yaw 64 with pitch 0 decodes to about (0, -1, 0); pitch 128 gives about (0, 0, 1) whatever the
  // yaw.
  const double b = pitch * kPi / 256.0;
  return OstVector_cl(static_cast<float>(std::cos(a) * std::cos(b)),
                      static_cast<float>(-std::sin(a) * std::cos(b)),
                      static_cast<float>(std::sin(b)));
}

// Picks the strongest reachable static light, then splits the brightness at p into the share from
// its direction and the rest, which becomes the ambient colour.
void EMapGrid::ComputeLight(const OstVector_cl& p, uint8_t* cell) {
  LightGridEngine& engine = Engine();
  // Stays in place when no static light qualifies; it lies below the horizon, so it is stored as
  // level.
  OstVector_cl direction(0, 0, -1);
  float best = 0.0f;
  const int numLights = engine.GetNumLights();
  for (int n = 0; n < numLights; ++n) {
    LightGridLight light;
    if (!engine.GetLight(n, &light) || light.dynamic) continue;
    OstVector_cl r = light.position - p;
    // The lower bound of 1 avoids a division by zero when the light sits at the cell centre.
    const float d = std::max(r.GetLength(), 1.0f);
    r = r * (1.0f / d);
    const float f = light.intensity / d;
    // The cheap comparison comes first, so a line is traced only for a light that would win.
    // Intensity 600 at distance 200 scores 3 and beats 1000 at 500, which scores 2. On a tie the
    // earlier light stays.
    if (f > best && engine.IsLineFree(p, light.position)) {
      best = f;
      direction = r;
    }
  }
  // Half the cell's diagonal, the radius of a sphere that encloses the cell.
  const float radius = m_cellSize.GetLength() * 0.5f;
  const OstVector_cl total = engine.EvaluateBrightness(p, radius, nullptr);
  const OstVector_cl lit = engine.EvaluateBrightness(p, radius, &direction);
  cell[kAmbient + 0] = ColourByte(total.x - lit.x);
  cell[kAmbient + 1] = ColourByte(total.y - lit.y);
  cell[kAmbient + 2] = ColourByte(total.z - lit.z);
  cell[kLight + 0] = ColourByte(lit.x);
  cell[kLight + 1] = ColourByte(lit.y);
  cell[kLight + 2] = ColourByte(lit.z);
  EncodeDirection(direction, &cell[kYaw], &cell[kPitch]);
}

void EMapGrid::ComputeOcclusion(const OstVector_cl& p, uint8_t* cell) {
  LightGridEngine& engine = Engine();
  int nearHits = 0, farHits = 0;
  for (int ray = 0; ray < kOcclusionRays; ++ray) {
    const float x = BLRand() * 360.0f / BL_RAND_MAX;
    const float y = BLRand() * 360.0f / BL_RAND_MAX;
    float m[9];
    SetRotationFromEuler(m, x, y, 0.0f);
    // The first column of the row-major matrix is the rotated x axis. It has unit length, so the
    // ray ends kOcclusionRayLength away.
    const OstVector_cl dir(m[0], m[3], m[6]);
    OstVector_cl touch;
    if (!engine.TraceHit(p, p + dir * kOcclusionRayLength, &touch)) continue;
    // A hit at exactly 200 counts as near; a ray that hits nothing counts as neither.
    if ((touch - p).GetLength() <= kNearOcclusion)
      ++nearHits;
    else
      ++farHits;
  }
  // 40 hits give 40 * 255 / 100 = 102. Each ray counts at most once, so the two bytes together
  // never exceed 255, and GetOcclusion relies on that for its open share.
  cell[kNear] = static_cast<uint8_t>(nearHits * 255 / kOcclusionRays);
  cell[kFar] = static_cast<uint8_t>(farHits * 255 / kOcclusionRays);
}

// The two steps write separate parts of the record, bytes 0 to 7 and bytes 8 to 9, and together
// fill all ten.
void EMapGrid::ComputeCell(const OstVector_cl& p, uint8_t* cell) {
  ComputeLight(p, cell);
  ComputeOcclusion(p, cell);
}

void EMapGrid::ShowProgress() {
  LightGridEngine& engine = Engine();
  const double now = engine.Now();
  // Limits drawing to about once a second and keeps the fraction used as a divisor below above 0.
  if (now - m_lastProgress < 1.0 || m_done <= 0) return;
  m_lastProgress = now;
  const double fraction = static_cast<double>(m_done) / m_total;
  const double elapsed = now - m_startTime;
  int em, es, lm, ls;
  MinutesSeconds(elapsed, &em, &es);
  // Assumes the remaining cells take as long as those done: 30 seconds at 25% give 120 - 30 = 90
  // seconds left, shown as 1:30.
  MinutesSeconds(std::floor(elapsed / fraction - elapsed), &lm, &ls);
  BLString line;
  line.Format("Progress: %d%%", static_cast<int>(std::floor(fraction * 100)));
  engine.PrintMessage(10, 100, line);
  line.Format("Elapsed Time: %d:%02d", em, es);
  engine.PrintMessage(10, 110, line);
  line.Format("Est. Time Left: %d:%02d", lm, ls);
  engine.PrintMessage(10, 120, line);
  // The texts are only queued until a frame is shown.
  engine.ShowFrame();
}

bool EMapGrid::Compute(const OstVector_cl& cellSize) {
  BLConsole* console = BLGetConsole();
  if (m_fileName.Length() == 0) {
    console->PrintLog("?No map loaded");
    return false;
  }
  // Setup drops the old cells first, so a failure here leaves the grid empty.
  if (!Setup(cellSize, true)) return false;
  LightGridEngine& engine = Engine();
  // Starting both clocks together holds the first progress display back for a second.
  m_startTime = m_lastProgress = engine.Now();
  m_total = m_nx * m_ny * m_nz;
  m_done = 0;
  console->PrintLog("file size: %.1fKB", m_total * static_cast<double>(kCellBytes) / 1024.0);
  for (int i = 0; i < m_nx; ++i)
    for (int j = 0; j < m_ny; ++j)
      for (int k = 0; k < m_nz; ++k) {
        // The file order has x fastest although this loop runs z fastest. With nx = 4 and ny = 3,
        // cell (1, 2, 1) has index 1 + 4 * (2 + 3 * 1) = 21 and starts at byte 210.
        const size_t index = static_cast<size_t>(i) + static_cast<size_t>(m_nx) * (j + m_ny * k);
        ComputeCell(GetCellCentre(i, j, k), &m_cells[index * kCellBytes]);
        ++m_done;
        ShowProgress();
      }
  int minutes, seconds;
  MinutesSeconds(engine.Now() - m_startTime, &minutes, &seconds);
  console->PrintLog("elapsed time: %d:%02d", minutes, seconds);

  // Version, cell size and cells must stay in the order in which Load reads them.
  std::vector<uint8_t> bytes;
  bytes.reserve(kHeaderBytes + m_cells.size());
  PutU32(bytes, kFileVersion);
  PutF32(bytes, m_cellSize.x);
  PutF32(bytes, m_cellSize.y);
  PutF32(bytes, m_cellSize.z);
  bytes.insert(bytes.end(), m_cells.begin(), m_cells.end());
  // Written beside the old file and moved over it only when complete.
  if (!XmlFileSystemAccess().WriteFile(m_fileName, bytes.data(), bytes.size())) {
    // The computed cells stay in memory and can still be looked up after a failed write.
    console->PrintLog("?Could not write grid file '%s'", m_fileName);
    return false;
  }
  return true;
}

// Times real cell computations at random places for about a second and scales up. When it returns
// false the two outputs are not written.
bool EMapGrid::EstimateTime(const OstVector_cl& cellSize, int& fileBytes, int& seconds) {
  if (m_fileName.Length() == 0) {
    BLGetConsole()->PrintLog("?No map loaded");
    return false;
  }
  if (!Setup(cellSize, false)) return false;
  const int total = m_nx * m_ny * m_nz;
  fileBytes = total * kCellBytes + kHeaderBytes;
  LightGridEngine& engine = Engine();
  uint8_t scratch[kCellBytes];
  const double start = engine.Now();
  double elapsed = 0;
  int computed = 0;
  // The body runs at least once, so computed is not 0 in the division below.
  do {
    const int i = BLRand() % m_nx, j = BLRand() % m_ny, k = BLRand() % m_nz;
    // Setup allocated no cells, so the results go to a scratch record and are discarded.
    ComputeCell(GetCellCentre(i, j, k), scratch);
    ++computed;
    elapsed = engine.Now() - start;
  } while (elapsed < 1.0);
  // 50 cells in 1 second out of 1000 give 1 / 0.05 = 20 seconds.
  seconds = static_cast<int>(std::floor(elapsed / (static_cast<double>(computed) / total) + 0.5));
  return true;
}

// Must only be called when cells exist, since it divides by the extent and points into m_cells.
// The weights need not add up to 1, so callers divide by the returned sum.
template <class Visit>
float EMapGrid::VisitNeighbours(const OstVector_cl& p, Visit visit) const {
  // The cell under p and its neighbours; indices far outside the grid are
  // cut down first, so that no conversion overflows.
  auto first = [](float at, float origin, float extent, int n) {
    // With origin 50, extent 900 and 3 cells, the point 500 gives 1.5, cut to 1, so the range
    // starts at 0 and covers cells 0 to 2.
    const double t = std::trunc((static_cast<double>(at) - origin) / extent * n);
    // From -4 the range ends at -2, so the loops below visit nothing.
    if (!std::isfinite(t)) return -4;
    return static_cast<int>(std::clamp(t, -4.0, n + 4.0)) - 1;
  };
  const int i0 = first(p.x, m_origin.x, m_extent.x, m_nx);
  const int j0 = first(p.y, m_origin.y, m_extent.y, m_ny);
  const int k0 = first(p.z, m_origin.z, m_extent.z, m_nz);
  float sum = 0.0f;
  for (int i = std::max(i0, 0); i <= std::min(i0 + 2, m_nx - 1); ++i)
    for (int j = std::max(j0, 0); j <= std::min(j0 + 2, m_ny - 1); ++j)
      for (int k = std::max(k0, 0); k <= std::min(k0 + 2, m_nz - 1); ++k) {
        const OstVector_cl d = p - GetCellCentre(i, j, k);
        const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        if (ax >= m_cellSize.x || ay >= m_cellSize.y || az >= m_cellSize.z) continue;
        const OstVector_cl rel(ax / m_cellSize.x, ay / m_cellSize.y, az / m_cellSize.z);
        // The weight is 1 at the cell's centre and falls to 0 one cell size away. Halfway between
        // two centres along one axis each gets 0.5; half a cell off on two axes gives about 0.29.
        const float w = 1.0f - rel.GetLength();
        if (!(w > 0.0f)) continue;
        const size_t index = static_cast<size_t>(i) + static_cast<size_t>(m_nx) * (j + m_ny * k);
        visit(&m_cells[index * kCellBytes], w);
        sum += w;
      }
  return sum;
}

void EMapGrid::SampleLight(const OstVector_cl& p, uint8_t& ambR, uint8_t& ambG, uint8_t& ambB,
                           OstVector_cl& dir, uint8_t& dirR, uint8_t& dirG, uint8_t& dirB) const {
  if (m_cells.empty()) {
    ambR = ambG = ambB = 255;
    dir = OstVector_cl(0, 0, 1);
    dirR = dirG = dirB = 0;
    return;
  }
  float amb[3] = {0, 0, 0}, light[3] = {0, 0, 0};
  OstVector_cl dirSum;
  const float sum = VisitNeighbours(p, [&](const uint8_t* cell, float w) {
    for (int c = 0; c < 3; ++c) {
      amb[c] += cell[kAmbient + c] * w;
      light[c] += cell[kLight + c] * w;
    }
    // Directions are added as vectors because yaw bytes cannot be averaged: 255 and 0 are
    // neighbours.
    dirSum += DecodeDirection(cell[kYaw], cell[kPitch]) * w;
  });
  // Skips the division when hardly any weight was found; far outside the grid the colours
  // therefore stay black.
  if (sum > 0.001f)
    for (int c = 0; c < 3; ++c) {
      amb[c] /= sum;
      light[c] /= sum;
    }
  const float length = dirSum.GetLength();
  // Opposite directions can cancel out, and a zero vector is then returned instead of dividing by
  // 0.
  dir = length > 0.0f ? dirSum * (1.0f / length) : OstVector_cl(0, 0, 0);
  ambR = ClampByte(amb[0]);
  ambG = ClampByte(amb[1]);
  ambB = ClampByte(amb[2]);
  dirR = ClampByte(light[0]);
  dirG = ClampByte(light[1]);
  dirB = ClampByte(light[2]);
}

void EMapGrid::GetLitColour(const OstVector_cl& p, const OstVector_cl& normal, uint8_t& r,
                            uint8_t& g, uint8_t& b, float minFactor) const {
  uint8_t amb[3], light[3];
  OstVector_cl dir;
  SampleLight(p, amb[0], amb[1], amb[2], dir, light[0], light[1], light[2]);
  // The absolute value lights both sides of a surface alike. With minFactor 0.25 and a dot product
  // of 0.5, k is 0.25 + 0.5 * 0.75 = 0.625; light 200 and ambient 40 then give 165.
  const float k = minFactor + std::fabs(dir.Dot(normal)) * (1.0f - minFactor);
  uint8_t* out[3] = {&r, &g, &b};
  for (int c = 0; c < 3; ++c) {
    const float v = std::trunc(k * light[c] + amb[c]);
    *out[c] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
  }
}

void EMapGrid::GetOcclusion(const OstVector_cl& p, OstVector_cl& out) const {
  if (m_cells.empty()) {
    out = OstVector_cl(0, 0, 1);
    return;
  }
  OstVector_cl blend;
  const float sum = VisitNeighbours(p, [&](const uint8_t* cell, float w) {
    const float nearPart = cell[kNear] / 255.0f, farPart = cell[kFar] / 255.0f;
    // Near 51 and far 102 become 0.2 and 0.4, which leaves 0.4 open.
    blend += OstVector_cl(nearPart, farPart, 1.0f - nearPart - farPart) * w;
  });
  // Dividing by the sum makes the three shares add up to 1 again.
  out = sum > 0.001f ? blend * (1.0f / sum) : blend;
}

// Compares signed values, not magnitudes. The comparisons are strict, so a tie goes to the later
// axis: (2, 2, 1) gives 1 and (3, 1, 3) gives 2.
int MaxAxisIndex(const OstVector_cl& v) {
  if (v.x > v.y && v.x > v.z) return 0;
  if (v.y > v.z) return 1;
  return 2;
}
