/*
 * Shapes one fire object at a time: its position, radii and material, and the emitters of its
 * small and large effects. The fire object is remembered by id and looked up on each use, and
 * m_mode decides whether mouse drags and the effect list concern the object itself or one of the
 * two effect sets. A press stores a reference point and opens an undo group, each drag applies the
 * step since that reference and moves it along, and the release closes the group. After a change
 * of mode or object the effect list is refilled first and the emitter selector matched to it
 * second, since the selector follows the list's selection.
 */
#include "editor/mapmodes/EFireObjectDialog.h"

#include <strings.h>

#include <cstring>

#include "baselib/files/BLFileSystem.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/prototypes/EPrototypeEditing.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "environment/fire/EFireObject.h"
#include "gfx/particles/ParticleEffect.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// The index is the mode number that OnClicked passes to SetMode, so the order must agree with the
// kMode constants.
constexpr const char* kModeCaptions[3] = {"FireObject", "Small Effect", "Large Effect"};
constexpr const char* kNoMaterial = "none";

}  // namespace

EFireObjectDialog::EFireObjectDialog(EUndoHistoryDialog* history) : m_history(history) {
  CreateEditorDialog(m_dialog, kLayout, "FireObject", this, kEditorDialogFlags, -1, -1);
  m_toFloor = m_dialog.GetControlOf<XButton>("ToFloor");
  m_centerToFloor = m_dialog.GetControlOf<XButton>("CenterToFloor");
  m_defaultSize = m_dialog.GetControlOf<XButton>("DefaultSize");
  m_addEffect = m_dialog.GetControlOf<XButton>("AddFireEffect");
  m_removeEffect = m_dialog.GetControlOf<XButton>("RemoveFireEffect");
  m_material = m_dialog.GetControlOf<XDropList>("Material");
  m_effects = m_dialog.GetControlOf<XDropList>("Effects");
  m_center = m_dialog.GetControlOf<XLabel>("Center");
  m_innerRadius = m_dialog.GetControlOf<XLabel>("InnerRadius");
  m_outerRadius = m_dialog.GetControlOf<XLabel>("OuterRadius");
  m_editMode = m_dialog.GetControlOf<XRadioGroup>("EditMode");
  m_fireEffects = m_dialog.GetControlOf<XListbox>("FireEffects");
  // An empty caption gives a drop list one empty item; the lists are
  // filled here.
  if (m_effects != nullptr) m_effects->Clear();
  if (m_editMode != nullptr) {
    for (int i = 0; i < 3; ++i) m_modeButtons[i] = m_editMode->AddRadioButton(kModeCaptions[i]);
    m_editMode->Select(m_modeButtons[kModeObject]);
  }
  FillMaterials();
  UpdateLabels();
  SyncEffectSelector();
}

// The preview effects belong to a fire object in the scene, so they would play on after the dialog
// is gone if they weren't stopped here.
EFireObjectDialog::~EFireObjectDialog() {
  StopPreview();
}

// Gives null when no id is set, when the actor has left the scene, or when it is of another type.
// Each method tests for this instead of relying on SetFireObject having been called.
EFireObject* EFireObjectDialog::GetFireObject() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_fireId < 0) return nullptr;
  return dynamic_cast<EFireObject*>(scene->GetActor(m_fireId));
}

BLString EFireObjectDialog::EmitterNameOf(const char* fileName) {
  return StripXmlExtension(fileName);
}

void EFireObjectDialog::SetFireObject(EFireObject* fire) {
  // This must come before the id changes: StopPreview works on the current fire object, and the
  // effects of the old one would otherwise keep running.
  StopPreview();
  m_fireId = fire != nullptr ? fire->GetID() : -1;
  m_dragging = false;
  FillMaterials();
  UpdateLabels();
  // Each newly set fire object starts in object mode, so the FillEffectList call below only
  // empties the list and starts no preview.
  m_mode = kModeObject;
  if (m_editMode != nullptr) m_editMode->Select(m_modeButtons[kModeObject]);
  FillEffectList();
  SyncEffectSelector();
}

