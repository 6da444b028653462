/*
 * Edits the child prototypes attached to a parent prototype: their place, name, instantiate flag
 * and burn states. SetPrototype starts a session by taking a counted reference and a backup, then
 * filling the lists. Events enter through OnEvent and go on to OnClicked or OnChanged, and
 * SelectChild keeps the preview, the child list and the child's fields on one record. Edits go
 * straight into the live prototype, so Cancel has to put the backup back, while Ok just ends the
 * session. The child list's map holds plain pointers into the prototype, so it must be refilled
 * after child records are removed or replaced.
 */
#include "editor/prototypes/EChildEditorDialog.h"

#include "baselib/text/BLString.h"
#include "editor/preview/EPreviewEntity.h"
#include "editor/preview/EPrototypeImageView.h"
#include "editor/prototypes/EChildEditorView.h"
#include "editor/prototypes/EPrototypeBackup.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

constexpr const char* kChildShowModelNames[3] = {"Normal", "Halfburned", "Fullburned"};
// Runs parallel to kChildShowModelNames: ApplyShowModel finds the name's index and takes the state
// at the same index, so both arrays must keep one order.
constexpr int kChildBurnStates[3] = {EPreviewEntity::kNormal, EPreviewEntity::kHalfBurned,
                                     EPreviewEntity::kFullBurned};
constexpr int kObjectCategory = 0;
const XRect kChildImageViewRect(690.0f, 60.0f, 128.0f, 96.0f);

// The three helpers below accept a null control, so callers can pass a control pointer without
// testing it first.
void SetChildControlActive(XControl* control, bool active) {
  if (control != nullptr) control->SetActive(active);
}

void SetChildCheck(XCheckbox* box, bool on) {
  if (box != nullptr) box->SetChecked(on);
}

bool IsChildBoxTicked(const XCheckbox* box) {
  return box != nullptr && box->IsChecked();
}

// The child prototype's name as the list shows it.
BLString ChildListText(const EPrototypeChild& child) {
  // A child whose prototype is null is still listed, under its file name, so it can be selected
  // and removed.
  return child.prototype != nullptr ? child.prototype->name : child.filename;
}

}  // namespace

EChildEditorDialog::EChildEditorDialog(EUndoHistoryDialog* history) {
  // The dialog must be created before FindControls looks up its controls and before its window can
  // take the two views.
  m_dialog.Create(kLayout, kCaption, this, kWindowFlags, -1, -1);
  FindControls();
  m_view = new EChildEditorView(kViewX, kViewY, kViewW, kViewH, "", kTexture);
  m_view->SetHistory(history);
  m_imageView = new EPrototypeImageView(kChildImageViewRect, "Prototype View");
  if (XWindow* window = m_dialog.GetWindow()) {
    window->AddChild(m_view);
    window->AddChild(m_imageView);
  }
  // Paste stays inactive until CopyToClipboard has put something on the clipboard.
  SetChildControlActive(m_paste, false);
  if (m_showModel != nullptr) {
    // The layout's caption gives a list its first entry.
    m_showModel->Clear();
    for (int i = 0; i < 3; ++i) m_showModel->AddItem(kChildShowModelNames[i], i);
    m_showModel->SetSelectedRow(0);
  }
}

EChildEditorDialog::~EChildEditorDialog() {
  m_clipboard.clear();
  m_backup.reset();
  // The views are children of the window only when the window exists.
  if (m_dialog.GetWindow() == nullptr) {
    // With a window, the views were added to it as children and are left to it; deleting them here
    // as well would free them twice.
    delete m_view;
    delete m_imageView;
  }
  m_view = nullptr;
  m_imageView = nullptr;
  // Gives back the reference that SetPrototype took.
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = nullptr;
}

