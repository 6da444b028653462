/*
 * Runs the editor's map properties mode: weather, fog colour, shadows, time, gradient texture,
 * boundary and camera places. Activate fills the controls and takes backups, the step buttons then
 * write weather, fog and shadows straight into the live values, and Cancel writes the backups
 * back. The boundary works the other way round: m_boundary is a copy, and Ok stores it in the
 * scene. Ok and Cancel both end by switching the editor to the scene mode. The dialog also owns
 * three sub-dialogs, of which the entry/exit and waypoint ones pass events they do not use back to
 * OnEvent.
 */
#include "editor/mapsettings/EMapPropertiesDialog.h"

#include <algorithm>
#include <cstdlib>

#include "baselib/files/BLFileSystem.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapsettings/EEntryExitDialog.h"
#include "editor/mapsettings/EMapWaypointEditor.h"
#include "editor/mapsettings/EScoringDialog.h"
#include "editor/polygon/EPolygonEditor.h"
#include "environment/sky/EFloorTextureInfo.h"
#include "environment/sky/ESceneSky.h"
#include "environment/sky/SkyVars.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/controls/XMenu.h"

namespace {

// Weather values run from 0 to 1, so about fifty clicks cross the whole range.
constexpr float kWeatherStep = 0.02f;
constexpr int kColourRepeatStep = 5;
constexpr int kShadowRepeatStep = 5;
constexpr int kMaxPercent = 100;

// A text field with its minus and plus buttons; the fog colours and shadows use the same triple.
struct WeatherNames {
  const char* field;
  const char* minus;
  const char* plus;
};

// The index is also given to WeatherValue and used for the backups, so the order must match the
// constants in its switch.
constexpr WeatherNames kWeatherNames[EMapPropertiesDialog::kWeatherCount] = {
    {"Fog", "FM", "FP"},  {"Storm", "SM", "SP"},  {"StormSpeed", "SSM", "SSP"},
    {"Rain", "RM", "RP"}, {"Snow", "SNM", "SNP"}, {"Flash", "FLM", "FLP"}};
constexpr WeatherNames kColourNames[3] = {
    {"FogRed", "FRM", "FRP"}, {"FogGreen", "FGM", "FGP"}, {"FogBlue", "FBM", "FBP"}};
constexpr WeatherNames kShadowNames[2] = {{"ShadowObj", "ShadowOM", "ShadowOP"},
                                          {"ShadowTerrain", "ShadowTM", "ShadowTP"}};
constexpr const char* kTimeNames[3] = {"MapTimeHour", "MapTimeMinute", "MapTimeSecond"};
// The highest hour, minute and second, in the order of kTimeNames.
constexpr int kTimeLimits[3] = {23, 59, 59};
// The position's three names come before the orientation's, since ShowCameraStart works out vector
// and component from the index.
constexpr const char* kCamStartNames[6] = {"CamStartPosX", "CamStartPosY",  "CamStartPosZ",
                                           "CamStartYaw",  "CamStartPitch", "CamStartRoll"};

// Any index but 0 gives the terrain variable. The result is the address of a global, so callers
// need no null test.
BLConsoleVar* ShadowVariable(int shadow) {
  return shadow == 0 ? &tx_shadow_object : &tx_shadow_terrain;
}

void SetFieldText(XControl* field, const BLString& text) {
  if (field != nullptr) field->SetCaption(text);
}

// Reads as atoi does: "12ab" gives 12, and text that does not begin with a number gives 0, as does
// a missing field.
int FieldNumber(const XControl* field) {
  return field != nullptr ? std::atoi(field->GetCaption().GetText()) : 0;
}

// Points at the scene's own values, so a write takes effect there directly. Null without a scene,
// which the callers test for.
EMapSceneValues* MapValues() {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? &scene->GetMapValues() : nullptr;
}

}  // namespace

