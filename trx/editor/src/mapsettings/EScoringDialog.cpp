/*
 * Edits the scene's scoring table through a working copy. Open fills m_values from the scene and
 * writes it to the controls, change events store single values in the copy, and Ok copies the
 * whole set into the scene. Cancel just closes the window, leaving the scene as it was.
 */
#include "editor/mapsettings/EScoringDialog.h"

#include <cstdlib>

#include "editor/dialogs/EDialogHelpers.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// A name's position is also the index into m_fields, m_values and the scene's table, so moving a
// name changes which value its control edits.
constexpr const char* kValueNames[EScoringDialog::kValueCount] = {
    "InjMin",    "InjMax",    "InjFac",    "DeathMin",  "DeathMax",  "DeathFac",
    "BurntHMin", "BurntHMax", "BurntHFac", "BurntVMin", "BurntVMax", "BurntVFac",
    "BurntOMin", "BurntOMax", "BurntOFac", "TimeMin",   "TimeMax",   "TimeFac",
    "BudgetMin", "BudgetMax", "BudgetFac", "MedalType", "MedalScore"};

int32_t* SceneTable() {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetMapValues().scoring : nullptr;
}

}  // namespace

EScoringDialog::EScoringDialog() {
  CreateEditorDialog(m_dialog, kLayout, "Scoring", this, kEditorDialogFlags);
  for (int i = 0; i < kValueCount; ++i) {
    if (i == kMedalType) continue;
    m_fields[i] = m_dialog.GetControl(kValueNames[i]);
    if (auto* box = dynamic_cast<XEditbox*>(m_fields[i])) box->SetAnyCharacter(true);
  }
  m_medalType = m_dialog.GetControlOf<XDropList>("MedalType");
  m_fields[kMedalType] = m_medalType;
  m_ok = m_dialog.GetControl("Ok");
  m_cancel = m_dialog.GetControl("Cancel");
  // The medal controls are hidden but stay in m_fields, so their values still travel from the
  // scene to the copy and back.
  for (int i : {kMedalType, kMedalScore}) {
    if (m_fields[i] != nullptr) m_fields[i]->SetVisible(false);
  }
}

const char* EScoringDialog::ValueName(int i) {
  return i >= 0 && i < kValueCount ? kValueNames[i] : "";
}

bool EScoringDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

void EScoringDialog::Open() {
  // Filling again while the window is open would throw away edits not yet applied.
  if (IsShown()) return;
  Fill();
  ShowEditorWindow(m_dialog.GetWindow(), true);
}

void EScoringDialog::Close() {
  if (IsShown()) ShowEditorWindow(m_dialog.GetWindow(), false);
}

void EScoringDialog::Fill() {
  // Without a scene the copy keeps its former values and the controls show those.
  if (const int32_t* table = SceneTable()) {
    for (int i = 0; i < kValueCount; ++i) m_values[i] = table[i];
  }
  for (int i = 0; i < kValueCount; ++i) {
    if (i != kMedalType && m_fields[i] != nullptr)
      m_fields[i]->SetCaption(BLString("%i", m_values[i]));
  }
  if (m_medalType != nullptr) m_medalType->SetSelected(m_values[kMedalType]);
}

void EScoringDialog::Apply() {
  int32_t* table = SceneTable();
  if (table == nullptr) return;
  for (int i = 0; i < kValueCount; ++i) table[i] = m_values[i];
}

bool EScoringDialog::OnEvent(const XEvent& event) {
  if (event.type == editor_event::kClicked) {
    if (event.sender != nullptr && event.sender == m_ok) {
      Apply();
      Close();
    } else if (event.sender != nullptr && event.sender == m_cancel) {
      Close();
    }
    return true;
  }
  if (event.type != editor_event::kChanged) return false;
  if (event.sender == nullptr) return true;
  if (event.sender == m_medalType) {
    m_values[kMedalType] = m_medalType->GetSelected();
    return true;
  }
  for (int i = 0; i < kValueCount; ++i) {
    if (i != kMedalType && event.sender == m_fields[i]) {
      // Reads the leading number: "12ab" gives 12, and an empty or purely alphabetic text gives 0.
      m_values[i] = std::atoi(m_fields[i]->GetCaption().GetText());
      break;
    }
  }
  return true;
}