// Lists the emitter files by name without their extension, skipping folders. Refilling loses the
// selector's selection, so SyncEffectSelector has to run afterwards, as Show does.
void EFireObjectDialog::FillEmitters() {
  if (m_effects == nullptr) return;
  m_effects->Clear();
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (BLFSFind* find = files->FindFirst(BLString("%s*.xml", kEmitterFolder).GetText())) {
    do {
      if (!find->IsDirectory()) m_effects->AddItem(EmitterNameOf(find->GetName().GetText()), 0);
    } while (files->FindNext(find));
    files->FindClose(find);
  }
  m_effects->Sort(1);
}

// The emitters are read again each time the dialog is shown, so files added since then are
// offered. The selector is matched last because it looks up the effect's name among them.
void EFireObjectDialog::Show() {
  FillEmitters();
  FillEffectList();
  SyncEffectSelector();
  ShowEditorWindow(m_dialog.GetWindow(), true);
}

void EFireObjectDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

bool EFireObjectDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// Stops both effect sets, whatever the mode. A null or vanished fire object is simply passed over,
// so it can be called at any time.
void EFireObjectDialog::StopPreview() {
  if (EFireObject* fire = GetFireObject()) {
    fire->StopSmall();
    fire->StopLarge();
  }
}

// Starts the set that belongs to the mode and stops the other, so that small and large effects
// don't play together. In object mode nothing is started.
void EFireObjectDialog::StartPreview() {
  EFireObject* fire = GetFireObject();
  if (fire == nullptr) return;
  if (m_mode == kModeSmall) {
    fire->StopLarge();
    fire->StartSmall();
  } else if (m_mode == kModeLarge) {
    fire->StopSmall();
    fire->StartLarge();
  }
}

void EFireObjectDialog::RestartPreview() {
  StopPreview();
  StartPreview();
}

// Rebuilds the list for the current mode, then selects its first entry and starts the preview. The
// old preview is stopped before the early return, so that switching to object mode ends it as
// well. Callers that want another entry selected have to do so afterwards.
void EFireObjectDialog::FillEffectList() {
  if (m_fireEffects != nullptr) m_fireEffects->Clear();
  StopPreview();
  EFireObject* fire = GetFireObject();
  if (fire == nullptr || m_mode == kModeObject || m_fireEffects == nullptr) return;
  const bool small = m_mode == kModeSmall;
  const EFireObject::EffectList& list = small ? fire->GetSmallEffects() : fire->GetLargeEffects();
  for (size_t i = 0; i < list.size(); ++i) {
    // Captions count from 1 and the data from 0: the entry "Small Effect 3" carries index 2, which
    // GetSelectedEffect uses to reach the effect.
    m_fireEffects->AddItem(
        BLString(small ? "Small Effect %i" : "Large Effect %i", static_cast<int>(i) + 1),
        static_cast<int32_t>(i));
  }
  if (m_fireEffects->GetItemCount() > 0) {
    m_fireEffects->SetSelectedRow(0);
    StartPreview();
  }
}

// Goes from the selected entry through its stored index to the effect in the fire object's list.
// The list owns the effect, so the pointer must not be kept beyond its removal.
EFireEffect* EFireObjectDialog::GetSelectedEffect() const {
  EFireObject* fire = GetFireObject();
  if (fire == nullptr || m_mode == kModeObject || m_fireEffects == nullptr) return nullptr;
  const int key = m_fireEffects->GetSelected();
  if (key == -1) return nullptr;
  const EFireObject::EffectList& list =
      m_mode == kModeSmall ? fire->GetSmallEffects() : fire->GetLargeEffects();
  const int32_t index = m_fireEffects->GetItemData(key);
  // The index was stored when the list was filled, and the effects may have become fewer since, so
  // it is checked against the current size.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

// Shows the emitter of the selected effect, or locks the selector when there is none, so that a
// choice can't be made without an effect to receive it.
void EFireObjectDialog::SyncEffectSelector() {
  if (m_effects == nullptr) return;
  const EFireEffect* effect = GetSelectedEffect();
  if (effect != nullptr) {
    m_effects->SetActive(true);
    m_effects->SetSelected(m_effects->FindItem(effect->name));
  } else {
    m_effects->SetSelected(-1);
    m_effects->SetActive(false);
  }
}

// Rebuilds the material list from the scene's tables, so its selection has to be restored from the
// fire object each time. This only changes what is shown and never sets the material.
void EFireObjectDialog::FillMaterials() {
  if (m_material == nullptr) return;
  m_material->Clear();
  const int none = m_material->AddItem(kNoMaterial, 0);
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr) {
    for (const auto& entry : scene->GetSpecTables().GetMaterials())
      m_material->AddItem(entry.first, 0);
  }
  // A name the table lacks (a map of another mod) is shown as "none" but
  // kept: the map keeps its material until the user picks one.
  int key = none;
  EFireObject* fire = GetFireObject();
  if (fire != nullptr && fire->GetMaterialName().Length() > 0) {
    const int found = m_material->FindItem(fire->GetMaterialName());
    if (found != -1 && found != none) key = found;
  }
  m_material->SetSelected(key);
}