// Looks the controls up by name and builds the sub-dialogs. The menu item reports to this dialog
// too, which is how OnEvent can start the mode while the window is hidden.
EMapPropertiesDialog::EMapPropertiesDialog(EEditor* editor) : m_editor(editor) {
  if (m_editor != nullptr && m_editor->GetEditMenu() != nullptr) {
    m_item = m_editor->GetEditMenu()->AddItem(kMenuItem);
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
  CreateEditorDialog(m_dialog, kLayout, "Map properties", this, kEditorDialogFlags);
  m_ok = m_dialog.GetControl("Ok");
  m_cancel = m_dialog.GetControl("Cancel");
  m_bounds = m_dialog.GetControl("Bounds");
  m_mapName = m_dialog.GetControl("Mapname");
  if (m_mapName != nullptr) m_mapName->SetActive(false);
  m_entryExitButton = m_dialog.GetControl("EntryExit");
  m_waypointsButton = m_dialog.GetControl("MapWaypoints");
  m_scoringButton = m_dialog.GetControl("Scoring");
  for (int i = 0; i < kWeatherCount; ++i) {
    m_weatherFields[i] = m_dialog.GetControl(kWeatherNames[i].field);
    m_weatherSteps[i] = {m_dialog.GetControl(kWeatherNames[i].minus),
                         m_dialog.GetControl(kWeatherNames[i].plus)};
    SetFieldText(m_weatherFields[i], "0.00");
  }
  for (int i = 0; i < 3; ++i) {
    m_colourFields[i] = m_dialog.GetControl(kColourNames[i].field);
    m_colourSteps[i] = {m_dialog.GetControl(kColourNames[i].minus),
                        m_dialog.GetControl(kColourNames[i].plus)};
    SetFieldText(m_colourFields[i], "0");
  }
  for (int i = 0; i < 2; ++i) {
    m_shadowFields[i] = m_dialog.GetControl(kShadowNames[i].field);
    m_shadowSteps[i] = {m_dialog.GetControl(kShadowNames[i].minus),
                        m_dialog.GetControl(kShadowNames[i].plus)};
  }
  m_gradients = m_dialog.GetControlOf<XListbox>("ShaderTex");
  for (int i = 0; i < 3; ++i) m_timeFields[i] = m_dialog.GetControl(kTimeNames[i]);
  m_gotoTime = m_dialog.GetControl("GotoTime");
  for (int i = 0; i < 6; ++i) m_camStart[i] = m_dialog.GetControl(kCamStartNames[i]);
  m_captureStart = m_dialog.GetControl("CaptureCamStart");
  m_gotoStart = m_dialog.GetControl("GotoCamStart");
  m_locations = m_dialog.GetControlOf<XListbox>("CamLocations");
  m_locationName = m_dialog.GetControlOf<XEditbox>("EditCamLocation");
  if (m_locationName != nullptr) m_locationName->SetAnyCharacter(true);
  m_captureLocation = m_dialog.GetControl("CaptureCamLocation");
  m_removeLocation = m_dialog.GetControl("RemoveCamLocation");
  // Needs m_gradients, so it has to come after the lookup above.
  FillTimeGradients();
  // The Toggle methods use these three without a null test and rely on their being made here.
  m_entryExit = std::make_unique<EEntryExitDialog>(m_editor, this);
  m_waypoints = std::make_unique<EMapWaypointEditor>(m_editor, this);
  m_scoring = std::make_unique<EScoringDialog>();
}

// m_boundary dies with this object, so the polygon editor must let go of it first; Deactivate sees
// to that.
EMapPropertiesDialog::~EMapPropertiesDialog() {
  Deactivate();
}

bool EMapPropertiesDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// The factor is 100/255, and the fraction is cut: 128 gives 50.2 and so 50.
int EMapPropertiesDialog::ShadowPercent(int value) {
  return static_cast<int>(static_cast<double>(value) * 0.3921568627450981);
}

// Also cuts the fraction, so a percentage may not survive the way there and back: 50 gives 127,
// and ShadowPercent makes 49 of 127.
int EMapPropertiesDialog::ShadowValue(int percent) {
  return static_cast<int>(static_cast<double>(percent) * 2.55);
}

// With an editor its game camera is used, whatever the scene holds. Without one the scene's camera
// counts if it is an ECamera; for another kind the cast gives null.
ECamera* EMapPropertiesDialog::Camera() const {
  if (m_editor != nullptr) return m_editor->GetGameCamera();
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<ECamera*>(scene->GetSceneCamera()) : nullptr;
}

// The "&Hide/Show" menu's time toggle, set at the editor's start: while it
// is set the dialog neither sets the scene's time nor is told of it.
bool EMapPropertiesDialog::IsTimeUnlocked() const {
  return m_editor != nullptr && (m_editor->GetViewFlags() & EDITOR_VIEW_LOCKTIME) != 0;
}

// Returns the address of the live value, used for showing, stepping, backup and restore alike.
// Callers fetch it for each use, since it is null without a scene and for an unknown index.
float* EMapPropertiesDialog::WeatherValue(int weather) const {
  EMapSceneValues* values = MapValues();
  if (values == nullptr) return nullptr;
  switch (weather) {
    case kFog:
      return &values->fog;
    case kStorm:
      return &values->storm;
    case kStormSpeed:
      return &values->stormSpeed;
    case kRain:
      return &values->rain;
    case kSnow:
      return &values->snow;
    case kFlash:
      return &values->flash;
    default:
      return nullptr;
  }
}

// Lists the names of the files that match the pattern, without directories. Clearing first lets it
// run again without doubling the entries.
void EMapPropertiesDialog::FillTimeGradients() {
  if (m_gradients == nullptr) return;
  if (m_gradients->GetItemCount() > 0) m_gradients->Clear();
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (BLFSFind* find = files->FindFirst(kGradientPattern)) {
    do {
      if (!find->IsDirectory()) m_gradients->AddItem(find->GetName(), 0);
    } while (files->FindNext(find));
    // Reached just when FindFirst returned a search, which has to be closed after the last
    // FindNext.
    files->FindClose(find);
  }
  m_gradients->Sort(1);
}

// Shows the window and takes the state that Cancel goes back to, so it must run before the user
// can change anything.
void EMapPropertiesDialog::Activate() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  EPolygonEditor* polygons = m_editor != nullptr ? m_editor->GetPolygonEditor() : nullptr;
  // ToggleBoundary goes by whether the polygon editor is shown. Hidden here, it opens on the first
  // click of the Bounds button.
  if (polygons != nullptr && polygons->IsShown()) polygons->Hide();
  EScene* scene = EScene::GetInstance();
  // The user edits this copy; the scene keeps its own boundary until Ok.
  if (scene != nullptr) m_boundary = scene->GetBoundary();
  for (int i = 0; i < kWeatherCount; ++i) {
    const float* value = WeatherValue(i);
    m_weatherBackup[i] = value != nullptr ? *value : 0.0f;
    ShowWeather(i);
  }
  if (const EMapSceneValues* values = MapValues()) {
    for (int i = 0; i < 3; ++i) m_colourBackup[i] = values->fogColor[i];
  }
  for (int i = 0; i < 3; ++i) ShowFogColour(i);
  // The raw value is kept and not the percentage, which would lose up to one step in the
  // conversion.
  for (int i = 0; i < 2; ++i) m_shadowBackup[i] = ShadowVariable(i)->GetInt();
  ShowShadows();
  ShowTimeFields();
  ShowCameraStart();
  if (m_gradients != nullptr) {
    const EFloorTextureInfo* texture = EFloorTextureInfo::GetSceneTexture();
    // Stays -1 when the scene has no named texture or the list does not hold its file.
    int key = -1;
    if (texture != nullptr && texture->GetFileName().Length() > 0) {
      // The search goes by text because the scene knows just the file name; SetSelected wants the
      // key, which need not equal the row.
      for (int row = 0; row < m_gradients->GetItemCount(); ++row) {
        const XListbox::Item* item = m_gradients->GetItemAt(row);
        if (item != nullptr && item->text == texture->GetFileName()) {
          key = m_gradients->GetKeyAt(row);
          break;
        }
      }
    }
    m_gradients->SetSelected(key);
  }
  FillCameraLocations();
}