void EChildEditorDialog::FindControls() {
  XDialog& d = m_dialog;
  m_folders = d.GetControlOf<XDropList>("ProtoGroupList");
  m_protoList = d.GetControlOf<XListbox>("ProtoList");
  m_childList = d.GetControlOf<XListbox>("ChildList");
  m_add = d.GetControlOf<XButton>("AddChild");
  m_remove = d.GetControlOf<XButton>("RemoveChild");
  m_copy = d.GetControlOf<XButton>("CopyChild");
  m_copyAll = d.GetControlOf<XButton>("CopyChildAll");
  m_paste = d.GetControlOf<XButton>("PasteChild");
  m_objectSnap = d.GetControlOf<XCheckbox>("ObjectSnap");
  m_angleSnap = d.GetControlOf<XCheckbox>("AngleSnap");
  m_showModel = d.GetControlOf<XDropList>("ShowModel");
  m_childName = d.GetControlOf<XEditbox>("ChildName");
  m_instantiate = d.GetControlOf<XCheckbox>("InstantiateChild");
  m_ok = d.GetControlOf<XButton>("Ok");
  m_cancel = d.GetControlOf<XButton>("Cancel");
  // The index of a box is also its bit in burnStatus: normal is 1, half burned 2 and fully burned
  // 4.
  m_burnBoxes[0] = d.GetControlOf<XCheckbox>("BSNormal");
  m_burnBoxes[1] = d.GetControlOf<XCheckbox>("BSHalfburned");
  m_burnBoxes[2] = d.GetControlOf<XCheckbox>("BSFullburned");
}

// Starts a session on a prototype, or ends it when given null. The clipboard is left alone, so
// children copied from one prototype can be pasted into the next.
void EChildEditorDialog::SetPrototype(EPrototype* prototype) {
  // 1. The prototype, by a counted reference, and its backup.
  if (prototype != nullptr) prototype->AddRef();
  // The new reference is taken before the old one is released, so setting the same prototype again
  // cannot drop its last reference in between.
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = prototype;
  m_backup.reset();
  // The backup must be made before any edit, because it is the state that RestorePrototype returns
  // to.
  if (prototype != nullptr) m_backup = CopyPrototypeOfKind(*prototype);
  // 2. Nothing chosen.
  m_chosen = nullptr;
  // Cleared directly and not through SelectChild, which would have the preview touch its old
  // child; the preview forgets that child in its own SetPrototype.
  m_selected = nullptr;
  SetChildCheck(m_instantiate, false);
  SetChildControlActive(m_instantiate, false);
  SetChildControlActive(m_copy, false);
  if (m_imageView != nullptr) m_imageView->SetPrototype(nullptr);
  // 3. The preview.
  if (m_view != nullptr) m_view->SetPrototype(prototype);
  // 4., 5. The lists.
  FillFolders();
  FillPrototypes();
  FillChildren();
  // 6. The burn state shown and the child's boxes.
  if (prototype != nullptr) {
    ApplyShowModel();
    UpdateBurnBoxes();
  }
  UpdateChildFields();
}

// Refills the folder list and selects the remembered folder again by name, ignoring case, since
// its index may have changed. If it is gone, the first folder becomes the remembered one. Call
// this before FillPrototypes, which reads m_folder.
void EChildEditorDialog::FillFolders() {
  if (m_folders == nullptr) return;
  m_folders->Clear();
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  if (manager == nullptr) return;
  int remembered = -1;
  for (int i = 0; i < manager->GetFolderCount(kObjectCategory); ++i) {
    const BLString name = manager->GetFolderName(kObjectCategory, i);
    const int key = m_folders->AddItem(name, i);
    if (remembered < 0 && BLStrICmp(name.GetText(), m_folder.GetText()) == 0) remembered = key;
  }
  if (remembered >= 0) {
    // AddItem's key selects an item here, whereas the fallback below selects by row position.
    m_folders->SetSelected(remembered);
  } else if (m_folders->GetItemCount() > 0) {
    m_folders->SetSelectedRow(0);
    const char* first = m_folders->GetItemTextAt(0);
    m_folder = first != nullptr ? first : "";
  }
}

// Lists the prototypes of the remembered folder. With no folder or no manager, both the list and
// m_listed end up empty.
void EChildEditorDialog::FillPrototypes() {
  m_listed.clear();
  if (m_protoList == nullptr) return;
  m_protoList->Clear();
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  if (manager == nullptr || m_folder.Length() == 0) return;
  const int count = manager->GetPrototypeCount(kObjectCategory, m_folder.GetText());
  for (int i = 0; i < count; ++i) {
    EPrototype* prototype = manager->GetPrototype(kObjectCategory, m_folder.GetText(), i);
    if (prototype == nullptr) continue;
    // The item's data is its index in m_listed, not the manager's index, because null prototypes
    // are skipped. If the manager's entry 1 is null, entry 2 gets index 1. The data also stays
    // right when Sort reorders the rows.
    m_protoList->AddItem(prototype->name, static_cast<int32_t>(m_listed.size()));
    m_listed.push_back(prototype);
  }
  m_protoList->Sort(1);
}

