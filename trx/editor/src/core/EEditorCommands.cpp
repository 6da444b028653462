// The editor's commands beyond the map files: the mod items and their
// question, the toolbar's lights button and bounds box, "C&enter camera",
// the view flags' side effects and their filters for the scene, the time
// for the map properties dialog and the keys of the 3D view.
#include <cstdint>
#include <functional>
#include <vector>

#include "Game/mods/EModManager.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapsettings/EMapPropertiesDialog.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/children/ELight.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/dialogs/XMessageBox.h"

namespace {

// The virtual-key codes of the 3D view's keys.
enum ViewKey : int {
  kKeyEnter = 13,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyDelete = 46,
  kKeyH = 72,
  kKeyPad0 = 96,
};
// How far a key moves the camera, and how far Shift with an arrow turns it
// (degrees).
constexpr float kKeyStep = 40.0f;
constexpr float kKeyTurn = 2.0f;

// Which scene filter bits a view flag takes away while it is set.
struct FlagFilter {
  uint32_t flag;
  // Bits to clear from the filters. A row may name more than one, so a single flag can hide both a
  // kind of thing and its markers.
  uint32_t filters;
};
// A set view flag hides, so m_viewFlags of 0 leaves the filters at kShowAll. Filter bits that no
// row names can't be switched off through the view flags.
constexpr FlagFilter kFlagFilters[] = {
    {EDITOR_VIEW_CEILINGS, ESceneEditorServices::kShowCeilings},
    {EDITOR_VIEW_FIREOBJECTS, ESceneEditorServices::kShowFireObjects},
    {EDITOR_VIEW_PARTICLES, ESceneEditorServices::kShowParticles},
    {EDITOR_VIEW_WEATHER, ESceneEditorServices::kShowWeather},
    {EDITOR_VIEW_PERSONS,
     ESceneEditorServices::kShowPersons | ESceneEditorServices::kShowPersonMarkers},
    {EDITOR_VIEW_VEHICLES,
     ESceneEditorServices::kShowVehicles | ESceneEditorServices::kShowVehicleMarkers},
    {EDITOR_VIEW_HOUSES,
     ESceneEditorServices::kShowHouses | ESceneEditorServices::kShowOpenHouseMarkers},
    {EDITOR_VIEW_OBJECTS, ESceneEditorServices::kShowObjects},
    {EDITOR_VIEW_DETAILPOLYGONS, ESceneEditorServices::kShowDetailPolygons},
    {EDITOR_VIEW_VIRTUALOBJECTS, ESceneEditorServices::kShowVirtualObjects},
    {EDITOR_VIEW_TRIGGERS, ESceneEditorServices::kShowTriggers},
    {EDITOR_VIEW_WAITINGPOINTS, ESceneEditorServices::kShowWaitingPoints},
    {EDITOR_VIEW_EMITTERS, ESceneEditorServices::kShowObjectMarkers},
    {EDITOR_VIEW_PATHS, ESceneEditorServices::kShowPaths},
    {EDITOR_VIEW_PHYSICS, ESceneEditorServices::kShowPhysics},
    {EDITOR_VIEW_ENERGYBARS, ESceneEditorServices::kShowEnergyBars},
    {EDITOR_VIEW_STOPPINGPOINTS, ESceneEditorServices::kShowStoppingPoints},
    {EDITOR_VIEW_LOCKTIME, ESceneEditorServices::kShowTime},
    {EDITOR_VIEW_PAUSEANIMATIONS, ESceneEditorServices::kAnimate},
    {EDITOR_VIEW_TAGPERSONS, ESceneEditorServices::kUntagged},
    {EDITOR_VIEW_LOOPPARTICLES, ESceneEditorServices::kEffectsEnd},
};

}  // namespace

// A camera set in m_gameCamera wins over the scene's own. The result is null when there is no
// scene or when its view camera is not an ECamera, so callers have to test it.
ECamera* EEditor::GetGameCamera() const {
  if (m_gameCamera != nullptr) return m_gameCamera;
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<ECamera*>(scene->GetViewCamera()) : nullptr;
}

