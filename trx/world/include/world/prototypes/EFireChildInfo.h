// The fire and light records a prototype carries: SmutCell (one cell of a
// smut patch), EFireChildInfo (a place where the thing can burn) and
// ELightInfo (a light). They are plain records here; the fire and light
// subsystem gives them their behaviour.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <memory>
#include <vector>

class ERadiusMarker;
class ESerializer;

// One cell of a smut patch: 40 bytes, stored raw in the smut file. A new
// cell is all zero.
struct SmutCell {
  SmutCell() {
    for (uint8_t& b : bytes) b = 0;
  }
  uint8_t bytes[40];
};
static_assert(sizeof(SmutCell) == 40, "a smut cell is 40 bytes in the smut file");

// A fire effect started at a fire child: effect name, position, rotation.
struct EFireEffectEntry {
  BLString effect;
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  OstVector_cl rotation{0.0f, 0.0f, 0.0f};
};

class EFireChildInfo {
 public:
  // Name empty, position 0, radii 10 and 100, id -1, ray radius 100, no
  // cells.
  EFireChildInfo();
  // The five values given; the id from the program-wide fire-child counter
  // (which then grows by one); smut centre = position; ray radius = outer
  // radius.
  EFireChildInfo(const char* name, const OstVector_cl& position, float innerRadius,
                 float outerRadius, const char* material);
  EFireChildInfo(const EFireChildInfo& other);
  EFireChildInfo& operator=(const EFireChildInfo& other);
  ~EFireChildInfo();

  // The binary form: float 0.1, the fields, both effect lists, unlink.
  // Write: false when the serializer failed. Read: false for damaged input
  // (an effect count beyond the bytes left, a short read); the cells are
  // not part of it. Read moves the id counter past the id it reads.
  bool Write(ESerializer& serializer) const;
  bool Read(ESerializer& serializer);

  void AddSmallFire(const char* effect, const OstVector_cl& position, const OstVector_cl& rotation);
  void AddLargeFire(const char* effect, const OstVector_cl& position, const OstVector_cl& rotation);
  // Takes ownership of cells (new[]; may be null) and replaces the patch.
  void SetSmutData(SmutCell* cells, int width, int height);

  // The radii: the inner one kept within 0 .. outer radius, the outer one at
  // least the inner one; the marker follows.
  void SetInnerRadius(float radius);
  void SetOuterRadius(float radius);
  // The outer radius becomes twice the inner one.
  void DoubleOuterRadius();
  // The marker's centre follows.
  void SetPosition(const OstVector_cl& where);
  // Removes the entry (one of the list's own, by address) from its list;
  // false, nothing changed, for one that is not in that list.
  bool RemoveSmallFire(const EFireEffectEntry* entry);
  bool RemoveLargeFire(const EFireEffectEntry* entry);

  // The editor's display of the two radii around the position (10
  // segments), made only while the editor runs: false otherwise, or when
  // the marker cannot be made. A copy has one only when its source has.
  bool CreateMarker();
  void DestroyMarker();
  // Null without one.
  ERadiusMarker* GetMarker() const { return m_marker.get(); }

  // The program-wide fire-child id counter (starts at 1).
  static int& NextId();
  static void ResetIdCounter();

  BLString name;
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  float innerRadius = 10.0f;
  float outerRadius = 100.0f;
  BLString material;
  bool inHouse = false;
  int id = -1;
  SmutCell* smutCells = nullptr;
  int smutWidth = 0;
  int smutHeight = 0;
  OstVector_cl smutCentre{0.0f, 0.0f, 0.0f};
  BLString smutTexture = "dummysmut.tga";
  OstVector_cl smutTarget{0.0f, 0.0f, 0.0f};
  float rayRadius = 100.0f;
  std::vector<EFireEffectEntry> smallFires;
  std::vector<EFireEffectEntry> largeFires;
  bool unlink = false;

 private:
  // Made without asking whether the editor runs (the copy of one that has).
  bool MakeMarker();
  void UpdateMarker();

  std::unique_ptr<ERadiusMarker> m_marker;
};

class ELightInfo {
 public:
  ELightInfo();

  int id = 1;
  bool radiate = true;
  bool corona = true;
  bool billboard = true;
  float flashFrequency = 0.0f;
  float flashOffset = 0.0f;
  float coronaSize = 128.0f;
  uint32_t colour = 0xFFFFFFFFu;
  OstVector_cl offset{0.0f, 0.0f, 0.0f};
  OstVector_cl points[4];
  BLString lightmap = "lightmap0_nos3tc.tga";
  BLString coronaTexture = "corona0.tga";
  bool capIntensity = false;
  float intensityLimit = 0.0f;
  int lightType = 0;
  int lightVis = 0;
  bool litPolygon = false;
  std::vector<OstVector_cl> polygonPoints;
  bool textured = false;
  uint32_t polygonColour = 0xFFFFFFFFu;
  int burnStatus = 3;
  bool brightLight = false;
  // Not stored: raised by the editor whenever the lit polygon, its colour
  // or its texture flag changes, so that the scene's lights made from the
  // description rebuild their polygon.
  int editCount = 0;
};
