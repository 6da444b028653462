/*
 * Runs the trigger window: a sorted list of triggers with the name, height and filter of the
 * current one, whose outline is edited in the polygon editor. The current trigger is held twice,
 * as an id looked up in the scene at each use and as the key of its list entry, and both have to
 * be kept in step when the list is sorted. OnEvent tries a Shift-click first, then the desktop,
 * then the controls. Whichever way a trigger is chosen, SelectTrigger loads it into the controls
 * and hands its polygon to the editor.
 */
#include "editor/maptools/ETriggerDialog.h"

#include <algorithm>
#include <cfloat>

#include "editor/polygon/EPolygonEditor.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/ETrigger.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// The index of a box is also its bit in the trigger's filter: a filter of 5 has bits 0 and 2 set
// and ticks the first and the third box.
constexpr const char* kFilterBoxNames[4] = {"TObjects", "TVehicles", "TPersons", "TByName"};
constexpr float kMinHeight = 1.0f;

ETrigger* TriggerOfId(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<ETrigger*>(scene->GetTrigger(id));
}

}  // namespace

ETriggerDialog::ETriggerDialog(EPolygonEditor* polygonEditor)
    : m_polygonEditor(polygonEditor),
      m_heightField(nullptr, nullptr, nullptr, kMinHeight, FLT_MAX, 1.0f, 1.0f, "%.f") {
  CreateEditorDialog(m_dialog, kLayout, "Triggers", this, kEditorDialogHideFlags, 2, 20);
  PlaceLowerLeft(m_dialog.GetWindow());
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_list = m_dialog.GetControlOf<XListbox>("Triggerlist");
  m_name = m_dialog.GetControlOf<XEditbox>("Triggername");
  m_heightPlus = m_dialog.GetControlOf<XButton>("Height+");
  m_heightMinus = m_dialog.GetControlOf<XButton>("Height-");
  m_heightEdit = m_dialog.GetControlOf<XEditbox>("HeightEdit");
  for (int i = 0; i < 4; ++i)
    m_filterBoxes[i] = m_dialog.GetControlOf<XCheckbox>(kFilterBoxNames[i]);
  m_byName = m_dialog.GetControlOf<XEditbox>("ByName");
  // Bound only now because the edit box is not known until the layout has been built; the
  // initialiser list could give the field nothing but null controls.
  m_heightField =
      ENumericField(m_heightEdit, nullptr, nullptr, kMinHeight, FLT_MAX, 1.0f, 1.0f, "%.f");
}

ETriggerDialog::~ETriggerDialog() {
  // The polygon editor may outlive the dialog by a moment at the editor's
  // end; it must not keep an outline the dialog handed it.
  ReleaseOutline();
}

// The polygon editor may be showing another outline, so it is cleared only if it holds the current
// trigger's polygon.
void ETriggerDialog::ReleaseOutline() {
  ETrigger* current = GetCurrent();
  if (current != nullptr && m_polygonEditor != nullptr &&
      m_polygonEditor->GetPolygon() == current->GetPolygon()) {
    m_polygonEditor->SetPolygon(nullptr);
  }
}

ETrigger* ETriggerDialog::GetCurrent() const {
  return TriggerOfId(m_currentId);
}

void ETriggerDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  if (m_polygonEditor != nullptr) m_polygonEditor->SetVerticalMovesAll(true);
  // Hide leaves m_currentId alone, so the trigger edited last comes back with its outline,
  // provided the scene still has it.
  if (ETrigger* current = GetCurrent()) SelectTrigger(current);
}

void ETriggerDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (m_polygonEditor == nullptr) return;
  m_polygonEditor->SetVerticalMovesAll(false);
  m_polygonEditor->Hide();
  m_polygonEditor->SetPolygon(nullptr);
}

// Returns the key of the new entry, which is what m_currentItem holds and RemoveItem takes, and
// not its row. Without a trigger or a list it returns -1.
int ETriggerDialog::AddListItem(ETrigger* trigger) {
  if (trigger == nullptr || m_list == nullptr) return -1;
  // The sort moves texts and data between the entries, so the trigger's
  // entry is found again by its data; the selection follows its trigger.
  const int selected = m_list->GetSelected();
  const int32_t selectedData = selected != -1 ? m_list->GetItemData(selected) : -1;
  m_list->AddItem(trigger->GetName(), trigger->GetID());
  m_list->Sort(1);
  if (selected != -1) {
    m_list->SelectByData(selectedData);
    // The current trigger's entry may have changed its key in the sort, so the key is read back
    // from the restored selection.
    if (m_currentItem != -1) m_currentItem = m_list->GetSelected();
  }
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    if (m_list->GetItemDataAt(row) == trigger->GetID()) return m_list->GetKeyAt(row);
  }
  return -1;
}