// Closes the windows and leaves the map values alone; keeping or restoring them is the work of Ok
// and Cancel.
void EMapPropertiesDialog::Deactivate() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  // The sub-dialogs belong to the mode: the entry/exit dialog would stay
  // the active handler, the scoring dialog could write its copy into the
  // next map.
  if (m_entryExit != nullptr) {
    XWindow* window = m_entryExit->GetWindow();
    if (window != nullptr && window->GetVisibleFlag()) m_entryExit->Hide();
  }
  // Close does not store the waypoint editor's working copy, so changes not confirmed there are
  // dropped.
  if (m_waypoints != nullptr && m_waypoints->IsShown()) m_waypoints->Close();
  if (m_scoring != nullptr) m_scoring->Close();
  EPolygonEditor* polygons = m_editor != nullptr ? m_editor->GetPolygonEditor() : nullptr;
  if (polygons == nullptr) return;
  // Only the boundary copy is let go of: another tool may hold the editor.
  if (polygons->GetPolygon() == &m_boundary) {
    polygons->SetPolygon(nullptr);
    polygons->Hide();
  }
}

// The list's keys lead to pointers into the scene's camera locations, so the map and the list are
// emptied together.
void EMapPropertiesDialog::Reset() {
  if (m_entryExit != nullptr) m_entryExit->Reset();
  m_locationItems.clear();
  if (m_locations != nullptr) m_locations->Clear();
  if (m_locationName != nullptr) m_locationName->SetCaption("");
}

