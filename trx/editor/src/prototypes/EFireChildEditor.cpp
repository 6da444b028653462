/*
 * Runs the dialog that edits a prototype's fire children, writing each change straight into the
 * live records while a copy is kept for Cancel. OnEvent sends clicks to OnClicked and value
 * changes to OnChanged, and passes keys on to the preview view. Most handlers share m_current, the
 * slot being edited, and must hand it to the view as well, because the view keeps its own pointer.
 * List items lead back to slots and effects through maps from item key to raw pointer, so the maps
 * have to be refilled whenever the containers behind them change. Open starts a session and, given
 * null, also ends one.
 */
#include "editor/prototypes/EFireChildEditor.h"

#include <cstdio>
#include <utility>

#include "baselib/text/BLString.h"
#include "editor/prototypes/EFireChildView.h"
#include "editor/prototypes/EPrototypeBackup.h"
#include "editor/prototypes/EPrototypeEditing.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

// The index is the mode number that SelectedMode returns and SetEditMode receives. FillEffectList
// and AddEffect test for 1 and 2 as the small and large effects, so the order cannot change alone.
constexpr const char* kFireChildModeNames[EFireChildEditor::kNumModes] = {
    "FireObject", "Small Effect", "Large Effect", "Smut Patch"};
constexpr const char* kFireChildShowModelNames[3] = {"Normal", "Halfburned", "Fullburned"};
// Parallel to the names above and not simply index + 1: "Halfburned" at index 1 gives 2,
// "Fullburned" at index 2 gives 4.
constexpr int kFireChildShowModelStates[3] = {1, 2, 4};

// A control member can be null, so this helper and the three below accept null and do nothing,
// which lets the handlers call them without a test of their own.
void SetFireChildActive(XControl* control, bool active) {
  if (control != nullptr) control->SetActive(active);
}

void SetFireChildCheck(XCheckbox* box, bool on) {
  if (box != nullptr) box->SetChecked(on);
}

// A missing box counts as not ticked.
bool IsFireChildTicked(const XCheckbox* box) {
  return box != nullptr && box->IsChecked();
}

void SetFireChildCaption(XControl* control, const char* text) {
  if (control != nullptr) control->SetCaption(text);
}

}  // namespace

// The order matters: the dialog must exist before FindControls can look anything up, and the lists
// can only be filled after that. The view is created even when the dialog has no window, since
// most methods use m_view without testing it.
EFireChildEditor::EFireChildEditor() {
  m_dialog.Create(kLayout, kCaption, this, kWindowFlags, -1, -1);
  m_view = new EFireChildView(kViewX, kViewY, kViewW, kViewH, "");
  // From here the window has the view as its child; the destructor deletes the view itself only
  // when there was no window to add it to.
  if (XWindow* window = m_dialog.GetWindow()) window->AddChild(m_view);
  FindControls();
  // The clipboard starts empty, so there is nothing to paste yet.
  SetFireChildActive(m_paste, false);
  if (m_editMode != nullptr) {
    // The returned buttons are kept because SelectedMode finds the mode by comparing the selected
    // button's pointer with them.
    for (int i = 0; i < kNumModes; ++i)
      m_modeItems[i] = m_editMode->AddRadioButton(kFireChildModeNames[i]);
    m_editMode->Select(m_modeItems[0]);
  }
  if (m_showModel != nullptr) {
    // The layout's caption gives a list its first entries.
    m_showModel->Clear();
    for (int i = 0; i < 3; ++i) m_showModel->AddItem(kFireChildShowModelNames[i], i);
    m_showModel->SetSelectedRow(0);
  }
  FillFileLists();
  // A ray radius dragged in the view comes back to this object as an XN_CHANGED event, which
  // OnChanged turns into text.
  m_view->SetRadiusReceiver(m_smutRadius, this);
  SetFireChildCheck(m_showChildren, false);
}

