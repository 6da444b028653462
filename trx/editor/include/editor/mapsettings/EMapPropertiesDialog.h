// EMapPropertiesDialog: the settings of the whole map that are no actors —
// the boundary polygon, the weather (fog and its colour, storm and its
// speed, rain, snow, lightning), the strength of the object and terrain
// shadows, the time gradient, the time of day, the camera start and the
// named camera locations — and the doors to the entries and exits and the
// mission scoring. It is the tool of the map properties mode: its "&Edit"
// item enters the mode, which shows it; "Ok" and "Cancel" go back to the
// scene mode.
//
// Weather and shadow buttons act on the scene at once and "Cancel" puts
// back what they were at the opening; the boundary and the time gradient
// take effect with "Ok"; camera start and locations at once. No undo steps.
//
// Layout "base:/UI/Dialogs/mapprops.xml"; a missing control is tolerated.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "world/geometry/EPolygon.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class ECamera;
class EEditor;
class EEntryExitDialog;
class EMapWaypointEditor;
class EScoringDialog;
struct ECameraLocation;
class XButton;
class XControl;
class XEditbox;
class XListbox;
class XMenuItem;
class XWindow;

class EMapPropertiesDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/mapprops.xml";
  static constexpr const char* kMenuItem = "&Map properties[Shift+F9]";
  static constexpr const char* kGradientFolder = "Textures/Timegradients/";
  static constexpr const char* kGradientPattern = "mod:/textures/timegradients/*";
  // The weather values the dialog steps (their order in the tables).
  enum Weather : int { kFog, kStorm, kStormSpeed, kRain, kSnow, kFlash, kWeatherCount };

  // The dialog, hidden and centred, its item appended to the editor's
  // "&Edit" menu, the time gradients listed, the entry/exit and scoring
  // dialogs made; it fills the map properties mode's row, joins the
  // editor's reset and mod change and shows the scene's time while hidden.
  // The editor is not owned and may be null in tests.
  explicit EMapPropertiesDialog(EEditor* editor);
  ~EMapPropertiesDialog() override;
  EMapPropertiesDialog(const EMapPropertiesDialog&) = delete;
  EMapPropertiesDialog& operator=(const EMapPropertiesDialog&) = delete;

  // Entering the mode: shown, the boundary copied, every field from the
  // scene and the backups taken. Leaving it: hidden, the polygon editor let
  // go of the boundary copy.
  void Activate();
  void Deactivate();
  // "ShaderTex" from the files of the time gradients' folder, sorted.
  void FillTimeGradients();
  // The scene's time shown in the time fields, unless the dialog shows.
  void SetMapTime(int hours, int minutes, int seconds);
  // The map is about to go: the entry/exit dialog without a current point,
  // the list without the locations.
  void Reset();

  bool OnEvent(const XEvent& event) override;

  bool IsShown() const;
  // The map time the fields hold (hours, minutes, seconds).
  const int* GetMapTime() const { return m_time; }
  const EPolygon& GetBoundaryCopy() const { return m_boundary; }
  EEntryExitDialog* GetEntryExitDialog() const { return m_entryExit.get(); }
  EScoringDialog* GetScoringDialog() const { return m_scoring.get(); }
  EMapWaypointEditor* GetWaypointEditor() const { return m_waypoints.get(); }
  XMenuItem* GetMenuItem() const { return m_item; }
  // The location an entry of "CamLocations" holds; null when none.
  ECameraLocation* GetLocationOfEntry(int key) const;
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

  // The percentage shown for a shadow variable's value, and the value of a
  // percentage.
  static int ShadowPercent(int value);
  static int ShadowValue(int percent);

 private:
  struct Stepper {
    XControl* minus = nullptr;
    XControl* plus = nullptr;
  };

  bool OnClicked(XControl* sender, bool repeat);
  bool OnChanged(const XEvent& event);
  float* WeatherValue(int weather) const;
  void ShowWeather(int weather);
  void ShowFogColour(int component);
  void ShowShadows();
  void ShowCameraStart();
  void ShowTimeFields();
  void FillCameraLocations();
  ECameraLocation* SelectedLocation() const;
  void StepWeather(int weather, bool plus);
  void ToggleEntryExit();
  void ToggleScoring();
  void ToggleWaypoints();
  void StepFogColour(int component, bool plus, bool repeat);
  void StepShadow(int shadow, bool plus, bool repeat);
  void ToggleBoundary();
  void CaptureCameraStart();
  void GotoCameraStart();
  void CaptureCameraLocation();
  void RemoveCameraLocation();
  void RenameCameraLocation();
  void GotoCameraLocation();
  void OnTimeChanged(int field);
  void Ok();
  void Cancel();
  bool IsTimeUnlocked() const;
  ECamera* Camera() const;

  EEditor* m_editor;
  XDialog m_dialog;
  XMenuItem* m_item = nullptr;
  EPolygon m_boundary;
  std::unique_ptr<EEntryExitDialog> m_entryExit;
  std::unique_ptr<EScoringDialog> m_scoring;
  std::unique_ptr<EMapWaypointEditor> m_waypoints;

  XControl* m_ok = nullptr;
  XControl* m_cancel = nullptr;
  XControl* m_bounds = nullptr;
  XControl* m_entryExitButton = nullptr;
  XControl* m_waypointsButton = nullptr;
  XControl* m_mapName = nullptr;
  XControl* m_scoringButton = nullptr;
  XControl* m_weatherFields[kWeatherCount] = {};
  Stepper m_weatherSteps[kWeatherCount];
  XControl* m_colourFields[3] = {};
  Stepper m_colourSteps[3];
  XControl* m_shadowFields[2] = {};
  Stepper m_shadowSteps[2];
  XListbox* m_gradients = nullptr;
  XControl* m_timeFields[3] = {};
  XControl* m_gotoTime = nullptr;
  XControl* m_camStart[6] = {};
  XControl* m_captureStart = nullptr;
  XControl* m_gotoStart = nullptr;
  XListbox* m_locations = nullptr;
  XEditbox* m_locationName = nullptr;
  XControl* m_captureLocation = nullptr;
  XControl* m_removeLocation = nullptr;
  // The "CamLocations" entries' keys and their locations.
  std::map<int, ECameraLocation*> m_locationItems;

  int m_time[3] = {12, 0, 0};
  float m_weatherBackup[kWeatherCount] = {};
  uint8_t m_colourBackup[3] = {0, 0, 0};
  int m_shadowBackup[2] = {0, 0};
};