// Ignored while the dialog is shown, since it would overwrite the time the user is typing.
void EMapPropertiesDialog::SetMapTime(int hours, int minutes, int seconds) {
  if (IsShown()) return;
  m_time[0] = hours;
  m_time[1] = minutes;
  m_time[2] = seconds;
  ShowTimeFields();
}

void EMapPropertiesDialog::ShowWeather(int weather) {
  const float* value = WeatherValue(weather);
  // The format gives two significant digits, not two decimals: a half is shown as 0.5 and a full
  // value as 1.
  SetFieldText(m_weatherFields[weather], BLString("%.02g", value != nullptr ? *value : 0.0f));
}

void EMapPropertiesDialog::ShowFogColour(int component) {
  const EMapSceneValues* values = MapValues();
  SetFieldText(m_colourFields[component],
               BLString("%i", values != nullptr ? values->fogColor[component] : 0));
}

void EMapPropertiesDialog::ShowShadows() {
  for (int i = 0; i < 2; ++i)
    SetFieldText(m_shadowFields[i], BLString("%i", ShadowPercent(ShadowVariable(i)->GetInt())));
}

void EMapPropertiesDialog::ShowTimeFields() {
  for (int i = 0; i < 3; ++i) SetFieldText(m_timeFields[i], BLString("%i", m_time[i]));
}

void EMapPropertiesDialog::ShowCameraStart() {
  const EMapSceneValues* values = MapValues();
  if (values == nullptr) return;
  const OstVector_cl* vectors[2] = {&values->cameraPosition, &values->cameraOrientation};
  for (int i = 0; i < 6; ++i) {
    // For i = 4, i / 3 is 1 and i % 3 is 1, which gives the orientation's y for the field
    // CamStartPitch.
    const OstVector_cl& v = *vectors[i / 3];
    const float component = i % 3 == 0 ? v.x : (i % 3 == 1 ? v.y : v.z);
    // Rounded for display; the stored values keep their fractions.
    SetFieldText(m_camStart[i], BLString("%.0f", component));
  }
}

// Rebuilds the list and the map from key to location together. The map is cleared even when there
// is no list or scene, so no old pointer stays behind.
void EMapPropertiesDialog::FillCameraLocations() {
  m_locationItems.clear();
  if (m_locations == nullptr) return;
  m_locations->Clear();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  for (const auto& entry : scene->GetCameraLocations())
    m_locationItems[m_locations->AddItem(entry.second->name, 0)] = entry.second;
}

// Gives null for a key that is not in the map; callers take this as nothing being selected.
ECameraLocation* EMapPropertiesDialog::GetLocationOfEntry(int key) const {
  const auto found = m_locationItems.find(key);
  return found != m_locationItems.end() ? found->second : nullptr;
}