// ClearClipboard also greys the Paste button, so it has to run here in the body, while m_dialog is
// still alive.
EFireChildEditor::~EFireChildEditor() {
  ClearClipboard();
  m_backup.reset();
  // The view is a child of the window only when the window exists.
  if (m_dialog.GetWindow() == nullptr) delete m_view;
  m_view = nullptr;
  // Gives back the reference that Open took.
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = nullptr;
}

// The strings are control names from the layout given to Create, so a control renamed there must
// be renamed here too.
void EFireChildEditor::FindControls() {
  XDialog& d = m_dialog;
  m_childList = d.GetControlOf<XListbox>("FireChildList");
  m_name = d.GetControlOf<XEditbox>("FireChildName");
  m_addChild = d.GetControlOf<XButton>("AddFireChild");
  m_removeChild = d.GetControlOf<XButton>("RemoveFireChild");
  m_copy = d.GetControlOf<XButton>("Copy");
  m_copyAll = d.GetControlOf<XButton>("CopyAll");
  m_paste = d.GetControlOf<XButton>("Paste");
  m_defaultSize = d.GetControlOf<XButton>("DefaultSize");
  m_material = d.GetControlOf<XDropList>("Material");
  m_smutTexture = d.GetControlOf<XDropList>("Smuttex");
  m_editMode = d.GetControlOf<XRadioGroup>("EditMode");
  m_showModel = d.GetControlOf<XDropList>("ShowModel");
  m_effects = d.GetControlOf<XDropList>("Effects");
  m_effectList = d.GetControlOf<XListbox>("EffectList");
  m_addEffect = d.GetControlOf<XButton>("AddEffect");
  m_removeEffect = d.GetControlOf<XButton>("RemoveEffect");
  m_smutRadius = d.GetControlOf<XEditbox>("SmutRadius");
  m_inHouse = d.GetControlOf<XCheckbox>("InhouseFire");
  m_unlink = d.GetControlOf<XCheckbox>("Unlink");
  m_showChildren = d.GetControlOf<XCheckbox>("ShowChildren");
  m_ok = d.GetControlOf<XButton>("Ok");
  m_cancel = d.GetControlOf<XButton>("Cancel");
}

EFireChildInfo* EFireChildEditor::CurrentInfo() const {
  return m_current != nullptr ? m_current->GetInfo() : nullptr;
}

bool EFireChildEditor::IsOpenHouse() const {
  return m_prototype != nullptr && m_prototype->type == kOpenHouseKind;
}

// The pointers lead into the current child's effect vector and last only until that vector grows
// or shrinks. An unknown key, such as the -1 that stands for no selection, gives null.
EFireEffectEntry* EFireChildEditor::EffectOfKey(int key) const {
  const auto found = m_effectItems.find(key);
  return found != m_effectItems.end() ? found->second : nullptr;
}

// Takes an item key, not a row number; a caller that has a row must go through GetKeyAt first. The
// slots belong to the prototype, not to the map.
EPrototypeFireChildSlot* EFireChildEditor::SlotOfKey(int key) const {
  const auto found = m_childItems.find(key);
  return found != m_childItems.end() ? found->second : nullptr;
}

// The format must take exactly one double. With "%.1f" a value of 12.34 shows as 12.3, and text
// too long for the buffer is cut off by snprintf.
void EFireChildEditor::SetRadiusText(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  SetFireChildCaption(m_smutRadius, text);
}

// Without a current child the controls keep what they showed, so callers that deselect have to
// blank the name themselves.
void EFireChildEditor::ShowCurrentChild() {
  const EFireChildInfo* child = CurrentInfo();
  if (child == nullptr) return;
  SetFireChildCheck(m_inHouse, child->inHouse);
  SetFireChildCheck(m_unlink, child->unlink);
  SetRadiusText("%.1f", child->rayRadius);
  SetFireChildCaption(m_name, child->name.GetText());
}

// Gives -1 when the group is missing or none of the known buttons is selected; callers take that
// as no mode and leave the view's mode alone.
int EFireChildEditor::SelectedMode() const {
  if (m_editMode == nullptr) return -1;
  const XRadiobutton* selected = m_editMode->GetSelected();
  for (int i = 0; i < kNumModes; ++i) {
    if (selected != nullptr && selected == m_modeItems[i]) return i;
  }
  return -1;
}