void ETriggerDialog::Reset() {
  // Comes before the id is cleared, since the outline is found through it.
  ReleaseOutline();
  m_currentId = -1;
  if (m_list != nullptr) m_list->Clear();
  m_currentItem = -1;
}

void ETriggerDialog::SelectCurrentItem() {
  if (m_list == nullptr) {
    m_currentItem = -1;
    return;
  }
  m_list->SelectByData(m_currentId);
  m_currentItem = m_list->GetSelected();
}

// Null keeps the present selection. The trigger's entry should be in the list by now, because
// m_currentItem is read back from what the list could select.
void ETriggerDialog::SelectTrigger(ETrigger* trigger) {
  if (trigger == nullptr) return;
  m_currentId = trigger->GetID();
  SelectCurrentItem();
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(trigger->GetPolygon());
    m_polygonEditor->Show();
  }
  if (m_name != nullptr) m_name->SetCaption(trigger->GetName());
  ShowHeight(trigger->GetHeight());
  for (int i = 0; i < 4; ++i) {
    // Shifting by i brings the box's bit to the lowest place: a filter of 4 gives 1 for box 2 and
    // 0 for the others.
    if (m_filterBoxes[i] != nullptr) m_filterBoxes[i]->SetChecked((trigger->GetFilter() >> i) & 1);
  }
  if (m_byName != nullptr) m_byName->SetCaption(trigger->GetFilterName());
}

void ETriggerDialog::ShowHeight(float height) {
  m_heightField.SetValue(height);
}

void ETriggerDialog::RaiseHeight(float n) {
  ETrigger* current = GetCurrent();
  if (current == nullptr) return;
  current->SetHeight(current->GetHeight() + n);
  ShowHeight(current->GetHeight());
}

void ETriggerDialog::LowerHeight(float n) {
  ETrigger* current = GetCurrent();
  if (current == nullptr) return;
  // Stops at kMinHeight: a height of 3 lowered by 5 gives max(-2, 1) = 1. The raising side has no
  // limit.
  current->SetHeight(std::max(current->GetHeight() - n, kMinHeight));
  ShowHeight(current->GetHeight());
}

bool ETriggerDialog::OnEvent(const XEvent& event) {
  // Tested before the sender is looked at, so a Shift-click picks by position and does not reach
  // the buttons.
  if (event.type == editor_event::kClicked &&
      (IsModifierHeld(kModifierShift) || IsModifierHeld(kModifierLeftShift) ||
       IsModifierHeld(kModifierRightShift))) {
    PickAt(event.a.Float(), event.b.Float());
    return true;
  }
  XDesktop* desktop = XGetDesktop();
  // A desktop event that OnDesktop does not take still goes on to the switch below.
  if (desktop != nullptr && event.sender == desktop && OnDesktop(event)) return true;
  switch (event.type) {
    case editor_event::kClicked:
      return OnClicked(event.sender);
    case editor_event::kRepeat:
      return OnRepeat(event.sender, event.a.Int());
    case editor_event::kChanged:
      return OnChanged(event);
    case editor_event::kHideClicked:
      Hide();
      return true;
    default:
      return false;
  }
}

bool ETriggerDialog::OnDesktop(const XEvent& event) {
  ETrigger* current = GetCurrent();
  // Drawn even while the polygon editor is hidden, and the event then goes on to that editor as
  // well.
  if (event.type == editor_event::kPreDraw && current != nullptr) current->DrawWireframe();
  if (current == nullptr || m_polygonEditor == nullptr || !m_polygonEditor->IsShown()) return false;
  if (!m_polygonEditor->OnEvent(event)) return false;
  // The editor took the event and may have moved points, so the trigger is rebuilt from its
  // polygon.
  current->Refresh();
  return true;
}

void ETriggerDialog::PickAt(float x, float y) {
  EScene* scene = EScene::GetInstance();
  OstVector_cl floor;
  if (scene == nullptr || !PickFloorPoint(x, y, floor)) return;
  const EScene::ActorMap* triggers = scene->GetActorMap(ACTOR_TRIGGER);
  if (triggers == nullptr) return;
  // Where triggers overlap, the first in map order wins. Only x and y of the floor point are
  // tested, so the height of a trigger plays no part.
  for (auto* node = triggers->GetFirst(); node != nullptr; node = triggers->GetNext(node)) {
    auto* trigger = dynamic_cast<ETrigger*>(node->GetValue());
    if (trigger != nullptr && trigger->GetPolygon()->IsPointInside(floor.x, floor.y)) {
      SelectTrigger(trigger);
      return;
    }
  }
}

