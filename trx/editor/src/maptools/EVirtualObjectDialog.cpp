/*
 * Runs the window for virtual objects: a sorted list, the name, height, terrain and two effect
 * boxes of the current object, and its outline in the polygon editor. The object is known by an
 * id, resolved through the scene at each use, and by the key of its list entry. OnEvent takes
 * Shift-clicks first, then desktop events, then the controls. Creation, deletion and changes of
 * height or effects go into the history as EVirtualObjectUndo steps; for a change, RecordAlter has
 * to run before the object is touched.
 */
#include "editor/maptools/EVirtualObjectDialog.h"

#include <algorithm>
#include <cfloat>

#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlString.h"
#include "editor/maptools/EVirtualObjectUndo.h"
#include "editor/polygon/EPolygonEditor.h"
#include "maptools/MapToolKeys.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

// True from the first repeat of a held height button until the left button is released, so that
// one hold makes one step in the history. Being static, it is shared by all dialogs of this class.
bool EVirtualObjectDialog::s_repeatRecorded = false;

namespace {

// Gives null for -1, without a scene, or when the id names no virtual object there, so the result
// has to be tested each time.
EVirtualObject* LiveVirtualObject(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EVirtualObject*>(scene->GetVirtualObject(id));
}

}  // namespace

EVirtualObjectDialog::EVirtualObjectDialog(EPolygonEditor* polygonEditor)
    : m_polygonEditor(polygonEditor),
      m_heightField(nullptr, nullptr, nullptr, kMinHeight, FLT_MAX, 1.0f, 1.0f, "%.f") {
  CreateEditorDialog(m_dialog, kLayout, "Virtual objects", this, kEditorDialogHideFlags, 2, 20);
  PlaceLowerLeft(m_dialog.GetWindow());
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_list = m_dialog.GetControlOf<XListbox>("Objectlist");
  m_name = m_dialog.GetControlOf<XEditbox>("Objectname");
  m_heightPlus = m_dialog.GetControlOf<XButton>("Height+");
  m_heightMinus = m_dialog.GetControlOf<XButton>("Height-");
  m_heightEdit = m_dialog.GetControlOf<XEditbox>("HeightEdit");
  m_footprints = m_dialog.GetControlOf<XCheckbox>("FootPrint");
  m_snow = m_dialog.GetControlOf<XCheckbox>("SnowEffects");
  m_terrain = m_dialog.GetControlOf<XDropList>("TerrainProperty");
  // The edit box exists only after CreateEditorDialog, so the field built in the initialiser list
  // is replaced by one bound to it.
  m_heightField =
      ENumericField(m_heightEdit, nullptr, nullptr, kMinHeight, FLT_MAX, 1.0f, 1.0f, "%.f");
  for (XEditbox* box : {m_name, m_heightEdit}) {
    if (box != nullptr) box->SetAnyCharacter(true);
  }
  FillTerrainProperties();
}

EVirtualObjectDialog::~EVirtualObjectDialog() {
  ReleaseOutline();
}

EVirtualObject* EVirtualObjectDialog::GetCurrent() const {
  return LiveVirtualObject(m_currentId);
}

// A dialog whose window could not be found counts as hidden.
bool EVirtualObjectDialog::IsShown() const {
  return m_dialog.GetWindow() != nullptr && m_dialog.GetWindow()->GetVisibleFlag();
}

// Leaves the polygon editor alone if it holds some other outline. It resolves m_currentId, so
// Reset calls it before clearing the id.
void EVirtualObjectDialog::ReleaseOutline() {
  EVirtualObject* current = GetCurrent();
  if (current != nullptr && m_polygonEditor != nullptr &&
      m_polygonEditor->GetPolygon() == current->GetPolygon())
    m_polygonEditor->SetPolygon(nullptr);
}

void EVirtualObjectDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  if (m_polygonEditor != nullptr) m_polygonEditor->SetVerticalMovesAll(true);
}

void EVirtualObjectDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (m_polygonEditor == nullptr) return;
  m_polygonEditor->SetVerticalMovesAll(false);
  m_polygonEditor->Hide();
  // The current id is kept, but the outline is handed out again only by the next selection, not by
  // Show.
  m_polygonEditor->SetPolygon(nullptr);
}

