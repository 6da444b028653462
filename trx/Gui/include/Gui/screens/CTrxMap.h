// CTrxMap: the in-game overview map that slides in from the right edge of
// the screen. It shows the mission area with the squads' base and the
// mission site, three approach paths between them (road, water, air), an
// icon for every ordered vehicle travelling along its path and up to five
// labels naming the travellers nearest to arrival with their number and
// remaining time, each placed beside its icon without covering the markers,
// the icons or the other labels. Positions are the map's own coordinates.
// Main thread only.
#pragma once

#include <vector>

#include "Gui/widgets/UISlidingDialog.h"
#include "objects/core/EObjectVehicleServices.h"
#include "ostra71/math/OstVector.h"

class UIStaticText;
struct EMapScreenData;

class CTrxMap : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Map/Map.xml";
  static constexpr int kIcons = 30;
  static constexpr int kLabels = 5;
  static constexpr int kPaths = 3;

  struct MapPoint {
    float x = 0, y = 0;
  };

  CTrxMap();
  bool LoadLayout() override;
  void Clear() override;
  void Update() override;
  void WakeUp() override;
  bool HandleEvent(const UIEvent& event) override;

  void SetBasisPos(float x, float y);
  void SetMissionPos(float x, float y);
  void SetMissionText(const char* textId);
  // The scene's base and mission positions and its three paths (a mission
  // start, a save game loaded).
  void SetUpFromScene(const EMapScreenData& data);
  // False for a path index outside 0-2.
  bool SetPath(int path, const std::vector<MapPoint>& points);
  // Only while the geometry is ready and for a path index 0-2.
  bool AddVehicleIcon(int path, VehicleType type, int number, float travelSeconds);
  bool AddVehicleIcon(int path, VehicleType type, int number, float travelSeconds, int value);
  // 1.0 while the geometry is not ready (or for a path outside 0-2).
  float GetPathLength(int path) const;
  void AddTime(float seconds) { m_accumulated += seconds; }
  // The paths, the travellers and the labels emptied.
  void Reset();

  // "%i:%02i" of the seconds, rounded up to whole seconds.
  static BLString FormatRemaining(float seconds);
  // "ID_ABBR_" and the type's abbreviation, else "ID_STATIC_VEHICLE_NAME".
  static BLString AbbreviationKey(VehicleType type);

  bool IsGeometryReady() const { return m_geometryReady; }
  int GetTravellerCount() const { return static_cast<int>(m_travellers.size()); }
  // The icon element of traveller i in the order of their remaining
  // distance (after the last update); null outside.
  UIElement* GetIcon(int index) const;
  UIElement* GetIconElement(int i) const { return i >= 0 && i < kIcons ? m_icons[i] : nullptr; }
  // The label slot the traveller (in order) holds, or -1.
  int GetLabelSlot(int index) const;
  UIElement* GetLabelBox(int slot) const;
  UIStaticText* GetLabelTime(int slot) const;
  bool IsLabelShown(int slot) const;

 private:
  struct Segment {
    MapPoint start, end, direction;
    float length = 0, from = 0, to = 0;
  };
  struct Traveller {
    VehicleType type = VT_NOSQUAD;
    UIElement* icon = nullptr;
    int path = 0;
    int number = 0;
    float travel = 0, remaining = 0;
    int slot = -1;
    int value = 0;
    float distance = 0;
  };
  struct Label {
    UIElement* background = nullptr;
    UIElement* point = nullptr;
    UIElement* connection = nullptr;
    UIStaticText* name = nullptr;
    UIElement* staticContent = nullptr;
    UIStaticText* content = nullptr;
    UIElement* staticRemain = nullptr;
    UIStaticText* remain = nullptr;
    UIElement* box = nullptr;
    MapPoint anchor;
    float distance = 30.0f;
    float angle = 0;
    bool inUse = false;
  };
  struct Rect {
    float left, top, right, bottom;
  };

  void BuildGeometry();
  void PlaceMissionText();
  MapPoint Centre(const UIElement* element) const;
  void ShowLabel(Label& label, bool shown);
  void RefreshLabels();
  float Radius(const Label& label, float angle) const;
  void LayOut(Label& label) const;
  Rect BoxRect(const Label& label) const;
  bool SearchPlace(Label& label, const std::vector<Label*>& before);
  bool Acceptable(Label& label, const std::vector<Label*>& before, float& pushX, float& pushY,
                  bool& failed);

  UIElement* m_background = nullptr;
  UIElement* m_basis = nullptr;
  UIElement* m_mission = nullptr;
  UIStaticText* m_basisText = nullptr;
  UIStaticText* m_missionText = nullptr;
  UIElement* m_close = nullptr;
  UIElement* m_box = nullptr;
  UIElement* m_icons[kIcons] = {};
  Label m_labels[kLabels];
  std::vector<MapPoint> m_paths[kPaths];
  std::vector<Segment> m_segments[kPaths];
  float m_lengths[kPaths] = {};
  bool m_geometryReady = false;
  std::vector<Traveller> m_travellers;
  std::vector<int> m_order;
  std::vector<Label*> m_placement;
  float m_accumulated = 0;
};