// Adds a list item and maps its key to the child record, which the prototype owns. Without a list
// it returns -1 and maps nothing. It does not sort, so callers can add several children and sort
// once.
int EChildEditorDialog::AddChildEntry(EPrototypeChild* child) {
  if (m_childList == nullptr) return -1;
  const int key = m_childList->AddItem(ChildListText(*child), child->id);
  m_childEntries[key] = child;
  return key;
}

// Rebuilds the list and the key map from the prototype's children. This drops the list's selection
// but leaves m_selected as it is, so callers must clear or reselect the child themselves.
void EChildEditorDialog::FillChildren() {
  m_childEntries.clear();
  if (m_childList != nullptr) m_childList->Clear();
  if (m_prototype != nullptr) {
    for (const auto& child : m_prototype->children) AddChildEntry(child.get());
  }
  if (m_childList != nullptr) m_childList->Sort(1);
  SetChildControlActive(m_copyAll, m_childList != nullptr && m_childList->GetItemCount() > 0);
}

// The one place that changes the selected child during a session; null deselects. The child must
// already be in m_childEntries to be marked in the list, and in the preview's built set to be
// highlighted.
void EChildEditorDialog::SelectChild(EPrototypeChild* child) {
  m_selected = child;
  if (m_view != nullptr) m_view->SetChild(child);
  if (m_childList != nullptr) {
    // Stays -1, which clears the list's selection, when the child is null or has no entry.
    int found = -1;
    for (const auto& entry : m_childEntries) {
      if (child != nullptr && entry.second == child) found = entry.first;
    }
    m_childList->SetSelected(found);
  }
  SetChildControlActive(m_copy, child != nullptr);
  UpdateBurnBoxes();
  UpdateChildFields();
}

// Burn states can be edited for a selected child unless the parent is a vehicle or a person.
// Inactive boxes keep their last tick, which then says nothing about a child.
void EChildEditorDialog::UpdateBurnBoxes() {
  const bool active = m_selected != nullptr && m_prototype != nullptr &&
                      m_prototype->type != kVehicleKind && m_prototype->type != kPersonKind;
  for (int i = 0; i < 3; ++i) {
    SetChildControlActive(m_burnBoxes[i], active);
    // A burnStatus of 5, for example, has bits 1 and 4 set, so the normal and fully burned boxes
    // are ticked and the half burned one is not.
    if (active) SetChildCheck(m_burnBoxes[i], (m_selected->burnStatus & (1 << i)) != 0);
  }
}

void EChildEditorDialog::UpdateChildFields() {
  const bool child = m_selected != nullptr;
  if (m_childName != nullptr) {
    m_childName->SetCaption(child ? m_selected->name : BLString(""));
    m_childName->SetActive(child);
  }
  SetChildCheck(m_instantiate, child && m_selected->instantiate);
  SetChildControlActive(m_instantiate, child);
}

// Passes the chosen burn state to the preview. Vehicles and persons are left out, as in
// UpdateBurnBoxes, and a missing or unknown choice falls back to normal.
void EChildEditorDialog::ApplyShowModel() {
  if (m_view == nullptr || m_prototype == nullptr) return;
  if (m_prototype->type == kVehicleKind || m_prototype->type == kPersonKind) return;
  int state = kChildBurnStates[0];
  if (m_showModel != nullptr && m_showModel->GetSelected() >= 0) {
    const char* text = m_showModel->GetItemText(m_showModel->GetSelected());
    for (int i = 0; i < 3; ++i) {
      if (text != nullptr && BLStrICmp(text, kChildShowModelNames[i]) == 0)
        state = kChildBurnStates[i];
    }
  }
  m_view->SetBurnState(state);
}

void EChildEditorDialog::Show(bool show) {
  XWindow* window = GetWindow();
  if (show) {
    FillFolders();
    FillPrototypes();
    EPrototypeChild* selected = m_selected;
    FillChildren();
    // FillChildren has given the list new keys, so the child is selected again to mark its new
    // entry.
    if (selected != nullptr) SelectChild(selected);
  } else if (m_imageView != nullptr) {
    m_imageView->SetPrototype(nullptr);
  }
  if (window == nullptr) return;
  window->SetVisible(show);
  if (XDesktop* desktop = XGetDesktop(); show && desktop != nullptr) desktop->BringToFront(window);
}