// Starts from everything and takes away the bits of each set flag; the order of the rows doesn't
// matter. With EDITOR_VIEW_PERSONS and EDITOR_VIEW_WEATHER set, the result is kShowAll without
// kShowPersons, kShowPersonMarkers and kShowWeather.
uint32_t EEditor::GetFilters() {
  uint32_t filters = ESceneEditorServices::kShowAll;
  for (const FlagFilter& row : kFlagFilters) {
    if ((m_viewFlags & row.flag) != 0) filters &= ~row.filters;
  }
  return filters;
}

// Looks the prototype up by name on each call, so a changed m_tagMarkerName takes effect at the
// next one. Null without a prototype manager.
EPrototype* EEditor::GetTagMarker() {
  EPrototypeManager* prototypes = EPrototypeManager::GetInstance();
  return prototypes != nullptr ? prototypes->FindPrototype(m_tagMarkerName.GetText()) : nullptr;
}

// While EDITOR_VIEW_LOCKTIME is set, neither the hook nor the dialog hears of the new time. Here
// the hook runs in addition to the dialog and doesn't replace it.
void EEditor::ShowTime(int hours, int minutes, int seconds) {
  if ((m_viewFlags & EDITOR_VIEW_LOCKTIME) != 0) return;
  if (m_commandHooks.showTime) m_commandHooks.showTime(hours, minutes, seconds);
  if (m_mapProperties != nullptr) m_mapProperties->SetMapTime(hours, minutes, seconds);
}

// The dialog object can exist while it is hidden, so the pointer alone is not enough.
bool EEditor::IsTimeBeingEdited() {
  return m_mapProperties != nullptr && m_mapProperties->IsShown();
}

// Only particles and physics need something done at the moment of the change. The other flags have
// no side effect here and work through GetFilters.
void EEditor::OnViewFlagChanged(uint32_t bit, bool set) {
  if (bit == EDITOR_VIEW_PARTICLES) {
    if (m_commandHooks.particlesShown) {
      // The hook is told whether particles are shown, the opposite of the flag, which hides them.
      // When it is present the particle manager is left alone.
      m_commandHooks.particlesShown(!set);
    } else if (ParticleManager* particles = ParticleManager::GetInstance()) {
      set ? particles->HideAll() : particles->ShowAll();
    }
  } else if (bit == EDITOR_VIEW_PHYSICS) {
    // Inverted as well: setting the flag sends 0, clearing it sends 1. Without the hook nothing
    // happens.
    if (m_commandHooks.physicsDisplay) m_commandHooks.physicsDisplay(set ? 0 : 1);
  }
}

void EEditor::CenterCamera() {
  ECamera* camera = GetGameCamera();
  EScene* scene = EScene::GetInstance();
  if (camera == nullptr || scene == nullptr) return;
  const std::vector<uint16_t>& samples = scene->GetHeightmap();
  const int width = scene->GetHeightmapWidth();
  const int height = scene->GetHeightmapHeight();
  // The samples lie row by row, so the index is the middle row times the width plus the middle
  // column. For a 5 by 5 map that is 2 * 5 + 2 = 12, the centre of 25 samples.
  const size_t middle =
      static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 2);
  // An empty or too short heightmap counts as height 0 instead of being read past its end.
  const float sample = middle < samples.size() ? static_cast<float>(samples[middle]) : 0.0f;
  // Scales the 16-bit sample to 0..8192 and adds 1000 of clearance: sample 0 puts the camera at
  // 1000, sample 65535 at 9192.
  camera->SetPositionDirect(0.0f, 0.0f, sample / 65535.0f * 8192.0f + 1000.0f);
}

