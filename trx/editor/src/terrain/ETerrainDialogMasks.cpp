// The masks half of the terrain dialog: mask mode, the masks dialog's
// controls, the polygon editor's change notices and the mask test.
#include <memory>

#include "editor/polygon/EPolygonEditor.h"
#include "editor/terrain/ETerrainDialog.h"
#include "editor/terrain/ETerrainMask.h"
#include "editor/terrain/TerrainSamples.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// Null is accepted because EditMask passes in whatever polygon the editor holds, which may be
// none.
void SetGrey(EPolygon* polygon) {
  if (polygon != nullptr) polygon->SetColor(128, 128, 128);
}

}  // namespace

// Making the dialog the polygon editor's listener is what brings outline changes to OnMaskChanged,
// which keeps the sample outlines current. The outlines start grey, and EditMask later turns the
// chosen one yellow.
void ETerrainDialog::EnterMaskMode() {
  m_maskMode = true;
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetListener(this);
    m_polygonEditor->Show();
  }
  ShowEditorWindow(m_masksDialog.GetWindow(), true);
  for (auto& entry : m_masks) SetGrey(entry.second->outline.get());
}

void ETerrainDialog::LeaveMaskMode() {
  m_maskMode = false;
  if (m_polygonEditor != nullptr) {
    // The listener is cleared only while it is still this dialog, so one set by someone else in
    // the meantime stays in place.
    if (m_polygonEditor->GetListener() == this) m_polygonEditor->SetListener(nullptr);
    m_polygonEditor->Hide();
  }
  ShowEditorWindow(m_masksDialog.GetWindow(), false);
  for (auto& entry : m_masks) entry.second->outline->SetColor(255, 255, 255);
}

ETerrainMask* ETerrainDialog::NewMask() {
  // 1-2.
  auto mask = std::make_unique<ETerrainMask>();
  // An empty name box leaves the "Unnamed" that the mask's constructor sets.
  if (m_maskName != nullptr && m_maskName->GetCaption().Length() > 0) {
    mask->name = m_maskName->GetCaption();
  }
  // 3.
  EditMask(mask.get());
  // 4.
  ETerrainMask* made = mask.release();
  if (m_maskList != nullptr) {
    // The key from the list is also the key in m_masks, which lets SelectedMask go straight from
    // the selection to the mask.
    made->listEntry = m_maskList->AddItem(made->name, 0);
    m_maskList->SetSelected(made->listEntry);
  } else {
    // Without a list the table still needs distinct keys.
    made->listEntry = m_masks.empty() ? 0 : m_masks.rbegin()->first + 1;
  }
  m_masks[made->listEntry] = made;
  // 5.
  if (m_maskActive != nullptr) m_maskActive->SetChecked(true);
  if (m_maskExclude != nullptr) m_maskExclude->SetChecked(false);
  return made;
}

// Takes the mask out of the table and the list without deleting it, since ETerrainMaskUndo calls
// this and owns the mask afterwards. The last remaining row then becomes the selected one and its
// outline goes into the editor.
void ETerrainDialog::RemoveMask(ETerrainMask* mask) {
  if (mask == nullptr) return;
  auto it = m_masks.find(mask->listEntry);
  // The pointer is compared as well as the key, so a mask whose key is out of date cannot push out
  // another mask's entry.
  if (it != m_masks.end() && it->second == mask) m_masks.erase(it);
  if (m_maskList != nullptr) m_maskList->RemoveItem(mask->listEntry);
  // Reset only now, because the table lookup and RemoveItem above still need the old key.
  mask->listEntry = -1;
  if (m_polygonEditor != nullptr) m_polygonEditor->SetPolygon(nullptr);
  if (m_maskList == nullptr || m_maskList->GetItemCount() == 0) return;
  m_maskList->SetSelectedRow(m_maskList->GetItemCount() - 1);
  // SetSelectedRow takes a position in the list, but m_masks is looked up by key, so the key is
  // read back after selecting.
  const int key = m_maskList->GetSelected();
  if (const XListbox::Item* item = m_maskList->GetItem(key)) {
    if (m_maskName != nullptr) m_maskName->SetCaption(item->text);
  }
  auto last = m_masks.find(key);
  if (last != m_masks.end()) EditMask(last->second);
}

// Counterpart of RemoveMask. The mask gets a new key, as the old one was given up on removal, and
// the table holds it again.
void ETerrainDialog::RestoreMask(ETerrainMask* mask) {
  if (mask == nullptr) return;
  EditMask(mask);
  if (m_maskList != nullptr) {
    mask->listEntry = m_maskList->AddItem("mask", 0);
    m_maskList->SetSelected(mask->listEntry);
  } else {
    // One past the last key, so keys 0, 1 and 4 give 5 and no existing entry is overwritten.
    mask->listEntry = m_masks.empty() ? 0 : m_masks.rbegin()->first + 1;
  }
  m_masks[mask->listEntry] = mask;
}

void ETerrainDialog::DrawMasks() {
  for (auto& entry : m_masks) entry.second->outline->Draw(true);
}