void EFireObjectDialog::UpdateLabels() {
  EFireObject* fire = GetFireObject();
  if (fire == nullptr) {
    if (m_center != nullptr) m_center->SetCaption("Center: ");
    if (m_innerRadius != nullptr) m_innerRadius->SetCaption("Inner-Radius: ");
    if (m_outerRadius != nullptr) m_outerRadius->SetCaption("Outer-Radius: ");
    return;
  }
  const OstVector_cl& p = fire->GetFirePosition();
  if (m_center != nullptr)
    m_center->SetCaption(BLString("Center: %.1f, %.1f, %.1f", p.x, p.y, p.z));
  if (m_innerRadius != nullptr)
    m_innerRadius->SetCaption(BLString("Inner-Radius: %.1f", fire->GetInnerRadius()));
  if (m_outerRadius != nullptr)
    m_outerRadius->SetCaption(BLString("Outer-Radius: %.1f", fire->GetOuterRadius()));
}

// Moves the running effects to where the fire object now is; call it after each change of its
// place. The offset is turned by the fire object's rotation and added to its centre: without
// rotation, a centre of (100, 200, 0) and an offset of (10, 0, 50) give (110, 200, 50).
void EFireObjectDialog::PlaceEmitters() {
  EFireObject* fire = GetFireObject();
  if (fire == nullptr) return;
  const OstMatrix3x3_cl& rotation = fire->GetRotation();
  for (const EFireObject::EffectList* list : {&fire->GetSmallEffects(), &fire->GetLargeEffects()}) {
    for (const auto& effect : *list) {
      // An effect has an instance to move only when one was started; the others keep just their
      // offset and angles.
      if (effect->instance == nullptr) continue;
      effect->instance->SetPosition(fire->GetFirePosition() + rotation * effect->offset);
      OstMatrix3x3_cl turn;
      Ostra::Math.EulerToMatrix(effect->angles.x, effect->angles.y, effect->angles.z, turn);
      effect->instance->SetRotationMatrix(rotation * turn);
    }
  }
}

// Releases are handled before the sender is looked at, so a drag and its undo group end wherever
// the button is let go. They are reported as unhandled even so.
bool EFireObjectDialog::OnEvent(const XEvent& event) {
  if (event.type == editor_event::kLeftRelease || event.type == editor_event::kRightRelease) {
    if (event.type == editor_event::kLeftRelease) m_dragging = false;
    if (m_history != nullptr) m_history->EndGroup();
    return false;
  }
  if (event.type == editor_event::kPreDraw) {
    if (EFireObject* fire = GetFireObject()) fire->DebugDraw();
    return true;
  }
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr && event.sender == desktop) return OnDesktop(event);
  switch (event.type) {
    case editor_event::kClicked:
      return OnClicked(event.sender);
    case editor_event::kChanged:
      return OnChanged(event.sender);
    case XN_ACTIVATED:
      // The list is filled again when it is activated, so that it matches the scene's present
      // material table.
      if (event.sender != nullptr && event.sender == m_material) FillMaterials();
      return false;
    default:
      return false;
  }
}