// Returns the name under which the location was stored, or an empty string when there is no scene
// or camera and nothing was stored.
BLString EEditor::CaptureCameraLocation() {
  EScene* scene = EScene::GetInstance();
  ECamera* camera = GetGameCamera();
  if (scene == nullptr || camera == nullptr) return BLString();
  BLString name;
  // Takes the lowest free number, so gaps are filled: with Unnamed0 and Unnamed2 present the new
  // name is Unnamed1. The search has to end before the location is added, or the name could clash
  // with an existing one.
  for (int i = 0;; ++i) {
    name = BLString("Unnamed%i", i);
    if (scene->FindCameraLocation(name.GetText()) == nullptr) break;
  }
  scene->AddCameraLocation(name.GetText(), camera->GetStoredPosition(), camera->GetOrientation());
  BLGetConsole()->PrintLog("Captured camera location '%s'", name.GetText());
  return name;
}

// Goes by the hour alone: 12:34 becomes 0:00, while any other hour, such as 0 or 17, becomes
// 12:00. Minutes and seconds are reset either way.
void EEditor::ToggleNoonAndMidnight() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  // The scene sets the sun and tells the time control (ShowTime above).
  scene->SetTime(scene->GetTimeOfDay().hours == 12 ? 0 : 12, 0, 0);
}

// Returns true for every key, including those without a case below.
bool EEditor::OnKeyDown(int key) {
  const bool shift = IsModifierHeld(kModifierShift);
  ECamera* camera = GetGameCamera();
  // Holds the null test for the movement keys. The arguments are forward, left and up, so right,
  // back and down are passed as negative steps.
  auto move = [camera](float forward, float left, float up) {
    if (camera != nullptr) camera->MoveRelative(forward, left, up);
  };
  switch (key) {
    case kKeyPageUp:
      move(0, 0, kKeyStep);
      break;
    case kKeyPageDown:
      move(0, 0, -kKeyStep);
      break;
    case kKeyLeft:
      // Shift changes only the left and right arrows from a sideways step to a turn; the other
      // movement keys ignore it.
      if (shift) {
        if (camera != nullptr) camera->Turn(kKeyTurn, 0, 0);
      } else {
        move(0, kKeyStep, 0);
      }
      break;
    case kKeyUp:
      move(kKeyStep, 0, 0);
      break;
    case kKeyRight:
      if (shift) {
        if (camera != nullptr) camera->Turn(-kKeyTurn, 0, 0);
      } else {
        move(0, -kKeyStep, 0);
      }
      break;
    case kKeyDown:
      move(-kKeyStep, 0, 0);
      break;
    case kKeyH:
      // H works only with no modifier held, so combinations with H don't switch the ceilings.
      if (!IsModifierHeld(kModifierLeftShift) && !IsModifierHeld(kModifierRightShift) &&
          !IsModifierHeld(kModifierCtrl) && !IsModifierHeld(kModifierAlt)) {
        for (const ViewFlagItem& entry : m_viewFlagItems) {
          // Runs the menu item's handler rather than changing m_viewFlags here, so the key and the
          // menu take the same path.
          if (entry.bit == EDITOR_VIEW_CEILINGS) OnViewFlagItem(entry.item);
        }
      }
      break;
    case kKeyPad0:
      // Ctrl must be the only one of the three modifiers held. The returned name is not needed
      // here.
      if (IsModifierHeld(kModifierCtrl) && !shift && !IsModifierHeld(kModifierAlt))
        CaptureCameraLocation();
      break;
    case kKeyEnter:
      if (shift) ToggleNoonAndMidnight();
      break;
    case kKeyDelete:
      // The hook replaces DeleteSelection. The toolbar's delete button in OnViewCommand makes the
      // same choice, so the two should be changed together.
      if (m_commandHooks.deleteSelection) {
        m_commandHooks.deleteSelection();
      } else {
        DeleteSelection();
      }
      break;
    default:
      break;
  }
  return true;
}