// Takes sample coordinates. A mask without the exclude flag wins over excluding ones whatever
// their order: a sample in both kinds is editable, one only in an excluding mask is not, and one
// in no active mask is.
bool ETerrainDialog::IsEditable(int x, int y) const {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  bool covered = false;
  for (const auto& entry : m_masks) {
    const ETerrainMask* mask = entry.second;
    if (!mask->active || !mask->Contains(fx, fy)) continue;
    if (!mask->exclude) return true;
    covered = true;
  }
  return !covered;
}

// Gives null when there is no list or when the selected key has no mask, as after SetSelected(-1).
// Callers must check.
ETerrainMask* ETerrainDialog::SelectedMask() const {
  if (m_maskList == nullptr) return nullptr;
  auto it = m_masks.find(m_maskList->GetSelected());
  return it != m_masks.end() ? it->second : nullptr;
}

// The old polygon is greyed before the swap, since GetPolygon would afterwards return the new one.
// Choosing the same mask again still ends in yellow because that colour is set last.
void ETerrainDialog::EditMask(ETerrainMask* mask) {
  if (m_polygonEditor == nullptr || mask == nullptr) return;
  SetGrey(m_polygonEditor->GetPolygon());
  m_polygonEditor->SetPolygon(mask->outline.get());
  mask->outline->SetColor(255, 255, 0);
}

ETerrainMask* ETerrainDialog::MaskOf(const EPolygon* polygon) const {
  if (polygon == nullptr) return nullptr;
  for (const auto& entry : m_masks) {
    if (entry.second->outline.get() == polygon || entry.second->sampleOutline.get() == polygon) {
      return entry.second;
    }
  }
  return nullptr;
}

bool ETerrainDialog::OnMaskControl(XControl* sender) {
  if (sender == nullptr) return false;
  if (sender == m_newMask) {
    ETerrainMask* mask = NewMask();
    // The false means the step does not own the mask yet: the table holds it until an undo takes
    // it out.
    if (m_history != nullptr) m_history->AddCommand(new ETerrainMaskUndo(this, mask, false), true);
    return true;
  }
  if (sender == m_deleteMask) {
    ETerrainMask* mask = SelectedMask();
    if (mask == nullptr) return true;
    m_masks.erase(mask->listEntry);
    if (m_maskList != nullptr) {
      m_maskList->RemoveItem(mask->listEntry);
      m_maskList->SetSelected(-1);
    }
    mask->listEntry = -1;
    // The editor must let go of this outline before the mask can be deleted below, or it would
    // keep a dangling pointer. Another mask's outline stays open.
    if (m_polygonEditor != nullptr && m_polygonEditor->GetPolygon() == mask->outline.get()) {
      m_polygonEditor->SetPolygon(nullptr);
    }
    // The step owns the mask from here; without a history nothing could
    // bring it back.
    if (m_history != nullptr) {
      m_history->AddCommand(new ETerrainMaskUndo(this, mask, true), true);
    } else {
      delete mask;
    }
    return true;
  }
  if (sender == m_gotoMask) {
    if (ETerrainMask* mask = SelectedMask()) {
      // An outline without points has no centre to move to.
      if (mask->outline->GetPoints().GetCount() > 0) {
        const OstVector_cl centre = mask->outline->GetCenter();
        terrain_samples::MoveSceneCameraTo(centre.x, centre.y);
      }
    }
    return true;
  }
  if (sender == m_maskActive) {
    if (ETerrainMask* mask = SelectedMask()) mask->active = m_maskActive->IsChecked();
    return true;
  }
  if (sender == m_maskExclude) {
    if (ETerrainMask* mask = SelectedMask()) mask->exclude = m_maskExclude->IsChecked();
    return true;
  }
  return false;
}

bool ETerrainDialog::OnMaskChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) {
    // The polygon editor's change notice.
    ETerrainMask* mask = MaskOf(static_cast<const EPolygon*>(event.a.Pointer()));
    EScene* scene = EScene::GetInstance();
    if (mask != nullptr && scene != nullptr) {
      // IsEditable tests the sample outline, not the drawn one, so without this rebuild painting
      // would follow the old shape.
      mask->RebuildSampleOutline(scene->GetHeightmapWidth(), scene->GetHeightmapHeight());
    }
    return mask != nullptr;
  }
  if (sender == m_maskName) {
    if (ETerrainMask* mask = SelectedMask()) {
      mask->name = m_maskName->GetCaption();
      if (m_maskList != nullptr) m_maskList->SetItemText(mask->listEntry, mask->name);
    }
    return true;
  }
  if (sender == m_maskList) {
    // The list's event carries the entry's key. An unknown key leaves the editor and the controls
    // as they are.
    auto it = m_masks.find(event.a.Int());
    if (it == m_masks.end()) return true;
    ETerrainMask* mask = it->second;
    EditMask(mask);
    if (m_maskName != nullptr) m_maskName->SetCaption(mask->name);
    if (m_maskActive != nullptr) m_maskActive->SetChecked(mask->active);
    if (m_maskExclude != nullptr) m_maskExclude->SetChecked(mask->exclude);
    return true;
  }
  return false;
}