bool EFireObjectDialog::OnDesktop(const XEvent& event) {
  const float x = event.a.Float();
  const float y = event.b.Float();
  switch (event.type) {
    case editor_event::kLeftPress:
      // In object mode a drag needs no further choice, but in the effect modes it needs a selected
      // effect. Without one no undo group is opened either.
      if (m_mode == kModeObject) {
        BeginMove(x, y);
        if (m_history != nullptr) m_history->BeginGroup("Move Fire-Object");
      } else if (GetSelectedEffect() != nullptr) {
        BeginMove(x, y);
        if (m_history != nullptr) m_history->BeginGroup("Move Fire-Object Emitter");
      }
      return true;
    case editor_event::kRightPress:
      if (m_mode == kModeObject) {
        // For resizing, m_reference holds a screen point, whereas the move methods keep a world
        // point in it. Each press has to set the kind that its own drag expects.
        m_reference = OstVector_cl(x, y, 0.0f);
        if (m_history != nullptr) m_history->BeginGroup("Resize Fire-Object");
      }
      return true;
    case editor_event::kLeftDrag:
      if (m_dragging) {
        if (IsModifierHeld(kModifierLeftAlt))
          MoveVertical(x, y);
        else
          MoveHorizontal(x, y);
      }
      return true;
    case editor_event::kRightDrag:
      if (m_mode == kModeObject) Resize(x, y);
      return true;
    default:
      return false;
  }
}

// A drag begins only if the pointer meets the floor; otherwise m_dragging stays false and the drag
// events that follow have no effect.
void EFireObjectDialog::BeginMove(float x, float y) {
  OstVector_cl floor;
  m_dragging = PickFloorPoint(x, y, floor);
  if (m_dragging) m_reference = floor;
}

// Moves by the difference between the floor points of two successive events, so the object keeps
// its distance to the pointer instead of jumping to it. With the reference at x = 100 and the
// pointer now at x = 110, the step is 10 and 110 becomes the new reference. If the pointer misses
// the floor, the step is skipped and the reference kept.
void EFireObjectDialog::MoveHorizontal(float x, float y) {
  EFireObject* fire = GetFireObject();
  OstVector_cl floor;
  if (fire == nullptr || !PickFloorPoint(x, y, floor)) return;
  const OstVector_cl delta = floor - m_reference;
  m_reference = floor;
  if (m_mode == kModeObject) {
    fire->Move(delta);
    UpdateLabels();
  } else if (EFireEffect* effect = GetSelectedEffect()) {
    effect->offset = effect->offset + delta;
  }
  PlaceEmitters();
}

void EFireObjectDialog::MoveVertical(float x, float y) {
  EFireObject* fire = GetFireObject();
  if (fire == nullptr) return;
  OstVector_cl origin;
  OstVector_cl end;
  ScreenToWorldRay(x, y, origin, end);
  OstVector_cl direction = end - origin;
  direction.Normalize();
  // The floor can't tell the height, so the new point is taken on the pointer's ray at the
  // distance the reference has from the ray's origin. If the reference lies at z = 100 and the new
  // point at z = 112, the object rises by 12; sideways movement is ignored.
  const float distance = (m_reference - origin).GetLength();
  const OstVector_cl point = origin + direction * distance;
  const float dz = point.z - m_reference.z;
  m_reference = point;
  if (m_mode == kModeObject) {
    OstVector_cl position = fire->GetFirePosition();
    position.z += dz;
    // Only the height changes; a rotated fire object keeps its rotation.
    fire->SetPosition(position, fire->GetRotation());
    UpdateLabels();
  } else if (EFireEffect* effect = GetSelectedEffect()) {
    effect->offset.z += dz;
  }
  PlaceEmitters();
}

// Changes a radius by how much farther the pointer's ray now passes from the centre than it did at
// the last event. If the distance goes from 30 to 45, an outer radius of 100 becomes 115. Shift
// changes the inner radius instead, and it is read on each event, so it can be pressed or let go
// during a drag.
void EFireObjectDialog::Resize(float x, float y) {
  EFireObject* fire = GetFireObject();
  if (fire == nullptr) return;
  OstVector_cl start0;
  OstVector_cl end0;
  OstVector_cl start1;
  OstVector_cl end1;
  ScreenToWorldRay(m_reference.x, m_reference.y, start0, end0);
  ScreenToWorldRay(x, y, start1, end1);
  const float a = DistancePointToLine(fire->GetFirePosition(), start0, end0);
  const float b = DistancePointToLine(fire->GetFirePosition(), start1, end1);
  m_reference = OstVector_cl(x, y, 0.0f);
  if (IsModifierHeld(kModifierShift))
    fire->SetInnerRadius(fire->GetInnerRadius() + b - a);
  else
    fire->SetOuterRadius(fire->GetOuterRadius() + b - a);
  UpdateLabels();
  PlaceEmitters();
}

// The mode has to be set first, because both calls below read it to choose the effect set.
void EFireObjectDialog::SetMode(int mode) {
  m_mode = mode;
  FillEffectList();
  SyncEffectSelector();
}