// Moves to the next lights mode, then hands that mode to every light of the scene's generic
// objects.
void EEditor::CycleLights() {
  struct Step {
    int mode;
    const char* caption;
  };
  // Game -> On -> Off -> Game.
  static constexpr Step kNext[] = {
      {EDITOR_LIGHTS_ON, "Lights: On"},
      {EDITOR_LIGHTS_GAME, "Lights: Game"},
      {EDITOR_LIGHTS_OFF, "Lights: Off"},
  };
  // The current mode is the index and its row holds the mode that follows, so the rows stand in
  // the order of the mode values, not of the cycle. The cycle needs Game as 0, Off as 1 and On as
  // 2, and m_lightsMode must stay within that range.
  const Step& next = kNext[m_lightsMode];
  m_lightsMode = next.mode;
  if (m_lightsButton != nullptr) m_lightsButton->SetCaption(next.caption);
  EScene* scene = EScene::GetInstance();
  // The mode and the caption are already updated, so the button cycles even without a scene.
  if (scene == nullptr) return;
  const EScene::ActorMap& objects = scene->GetGameObjects();
  for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
    auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
    if (object == nullptr) continue;
    const BLArray<ELight*>& lights = object->GetLights();
    for (int i = 0; i < lights.GetSize(); ++i) {
      if (lights[i] != nullptr) lights[i]->SetPreviewOverride(m_lightsMode);
    }
  }
}

// Returns true once the sender is recognised, even if its hook is empty, and false when no control
// here matches.
bool EEditor::OnViewCommand(XControl* sender) {
  for (XMenuItem* item : m_modItems) {
    if (item != sender) continue;
    if (XMessageBox* box = XGetMessageBox()) {
      box->Show(this, "Current map will be closed - sure to switch mod?", "Switch mod?",
                kMessageTwoButtons, item);
    }
    // Nothing is switched yet. The item waits here until OnModAnswer receives the box's button.
    m_pendingModItem = item;
    return true;
  }
  if (sender == m_lightsButton) {
    CycleLights();
    return true;
  }
  if (sender == m_boundsBox) {
    m_cameraBounds = m_boundsBox->IsChecked();
    // The camera's flag is the opposite of the checkbox: bounds on means absolute height off.
    if (ECamera* camera = GetGameCamera()) camera->SetAbsoluteHeightFlag(!m_cameraBounds);
    return true;
  }
  if (sender == m_centerCameraItem) {
    CenterCamera();
    return true;
  }
  // Pairs controls with pointers to the hooks, so no std::function is copied. A button and its
  // menu item share one hook.
  const struct {
    XControl* control;
    std::function<void()>* hook;
  } hooked[] = {
      {m_copyButton, &m_commandHooks.copy},
      {m_copyItem, &m_commandHooks.copy},
      {m_pasteButton, &m_commandHooks.paste},
      {m_pasteItem, &m_commandHooks.paste},
      {m_propertiesButton, &m_commandHooks.properties},
  };
  // The null test keeps a null sender from matching a delete button that doesn't exist.
  if (m_deleteButton != nullptr && sender == m_deleteButton) {
    if (m_commandHooks.deleteSelection) {
      m_commandHooks.deleteSelection();
    } else {
      DeleteSelection();
    }
    return true;
  }
  for (const auto& row : hooked) {
    if (row.control == nullptr || row.control != sender) continue;
    if (*row.hook) (*row.hook)();
    return true;
  }
  return false;
}

bool EEditor::OnModAnswer(const XEvent& event) {
  // Other events leave the pending item in place, so the question stays open.
  if (event.type != editor_event::kFirstButton && event.type != editor_event::kSecondButton)
    return false;
  XMenuItem* item = m_pendingModItem;
  // Cleared before acting, so one question leads to at most one switch. The second button ends
  // here too: the item is dropped and the mod stays.
  m_pendingModItem = nullptr;
  // With no question pending, the event is reported as not handled.
  if (item == nullptr) return false;
  if (event.type == editor_event::kFirstButton) {
    const BLString name = item->GetCaption();
    // The hook replaces the mod manager. Both get the menu item's caption as the mod's name.
    if (m_commandHooks.selectMod) {
      m_commandHooks.selectMod(name.GetText());
    } else if (EModManager* mods = EModManager::GetInstance()) {
      mods->SelectMod(BLWString(u"%S", name.GetText()));
    }
  }
  return true;
}
