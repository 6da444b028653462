/*
 * Edits one force volume: its height and force through step buttons and typed values, its outline
 * through a polygon editor. Show gives the editor the volume's outline and registers this dialog
 * as listener, and Hide takes both away again. Desktop events go to the polygon editor while it is
 * shown, and one that it consumes rebuilds the volume's meshes. The volume is kept as an actor id,
 * so an outline must be released while that id still resolves.
 */
#include "editor/mapmodes/EForceVolumeDialog.h"

#include <algorithm>
#include <cstdlib>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapmodes/EMapObjectList.h"
#include "editor/polygon/EPolygonEditor.h"
#include "world/mapactors/EForceVolume.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"

EForceVolumeDialog::EForceVolumeDialog(EPolygonEditor* polygonEditor)
    : m_polygonEditor(polygonEditor) {
  CreateEditorDialog(m_dialog, kLayout, "Force-Volume", this, kEditorDialogFlags, -1, -1);
  m_heightPlus = m_dialog.GetControlOf<XButton>("HeightPlus");
  m_heightMinus = m_dialog.GetControlOf<XButton>("HeightMinus");
  m_forcePlus = m_dialog.GetControlOf<XButton>("ForcePlus");
  m_forceMinus = m_dialog.GetControlOf<XButton>("ForceMinus");
  m_height = m_dialog.GetControlOf<XEditbox>("HeightEdit");
  m_force = m_dialog.GetControlOf<XEditbox>("ForceEdit");
  UpdateControls();
}

// Unregisters only if this dialog is still the listener, so another owner's registration survives.
// Without this the editor would keep a pointer to a destroyed dialog.
EForceVolumeDialog::~EForceVolumeDialog() {
  if (m_polygonEditor != nullptr && m_polygonEditor->GetListener() == this)
    m_polygonEditor->SetListener(nullptr);
  ReleaseOutline();
}

EForceVolume* EForceVolumeDialog::GetForceVolume() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_volumeId < 0) return nullptr;
  return dynamic_cast<EForceVolume*>(scene->GetActor(m_volumeId));
}

// Changes only the id and the boxes. The polygon editor keeps the outline it has, so callers
// switching volumes call Hide before this and Show after it.
void EForceVolumeDialog::SetForceVolume(EForceVolume* volume) {
  m_volumeId = volume != nullptr ? volume->GetID() : -1;
  UpdateControls();
}

void EForceVolumeDialog::UpdateControls() {
  EForceVolume* volume = GetForceVolume();
  if (volume == nullptr) {
    if (m_height != nullptr) m_height->SetCaption("");
    if (m_force != nullptr) m_force->SetCaption("");
    return;
  }
  ShowValue(m_height, "%.1f", volume->GetHeight());
  ShowValue(m_force, "%.1f", volume->GetForce());
}

void EForceVolumeDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  EForceVolume* volume = GetForceVolume();
  // The window opens even without a volume, but the polygon editor then stays as it is because
  // there is no outline to give it.
  if (volume == nullptr || m_polygonEditor == nullptr) return;
  m_polygonEditor->SetPolygon(volume->GetPolygon());
  m_polygonEditor->SetListener(this);
  m_polygonEditor->Show();
}

void EForceVolumeDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (m_polygonEditor == nullptr) return;
  m_polygonEditor->Hide();
  if (m_polygonEditor->GetListener() == this) m_polygonEditor->SetListener(nullptr);
  m_polygonEditor->SetPolygon(nullptr);
}

bool EForceVolumeDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// Takes the outline away from the polygon editor if it is this volume's. It finds the volume by
// id, so call it before the volume is destroyed or SetForceVolume clears the id; afterwards it
// does nothing.
void EForceVolumeDialog::ReleaseOutline() {
  EForceVolume* volume = GetForceVolume();
  if (volume == nullptr || m_polygonEditor == nullptr) return;
  if (m_polygonEditor->GetPolygon() == volume->GetPolygon()) {
    m_polygonEditor->Hide();
    m_polygonEditor->SetPolygon(nullptr);
  }
}

// Height stops at 0, so 1.5 lowered by 2 gives 0. AddForce has no such limit and can go negative.
void EForceVolumeDialog::AddHeight(float amount) {
  EForceVolume* volume = GetForceVolume();
  if (volume == nullptr) return;
  volume->SetHeight(std::max(0.0f, volume->GetHeight() + amount));
  UpdateControls();
}

void EForceVolumeDialog::AddForce(float amount) {
  EForceVolume* volume = GetForceVolume();
  if (volume == nullptr) return;
  volume->SetForce(volume->GetForce() + amount);
  UpdateControls();
}

// Maps a button to a signed change and returns false for a sender that is not one of the four step
// buttons.
bool EForceVolumeDialog::Step(XControl* sender, float amount) {
  if (sender == nullptr) return false;
  if (sender == m_heightPlus) {
    AddHeight(amount);
  } else if (sender == m_heightMinus) {
    AddHeight(-amount);
  } else if (sender == m_forcePlus) {
    AddForce(amount);
  } else if (sender == m_forceMinus) {
    AddForce(-amount);
  } else {
    return false;
  }
  return true;
}

bool EForceVolumeDialog::OnEvent(const XEvent& event) {
  EForceVolume* volume = GetForceVolume();
  XDesktop* desktop = XGetDesktop();
  if (volume != nullptr && desktop != nullptr && event.sender == desktop) {
    const bool draw = event.type == editor_event::kPreDraw;
    // Drawn before the polygon editor gets the event, since the editor may consume it and end the
    // handling here.
    if (draw) volume->DrawWireframe();
    if (m_polygonEditor != nullptr && m_polygonEditor->IsShown() &&
        m_polygonEditor->OnEvent(event)) {
      // A consumed event may have changed the outline, and the meshes are built from it.
      volume->RebuildMeshes();
      return true;
    }
    // Drawn once per frame.
    if (draw) return true;
  }
  switch (event.type) {
    case editor_event::kClicked:
      Step(event.sender, kClickStep);
      return true;
    case editor_event::kRepeat:
      // The step grows in proportion to the event's integer argument, whereas a click always
      // applies the fixed kClickStep.
      Step(event.sender, static_cast<float>(event.a.Int()) * kRepeatStepPerMs);
      return true;
    case editor_event::kKeyDown: {
      if (event.a.Int() != editor_event::kEnterKey || volume == nullptr || event.sender == nullptr)
        return false;
      if (event.sender == m_height) {
        // Text without a leading number reads as 0, and negative heights are raised to 0.
        volume->SetHeight(
            std::max(0.0f, static_cast<float>(std::atof(m_height->GetCaption().GetText()))));
      } else if (event.sender == m_force) {
        volume->SetForce(static_cast<float>(std::atof(m_force->GetCaption().GetText())));
      } else {
        return false;
      }
      UpdateControls();
      return true;
    }
    // A desktop draw with a volume has already returned above, so this wireframe is for draw
    // events that come from another sender.
    case editor_event::kPreDraw:
      if (volume != nullptr) volume->DrawWireframe();
      return true;
    default:
      return false;
  }
}
