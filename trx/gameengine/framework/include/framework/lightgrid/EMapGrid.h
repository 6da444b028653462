// EMapGrid: a precomputed 3D grid of lighting samples over a map's box, kept
// in a file named after the map with the extension ".grid". Each cell holds,
// for its centre, the ambient light, the colour and direction of the
// strongest static light that reaches it, and two occlusion counts from
// random rays. Lookups blend the 27 cells around a point.
//
// The ".grid" file (little-endian): int32 version 2; the cell size (three
// float32); then the cells of 10 bytes in index order, x fastest (index
// i + nx * (j + ny * k)). The counts nx, ny, nz are not stored: they follow
// from the map box and the cell size.
//
// Cell record: ambient red, green, blue; light red, green, blue; the light's
// direction as a yaw byte (a full turn: byte x pi/128) and a pitch byte
// (byte x pi/256, 0 level .. 128 straight up); near and far occlusion, each
// of 100 rays x 255 / 100.
//
// A singleton the game framework creates and whose cells its shut-down
// frees; tests make their own. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

class LightGridEngine;

class EMapGrid : public BLSingleton {
 public:
  static constexpr int kFileVersion = 2;
  static constexpr int kHeaderBytes = 16;
  static constexpr int kCellBytes = 10;
  // The most cells a grid may have.
  static constexpr int kMaxCells = 1 << 24;

  static EMapGrid* GetInstance() { return BLSingletonOf<EMapGrid>::Get(); }
  static EMapGrid* Existing() { return BLSingletonOf<EMapGrid>::Peek(); }
  static void DestroyInstance() { BLSingletonOf<EMapGrid>::Destroy(); }

  EMapGrid() = default;
  ~EMapGrid() override;

  // Called by the framework's start-up; true.
  bool Init() { return true; }
  // Null puts the engine core back.
  void SetEngine(LightGridEngine* engine) { m_engine = engine; }

  // Frees the cells, then lays the grid over the box: per axis
  // n = floor((max - min) / cell + 0.5) cells, centred on the box. With
  // allocate, room for the cells (not cleared). False for a cell size that
  // is not finite and positive, a grid without cells or of more than
  // kMaxCells, and when the cells cannot be allocated ("Out of memory").
  bool Setup(const OstVector_cl& cellSize, bool allocate);
  void FreeCells();
  bool HasCells() const { return !m_cells.empty(); }

  // Takes the map's box and names the file mapName + ".grid"; reads the file
  // when it exists. A version other than 2, or a damaged file (cell size not
  // finite and positive, too many cells, a length other than 16 + 10 x
  // cells), is refused with a "?" line and leaves the grid without cells.
  // True when cells were read.
  bool Load(const BLString& mapName, const OstVector_cl& boundsMin, const OstVector_cl& boundsMax);
  // Computes every cell for the cell size, showing the progress on screen,
  // and writes the file (through a temporary file, so a failed write keeps
  // the old one). False without a map name ("?No map loaded"), for an
  // unusable cell size, or when the file cannot be written.
  bool Compute(const OstVector_cl& cellSize);
  // The file's size and the seconds Compute would take, from the cells
  // computed in one second. Frees the cells.
  bool EstimateTime(const OstVector_cl& cellSize, int& fileBytes, int& seconds);

  // Without cells: white ambient, direction (0, 0, 1), black light.
  void SampleLight(const OstVector_cl& p, uint8_t& ambR, uint8_t& ambG, uint8_t& ambB,
                   OstVector_cl& dir, uint8_t& dirR, uint8_t& dirG, uint8_t& dirB) const;
  // The colour of a surface at p with the normal: ambient plus the light
  // scaled by minFactor + |dir . normal| x (1 - minFactor), each at most 255.
  void GetLitColour(const OstVector_cl& p, const OstVector_cl& normal, uint8_t& r, uint8_t& g,
                    uint8_t& b, float minFactor) const;
  // The blend of (near, far, open) occlusion at p; (0, 0, 1) without cells.
  void GetOcclusion(const OstVector_cl& p, OstVector_cl& out) const;

  const BLString& GetFileName() const { return m_fileName; }
  const OstVector_cl& GetOrigin() const { return m_origin; }
  const OstVector_cl& GetExtent() const { return m_extent; }
  const OstVector_cl& GetCellSize() const { return m_cellSize; }
  int GetNumX() const { return m_nx; }
  int GetNumY() const { return m_ny; }
  int GetNumZ() const { return m_nz; }
  // The cell records, 10 bytes each; empty without cells.
  const std::vector<uint8_t>& GetCells() const { return m_cells; }
  OstVector_cl GetCellCentre(int i, int j, int k) const;

  // The direction bytes of a unit vector, and back.
  static void EncodeDirection(const OstVector_cl& dir, uint8_t* yaw, uint8_t* pitch);
  static OstVector_cl DecodeDirection(uint8_t yaw, uint8_t pitch);

 private:
  LightGridEngine& Engine() const;
  void ComputeCell(const OstVector_cl& p, uint8_t* cell);
  void ComputeLight(const OstVector_cl& p, uint8_t* cell);
  void ComputeOcclusion(const OstVector_cl& p, uint8_t* cell);
  void ShowProgress();
  // Calls visit(cell, weight) for the cells around p with a weight above 0;
  // the sum of the weights.
  template <class Visit>
  float VisitNeighbours(const OstVector_cl& p, Visit visit) const;

  OstVector_cl m_boundsMin, m_boundsMax;
  BLString m_fileName;
  OstVector_cl m_origin, m_extent, m_cellSize;
  int m_nx = 0, m_ny = 0, m_nz = 0;
  std::vector<uint8_t> m_cells;
  double m_startTime = 0;
  int m_done = 0, m_total = 0;
  double m_lastProgress = 0;
  LightGridEngine* m_engine = nullptr;
};

// 0 when x is greater than y and z, else 1 when y is greater than z, else 2.
int MaxAxisIndex(const OstVector_cl& v);
