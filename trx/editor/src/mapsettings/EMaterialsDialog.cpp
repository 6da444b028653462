/*
 * Shows the scene's materials as a table with one row each and writes cell edits straight into the
 * live material. Fill builds the rows and stores the table's generation; from then on an event
 * leads from its sender to a cell, from there to a row id, and through GetMaterial to the
 * material. GetMaterial returns null once the generation has moved on, so Fill has to run again
 * before old rows can be edited. Edits change memory only, and writing them out is left to the
 * Save button.
 */
#include "editor/mapsettings/EMaterialsDialog.h"

#include <cstdlib>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapmodes/EMapObjectList.h"
#include "world/prototypes/EMaterial.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneSpecTables.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

struct MaterialColumn {
  const char* title;
  float start;
  int kind;
};

// The position in this table is the column index that NumberOf, ShowRow and OnCellChanged work
// with, so reordering entries means changing those as well. Index 0 is the name, 1 to 6 are the
// numbers and 7 is the checkbox.
constexpr MaterialColumn kColumns[EMaterialsDialog::kColumnCount] = {
    {"Name", 0.0f, XCK_EDITBOX},        {"Combustion", 0.18f, XCK_EDITBOX},
    {"BurnTime", 0.30f, XCK_EDITBOX},   {"MaxTemp", 0.45f, XCK_EDITBOX},
    {"ChargeTime", 0.60f, XCK_EDITBOX}, {"Cooling", 0.70f, XCK_EDITBOX},
    {"Resistance", 0.80f, XCK_EDITBOX}, {"Explode", 0.92f, XCK_CHECKBOX},
};

// The material's number shown in column 1 .. 6.
float* NumberOf(EMaterial& material, int column) {
  switch (column) {
    case 1:
      return &material.combustion;
    case 2:
      return &material.burnTime;
    case 3:
      return &material.maxTemp;
    case 4:
      return &material.chargeTime;
    case 5:
      return &material.cooling;
    case 6:
      return &material.heatRes;
    default:
      // The name and checkbox columns end up here. OnCellChanged relies on the null to leave such
      // columns alone.
      return nullptr;
  }
}

}  // namespace

EMaterialsDialog::EMaterialsDialog(XMenu* editMenu) {
  CreateEditorDialog(m_dialog, kLayout, "Materials", this, kWindowFlags);
  m_list = m_dialog.GetControlOf<XColumnList>("list");
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_duplicate = m_dialog.GetControlOf<XButton>("Duplicate");
  m_save = m_dialog.GetControlOf<XButton>("Save");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  if (m_list != nullptr) {
    for (int i = 0; i < kColumnCount; ++i)
      m_list->SetColumn(i, kColumns[i].start, kColumns[i].kind, kColumns[i].title);
  }
  if (editMenu != nullptr) {
    m_item = editMenu->AddItem(kMenuItem);
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
}

EMaterialsDialog::~EMaterialsDialog() = default;

bool EMaterialsDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// Turns a row id into its material, or null when the id is unknown, there is no scene, or the
// table has changed since Fill. Callers must test the result on each event and not keep it.
EMaterial* EMaterialsDialog::GetMaterial(int rowId) const {
  auto row = m_rows.find(rowId);
  EScene* scene = EScene::GetInstance();
  if (row == m_rows.end() || scene == nullptr) return nullptr;
  // Only a material the table still holds: a reload frees the old ones, and
  // a new one may take a freed one's address, so rows made before a reload
  // or removal reach nothing.
  if (scene->GetSpecTables().GetMaterialsGeneration() != m_generation) return nullptr;
  // The search compares addresses only, so the stored pointer is not followed before the table is
  // known to hold it.
  for (const auto& entry : scene->GetSpecTables().GetMaterials()) {
    if (entry.second == row->second) return row->second;
  }
  return nullptr;
}

// The list and the id map are emptied together, because an id left in the map would refer to a row
// that no longer exists.
void EMaterialsDialog::ClearRows() {
  if (m_list != nullptr) m_list->Clear();
  m_rows.clear();
}

void EMaterialsDialog::ShowRow(int rowId, EMaterial& material) {
  XColumnListRow* row = m_list != nullptr ? m_list->FindRow(rowId) : nullptr;
  if (row == nullptr) return;
  if (XControl* name = row->GetCell(0)) name->SetCaption(material.name);
  // NumberOf's result is dereferenced without a test, so each column from 1 up to kExplodeColumn
  // needs a case there. With one decimal shown, 0.37 reads as 0.4.
  for (int column = 1; column < kExplodeColumn; ++column)
    ShowValue(row->GetCell(column), "%.1f", *NumberOf(material, column));
  if (auto* explode = dynamic_cast<XCheckbox*>(row->GetCell(kExplodeColumn)))
    explode->SetChecked(material.explode);
}

// Also serves as the refresh: it shows the window, drops the old rows and makes new ones from the
// current table.
void EMaterialsDialog::Fill() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  ClearRows();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_list == nullptr) return;
  // Must be stored with the rows it belongs to; GetMaterial compares against it and rejects the
  // rows when it differs.
  m_generation = scene->GetSpecTables().GetMaterialsGeneration();
  for (const auto& entry : scene->GetSpecTables().GetMaterials()) {
    const int id = m_list->AddRow();
    m_rows[id] = entry.second;
    ShowRow(id, *entry.second);
  }
}

void EMaterialsDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

void EMaterialsDialog::Toggle() {
  if (IsShown()) {
    Hide();
  } else {
    Fill();
  }
}

// A visible table is rebuilt at once. A hidden one only drops its rows, since Toggle fills it when
// it is next opened.
void EMaterialsDialog::OnModSwitched() {
  if (IsShown()) {
    Fill();
  } else {
    ClearRows();
  }
}

void EMaterialsDialog::NewMaterial() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_list == nullptr) return;
  // Tries the plain name first and then adds numbers from 1. If kNewName and kNewName followed by
  // 1 are both taken, the loop ends with kNewName followed by 2.
  BLString name = kNewName;
  for (int number = 1; scene->FindMaterial(name.GetText()) != nullptr; ++number)
    name = BLString("%s%i", kNewName, number);
  EMaterial* material = scene->AddMaterial(name.GetText());
  if (material == nullptr) return;
  // The new row shows the name only.
  const int id = m_list->AddItem(material->name);
  // Registers the row without a refill, so it resolves only while the generation is still the one
  // the last Fill stored.
  m_rows[id] = material;
}

void EMaterialsDialog::DeleteSelected() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_list == nullptr) return;
  const int index = m_list->GetSelectedRow();
  if (index < 0 || index >= m_list->GetRowCount()) return;
  EMaterial* material = GetMaterial(m_list->GetRow(index)->GetId());
  if (material == nullptr) return;
  // The name is copied first, since the text passed in would otherwise belong to the very material
  // being removed.
  scene->RemoveMaterial(BLString(material->name).GetText());
  // Rows made before a removal no longer resolve, so the table is rebuilt and the new generation
  // stored.
  Fill();
}

void EMaterialsDialog::OnCellClicked(XControl* sender) {
  int index = -1;
  int column = -1;
  if (m_list == nullptr || !m_list->FindCell(sender, &index, &column)) return;
  if (column != kExplodeColumn) return;
  auto* box = dynamic_cast<XCheckbox*>(sender);
  EMaterial* material = GetMaterial(m_list->GetRow(index)->GetId());
  if (box != nullptr && material != nullptr) material->explode = box->IsChecked();
}

void EMaterialsDialog::OnCellChanged(XControl* sender) {
  int index = -1;
  int column = -1;
  if (m_list == nullptr || !m_list->FindCell(sender, &index, &column)) return;
  EMaterial* material = GetMaterial(m_list->GetRow(index)->GetId());
  EScene* scene = EScene::GetInstance();
  if (material == nullptr || scene == nullptr) return;
  const BLString text = sender->GetCaption();
  if (column == 0) {
    EMaterial* holder = scene->FindMaterial(text.GetText());
    // Finding the material itself is no conflict; that happens when the text equals its present
    // name.
    if (holder != nullptr && holder != material) {
      // A name held by another material stays in the cell in this colour, while the material keeps
      // its old name.
      sender->SetTextColor(kTakenColor);
      return;
    }
    material->name = text;
    sender->SetTextColor(kFreeColor);
    // Only the material is passed, so its new name has to be set before this call.
    scene->RefileMaterial(material);
    return;
  }
  // atof reads the leading number: "12.5x" stores 12.5, and text without a number stores 0.
  if (float* number = NumberOf(*material, column))
    *number = static_cast<float>(std::atof(text.GetText()));
}

bool EMaterialsDialog::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  switch (event.type) {
    case editor_event::kClicked:
      if (sender == nullptr) return true;
      if (sender == m_item) {
        Toggle();
      } else if (sender == m_new) {
        NewMaterial();
      } else if (sender == m_save) {
        if (EScene* scene = EScene::GetInstance()) scene->SaveMaterials();
      } else if (sender == m_delete) {
        DeleteSelected();
      } else if (sender != m_duplicate) {
        // Cells have no member pointers of their own, so the remaining senders are looked up in
        // the list, and those that are not cells are ignored there.
        OnCellClicked(sender);
      }
      return true;
    case editor_event::kChanged:
      if (sender != nullptr) OnCellChanged(sender);
      return true;
    case editor_event::kHideClicked:
      Toggle();
      return true;
    default:
      return false;
  }
}