// With null this ends a session: the same steps then empty the lists and maps and make the view
// drop its pointers into the old prototype. AddRef comes before Release so that opening the
// prototype already held cannot destroy it when this is its last reference.
void EFireChildEditor::Open(EPrototype* prototype) {
  // 1. The prototype, by a counted reference; no current child.
  if (prototype != nullptr) prototype->AddRef();
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = prototype;
  m_current = nullptr;
  m_view->SetPrototype(prototype);
  m_view->SetChildrenVisible(IsFireChildTicked(m_showChildren));
  // 2. The first mode.
  if (m_editMode != nullptr) m_editMode->Select(m_modeItems[0]);
  m_view->SetEditMode(EFireChildView::kChildMode);
  m_view->DestroyAllEmitters();
  // 3.-5. The list, its first child current.
  SetRadiusText("%.1f", 0.0);
  // This also fills the effect list, but with no current child yet, which is why step 9 fills it
  // again after the first child has been chosen.
  FillFireChildList();
  if (m_childList != nullptr && m_childList->GetItemCount() > 0) {
    m_childList->SetSelectedRow(0);
    m_current = SlotOfKey(m_childList->GetKeyAt(0));
    ShowCurrentChild();
  }
  // 6.
  SelectSmutTexture();
  FillMaterials();
  // 7.
  m_view->SetCurrentChild(m_current);
  m_view->SetCurrentEffect(nullptr);
  // 8.
  SetFireChildActive(m_copy, m_current != nullptr);
  SetFireChildActive(m_inHouse, m_current != nullptr && IsOpenHouse());
  // 9.
  FillEffectList();
  // 10. The backup.
  m_backup.reset();
  // Without a prototype the backup stays empty, which turns a later RestorePrototype into a no-op.
  if (prototype == nullptr) return;
  ApplyShowModel();
  // The copy is taken before the user can edit anything in this session, so Cancel returns to the
  // state found at opening.
  m_backup = CopyPrototypeOfKind(*prototype);
}

// The window is raised only when it is being shown; hiding leaves the desktop's order alone.
void EFireChildEditor::Show(bool show) {
  XWindow* window = GetWindow();
  if (window == nullptr) return;
  window->SetVisible(show);
  if (XDesktop* desktop = XGetDesktop(); show && desktop != nullptr) desktop->BringToFront(window);
}

bool EFireChildEditor::IsShown() const {
  return GetWindow() != nullptr && GetWindow()->GetVisibleFlag();
}

void EFireChildEditor::Update() {
  if (m_view != nullptr) m_view->Render();
}

void EFireChildEditor::FillFileLists() {
  FillFileDropList(m_smutTexture, kSmutPattern, false);
  FillFileDropList(m_effects, kEmitterPattern, true);
}

// Adds one row and remembers its key, the only link from the row back to the slot. A slot without
// info still gets a row, with an empty name.
int EFireChildEditor::AppendChildItem(EPrototypeFireChildSlot* slot) {
  if (m_childList == nullptr || slot == nullptr) return -1;
  const EFireChildInfo* child = slot->GetInfo();
  const int key = m_childList->AddItem(child != nullptr ? child->name : BLString(), 0);
  m_childItems[key] = slot;
  return key;
}

// Searches the map backwards, from slot to key, so the slot must have been appended before. A slot
// that is not listed clears the selection.
void EFireChildEditor::SelectChildItem(EPrototypeFireChildSlot* slot) {
  if (m_childList == nullptr) return;
  for (const auto& item : m_childItems) {
    if (item.second == slot) {
      m_childList->SetSelected(item.first);
      return;
    }
  }
  m_childList->SetSelected(-1);
}