void EVirtualObjectDialog::FillTerrainProperties() {
  if (m_terrain == nullptr) return;
  m_terrain->Clear();
  // The names as the terrain class table reads them: the "name" of every
  // "terrain" element of the root, in the file's order, the first of a
  // name kept.
  XmlDocument document;
  // If the file cannot be loaded the drop list stays empty, and SelectTerrain then finds no entry
  // to select.
  if (!document.LoadFile(m_terrainFile.GetText())) return;
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return;
  for (const XmlElement* element = root->FirstChildElement("terrain"); element != nullptr;
       element = element->NextSiblingElement("terrain")) {
    const char16_t* name = element->Attribute("name");
    const BLString text = name != nullptr ? XmlString(name).ToNarrow() : BLString("Unnamed");
    // The data of an entry is its position. The names "grass", "snow", "grass" give grass 0 and
    // snow 1, and several elements without a name share one "Unnamed" entry.
    if (m_terrain->FindItem(text) == -1) m_terrain->AddItem(text, m_terrain->GetItemCount());
  }
}

void EVirtualObjectDialog::SelectTerrain(const char* name) {
  if (m_terrain == nullptr) return;
  // A null name, or one the list does not hold, leaves no terrain selected.
  m_terrain->SetSelected(name != nullptr ? m_terrain->FindItem(name) : -1);
}

// Adds an entry, sorts the list and returns the key under which the object is then found, or -1
// without a list. It also shows the object's terrain in the drop list.
int EVirtualObjectDialog::AddListItem(EVirtualObject* object) {
  if (object == nullptr || m_list == nullptr) return -1;
  SelectTerrain(object->GetTerrain().name.GetText());
  // The sort moves texts and data between the entries: the entries are
  // found again by their data.
  const int selected = m_list->GetSelected();
  const int32_t selectedData = selected != -1 ? m_list->GetItemData(selected) : -1;
  m_list->AddItem(object->GetName(), object->GetID());
  m_list->Sort(1);
  if (selected != -1) {
    m_list->SelectByData(selectedData);
    // After the sort the old key may name another object's entry, so it is taken anew from the
    // selection.
    if (m_currentItem != -1) m_currentItem = m_list->GetSelected();
  }
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    if (m_list->GetItemDataAt(row) == object->GetID()) return m_list->GetKeyAt(row);
  }
  return -1;
}

void EVirtualObjectDialog::Reset() {
  ReleaseOutline();
  m_currentId = -1;
  if (m_list != nullptr) m_list->Clear();
  m_currentItem = -1;
}

void EVirtualObjectDialog::ShowHeight(float height) {
  m_heightField.SetValue(height);
}

// Selects by object, for picking, creating and renaming. Unlike SelectItem it shows the polygon
// editor without asking whether the window is open, and null changes nothing.
void EVirtualObjectDialog::SelectVirtualObject(EVirtualObject* object) {
  if (object == nullptr) return;
  m_currentId = object->GetID();
  if (m_list != nullptr) {
    m_list->SelectByData(m_currentId);
    m_currentItem = m_list->GetSelected();
  }
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(object->GetPolygon());
    m_polygonEditor->Show();
  }
  if (m_name != nullptr) m_name->SetCaption(object->GetName());
  SelectTerrain(object->GetTerrain().name.GetText());
  ShowHeight(object->GetHeight());
  if (m_footprints != nullptr) m_footprints->SetChecked(object->GetFootprints());
  if (m_snow != nullptr) m_snow->SetChecked(object->GetSnowEffects());
}

// Selects by list key. A key of -1 and an entry whose object has left the scene are treated alike:
// the current object is dropped and the polygon editor is emptied.
void EVirtualObjectDialog::SelectItem(int entry) {
  EVirtualObject* object =
      entry != -1 && m_list != nullptr ? LiveVirtualObject(m_list->GetItemData(entry)) : nullptr;
  if (object != nullptr) {
    m_currentId = object->GetID();
    if (m_list != nullptr) m_list->SetSelected(entry);
    m_currentItem = entry;
    // With the window hidden the polygon editor may be serving another tool, so it is left alone.
    if (m_polygonEditor != nullptr && IsShown()) {
      m_polygonEditor->SetPolygon(object->GetPolygon());
      m_polygonEditor->Show();
    }
    if (m_name != nullptr) m_name->SetCaption(object->GetName());
    SelectTerrain(object->GetTerrain().name.GetText());
    ShowHeight(object->GetHeight());
    if (m_footprints != nullptr) m_footprints->SetChecked(object->GetFootprints());
    if (m_snow != nullptr) m_snow->SetChecked(object->GetSnowEffects());
    return;
  }
  m_currentId = -1;
  m_currentItem = -1;
  if (m_list != nullptr) m_list->SetSelected(-1);
  if (m_heightEdit != nullptr) m_heightEdit->SetCaption("");
  for (XCheckbox* box : {m_footprints, m_snow}) {
    if (box != nullptr) box->SetChecked(false);
  }
  if (m_terrain != nullptr) m_terrain->SetSelected(-1);
  if (m_polygonEditor != nullptr && IsShown()) {
    m_polygonEditor->SetPolygon(nullptr);
    m_polygonEditor->Hide();
  }
}

