/*
 * Moves values between dialog controls and the object being edited, accepting a null control
 * everywhere so an editor need not check its layout. The lists must be filled before they are
 * used: FillPaths comes before SelectPath and ReadPath, and SetUpEquipmentList before
 * ShowEquipment and ApplyEquipment. Path entries are selected by key but matched by name, and an
 * equipment row is tied to its flag bit by position alone.
 */
#include "TraitsControls.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "world/actors/ActorType.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"

namespace traits {

namespace {

constexpr const char* kNone = "none";
constexpr const char* kEquipmentCaptions[kEquipmentRows] = {
    "Fire Extinguisher", "Jaws of Life", "Chainsaw",      "Firehose",
    "Jumppad",           "Roadblock",    "Flash grenade", "Fireaxe"};
// Row k (1 to 8) stands for flag bit 15 + k.
constexpr uint32_t EquipmentBit(int row) {
  // Row 1 gives 1u << 16, or 0x10000, and row 8 gives 1u << 23, or 0x800000. Callers count list
  // rows from 0, so they pass i + 1.
  return 1u << (15 + row);
}

XCheckbox* RowBox(XColumnList* list, int index) {
  // The index is not checked here, so callers keep it below GetRowCount(). A cell that is missing
  // or holds another kind of control gives null.
  return dynamic_cast<XCheckbox*>(list->GetRow(index)->GetCell(0));
}

}  // namespace

void SetChecked(XCheckbox* box, bool checked) {
  if (box != nullptr) box->SetChecked(checked);
}

bool IsChecked(const XCheckbox* box) {
  return box != nullptr && box->IsChecked();
}

void SetActive(XControl* control, bool active) {
  if (control != nullptr) control->SetActive(active);
}

void SetShown(XControl* control, bool shown) {
  if (control != nullptr) control->SetVisible(shown);
}

void FollowFlag(EGenericObject& object, uint32_t bits, const XCheckbox* box) {
  if (box == nullptr) return;
  if (box->IsChecked()) {
    object.SetFlag(bits);
  } else {
    object.ClearFlag(bits);
  }
}

void FollowVisible(EGenericObject& object, const XCheckbox* box) {
  if (box == nullptr) return;
  if (box->IsChecked()) {
    object.Show();
  } else {
    object.Hide();
  }
}

void FillPaths(XDropList* list, bool sorted) {
  if (list == nullptr) return;
  list->Clear();
  // Keys are actor ids, with 0 for "none". Without a scene this is the only entry.
  list->AddItem(kNone, 0);
  if (EScene* scene = EScene::GetInstance()) {
    std::vector<EActor*> paths;
    scene->GetActors(ACTOR_PATH, paths);
    for (EActor* actor : paths) {
      if (auto* path = dynamic_cast<EPath*>(actor)) list->AddItem(path->GetName(), actor->GetID());
    }
  }
  if (sorted) list->Sort(1);
}

int FindText(const XDropList* list, const char* text) {
  if (list == nullptr || text == nullptr) return -1;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    const char* entry = list->GetItemTextAt(row);
    // The result is the entry's key, ready for SetSelected, not its row; the two differ once a
    // list is sorted. Of several equal texts the first row wins.
    if (entry != nullptr && strcasecmp(entry, text) == 0) return list->KeyAtRow(row);
  }
  return -1;
}

void SelectPath(XDropList* list, const BLString& name) {
  if (list == nullptr) return;
  // One pass looks for the name and notes the first "none" key as the fallback. With rows "Alpha",
  // "none" and "Road", the name "road" selects "Road", while "Bridge" or an empty name selects
  // "none".
  int none = -1;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    const char* entry = list->GetItemTextAt(row);
    if (entry == nullptr) continue;
    if (strcasecmp(entry, kNone) == 0) {
      if (none < 0) none = list->KeyAtRow(row);
      continue;
    }
    if (name.Length() > 0 && strcasecmp(entry, name.GetText()) == 0) {
      list->SetSelected(list->KeyAtRow(row));
      return;
    }
  }
  list->SetSelected(none);
}

bool ReadPath(const XDropList* list, BLString& name) {
  if (list == nullptr || list->GetSelected() < 0) return false;
  // GetSelected gives a key, so the text is fetched by key here and not by row as in the loops
  // above.
  const char* text = list->GetItemText(list->GetSelected());
  name = text == nullptr || strcasecmp(text, kNone) == 0 ? "" : text;
  return true;
}

void SetUpEquipmentList(XColumnList* list) {
  if (list == nullptr) return;
  list->SetCaption("x|Equipment");
  list->SetColumn(0, 0.0f, XCK_CHECKBOX, "x");
  list->SetColumn(1, 0.12f, XCK_LABEL, "Equipment");
  list->Clear();
  for (const char* caption : kEquipmentCaptions) {
    list->AddRow();
    if (XControl* cell = list->GetRow(list->GetRowCount() - 1)->GetCell(1)) {
      cell->SetCaption(caption);
    }
  }
}

void ShowEquipment(XColumnList* list, uint32_t flags) {
  if (list == nullptr) return;
  // The second bound covers a table with fewer rows than captions. Flags of 0x30000 check rows 0
  // and 1, the first two captions.
  for (int i = 0; i < kEquipmentRows && i < list->GetRowCount(); ++i) {
    SetChecked(RowBox(list, i), (flags & EquipmentBit(i + 1)) != 0);
  }
}

void ApplyEquipment(XColumnList* list, EGenericObject& object) {
  if (list == nullptr) return;
  for (int i = 0; i < kEquipmentRows && i < list->GetRowCount(); ++i) {
    if (const XCheckbox* box = RowBox(list, i)) FollowFlag(object, EquipmentBit(i + 1), box);
  }
}

void SetEquipmentActive(XColumnList* list, bool active) {
  if (list == nullptr) return;
  list->SetActive(active);
  std::vector<XColumnListRow*> rows;
  // The header joins the same loop as the rows but may be absent. The two columns visited are
  // those made by SetUpEquipmentList.
  if (list->GetHeader() != nullptr) rows.push_back(list->GetHeader());
  for (int i = 0; i < list->GetRowCount(); ++i) rows.push_back(list->GetRow(i));
  for (XColumnListRow* row : rows) {
    row->SetActive(active);
    for (int column = 0; column < 2; ++column) SetActive(row->GetCell(column), active);
  }
}

bool TextChanged(const XControl* control, const BLString& shown) {
  // The comparison is by exact text, not by number: "50.0" typed over "50" counts as a change.
  return control != nullptr && std::strcmp(control->GetCaption().GetText(), shown.GetText()) != 0;
}

BLString CaptionOf(const XControl* control) {
  return control != nullptr ? control->GetCaption() : BLString("");
}

}  // namespace traits
