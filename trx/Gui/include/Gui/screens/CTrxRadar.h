// CTrxRadar: the in-game radar. A picture of the map in a box at the right
// edge of the screen with coloured markers for the player's units and for
// the places that need attention, a marker of where the camera looks and in
// which direction, and buttons that move the camera: clicking or dragging on
// the map moves the camera there, three position buttons store the current
// view and fly back to it, two buttons switch the vehicle and person markers.
// The radar slides out to the right, leaving its open/close button.
//
// The scene gives it the world rectangle when a map loads; until then it
// draws no markers and moves no camera. Markers are rebuilt from the scene
// every 0.3 s; free-play event markers blink for 10 s, the waiting-point and
// bridge-point markers for as long as they are active. The stored views go
// into the scene's save-game stream. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/widgets/UISlidingDialog.h"
#include "baselib/containers/BLCachedList.h"
#include "baselib/math/BLColor.h"
#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

class ESerializer;
class UIContainer;
class UIGeneralButton;
class UIStaticBitmap;

struct RadarMarkerStyle {
  BLString image;
  float imageWidth = -1, imageHeight = -1;
  float width = -1, height = -1;
  BLColor color{255, 255, 255, 255};
  bool freePlayOnly = false;
  bool persistent = false;
};

struct RadarMarker {
  UIStaticBitmap* element = nullptr;
  const RadarMarkerStyle* style = nullptr;
  float x = 0, y = 0;
  bool blinking = false;
  float blinkStart = 0;
  bool seen = false;
  float nearest = 0;
  float candidateX = 0, candidateY = 0;
  bool active = true;
};

class CTrxRadar : public UISlidingDialog, public GuiRadarRole {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/radar/radar.xml";
  enum Style {
    kAmbulanceVehicle,
    kAmbulancePerson,
    kFireDeptVehicle,
    kFireDeptPerson,
    kPoliceVehicle,
    kPolicePerson,
    kCivilProtectionVehicle,
    kCivilProtectionPerson,
    kMissionSpot,
    kTfmbSpot,
    kFgrbSpot,
    kStyleCount
  };
  static constexpr int kViews = 3;
  // Points closer than this share a marker (radar units).
  static constexpr float kMergeDistance = 6.0f;
  static constexpr float kCellSize = 2 * kMergeDistance;
  static constexpr float kRefreshSeconds = 0.3f;
  static constexpr float kBlinkSeconds = 10.0f;

  CTrxRadar();
  ~CTrxRadar() override;

  bool CheckSubNode(NodePath& path) override;
  // The styles' sub-nodes' attributes; the rest the dialog's.
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  bool LoadLayout() override;
  void Clear() override;
  // The slide; then, with bounds and a mission, the markers, the camera's
  // marker and the drag on the map.
  void Update() override;
  bool HandleEvent(const UIEvent& event) override;

  // The world rectangle. Refused, with a "?" line and the radar left
  // without bounds, when it is empty in either direction or the map
  // element has no size.
  bool SetWorldBounds(float maxX, float maxY, float minX, float minY);
  bool HasBounds() const { return m_boundsSet; }
  void SetMapPicture(const char* file);
  const BLString& GetMapPicture() const { return m_mapPicture; }
  void AddMissionSpotMarker(const OstVector_cl& position);
  void AddWaitingPointMarker(const OstVector_cl& position);
  void AddBridgePointMarker(const OstVector_cl& position);
  void SetWaitingPointActive(const OstVector_cl& position, bool on);
  void SetBridgePointActive(const OstVector_cl& position, bool on);
  // GuiRadarRole: slides out (the camera's marker asleep) or in.
  void ToggleRadar() override;

  // The three stored views; both answer true.
  bool SerializeTo(ESerializer& serializer) const;
  bool SerializeFrom(ESerializer& serializer);

  // World to radar units (y grows upwards on the picture).
  void WorldToRadar(float x, float y, float& rx, float& ry) const;
  // The picture rectangle inside the map element.
  void GetPictureRect(float& left, float& top, float& width, float& height) const;
  const RadarMarkerStyle& GetStyle(int style) const { return m_styles[style]; }
  const BLCachedList<RadarMarker>& GetMarkers() const { return m_markers; }
  bool IsViewStored(int view) const { return view >= 0 && view < kViews && m_views[view].stored; }
  bool AreVehiclesShown() const { return m_vehiclesShown; }
  bool ArePersonsShown() const { return m_personsShown; }

 protected:
  // The floor point under the screen position (pixels); the world's pick
  // by default, tests give their own floor.
  virtual bool PickFloor(float x, float y, OstVector_cl& point);

 private:
  struct View {
    bool stored = false;
    OstVector_cl position, orientation, up;
  };

  void JumpToCursor();
  void RefreshMarkers();
  void AddMarker(const OstVector_cl& position, const RadarMarkerStyle& style, bool blink);
  void AddPersistentMarker(const OstVector_cl& position, Style style);
  void SetPointActive(const OstVector_cl& position, Style style, bool on);
  void ForgetViews();
  void SetViewButton(int view, bool pressed);
  void FlipUnits(bool vehicles);
  void DestroyMarkers();
  void PlaceMarker(UIElement& element, float rx, float ry) const;
  // The refresh's index of the markers by style and cell of the merge
  // distance, each cell in list order; off outside a refresh.
  void IndexMarkers();
  void IndexMarker(RadarMarker& marker);
  RadarMarker* FindIndexedMarker(const RadarMarkerStyle& style, float rx, float ry);
  static bool CellOf(float rx, float ry, int64_t& cx, int64_t& cy);
  struct CellKey {
    const RadarMarkerStyle* style;
    int64_t cx, cy;
    bool operator==(const CellKey& other) const {
      return style == other.style && cx == other.cx && cy == other.cy;
    }
  };
  struct CellHash {
    size_t operator()(const CellKey& key) const;
  };
  struct IndexedMarker {
    int order;
    RadarMarker* marker;
  };

  RadarMarkerStyle m_styles[kStyleCount];
  BLCachedList<RadarMarker> m_markers;
  UIElement* m_box = nullptr;
  UIElement* m_display = nullptr;
  UIContainer* m_clip = nullptr;
  UIElement* m_background = nullptr;
  UIGeneralButton* m_map = nullptr;
  UIGeneralButton* m_mapButton = nullptr;
  UIGeneralButton* m_openClose = nullptr;
  UIGeneralButton* m_positions[kViews] = {};
  UIGeneralButton* m_men = nullptr;
  UIGeneralButton* m_vehicles = nullptr;
  UIElement* m_square = nullptr;
  float m_lastRefresh = 0;
  BLString m_mapPicture;
  bool m_vehiclesShown = true;
  bool m_personsShown = true;
  float m_aspect = 1, m_mapHeight = 0, m_mapWidth = 0;
  OstVector_cl m_floorPoint;
  OstVector_cl m_screenCentre;
  View m_views[kViews];
  float m_maxX = 0, m_maxY = 0, m_minX = 0, m_minY = 0;
  bool m_boundsSet = false;
  float m_pictureWidth = 0, m_pictureHeight = 0, m_pictureLeft = 0, m_pictureTop = 0;
  // The free play's marked event objects, refilled at each refresh.
  std::vector<OstVector_cl> m_eventMarks;
  std::unordered_map<CellKey, std::vector<IndexedMarker>, CellHash> m_cells;
  // Markers outside the index (positions too far out for a cell), in list
  // order, and whether the index is in use.
  std::vector<IndexedMarker> m_uncelled;
  int m_indexedCount = 0;
  bool m_indexed = false;
};