bool ETriggerDialog::OnClicked(XControl* sender) {
  if (sender == nullptr) return false;
  if (sender == m_new) {
    NewTrigger();
  } else if (sender == m_delete) {
    DeleteCurrent();
  } else if (sender == m_heightPlus) {
    RaiseHeight(1.0f);
  } else if (sender == m_heightMinus) {
    LowerHeight(1.0f);
  } else {
    for (int i = 0; i < 4; ++i) {
      if (m_filterBoxes[i] == nullptr || sender != m_filterBoxes[i]) continue;
      if (ETrigger* current = GetCurrent()) {
        const int32_t bit = 1 << i;
        const int32_t filter = current->GetFilter();
        // The box already shows its new state here. With a filter of 5, ticking box 1 gives 5 | 2
        // = 7, and clearing box 0 gives 5 & ~1 = 4; the other bits stay.
        current->SetFilter(m_filterBoxes[i]->IsChecked() ? (filter | bit) : (filter & ~bit));
      }
      return true;
    }
    return false;
  }
  return true;
}

bool ETriggerDialog::OnRepeat(XControl* sender, int32_t milliseconds) {
  if (sender == nullptr) return false;
  // A held button changes the height by the time passed, divided by kRepeatDivisor; a negative
  // time counts as zero, so the button cannot work backwards.
  const float steps = static_cast<float>(std::max(milliseconds, 0) / kRepeatDivisor);
  if (sender == m_heightPlus) {
    RaiseHeight(steps);
  } else if (sender == m_heightMinus) {
    LowerHeight(steps);
  } else {
    return false;
  }
  return true;
}

bool ETriggerDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return false;
  ETrigger* current = GetCurrent();
  if (sender == m_list) {
    const int key = event.a.Int();
    // Only the two boxes are emptied when the list loses its selection; m_currentId and
    // m_currentItem stay as they were.
    if (key == -1) {
      if (m_name != nullptr) m_name->SetCaption("");
      if (m_heightEdit != nullptr) m_heightEdit->SetCaption("");
      return true;
    }
    if (ETrigger* trigger = TriggerOfId(m_list->GetItemData(key))) {
      SelectTrigger(trigger);
      m_currentItem = key;
    }
    return true;
  }
  if (sender == m_name) {
    if (current != nullptr) {
      current->SetName(m_name->GetCaption().GetText());
      if (m_list != nullptr && m_currentItem != -1) {
        m_list->SetItemText(m_currentItem, current->GetName());
        // The new name may belong elsewhere in the order. Sorting can move the trigger to another
        // entry, so SelectTrigger below finds it by id and renews m_currentItem.
        m_list->Sort(1);
      }
      SelectTrigger(current);
    }
    return true;
  }
  if (sender == m_byName) {
    if (current != nullptr) current->SetFilterName(m_byName->GetCaption().GetText());
    return true;
  }
  if (sender == m_heightEdit) {
    // The box keeps what was typed.
    if (current != nullptr) current->SetHeight(m_heightField.GetValue());
    return true;
  }
  return false;
}

void ETriggerDialog::NewTrigger() {
  EScene* scene = EScene::GetInstance();
  ETrigger* trigger = scene != nullptr ? dynamic_cast<ETrigger*>(scene->CreateTrigger()) : nullptr;
  if (trigger == nullptr) return;
  m_currentId = trigger->GetID();
  // The entry is added before SelectTrigger, which looks for it in the list.
  m_currentItem = AddListItem(trigger);
  SelectTrigger(trigger);
}

void ETriggerDialog::DeleteCurrent() {
  ETrigger* current = GetCurrent();
  // Needs the list entry as well as the trigger, since both are removed together below.
  if (current == nullptr || m_currentItem == -1) return;
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(nullptr);
    m_polygonEditor->Hide();
  }
  // While the editor runs the scene keeps the trigger (the outline's steps
  // in the history still name it); its prism must not show meanwhile.
  current->SetVisible(false);
  if (EScene* scene = EScene::GetInstance()) scene->RemoveActor(current);
  // The key is used up here and must be cleared afterwards, or a later rename would write to an
  // entry that is gone. No other trigger is selected in its place.
  if (m_list != nullptr) m_list->RemoveItem(m_currentItem);
  m_currentId = -1;
  m_currentItem = -1;
  for (XEditbox* box : {m_name, m_heightEdit, m_byName}) {
    if (box != nullptr) box->SetCaption("");
  }
  for (XCheckbox* box : m_filterBoxes) {
    if (box != nullptr) box->SetChecked(false);
  }
}