// Clearing the list makes its old keys meaningless, so the map is emptied with it. The caller must
// set m_current beforehand to null or to a live slot, because FillEffectList reads it.
void EFireChildEditor::FillFireChildList() {
  if (m_childList != nullptr) m_childList->Clear();
  m_childItems.clear();
  if (m_prototype != nullptr) {
    for (const auto& slot : m_prototype->fireChildren) AppendChildItem(slot.get());
  }
  const bool any = !m_childItems.empty();
  SetFireChildActive(m_editMode, any);
  FillEffectList();
  SetFireChildActive(m_copyAll, any);
}

// Has to run after each change of the current child, the mode or the child's effect vectors, since
// the keys it stores map to addresses inside those vectors. The first effect, if there is one,
// becomes the current one in both the list and the view.
void EFireChildEditor::FillEffectList() {
  // 1.
  if (m_effectList != nullptr) m_effectList->Clear();
  m_effectItems.clear();
  m_view->SetCurrentEffect(nullptr);
  // 2.-3.
  EFireChildInfo* child = CurrentInfo();
  const int mode = SelectedMode();
  // Only modes 1 and 2 have effect lists; in the other two the list stays empty and its buttons
  // are greyed.
  const bool effects = child != nullptr && (mode == 1 || mode == 2);
  SetFireChildActive(m_addEffect, effects);
  SetFireChildActive(m_removeEffect, effects);
  if (effects && m_effectList != nullptr) {
    std::vector<EFireEffectEntry>& list = mode == 1 ? child->smallFires : child->largeFires;
    const char* format = mode == 1 ? "Small Effect %i" : "Large Effect %i";
    for (size_t i = 0; i < list.size(); ++i) {
      // Labels count from 1, so the entry at index 0 in mode 2 reads "Large Effect 1". They are
      // positions, not stored names, and shift when an earlier effect is removed.
      const int key = m_effectList->AddItem(BLString(format, static_cast<int>(i) + 1), 0);
      m_effectItems[key] = &list[i];
    }
    if (!list.empty()) {
      m_effectList->SetSelectedRow(0);
      m_view->SetCurrentEffect(&list[0]);
    }
  }
  // 4.
  SyncEffectSelector();
}

// Brings the drop list into line with the selected effect and restarts the view's emitters. With
// no effect selected the drop list is greyed and the current child's emitters are destroyed.
void EFireChildEditor::SyncEffectSelector() {
  EFireEffectEntry* effect =
      m_effectList != nullptr ? EffectOfKey(m_effectList->GetSelected()) : nullptr;
  if (m_current != nullptr && effect != nullptr) {
    SetFireChildActive(m_effects, true);
    if (m_effects != nullptr) {
      for (int row = 0; row < m_effects->GetItemCount(); ++row) {
        const char* text = m_effects->GetItemTextAt(row);
        if (text != nullptr && BLStrICmp(text, effect->effect.GetText()) == 0) {
          m_effects->SetSelectedRow(row);
          break;
        }
      }
    }
    m_view->RefreshEffects();
    return;
  }
  SetFireChildActive(m_effects, false);
  if (m_effects != nullptr) m_effects->SetSelected(-1);
  m_view->DestroyCurrentEmitters();
}

// Must run after m_current has changed, because the selected row comes from that child's material.
// An empty material selects the kNoMaterial row, and OnChanged turns that row back into an empty
// string.
void EFireChildEditor::FillMaterials() {
  if (m_material == nullptr) return;
  m_material->Clear();
  const int none = m_material->AddItem(kNoMaterial, 0);
  if (EScene* scene = EScene::GetInstance()) {
    for (const auto& entry : scene->GetSpecTables().GetMaterials())
      m_material->AddItem(entry.first, 0);
  }
  // A material the table lacks (of another mod) shows "none" and is kept
  // until the user picks one.
  int key = none;
  const EFireChildInfo* child = CurrentInfo();
  if (child != nullptr && child->material.Length() > 0) {
    const int found = m_material->FindItem(child->material);
    if (found != -1) key = found;
  }
  m_material->SetSelected(key);
}