bool EChildEditorDialog::IsShown() const {
  return GetWindow() != nullptr && GetWindow()->GetVisibleFlag();
}

// Draws the preview only while a prototype is set and the window is visible.
void EChildEditorDialog::UpdateView() {
  if (m_view != nullptr && m_prototype != nullptr && IsShown()) m_view->Update();
}

void EChildEditorDialog::AddChild() {
  if (m_prototype == nullptr || m_chosen == nullptr) return;
  EPrototypeChild* child = m_prototype->AddChild(m_chosen);
  if (child == nullptr) return;
  // A child added here starts with this mask, set before SelectChild reads it into the burn boxes.
  child->burnStatus = kNewChildMask;
  AddChildEntry(child);
  if (m_childList != nullptr) m_childList->Sort(1);
  // The preview must contain the new child before SelectChild asks it to highlight that child.
  if (m_view != nullptr) m_view->Rebuild();
  SelectChild(child);
  SetChildControlActive(m_copyAll, true);
}

void EChildEditorDialog::RemoveChild() {
  if (m_prototype == nullptr || m_selected == nullptr) return;
  EPrototypeChild* child = m_selected;
  // Deselect first: the preview takes the highlight off the old child, which it must do while the
  // record still exists.
  SelectChild(nullptr);
  m_prototype->RemoveChild(child);
  // Refilling drops the map entry that still points to the removed record.
  FillChildren();
  if (m_view != nullptr) m_view->Rebuild();
}

// Replaces the clipboard with copies of the selected child or of the listed children. With nothing
// selected, a single copy leaves the old clipboard in place.
void EChildEditorDialog::CopyToClipboard(bool all) {
  if (m_prototype == nullptr) return;
  std::vector<EPrototypeChild*> children;
  if (!all) {
    if (m_selected == nullptr) return;
    children.push_back(m_selected);
  } else if (m_childList != nullptr) {
    // Walking the rows puts the copies in the list's sorted order. Each row is matched to its
    // record by the child id stored as the row's data.
    for (int row = 0; row < m_childList->GetItemCount(); ++row) {
      for (const auto& entry : m_childEntries) {
        if (m_childList->GetItemDataAt(row) == entry.second->id) children.push_back(entry.second);
      }
    }
  }
  m_clipboard.clear();
  // A copy is a new child of the same prototype at the same place: the
  // name, the instantiate flag and the burn states are the original's own.
  for (const EPrototypeChild* child : children) {
    auto copy = std::make_unique<EPrototypeChild>(child->prototype);
    copy->position = child->position;
    copy->rotation = child->rotation;
    m_clipboard.push_back(std::move(copy));
  }
  SetChildControlActive(m_paste, !m_clipboard.empty());
}

// Adds a new child for each clipboard entry at the copied place, so pasting into the same
// prototype lays it over the original. The clipboard is kept and can be pasted again. The last
// child added becomes the selected one.
void EChildEditorDialog::Paste() {
  if (m_prototype == nullptr || m_clipboard.empty()) return;
  EPrototypeChild* last = nullptr;
  for (const auto& copy : m_clipboard) {
    EPrototypeChild* child = m_prototype->AddChild(copy->prototype);
    if (child == nullptr) continue;
    child->position = copy->position;
    child->rotation = copy->rotation;
    AddChildEntry(child);
    last = child;
  }
  SetChildControlActive(m_copyAll, true);
  if (m_childList != nullptr) m_childList->Sort(1);
  if (m_view != nullptr) m_view->Rebuild();
  if (last != nullptr) SelectChild(last);
}

void EChildEditorDialog::RestorePrototype() {
  if (m_prototype == nullptr || m_backup == nullptr) return;
  // The selection and the preview stand on the child records the
  // assignment replaces.
  SelectChild(nullptr);
  RestorePrototypeInScene(*m_prototype, *m_backup);
  // A full SetPrototype instead of Rebuild, so the preview drops its child and builds its models
  // from the restored records.
  if (m_view != nullptr) m_view->SetPrototype(m_prototype);
  FillChildren();
}