// Takes an object out of the polygon editor, the scene and the list, whether it is the current one
// or not. Its id is still read after RemoveActor, so the scene must keep a removed object alive at
// least until this returns.
void EVirtualObjectDialog::RemoveVirtualObject(EVirtualObject* object) {
  if (object == nullptr) return;
  const bool wasCurrent = object->GetID() == m_currentId;
  // The polygon editor must not keep an outline that leaves the scene.
  if (m_polygonEditor != nullptr && m_polygonEditor->GetPolygon() == object->GetPolygon()) {
    m_polygonEditor->SetPolygon(nullptr);
    if (IsShown()) m_polygonEditor->Hide();
  }
  if (EScene* scene = EScene::GetInstance()) scene->RemoveActor(object);
  if (m_list != nullptr) {
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
      if (m_list->GetItemDataAt(row) != object->GetID()) continue;
      // Rows are counted by position, but RemoveItem takes a key, so the row is translated first.
      // The loop ends here because the rows have shifted.
      m_list->RemoveItem(m_list->GetKeyAt(row));
      break;
    }
  }
  if (!wasCurrent) {
    // The removal cleared the selection: the current entry stays selected.
    if (m_list != nullptr && m_currentId != -1) {
      m_list->SelectByData(m_currentId);
      // The key is read back with the selection, so m_currentItem again names the entry of the
      // current object.
      m_currentItem = m_list->GetSelected();
    }
    return;
  }
  m_currentId = -1;
  m_currentItem = -1;
  if (m_list != nullptr) m_list->SetSelected(-1);
  for (XEditbox* box : {m_name, m_heightEdit}) {
    if (box != nullptr) box->SetCaption("");
  }
}

void EVirtualObjectDialog::RaiseHeight(float n) {
  EVirtualObject* current = GetCurrent();
  if (current == nullptr) return;
  current->SetHeight(current->GetHeight() + n);
  ShowHeight(current->GetHeight());
}

void EVirtualObjectDialog::LowerHeight(float n) {
  EVirtualObject* current = GetCurrent();
  if (current == nullptr) return;
  // A height of 2 lowered by 5 ends at kMinHeight, not at -3.
  current->SetHeight(std::max(current->GetHeight() - n, kMinHeight));
  ShowHeight(current->GetHeight());
}

// Callers run this before they change the object, while it still has its old values. Without a
// current object no step is added.
void EVirtualObjectDialog::RecordAlter() {
  if (EVirtualObject* current = GetCurrent())
    EEditorServices::Get()->AddCommand(new EVirtualObjectUndo(this, current, VIRTUAL_UNDO_ALTER),
                                       1);
}

bool EVirtualObjectDialog::OnEvent(const XEvent& event) {
  if (event.type == editor_event::kClicked && IsShiftHeldAtEvent()) {
    PickAt(event.a.Float(), event.b.Float());
    return true;
  }
  XDesktop* desktop = XGetDesktop();
  EVirtualObject* current = GetCurrent();
  if (desktop != nullptr && event.sender == desktop) {
    if (event.type == editor_event::kPreDraw && current != nullptr) current->DrawWireframe();
    // A desktop event the polygon editor does not take goes on below, where the release of the
    // left button still has to be seen.
    if (current != nullptr && m_polygonEditor != nullptr && m_polygonEditor->IsShown() &&
        m_polygonEditor->OnEvent(event)) {
      current->Refresh();
      return true;
    }
  }
  // Ends the hold of a height button; the next hold then records a step of its own.
  if (event.type == editor_event::kLeftRelease && s_repeatRecorded) {
    s_repeatRecorded = false;
    return true;
  }
  switch (event.type) {
    case editor_event::kClicked:
      return OnClicked(event.sender);
    case editor_event::kRepeat: {
      if (event.sender == nullptr ||
          (event.sender != m_heightPlus && event.sender != m_heightMinus))
        return false;
      if (current == nullptr) return true;
      // Ten repeats of one hold add a single step, recorded before the first of them changes the
      // height, so one undo takes back the whole hold.
      if (!s_repeatRecorded) {
        RecordAlter();
        s_repeatRecorded = true;
      }
      // The time held decides how far the height moves; negative times are cut to zero.
      const float steps = static_cast<float>(std::max(event.a.Int(), 0) / kRepeatDivisor);
      if (event.sender == m_heightPlus) {
        RaiseHeight(steps);
      } else {
        LowerHeight(steps);
      }
      return true;
    }
    case editor_event::kChanged:
      return OnChanged(event);
    case editor_event::kHideClicked:
      Hide();
      return true;
    default:
      return false;
  }
}