// When no row matches the child's texture, the last one is shown: with 5 rows that is row 4. An
// empty list gives row -1 and nothing is selected. The child's own texture name is not changed
// here.
void EFireChildEditor::SelectSmutTexture() {
  const EFireChildInfo* child = CurrentInfo();
  if (child == nullptr) return;
  if (m_smutTexture != nullptr) {
    const int count = m_smutTexture->GetItemCount();
    int row = count - 1;
    for (int i = 0; i < count; ++i) {
      const char* text = m_smutTexture->GetItemTextAt(i);
      if (text != nullptr && BLStrICmp(text, child->smutTexture.GetText()) == 0) {
        row = i;
        break;
      }
    }
    if (row >= 0) m_smutTexture->SetSelectedRow(row);
  }
  SetRadiusText("%.1f", child->rayRadius);
}

// The state is found by the row's text, and state 1 applies when nothing is selected or the text
// matches no name.
void EFireChildEditor::ApplyShowModel() {
  int state = kFireChildShowModelStates[0];
  if (m_showModel != nullptr && m_showModel->GetSelected() >= 0) {
    const char* text = m_showModel->GetItemText(m_showModel->GetSelected());
    for (int i = 0; i < 3; ++i) {
      if (text != nullptr && BLStrICmp(text, kFireChildShowModelNames[i]) == 0)
        state = kFireChildShowModelStates[i];
    }
  }
  m_view->SetBurnState(state);
}

void EFireChildEditor::ComputeSmutPatches() {
  if (m_prototype != nullptr) m_view->ComputeSmutPatches();
}

// The maps still hold pointers to the replaced slots and effects afterwards, so the caller has to
// refill them; Cancel does so by going on to Open(nullptr). The editor's own reference keeps
// m_prototype alive when the view lets go of it.
void EFireChildEditor::RestorePrototype() {
  if (m_prototype == nullptr || m_backup == nullptr) return;
  // What the lists and the view point at goes with the assignment.
  m_current = nullptr;
  m_view->SetPrototype(nullptr);
  RestorePrototypeInScene(*m_prototype, *m_backup);
}

void EFireChildEditor::ClearClipboard() {
  m_clipboard.clear();
  SetFireChildActive(m_paste, false);
}

// Stores a copy of the info, so the clipboard no longer depends on the slot, which may be removed.
// A single copy clears first; copying all adds child after child. Paste is enabled even if nothing
// was added, so OnClicked tests for an empty clipboard as well.
void EFireChildEditor::CopyToClipboard(EPrototypeFireChildSlot* slot, bool clearFirst) {
  if (clearFirst) m_clipboard.clear();
  if (slot != nullptr && slot->GetInfo() != nullptr)
    m_clipboard.push_back(std::make_unique<EFireChildInfo>(*slot->GetInfo()));
  SetFireChildActive(m_paste, true);
}

// Appends every copied child to the prototype and returns the slot of the last one, which is also
// selected in the list. The clipboard is left as it was, so the same children can be pasted again,
// each time with new ids.
EPrototypeFireChildSlot* EFireChildEditor::PasteClipboard() {
  if (m_prototype == nullptr) return nullptr;
  EPrototypeFireChildSlot* last = nullptr;
  // The running counter has moved past the ids fire children were read
  // with, but not past ids given otherwise: a pasted child's id comes after
  // those of the prototype's fire children and of the copied ones.
  int& next = EFireChildInfo::NextId();
  // Example: with the counter at 5, children with ids 3 and 7 raise it to 8, and a copied id 9
  // raises it to 10. Two pasted children then get 10 and 11.
  for (const auto& slot : m_prototype->fireChildren) {
    const EFireChildInfo* info = slot != nullptr ? slot->GetInfo() : nullptr;
    if (info != nullptr && info->id >= next) next = info->id + 1;
  }
  for (const auto& copy : m_clipboard) {
    if (copy->id >= next) next = copy->id + 1;
  }
  for (const auto& copy : m_clipboard) {
    auto* child = new EFireChildInfo(*copy);
    child->id = EFireChildInfo::NextId()++;
    last = m_prototype->AddFireChild(child);
    // The clipboard outlives Open, so a child copied from an open house may land in another kind
    // of prototype, where the flag is cleared.
    if (!IsOpenHouse()) child->inHouse = false;
    AppendChildItem(last);
  }
  if (last != nullptr) SelectChildItem(last);
  return last;
}