ECameraLocation* EMapPropertiesDialog::SelectedLocation() const {
  return m_locations != nullptr ? GetLocationOfEntry(m_locations->GetSelected()) : nullptr;
}

void EMapPropertiesDialog::StepWeather(int weather, bool plus) {
  float* value = WeatherValue(weather);
  if (value == nullptr) return;
  // Steps first and then cuts to the limit: 0.99 plus a step would be 1.01 and becomes 1. A held
  // button uses the same step, as OnClicked passes no repeat flag here.
  if (plus) {
    if (*value < 1.0f) *value += kWeatherStep;
    if (*value > 1.0f) *value = 1.0f;
  } else {
    if (*value > 0.0f) *value -= kWeatherStep;
    if (*value < 0.0f) *value = 0.0f;
  }
  ShowWeather(weather);
}

void EMapPropertiesDialog::StepFogColour(int component, bool plus, bool repeat) {
  EMapSceneValues* values = MapValues();
  if (values == nullptr) return;
  const int step = repeat ? kColourRepeatStep : 1;
  // Calculated as int so that the clamp sees the overflow: 253 plus 5 is 258 and becomes 255,
  // where a byte would wrap round to 2.
  const int next = values->fogColor[component] + (plus ? step : -step);
  values->fogColor[component] = static_cast<uint8_t>(std::clamp(next, 0, 255));
  ShowFogColour(component);
}

void EMapPropertiesDialog::StepShadow(int shadow, bool plus, bool repeat) {
  BLConsoleVar* variable = ShadowVariable(shadow);
  // A single click starts from the shown percentage. The variable would not do: 50 is stored as
  // 127 and reads back as 49, so plus 1 would give 50 again and the button would stick. A repeat
  // steps by 5, which is more than the loss of one.
  int percent = repeat ? ShadowPercent(variable->GetInt()) : FieldNumber(m_shadowFields[shadow]);
  const int step = repeat ? kShadowRepeatStep : 1;
  if (plus) {
    percent = std::min(percent + step, kMaxPercent);
  } else if (percent > 0) {
    percent = std::max(percent - step, 0);
  }
  SetFieldText(m_shadowFields[shadow], BLString("%i", percent));
  variable->SetInt(ShadowValue(percent));
}

void EMapPropertiesDialog::ToggleBoundary() {
  EPolygonEditor* polygons = m_editor != nullptr ? m_editor->GetPolygonEditor() : nullptr;
  if (polygons == nullptr) return;
  if (polygons->IsShown()) {
    // The polygon is taken away before hiding, so the editor keeps no pointer to the copy. What
    // was drawn stays in m_boundary for Ok.
    polygons->SetPolygon(nullptr);
    polygons->Hide();
  } else {
    polygons->SetPolygon(&m_boundary);
    polygons->Show();
  }
}

void EMapPropertiesDialog::ToggleEntryExit() {
  XWindow* window = m_entryExit->GetWindow();
  if (window != nullptr && window->GetVisibleFlag()) {
    m_entryExit->Hide();
  } else {
    m_entryExit->Show();
  }
}

void EMapPropertiesDialog::ToggleWaypoints() {
  if (m_waypoints->IsShown()) {
    m_waypoints->Close();
  } else {
    m_waypoints->Open();
  }
}

void EMapPropertiesDialog::ToggleScoring() {
  if (m_scoring->IsShown()) {
    m_scoring->Close();
  } else {
    m_scoring->Open();
  }
}

// Writes the map's start view at once. It is not among the backups, so Cancel leaves it as
// captured.
void EMapPropertiesDialog::CaptureCameraStart() {
  ECamera* camera = Camera();
  EMapSceneValues* values = MapValues();
  if (camera == nullptr || values == nullptr) return;
  values->cameraPosition = camera->GetPosition();
  values->cameraOrientation = camera->GetOrientation();
  ShowCameraStart();
}

void EMapPropertiesDialog::GotoCameraStart() {
  ECamera* camera = Camera();
  const EMapSceneValues* values = MapValues();
  if (camera == nullptr || values == nullptr) return;
  // The angles first, so that the ground is looked for in the new view.
  camera->SetOrientation(values->cameraOrientation);
  camera->SetAbsolutePosition(values->cameraPosition);
}