// Adds an effect with the first emitter of the sorted selector, placed at the fire object's centre
// without rotation; the user picks another emitter afterwards. In object mode nothing is added.
void EFireObjectDialog::AddEffect() {
  EFireObject* fire = GetFireObject();
  if (fire == nullptr || m_effects == nullptr || m_effects->GetItemCount() == 0) return;
  const char* name = m_effects->GetItemTextAt(0);
  const OstVector_cl zero(0.0f, 0.0f, 0.0f);
  EFireEffect* added = nullptr;
  if (m_mode == kModeSmall)
    added = fire->AddSmallFireChild(name, zero, zero);
  else if (m_mode == kModeLarge)
    added = fire->AddLargeFireChild(name, zero, zero);
  if (added == nullptr) return;
  // Refilling selects the first entry, so the new effect is then looked up by its pointer and
  // selected by its index.
  FillEffectList();
  const EFireObject::EffectList& list =
      m_mode == kModeSmall ? fire->GetSmallEffects() : fire->GetLargeEffects();
  for (size_t i = 0; i < list.size() && m_fireEffects != nullptr; ++i) {
    if (list[i].get() == added) m_fireEffects->SelectByData(static_cast<int32_t>(i));
  }
  SyncEffectSelector();
}

// The indexes stored in the list entries are out of date after a removal: when effect 1 of 0, 1
// and 2 goes, the former 2 becomes 1. The list is therefore filled again, which selects its first
// entry.
void EFireObjectDialog::RemoveEffect() {
  EFireObject* fire = GetFireObject();
  const EFireEffect* effect = GetSelectedEffect();
  if (fire == nullptr || effect == nullptr) return;
  if (m_mode == kModeSmall)
    fire->RemoveSmallFireChild(effect);
  else
    fire->RemoveLargeFireChild(effect);
  FillEffectList();
  SyncEffectSelector();
}

bool EFireObjectDialog::OnClicked(XControl* sender) {
  if (sender == nullptr) return false;
  EFireObject* fire = GetFireObject();
  if (sender == m_toFloor || sender == m_centerToFloor || sender == m_defaultSize) {
    if (fire != nullptr) {
      if (sender == m_toFloor)
        fire->MoveToFloor();
      else if (sender == m_centerToFloor)
        fire->MoveCenterToFloor();
      else
        fire->SetDefaultSize();
      // These actions change the place or size of the fire object, so both the labels and the
      // running effects have to follow.
      UpdateLabels();
      PlaceEmitters();
    }
    return true;
  }
  if (sender == m_addEffect) {
    AddEffect();
    return true;
  }
  if (sender == m_removeEffect) {
    RemoveEffect();
    return true;
  }
  if (sender == m_editMode) {
    const XRadiobutton* selected = m_editMode->GetSelected();
    // The button's index is the mode, so the selected button is matched by pointer. If no button
    // is selected, the mode stays as it is.
    for (int i = 0; i < 3; ++i) {
      if (selected != nullptr && selected == m_modeButtons[i]) SetMode(i);
    }
    return false;
  }
  return false;
}

bool EFireObjectDialog::OnChanged(XControl* sender) {
  if (sender == nullptr) return false;
  if (sender == m_material) {
    EFireObject* fire = GetFireObject();
    if (fire != nullptr) {
      const char* text = m_material->GetItemText(m_material->GetSelected());
      // The "none" entry is a caption of this dialog and not a material of the table, so its text
      // is never handed to the fire object.
      const bool none = text == nullptr || std::strcmp(text, kNoMaterial) == 0;
      fire->SetMaterial(none ? "" : text);
      UpdateLabels();
    }
    return true;
  }
  if (sender == m_effects) {
    EFireEffect* effect = GetSelectedEffect();
    const char* text = m_effects->GetItemText(m_effects->GetSelected());
    if (effect != nullptr && text != nullptr) {
      effect->name = text;
      // The effects already running were started with the former emitter, so the new name only
      // shows once the preview is started again.
      RestartPreview();
    }
    return false;
  }
  if (sender == m_fireEffects) {
    // Another effect was selected in the list, so the selector must show that one's emitter. The
    // preview needs no restart, as it plays the whole set.
    SyncEffectSelector();
    return false;
  }
  return false;
}