// Needs a prototype, which OnClicked has checked. m_current is set first because FillMaterials
// reads it, and the list row must exist before SelectChildItem can find it.
void EFireChildEditor::AddFireChild() {
  auto* child = new EFireChildInfo();
  child->name = kNewChildName;
  child->unlink = true;
  m_current = m_prototype->AddFireChild(child);
  FillMaterials();
  AppendChildItem(m_current);
  SelectChildItem(m_current);
  SetFireChildCaption(m_name, child->name.GetText());
  // The view pairs its markers with the fire children by index, so they are rebuilt whenever a
  // child is added or removed.
  m_view->RebuildRadiusMarkers();
  m_view->SetCurrentChild(m_current);
  FillEffectList();
  ShowCurrentChild();
  SetFireChildActive(m_inHouse, IsOpenHouse());
  SetFireChildActive(m_editMode, true);
  SetFireChildActive(m_copy, true);
  SetFireChildActive(m_copyAll, true);
}

// Needs a prototype and a current child. The slot is kept in a local because every other pointer
// to it is dropped before the prototype removes it; afterwards no child is current.
void EFireChildEditor::RemoveFireChild() {
  EPrototypeFireChildSlot* slot = m_current;
  m_current = nullptr;
  SetFireChildCaption(m_name, "");
  m_view->SetCurrentChild(nullptr);
  // The list and the markers let go of it before it goes.
  if (m_childList != nullptr) m_childList->Clear();
  m_childItems.clear();
  m_prototype->RemoveFireChild(slot);
  FillFireChildList();
  m_view->RebuildRadiusMarkers();
  FillEffectList();
  SetFireChildActive(m_copy, false);
  SetFireChildActive(m_inHouse, false);
  if (m_childItems.empty()) SetFireChildActive(m_copyAll, false);
}

// Needs a prototype and a filled clipboard, both checked by OnClicked. That ensures a real slot
// comes back, so the buttons can be enabled without a test.
void EFireChildEditor::Paste() {
  m_current = PasteClipboard();
  FillMaterials();
  m_view->RebuildRadiusMarkers();
  m_view->SetCurrentChild(m_current);
  ShowCurrentChild();
  SetFireChildActive(m_editMode, true);
  SetFireChildActive(m_inHouse, IsOpenHouse());
  SetFireChildActive(m_copyAll, true);
  SetFireChildActive(m_copy, true);
  FillEffectList();
}

// An effect's offset counts from the child while linked and from the prototype's origin while
// unlinked. With the child at (100, 0, 0), a linked offset of (10, 0, 0) becomes (110, 0, 0) when
// Unlink is ticked, and unticking takes the 100 off again.
void EFireChildEditor::ToggleUnlink() {
  EFireChildInfo* child = CurrentInfo();
  const bool now = IsFireChildTicked(m_unlink);
  // The shift may be applied only on a real change; repeating it for the same state would move the
  // effects away. It covers both lists, whatever the mode.
  if (now != child->unlink) {
    // Each effect keeps its place: its offset changes frame.
    const OstVector_cl shift = now ? child->position : child->position * -1.0f;
    for (auto* list : {&child->smallFires, &child->largeFires}) {
      for (EFireEffectEntry& effect : *list) effect.position = effect.position + shift;
    }
  }
  child->unlink = now;
  m_view->RefreshEffects();
}