void EMapPropertiesDialog::CaptureCameraLocation() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_editor == nullptr) return;
  // The editor names it with the smallest free "Unnamed%i".
  const BLString name = m_editor->CaptureCameraLocation();
  // An empty name means that nothing was captured. Otherwise the location is looked up by its new
  // name, because the list needs the scene's pointer.
  ECameraLocation* location =
      name.Length() == 0 ? nullptr : scene->FindCameraLocation(name.GetText());
  if (location == nullptr || m_locations == nullptr) return;
  const int key = m_locations->AddItem(name, 0);
  m_locationItems[key] = location;
  m_locations->SetSelected(key);
  if (m_locationName != nullptr) m_locationName->SetCaption(name);
}

// Removes the selected location from the scene, the map and the list. The key is read once at the
// start and serves for both the map and the list.
void EMapPropertiesDialog::RemoveCameraLocation() {
  if (m_locations == nullptr) return;
  const int key = m_locations->GetSelected();
  ECameraLocation* location = GetLocationOfEntry(key);
  if (location == nullptr) return;
  // This very location, whatever name it is filed under now.
  if (EScene* scene = EScene::GetInstance()) scene->RemoveCameraLocation(location);
  m_locationItems.erase(key);
  m_locations->RemoveItem(key);
  if (m_locationName != nullptr) m_locationName->SetCaption("");
}

void EMapPropertiesDialog::RenameCameraLocation() {
  if (m_locationName == nullptr) return;
  ECameraLocation* location = SelectedLocation();
  if (location == nullptr) {
    // With nothing selected there is nothing to rename, so typed text is wiped; a field already
    // empty is not set again.
    if (m_locationName->GetCaption().Length() > 0) m_locationName->SetCaption("");
    return;
  }
  const BLString name = m_locationName->GetCaption();
  // Filed under the new name, so that lookups by name find it.
  if (EScene* scene = EScene::GetInstance()) scene->RenameCameraLocation(location, name.GetText());
  // The item keeps its key, so m_locationItems stays valid without a change.
  m_locations->SetItemText(m_locations->GetSelected(), name);
}

void EMapPropertiesDialog::GotoCameraLocation() {
  ECameraLocation* location = SelectedLocation();
  if (location == nullptr) return;
  if (ECamera* camera = Camera())
    camera->PlaceSceneCamera(location->position, location->orientation);
  // Puts the name into the edit field, where typing then renames this location.
  if (m_locationName != nullptr) m_locationName->SetCaption(location->name);
}

void EMapPropertiesDialog::OnTimeChanged(int field) {
  const int typed = FieldNumber(m_timeFields[field]);
  const int clamped = std::clamp(typed, 0, kTimeLimits[field]);
  m_time[field] = clamped;
  // The field is rewritten just when the number was out of range: 75 minutes become 59, while "07"
  // stays as typed.
  if (clamped != typed) SetFieldText(m_timeFields[field], BLString("%i", clamped));
}

// Stores what was held back until now, the boundary, the texture and the time, and then leaves the
// mode. The other values are already in the scene.
void EMapPropertiesDialog::Ok() {
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr) scene->GetBoundary() = m_boundary;
  XWindow* entryExit = m_entryExit->GetWindow();
  if (entryExit != nullptr && entryExit->GetVisibleFlag()) m_entryExit->Hide();
  if (m_gradients != nullptr) {
    // With no gradient selected the scene keeps the texture it has.
    if (const XListbox::Item* item = m_gradients->GetItem(m_gradients->GetSelected()))
      ESceneSky::SetShaderTexture(kGradientFolder, item->text.GetText());
  }
  if (scene != nullptr && !IsTimeUnlocked()) scene->SetTime(m_time[0], m_time[1], m_time[2]);
  if (m_editor != nullptr) m_editor->SetMode(EDITOR_MODE_SCENE);
}