void EVirtualObjectDialog::PickAt(float x, float y) {
  EScene* scene = EScene::GetInstance();
  OstVector_cl floor;
  if (scene == nullptr || !PickFloorPoint(x, y, floor)) return;
  const EScene::ActorMap* objects = scene->GetActorMap(ACTOR_VIRTUAL);
  if (objects == nullptr) return;
  // The first object in map order whose outline holds the floor point is taken, so among
  // overlapping objects the later ones cannot be picked this way. A miss keeps the selection.
  for (auto* node = objects->GetFirst(); node != nullptr; node = objects->GetNext(node)) {
    auto* object = dynamic_cast<EVirtualObject*>(node->GetValue());
    if (object != nullptr && object->GetPolygon() != nullptr &&
        object->GetPolygon()->IsPointInside(floor.x, floor.y)) {
      SelectVirtualObject(object);
      return;
    }
  }
}

void EVirtualObjectDialog::NewObject() {
  EScene* scene = EScene::GetInstance();
  auto* object =
      scene != nullptr ? dynamic_cast<EVirtualObject*>(scene->CreateVirtualObject()) : nullptr;
  if (object == nullptr) return;
  m_currentId = object->GetID();
  // The entry has to be in the list before SelectVirtualObject looks for it by id.
  m_currentItem = AddListItem(object);
  SelectVirtualObject(object);
  EEditorServices::Get()->AddCommand(new EVirtualObjectUndo(this, object, VIRTUAL_UNDO_CREATE), 1);
}

void EVirtualObjectDialog::DeleteCurrent() {
  EVirtualObject* current = GetCurrent();
  if (current != nullptr && m_currentItem != -1) {
    // Built before the removal, while the object is still in the scene and in the list.
    EEditorServices::Get()->AddCommand(new EVirtualObjectUndo(this, current, VIRTUAL_UNDO_DELETE),
                                       1);
    RemoveVirtualObject(current);
  }
  m_currentId = -1;
}

bool EVirtualObjectDialog::OnClicked(XControl* sender) {
  // Controls the layout lacks are null members, and a null sender would be taken for one of them.
  if (sender == nullptr) return false;
  if (sender == m_new) {
    NewObject();
    return true;
  }
  if (sender == m_delete) {
    DeleteCurrent();
    return true;
  }
  EVirtualObject* current = GetCurrent();
  if (sender == m_footprints || sender == m_snow) {
    // The click is still taken without a current object, but neither a step nor a change is made.
    if (current == nullptr) return true;
    RecordAlter();
    if (sender == m_footprints) {
      // The click has already switched the box, so its state is the new value and not the one to
      // be flipped.
      current->SetFootprints(m_footprints->IsChecked());
    } else {
      current->SetSnowEffects(m_snow->IsChecked());
    }
    return true;
  }
  if (sender == m_heightPlus || sender == m_heightMinus) {
    if (current == nullptr) return true;
    RecordAlter();
    if (sender == m_heightPlus) {
      RaiseHeight(1.0f);
    } else {
      LowerHeight(1.0f);
    }
    return true;
  }
  return false;
}

bool EVirtualObjectDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return false;
  EVirtualObject* current = GetCurrent();
  if (sender == m_list) {
    SelectItem(event.a.Int());
    return true;
  }
  if (sender == m_name) {
    // The key is other than -1 only when a list gave it out, which is why m_list is used below
    // without a test of its own.
    if (current != nullptr && m_currentItem != -1) {
      current->SetName(m_name->GetCaption().GetText());
      m_list->SetItemText(m_currentItem, current->GetName());
      m_list->Sort(1);
      // The sort may have moved the object to another entry; selecting it again by id renews
      // m_currentItem.
      SelectVirtualObject(current);
    }
    return true;
  }
  if (sender == m_heightEdit) {
    if (current != nullptr) {
      // Each change of the box adds its own step, unlike a held button, which adds one for the
      // whole hold.
      RecordAlter();
      // The box keeps what was typed.
      current->SetHeight(m_heightField.GetValue());
    }
    return true;
  }
  if (sender == m_terrain) {
    const int key = m_terrain->GetSelected();
    // With no terrain selected there is no name to set, so the object keeps the one it has.
    if (current != nullptr && key != -1) {
      current->SetTerrain(m_terrain->GetItemText(key));
      current->Refresh();
    }
    return true;
  }
  return false;
}