// The new effect takes the name in the first row of the drop list and starts with zero offset and
// rotation; the user then picks another name or drags it.
void EFireChildEditor::AddEffect() {
  EFireChildInfo* child = CurrentInfo();
  if (child == nullptr || m_effects == nullptr || m_effects->GetItemCount() == 0) return;
  const int mode = SelectedMode();
  if (mode != 1 && mode != 2) return;
  const char* name = m_effects->GetItemTextAt(0);
  const OstVector_cl zero(0.0f, 0.0f, 0.0f);
  if (mode == 1) {
    child->AddSmallFire(name, zero, zero);
  } else {
    child->AddLargeFire(name, zero, zero);
  }
  // The address is taken after the insertion, which may have moved the whole vector.
  // FillEffectList maps the same addresses, so the loop below can recognise the new entry.
  EFireEffectEntry* added = mode == 1 ? &child->smallFires.back() : &child->largeFires.back();
  FillEffectList();
  for (const auto& item : m_effectItems) {
    if (item.second == added && m_effectList != nullptr) m_effectList->SetSelected(item.first);
  }
  m_view->SetCurrentEffect(added);
  SyncEffectSelector();
}

// The selected entry lies in the vector of the mode for which the list was filled. A change of
// mode refills the list, so SelectedMode still names the right vector here.
void EFireChildEditor::RemoveEffect() {
  EFireChildInfo* child = CurrentInfo();
  EFireEffectEntry* effect =
      m_effectList != nullptr ? EffectOfKey(m_effectList->GetSelected()) : nullptr;
  if (child == nullptr || effect == nullptr) return;
  // The emitters and the view let go of the record first.
  m_view->SetCurrentEffect(nullptr);
  m_view->DestroyCurrentEmitters();
  if (SelectedMode() == 1) {
    child->RemoveSmallFire(effect);
  } else {
    child->RemoveLargeFire(effect);
  }
  FillEffectList();
}

// Holds the checks that AddFireChild, RemoveFireChild, Paste and ToggleUnlink rely on and do not
// repeat. Every click counts as handled, even from a control not listed here.
bool EFireChildEditor::OnClicked(XControl* sender) {
  EFireChildInfo* child = CurrentInfo();
  const bool have = m_prototype != nullptr;
  if (sender == m_addChild) {
    if (have) AddFireChild();
  } else if (sender == m_removeChild) {
    if (have && m_current != nullptr) RemoveFireChild();
  } else if (sender == m_copy) {
    if (have && m_current != nullptr) CopyToClipboard(m_current, true);
  } else if (sender == m_copyAll) {
    if (have) {
      ClearClipboard();
      if (m_childList != nullptr) {
        // Walking the rows instead of the map keeps the clipboard in the order of the list.
        for (int row = 0; row < m_childList->GetItemCount(); ++row)
          CopyToClipboard(SlotOfKey(m_childList->GetKeyAt(row)), false);
      }
    }
  } else if (sender == m_paste) {
    if (have && !m_clipboard.empty()) Paste();
  } else if (sender == m_defaultSize) {
    if (have && child != nullptr) {
      child->DoubleOuterRadius();
      // Despite its name this also passes the new radii to the child's marker.
      m_view->PlaceEmitters(m_current);
    }
  } else if (sender == m_ok) {
    if (m_showModel != nullptr) m_showModel->SetSelectedRow(0);
    // The grids must be computed before Open(nullptr), which takes the prototype away from both
    // the editor and the view.
    ComputeSmutPatches();
    Show(false);
    Open(nullptr);
  } else if (sender == m_cancel) {
    // Restoring comes first because Open(nullptr) discards the backup and releases the prototype.
    RestorePrototype();
    if (m_showModel != nullptr) m_showModel->SetSelectedRow(0);
    Show(false);
    Open(nullptr);
  } else if (sender == m_inHouse) {
    if (child != nullptr && IsOpenHouse()) child->inHouse = IsFireChildTicked(m_inHouse);
  } else if (sender == m_unlink) {
    if (have && child != nullptr) ToggleUnlink();
  } else if (sender == m_editMode) {
    const int mode = SelectedMode();
    // The view's mode goes first: FillEffectList restarts emitters, and the view chooses the small
    // or large effects by its own mode.
    if (mode >= 0) m_view->SetEditMode(mode);
    FillEffectList();
  } else if (sender == m_showChildren) {
    m_view->SetChildrenVisible(IsFireChildTicked(m_showChildren));
  } else if (sender == m_addEffect) {
    AddEffect();
  } else if (sender == m_removeEffect) {
    RemoveEffect();
  }
  return true;
}