// Handles button and check box clicks. It returns true even for a sender it does not know.
bool EChildEditorDialog::OnClicked(XControl* sender) {
  if (sender == m_ok || sender == m_cancel) {
    // The restore has to run before SetPrototype(nullptr) below, which discards the backup and the
    // prototype.
    if (sender == m_cancel) RestorePrototype();
    if (m_showModel != nullptr) m_showModel->SetSelectedRow(0);
    Show(false);
    SetPrototype(nullptr);
  } else if (sender == m_add) {
    AddChild();
  } else if (sender == m_remove) {
    RemoveChild();
  } else if (sender == m_copy) {
    CopyToClipboard(false);
  } else if (sender == m_copyAll) {
    CopyToClipboard(true);
  } else if (sender == m_paste) {
    Paste();
  } else if (sender == m_objectSnap || sender == m_angleSnap) {
    if (m_view != nullptr) {
      // Both snap flags are sent whichever box was clicked, so the preview matches the two boxes.
      m_view->SetObjectSnap(IsChildBoxTicked(m_objectSnap));
      m_view->SetAngleSnap(IsChildBoxTicked(m_angleSnap));
    }
  } else if (sender == m_instantiate) {
    if (m_selected != nullptr) m_selected->instantiate = IsChildBoxTicked(m_instantiate);
  } else {
    for (int i = 0; i < 3; ++i) {
      if (sender != m_burnBoxes[i] || m_selected == nullptr) continue;
      if (IsChildBoxTicked(m_burnBoxes[i])) {
        // Only the clicked box's bit changes. Unticking fully burned on a status of 5 gives 5 & ~4
        // = 1, and the normal bit stays.
        m_selected->burnStatus |= 1 << i;
      } else {
        m_selected->burnStatus &= ~(1 << i);
      }
    }
  }
  return true;
}

bool EChildEditorDialog::OnChanged(XControl* sender) {
  if (sender == m_folders && m_folders != nullptr) {
    const int key = m_folders->GetSelected();
    const char* text = key >= 0 ? m_folders->GetItemText(key) : nullptr;
    m_folder = text != nullptr ? text : "";
    FillPrototypes();
    // The chosen prototype belonged to the previous list, so AddChild does nothing until a new one
    // is picked.
    m_chosen = nullptr;
    return true;
  }
  if (sender == m_protoList && m_protoList != nullptr) {
    const int key = m_protoList->GetSelected();
    // The item's data leads back to m_listed; the range test below turns no selection into no
    // prototype.
    const int32_t index = key >= 0 ? m_protoList->GetItemData(key) : -1;
    m_chosen =
        index >= 0 && index < static_cast<int32_t>(m_listed.size()) ? m_listed[index] : nullptr;
    if (m_imageView != nullptr) m_imageView->SetPrototype(m_chosen);
    return true;
  }
  if (sender == m_childList && m_childList != nullptr) {
    auto it = m_childEntries.find(m_childList->GetSelected());
    SelectChild(it != m_childEntries.end() ? it->second : nullptr);
    return true;
  }
  if (sender == m_showModel) {
    ApplyShowModel();
    return true;
  }
  if (sender == m_childName && m_childName != nullptr) {
    // The name goes into the record with each change, without waiting for Ok.
    if (m_selected != nullptr) m_selected->name = m_childName->GetCaption();
    return true;
  }
  return false;
}

bool EChildEditorDialog::OnEvent(const XEvent& event) {
  switch (event.type) {
    case XN_CLICKED:
      return OnClicked(event.sender);
    case XN_CHANGED:
      // A null sender is refused because it would compare equal to a control pointer that is null.
      return event.sender != nullptr && OnChanged(event.sender);
    case XN_KEYDOWN:
    case XN_KEYUP:
      // Keys typed into the name box must not steer the preview as well.
      if (m_view == nullptr || (m_childName != nullptr && event.sender == m_childName))
        return false;
      // The key notification is rebuilt as a plain key event addressed to the preview, carrying
      // the same key code.
      return m_view->HandleEvent(
          XEvent(event.type == XN_KEYDOWN ? XE_KEYDOWN : XE_KEYUP, m_view, event.a.Int(), 0));
    default:
      return false;
  }
}