// Writes back the values saved by Activate. The boundary needs no restoring, since the scene's own
// was not touched.
void EMapPropertiesDialog::Cancel() {
  for (int i = 0; i < kWeatherCount; ++i) {
    if (float* value = WeatherValue(i)) *value = m_weatherBackup[i];
  }
  if (EMapSceneValues* values = MapValues()) {
    for (int i = 0; i < 3; ++i) values->fogColor[i] = m_colourBackup[i];
  }
  for (int i = 0; i < 2; ++i) ShadowVariable(i)->SetInt(m_shadowBackup[i]);
  if (m_editor != nullptr) m_editor->SetMode(EDITOR_MODE_SCENE);
}

// Serves clicks and repeats of held buttons. OnEvent has refused null senders before, so a control
// missing from the layout cannot match by being null.
bool EMapPropertiesDialog::OnClicked(XControl* sender, bool repeat) {
  for (int i = 0; i < kWeatherCount; ++i) {
    if (sender == m_weatherSteps[i].minus || sender == m_weatherSteps[i].plus) {
      StepWeather(i, sender == m_weatherSteps[i].plus);
      return true;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (sender == m_colourSteps[i].minus || sender == m_colourSteps[i].plus) {
      StepFogColour(i, sender == m_colourSteps[i].plus, repeat);
      return true;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (sender == m_shadowSteps[i].minus || sender == m_shadowSteps[i].plus) {
      StepShadow(i, sender == m_shadowSteps[i].plus, repeat);
      return true;
    }
  }
  // From here on a held button does nothing more, so that holding a toggle does not open and close
  // its window over and over.
  if (repeat) return false;
  if (sender == m_ok) {
    Ok();
  } else if (sender == m_cancel) {
    Cancel();
  } else if (sender == m_bounds) {
    ToggleBoundary();
  } else if (sender == m_entryExitButton) {
    ToggleEntryExit();
  } else if (sender == m_waypointsButton) {
    ToggleWaypoints();
  } else if (sender == m_scoringButton) {
    ToggleScoring();
  } else if (sender == m_gotoTime) {
    // Sets the time at once and, unlike Ok, without asking the view flag.
    if (EScene* scene = EScene::GetInstance()) scene->SetTime(m_time[0], m_time[1], m_time[2]);
  } else if (sender == m_captureStart) {
    CaptureCameraStart();
  } else if (sender == m_gotoStart) {
    GotoCameraStart();
  } else if (sender == m_captureLocation) {
    CaptureCameraLocation();
  } else if (sender == m_removeLocation) {
    RemoveCameraLocation();
  } else {
    return false;
  }
  return true;
}

// The time fields, the location list and the location's name field are the ones handled; for other
// senders the result is false.
bool EMapPropertiesDialog::OnChanged(const XEvent& event) {
  for (int i = 0; i < 3; ++i) {
    if (event.sender == m_timeFields[i]) {
      OnTimeChanged(i);
      return true;
    }
  }
  if (event.sender == m_locations) {
    // Choosing a location in the list moves the camera there at once.
    GotoCameraLocation();
    return true;
  }
  if (event.sender == m_locationName) {
    RenameCameraLocation();
    return true;
  }
  return false;
}

// Gets the dialog's own events and those forwarded by the entry/exit dialog and the waypoint
// editor. The order of the tests counts: clicks, repeats and changes are answered before the
// polygon editor is asked, so it sees the remaining types.
bool EMapPropertiesDialog::OnEvent(const XEvent& event) {
  if (event.sender == nullptr) return false;
  if (m_item != nullptr && event.sender == m_item) {
    if (event.type == editor_event::kClicked && m_editor != nullptr)
      m_editor->SetMode(EDITOR_MODE_MAPPROPERTIES);
    return true;
  }
  if (event.type == editor_event::kClicked) return OnClicked(event.sender, false);
  if (event.type == editor_event::kRepeat) return OnClicked(event.sender, true);
  if (event.type == editor_event::kChanged) return OnChanged(event);
  // The 3D view's events: the boundary's polygon editor first.
  EPolygonEditor* polygons = m_editor != nullptr ? m_editor->GetPolygonEditor() : nullptr;
  if (polygons != nullptr && polygons->IsShown()) return polygons->OnEvent(event);
  return false;
}