// A click on the current child deselects it. Both paths then refresh the same controls, and the
// view gets the child before FillEffectList because the emitters started there belong to the
// view's current child.
void EFireChildEditor::OnChildSelected(int key) {
  EPrototypeFireChildSlot* slot = SlotOfKey(key);
  if (slot == nullptr || slot == m_current) {
    // None, or a click on the current one: it is deselected.
    m_current = nullptr;
    SetFireChildActive(m_copy, false);
    SetFireChildActive(m_inHouse, false);
    if (slot != nullptr && m_childList != nullptr) m_childList->SetSelected(-1);
  } else {
    m_current = slot;
    SetFireChildActive(m_copy, true);
    SetFireChildActive(m_inHouse, IsOpenHouse());
    ShowCurrentChild();
  }
  FillMaterials();
  SelectSmutTexture();
  m_view->SetCurrentChild(m_current);
  FillEffectList();
  const EFireChildInfo* child = CurrentInfo();
  SetFireChildCaption(m_name, child != nullptr ? child->name.GetText() : "");
}

// OnEvent has ruled out a null sender, so a control member that is null can never match and each
// branch may use its own control freely. An unknown sender gives false.
bool EFireChildEditor::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  EFireChildInfo* child = CurrentInfo();
  if (sender == m_material) {
    if (m_prototype != nullptr && child != nullptr && m_material->GetSelected() != -1) {
      const char* text = m_material->GetItemText(m_material->GetSelected());
      child->material =
          text != nullptr && BLStrICmp(text, kNoMaterial) != 0 ? BLString(text) : BLString();
    }
  } else if (sender == m_childList) {
    OnChildSelected(event.a.Int());
  } else if (sender == m_smutTexture) {
    // The event carries the item's key, which GetItemText takes; GetItemTextAt would want a row.
    const char* text = m_smutTexture->GetItemText(event.a.Int());
    if (m_prototype != nullptr && child != nullptr && text != nullptr) child->smutTexture = text;
  } else if (sender == m_effects) {
    EFireEffectEntry* effect =
        m_effectList != nullptr ? EffectOfKey(m_effectList->GetSelected()) : nullptr;
    const char* text =
        m_effects->GetSelected() != -1 ? m_effects->GetItemText(m_effects->GetSelected()) : nullptr;
    if (effect != nullptr && text != nullptr) {
      // An emitter gets its effect name only when it is created, so the emitters are restarted to
      // show the new choice.
      effect->effect = text;
      m_view->RefreshEffects();
    }
  } else if (sender == m_effectList) {
    if (EFireEffectEntry* effect = EffectOfKey(m_effectList->GetSelected())) {
      m_view->SetCurrentEffect(effect);
      SyncEffectSelector();
    }
  } else if (sender == m_showModel) {
    ApplyShowModel();
  } else if (sender == m_name) {
    const int key = m_childList != nullptr ? m_childList->GetSelected() : -1;
    if (child != nullptr && key != -1) {
      // The list holds its own text for the row, so it is updated along with the child.
      child->name = m_name->GetCaption();
      m_childList->SetItemText(key, child->name);
    } else {
      m_name->SetCaption("");
    }
  } else if (sender == m_smutRadius) {
    // The view's ray-radius reports; typed text changes nothing.
    SetRadiusText("%.2f", event.a.Float());
  } else {
    return false;
  }
  return true;
}

bool EFireChildEditor::OnEvent(const XEvent& event) {
  switch (event.type) {
    case XN_CLICKED:
      return OnClicked(event.sender);
    case XN_CHANGED:
      return event.sender != nullptr && OnChanged(event);
    case XN_KEYDOWN:
    case XN_KEYUP:
      // Keys typed into the name box must not reach the view, where they could act as commands.
      if (event.sender != nullptr && event.sender == m_name) return false;
      m_view->HandleEvent(
          XEvent(event.type == XN_KEYDOWN ? XE_KEYDOWN : XE_KEYUP, m_view, event.a.Int(), 0));
      return true;
    default:
      return false;
  }
}
