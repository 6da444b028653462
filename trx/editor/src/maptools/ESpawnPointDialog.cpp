/*
 * Edits the scene's spawn points: creates, deletes, drags and draws them and shows the chosen
 * one's values. The current point is kept as an ID and looked up again on use, so a deleted point
 * reads as "none". SelectSpawnPoint is the centre: it stores the ID and then fills the controls,
 * several of which read the current point back through GetCurrent. OnEvent sorts input into
 * desktop, cell, click and change events, and most edits record an undo command before they touch
 * the point. Removing a spawn object delays the rebuilding of its list to a later event.
 */
#include "editor/maptools/ESpawnPointDialog.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/maptools/EPathUndo.h"
#include "editor/maptools/ESpawnPointUndo.h"
#include "maptools/MapToolKeys.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

// Set when the rows of the spawn object list no longer match the current point; OnEvent rebuilds
// the list at the next event that does not come from one of its cells.
bool ESpawnPointDialog::s_rebuildObjects = false;

namespace {

// The radio buttons in their order and the kinds they stand for.
constexpr const char* kSpawnTypeNames[3] = {"Object", "Person", "Vehicle"};
// Parallel to kSpawnTypeNames and m_typeButtons: one index stands for the same type in all three.
constexpr int32_t kTypeKinds[3] = {SPAWN_OBJECT, SPAWN_PERSON, SPAWN_VEHICLE};
constexpr const char* kBehaviourNames[7] = {"Normal",   "Gazer",  "Hostage", "Taxi User",
                                            "Bus User", "Driver", "Panic"};
// The rows of the spawn object list.
constexpr int kProbabilityColumn = 1;
constexpr int kRemoveColumn = 2;
// How far above and below a moved point the ground is looked for.
constexpr float kTraceReach = 32000.0f;
// The heights of the four circles and their radius directions.
constexpr float kCircleHeights[4] = {0.0f, 50.0f, 100.0f, 150.0f};
constexpr float kCircleDirections[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// Null for a negative ID, for an unknown one and for an actor of another class, so callers need a
// single check.
ESpawnPoint* LivePoint(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<ESpawnPoint*>(scene->GetSpawnPoint(id));
}

const EScene::ActorMap* MapOf(ActorType type) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetActorMap(type) : nullptr;
}

void ShowNumber(XEditbox* box, float value) {
  if (box == nullptr) return;
  // Room enough for the largest float, which has 39 digits before the point; sign, point, decimal
  // and end mark bring it to 43 characters.
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  box->SetCaption(text);
}

float ReadBox(const XEditbox* box) {
  return box != nullptr ? ENumericField::ReadNumber(box->GetCaption().GetText()) : 0.0f;
}

// The key of the drop list's item whose data is value; -1 when none.
int KeyOfData(const XDropList& list, int32_t value) {
  // Rows, keys and data are three different numbers in a drop list: the row leads to the key, and
  // the key to the data that is compared.
  for (int row = 0; row < list.GetItemCount(); ++row) {
    const int key = list.KeyAtRow(row);
    if (list.GetItemData(key) == value) return key;
  }
  return -1;
}

// Refills the list with the scene's paths, each carrying its ID as data, and marks the given one.
// Without a path the selection is set to none.
void FillWithPaths(XDropList& list, const EPath* selected) {
  list.Clear();
  if (const EScene::ActorMap* paths = MapOf(ACTOR_PATH)) {
    for (auto* node = paths->GetFirst(); node != nullptr; node = paths->GetNext(node)) {
      EActor* path = node->GetValue();
      const int key = list.AddItem(path->GetName(), path->GetID());
      if (path == selected) list.SetSelected(key);
    }
  }
  if (selected == nullptr) list.SetSelected(-1);
}

// Looks the path up by ID among the live ones, so an entry whose path has since been removed gives
// null.
EPath* SelectedPath(const XDropList& list) {
  const int key = list.GetSelected();
  return key != -1 ? FindLivePath(list.GetItemData(key)) : nullptr;
}

// Ignores the height, for comparisons with the drag reference, whose z is 0.
float HorizontalDistance(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

float Distance(const OstVector_cl& a, const OstVector_cl& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

}  // namespace

ESpawnPointDialog::ESpawnPointDialog() {
  CreateEditorDialog(m_dialog, kLayout, "Spawns", this, kEditorDialogFlags, -1, -1);
  const XDialog& d = m_dialog;
  m_list = d.GetControlOf<XListbox>("SpawnList");
  m_name = d.GetControlOf<XEditbox>("SpawnName");
  m_new = d.GetControlOf<XButton>("New");
  m_delete = d.GetControlOf<XButton>("Delete");
  m_type = d.GetControlOf<XRadioGroup>("Type");
  m_objects = d.GetControlOf<XColumnList>("SpawnObjs");
  m_group = d.GetControlOf<XDropList>("Group");
  m_prototype = d.GetControlOf<XDropList>("Object");
  m_addObject = d.GetControlOf<XButton>("AddObj");
  m_targetPath = d.GetControlOf<XDropList>("targetpath");
  m_escapePath = d.GetControlOf<XDropList>("escapepath");
  m_onPath = d.GetControlOf<XCheckbox>("OnPath");
  m_interval = d.GetControlOf<XEditbox>("Interval");
  m_variation = d.GetControlOf<XEditbox>("TimeVar");
  m_speed = d.GetControlOf<XEditbox>("Speed");
  m_enabled = d.GetControlOf<XCheckbox>("Enabled");
  m_behaviour = d.GetControlOf<XDropList>("CivilianBehaviour");
  if (m_type != nullptr) {
    for (int i = 0; i < 3; ++i) m_typeButtons[i] = m_type->AddRadioButton(kSpawnTypeNames[i]);
  }
  if (m_objects != nullptr) {
    // The column numbers used here are the ones OnCell compares with: the probability in column 1
    // and the remove button in column 2.
    m_objects->SetCaption("Object|Probability|x");
    m_objects->SetColumn(0, 0.0f, XCK_LABEL, "Object");
    m_objects->SetColumn(kProbabilityColumn, 0.5f, XCK_EDITBOX, "Probability");
    m_objects->SetColumn(kRemoveColumn, 0.9f, XCK_BUTTON, "x");
    // Cell events come to this dialog, where OnEvent finds them by asking the list whether the
    // sender is one of its cells.
    m_objects->SetEventHandler(this);
  }
  if (m_behaviour != nullptr) {
    m_behaviour->Clear();
    for (int i = 0; i < 7; ++i) m_behaviour->AddItem(kBehaviourNames[i], i);
    // Inactive until a spawn point of the person kind is selected.
    m_behaviour->SetActive(false);
  }
  // Names and decimal numbers are typed whole.
  for (XEditbox* box : {m_name, m_interval, m_variation, m_speed}) {
    if (box != nullptr) box->SetAnyCharacter(true);
  }
}

ESpawnPointDialog::~ESpawnPointDialog() = default;

ESpawnPoint* ESpawnPointDialog::GetCurrent() const {
  return LivePoint(m_currentId);
}

// The prototype category for a spawn kind: persons are 1, vehicles 3, and everything else falls to
// 0. Folders and prototypes have to be asked for with the same category.
int ESpawnPointDialog::CategoryOf(int32_t kind) {
  switch (kind) {
    case SPAWN_PERSON:
      return 1;
    case SPAWN_VEHICLE:
      return 3;
    default:
      return 0;
  }
}

void ESpawnPointDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  RefreshList();
}

void ESpawnPointDialog::Hide() {
  // This also resets the current ID, so the next Show starts at the first entry of the list.
  SelectSpawnPoint(nullptr);
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

// Rebuilds the list of spawn points and then selects again, which reloads the other controls too.
// If the current point still exists it stays selected; if not, the first entry takes its place.
void ESpawnPointDialog::RefreshList() {
  if (m_list != nullptr) {
    m_list->Clear();
    if (const EScene::ActorMap* points = MapOf(ACTOR_SPAWNPOINT)) {
      for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
        EActor* point = node->GetValue();
        const int key = m_list->AddItem(point->GetName(), point->GetID());
        if (point->GetID() == m_currentId) m_list->SetSelected(key);
      }
    }
    m_list->Sort(1);
  }
  SelectSpawnPoint(GetCurrent());
  // GetItemDataAt goes by row, so this is the first entry after sorting.
  if (m_list != nullptr && m_list->GetSelected() == -1 && m_list->GetItemCount() > 0)
    SelectSpawnPoint(LivePoint(m_list->GetItemDataAt(0)));
}

void ESpawnPointDialog::RefreshAndSelect(ESpawnPoint* point) {
  RefreshList();
  SelectSpawnPoint(point);
}

// Makes the point current and loads its values into the controls; null clears the selection
// instead. It changes no spawn point and records nothing.
void ESpawnPointDialog::SelectSpawnPoint(ESpawnPoint* point) {
  if (point == nullptr) {
    if (m_list != nullptr) m_list->SetSelected(-1);
    if (m_name != nullptr) m_name->SetCaption("");
    if (m_objects != nullptr) m_objects->Clear();
    if (m_behaviour != nullptr) m_behaviour->SetActive(false);
    m_currentId = -1;
    return;
  }
  if (m_list != nullptr && !m_list->SelectByData(point->GetID())) m_list->SetSelected(-1);
  // Set before the calls below, because RebuildObjects, FillPathLists, FillGroups and FillObjects
  // all work on GetCurrent. With the old ID they would show the previous point.
  m_currentId = point->GetID();
  RebuildObjects();
  if (m_name != nullptr) m_name->SetCaption(point->GetName());
  ShowNumber(m_interval, point->GetInterval());
  ShowNumber(m_variation, point->GetVariation());
  ShowNumber(m_speed, point->GetInitialSpeed());
  FillPathLists();
  ShowType(point->GetKind());
  if (m_onPath != nullptr) m_onPath->SetChecked(point->IsOnPath());
  if (m_enabled != nullptr) m_enabled->SetChecked(point->IsEnabled());
  // The groups come first: FillObjects lists the prototypes of the folder that is selected there.
  FillGroups();
  FillObjects();
  if (m_behaviour != nullptr) {
    m_behaviour->SetSelected(KeyOfData(*m_behaviour, point->GetCivilianBehaviour()));
    // The behaviour applies to persons; for other kinds it is shown but cannot be changed.
    m_behaviour->SetActive(point->GetKind() == SPAWN_PERSON);
  }
}

void ESpawnPointDialog::ShowType(int32_t kind) {
  if (m_type == nullptr) return;
  for (int i = 0; i < 3; ++i) {
    if (kTypeKinds[i] == kind) m_type->Select(m_typeButtons[i]);
  }
}

// Makes one row per spawn entry, in the order of the entries. OnCell relies on this when it takes
// a cell's row as the index of the entry.
void ESpawnPointDialog::RebuildObjects() {
  if (m_objects == nullptr) return;
  m_objects->Clear();
  ESpawnPoint* current = GetCurrent();
  if (current == nullptr) return;
  for (const ESpawnPoint::Entry& entry : current->GetEntries()) {
    const int id = m_objects->AddRow();
    XColumnListRow* row = m_objects->FindRow(id);
    if (row == nullptr) continue;
    if (XControl* cell = row->GetCell(0))
      cell->SetCaption(entry.prototype != nullptr ? entry.prototype->name : BLString(""));
    if (XControl* cell = row->GetCell(kProbabilityColumn)) {
      char text[48];
      // Two decimals are shown, so a weight of 0.5 reads "0.50".
      std::snprintf(text, sizeof text, "%.2f", static_cast<double>(entry.weight));
      cell->SetCaption(text);
      if (auto* box = dynamic_cast<XEditbox*>(cell)) box->SetAnyCharacter(true);
    }
    if (XControl* cell = row->GetCell(kRemoveColumn)) cell->SetCaption("x");
  }
}

void ESpawnPointDialog::FillPathLists() {
  ESpawnPoint* current = GetCurrent();
  if (current == nullptr) return;
  // The standard path is offered for all kinds, the escape path for persons alone.
  if (m_targetPath != nullptr) FillWithPaths(*m_targetPath, current->GetStandardPath());
  if (m_escapePath == nullptr) return;
  if (current->GetKind() != SPAWN_PERSON) {
    // Its items stay as they were.
    m_escapePath->SetActive(false);
    return;
  }
  m_escapePath->SetActive(true);
  FillWithPaths(*m_escapePath, current->GetEscapePath());
}

// Lists the prototype folders that belong to the current point's kind and selects the first. It
// does not fill the prototypes; callers run FillObjects afterwards.
void ESpawnPointDialog::FillGroups() {
  ESpawnPoint* current = GetCurrent();
  if (m_group == nullptr || current == nullptr) return;
  m_group->Clear();
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  const int category = CategoryOf(current->GetKind());
  for (int i = 0; i < manager->GetFolderCount(category); ++i)
    m_group->AddItem(manager->GetFolderName(category, i), i);
  if (m_group->GetItemCount() > 0) m_group->SetSelectedRow(0);
}

void ESpawnPointDialog::FillObjects() {
  if (m_prototype == nullptr) return;
  m_prototype->Clear();
  ESpawnPoint* current = GetCurrent();
  const int key = m_group != nullptr ? m_group->GetSelected() : -1;
  const char* folder = key != -1 ? m_group->GetItemText(key) : nullptr;
  // Without a point or a named folder the list stays empty and inactive, so there is no prototype
  // to add.
  if (current == nullptr || folder == nullptr || folder[0] == '\0') {
    m_prototype->SetActive(false);
    return;
  }
  m_prototype->SetActive(true);
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  const int category = CategoryOf(current->GetKind());
  const BLString name(folder);
  for (int i = 0; i < manager->GetPrototypeCount(category, name.GetText()); ++i) {
    // A prototype that does not load is not offered.
    if (EPrototype* prototype = manager->GetPrototype(category, name.GetText(), i))
      m_prototype->AddItem(prototype->name, i);
  }
  if (m_prototype->GetItemCount() > 0) m_prototype->SetSelectedRow(0);
}

// Repeats the query of FillObjects with the same category and folder and the index stored in the
// item. Null when there is no current point or one of the lists has no selection.
EPrototype* ESpawnPointDialog::SelectedPrototype() const {
  ESpawnPoint* current = GetCurrent();
  if (current == nullptr || m_prototype == nullptr || m_group == nullptr) return nullptr;
  const int key = m_prototype->GetSelected();
  const int group = m_group->GetSelected();
  if (key == -1 || group == -1) return nullptr;
  const BLString folder(m_group->GetItemText(group));
  return EPrototypeManager::GetInstance()->GetPrototype(
      CategoryOf(current->GetKind()), folder.GetText(), m_prototype->GetItemData(key));
}

// Adds a change command for the current point, or does nothing without one. Callers run it before
// their change, so the command is constructed while the point still has its old values.
void ESpawnPointDialog::Record(const char* name) {
  ESpawnPoint* current = GetCurrent();
  if (current == nullptr) return;
  EEditorServices::Get()->AddCommand(new ESpawnPointUndo(this, name, current, SPAWN_UNDO_CHANGE),
                                     1);
}

void ESpawnPointDialog::CreateSpawnPoint() {
  EScene* scene = EScene::GetInstance();
  auto* point = scene != nullptr ? dynamic_cast<ESpawnPoint*>(scene->CreateSpawnPoint()) : nullptr;
  if (point == nullptr) return;
  // The new point becomes current before the command is added, so the dialog already shows it.
  RefreshAndSelect(point);
  EEditorServices::Get()->AddCommand(
      new ESpawnPointUndo(this, "Create spawnpoint", point, SPAWN_UNDO_CREATE), 1);
  OstVector_cl floor;
  // The point goes to the floor under the middle of the screen. If nothing is hit there, it stays
  // where the scene created it.
  if (PickFloorPoint(static_cast<float>(Ostra::Renderer.GetScreenWidth()) / 2.0f,
                     static_cast<float>(Ostra::Renderer.GetScreenHeight()) / 2.0f, floor))
    point->SetPosition(floor);
}

void ESpawnPointDialog::DeleteSpawnPoint() {
  ESpawnPoint* current = GetCurrent();
  if (current == nullptr) return;
  // Recorded before the removal, while the point is still in the scene.
  EEditorServices::Get()->AddCommand(
      new ESpawnPointUndo(this, "Delete spawnpoint", current, SPAWN_UNDO_DELETE), 1);
  RemoveSpawnPoint(current);
}

// The removal itself, without an undo record; DeleteSpawnPoint adds that. The dialog lets go of
// the point before the scene takes it out, and RefreshList then moves on to the first remaining
// one.
void ESpawnPointDialog::RemoveSpawnPoint(ESpawnPoint* point) {
  if (point == nullptr) return;
  if (point->GetID() == m_currentId) SelectSpawnPoint(nullptr);
  if (EScene* scene = EScene::GetInstance()) scene->RemoveActor(point);
  RefreshList();
}

bool ESpawnPointDialog::OnEvent(const XEvent& event) {
  // Worked out before the pending rebuild below, which would replace the cells that the sender is
  // compared with.
  const bool fromCell = m_objects != nullptr && event.sender != nullptr &&
                        m_objects->FindCell(event.sender, nullptr, nullptr);
  if (s_rebuildObjects) {
    // A cell's own event never rebuilds the list it sits in; until the list
    // is rebuilt its rows no longer match the spawn objects, so such an
    // event changes nothing.
    if (fromCell) return true;
    // Happens ahead of the handling of this event, so the code further down finds rows that match
    // the entries again.
    RebuildObjects();
    s_rebuildObjects = false;
  }
  // A click with Shift selects the first spawn point whose radius reaches the floor position,
  // measured in three dimensions. If none does, the event goes on to the normal handling.
  if (event.type == editor_event::kClicked && IsShiftHeldAtEvent()) {
    OstVector_cl floor;
    if (PickFloorPoint(event.a.Float(), event.b.Float(), floor)) {
      if (const EScene::ActorMap* points = MapOf(ACTOR_SPAWNPOINT)) {
        for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
          auto* point = dynamic_cast<ESpawnPoint*>(node->GetValue());
          if (point == nullptr || Distance(point->GetPosition(), floor) > point->GetSpawnRadius())
            continue;
          SelectSpawnPoint(point);
          return true;
        }
      }
    }
  }
  XDesktop* desktop = XGetDesktop();
  // Desktop events that OnDesktop does not take, such as those that are neither press nor drag,
  // fall through to the checks below.
  if (desktop != nullptr && event.sender == desktop && OnDesktop(event)) return true;
  if (event.type == editor_event::kPreDraw) {
    Draw();
    return true;
  }
  // Has to come before the click and change branches, since cells send the same event types as the
  // dialog's own controls.
  if (fromCell) return OnCell(event);
  if (event.type == editor_event::kClicked) return OnClicked(event.sender);
  if (event.type == editor_event::kChanged) return OnChanged(event);
  return false;
}

bool ESpawnPointDialog::OnDesktop(const XEvent& event) {
  switch (event.type) {
    case editor_event::kLeftPress:
      PressAt(event.a.Float(), event.b.Float());
      return true;
    case editor_event::kLeftDrag:
      DragTo(event.a.Float(), event.b.Float());
      return true;
    default:
      return false;
  }
}

// Starts a drag and selects the first point whose circle contains the pressed position, seen from
// above. If no circle does, the current point stays selected, and a drag from there moves it.
void ESpawnPointDialog::PressAt(float x, float y) {
  OstVector_cl floor;
  if (PickFloorPoint(x, y, floor)) {
    // The height is dropped because a drag follows x and y alone.
    m_dragReference = OstVector_cl(floor.x, floor.y, 0.0f);
    if (const EScene::ActorMap* points = MapOf(ACTOR_SPAWNPOINT)) {
      for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
        auto* point = dynamic_cast<ESpawnPoint*>(node->GetValue());
        if (point == nullptr ||
            HorizontalDistance(point->GetPosition(), m_dragReference) > point->GetSpawnRadius())
          continue;
        SelectSpawnPoint(point);
        break;
      }
    }
  }
  // Every press with a current point is a move step, also without a drag.
  Record("Move SpawnPoint");
}

void ESpawnPointDialog::DragTo(float x, float y) {
  ESpawnPoint* current = GetCurrent();
  OstVector_cl floor;
  if (current == nullptr || !PickFloorPoint(x, y, floor)) return;
  OstVector_cl position = current->GetPosition();
  // The point moves by the distance the cursor has covered, not to the cursor, so it does not jump
  // when grabbed off centre. From reference (100, 100) to floor (130, 90) it moves by +30 and -10.
  position.x += floor.x - m_dragReference.x;
  position.y += floor.y - m_dragReference.y;
  current->SetPosition(position);
  OstTraceLineInfo_t hit{};
  // Traces straight down through the new position to set the point on the ground. Without a hit it
  // keeps the height it had.
  if (EditorTrace(OstVector_cl(position.x, position.y, kTraceReach),
                  OstVector_cl(position.x, position.y, -kTraceReach), EDITOR_TRACE_GROUND, &hit))
    current->SetPosition(hit.touchPoint);
  // The reference follows the cursor, so the next drag event adds just the new part of the
  // movement.
  m_dragReference = OstVector_cl(floor.x, floor.y, 0.0f);
}

// Draws the spawn points as four stacked circles of their spawn radius, the current one in its own
// colour, and then the paths, marking those the current point uses.
void ESpawnPointDialog::Draw() {
  ESpawnPoint* current = GetCurrent();
  if (const EScene::ActorMap* points = MapOf(ACTOR_SPAWNPOINT)) {
    for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
      auto* point = dynamic_cast<ESpawnPoint*>(node->GetValue());
      if (point == nullptr) continue;
      const uint32_t colour = point == current ? kCurrentColor : kOtherColor;
      const OstVector_cl centre = point->GetPosition();
      const float radius = point->GetSpawnRadius();
      for (int i = 0; i < 4; ++i) {
        DrawCircle3D(
            OstVector_cl(centre.x, centre.y, centre.z + kCircleHeights[i]),
            OstVector_cl(kCircleDirections[i][0] * radius, kCircleDirections[i][1] * radius, 0.0f),
            OstVector_cl(0.0f, 0.0f, 1.0f), colour);
      }
    }
  }
  if (const EScene::ActorMap* paths = MapOf(ACTOR_PATH)) {
    for (auto* node = paths->GetFirst(); node != nullptr; node = paths->GetNext(node)) {
      auto* path = dynamic_cast<EPath*>(node->GetValue());
      if (path == nullptr) continue;
      // Without a current point no path counts as used.
      const bool used = current != nullptr &&
                        (current->GetStandardPath() == path || current->GetEscapePath() == path);
      path->DrawSegments(used);
    }
  }
}

// Handles the remove button and the probability box of a row. The entries are copied, changed and
// written back whole through ClearEntries and AddEntry.
bool ESpawnPointDialog::OnCell(const XEvent& event) {
  int row = -1;
  int column = -1;
  ESpawnPoint* current = GetCurrent();
  if (current == nullptr || !m_objects->FindCell(event.sender, &row, &column)) return false;
  std::vector<ESpawnPoint::Entry> entries = current->GetEntries();
  // Guards against a row that has no entry behind it, because the row is used as an index below.
  if (row < 0 || row >= static_cast<int>(entries.size())) return false;
  if (event.type == editor_event::kClicked && column == kRemoveColumn) {
    Record("Remove spawn object");
    entries.erase(entries.begin() + row);
    // The pressed button belongs to the row that has to go, so the list is not rebuilt inside its
    // own event but by a later one.
    s_rebuildObjects = true;
  } else if (event.type == editor_event::kChanged && column == kProbabilityColumn) {
    Record("Change spawn probability");
    entries[static_cast<size_t>(row)].weight =
        ENumericField::ReadNumber(event.sender->GetCaption().GetText());
  } else {
    return false;
  }
  current->ClearEntries();
  for (const ESpawnPoint::Entry& entry : entries) current->AddEntry(entry.prototype, entry.weight);
  return true;
}

bool ESpawnPointDialog::OnClicked(XControl* sender) {
  if (sender == nullptr) return false;
  if (sender == m_new) {
    CreateSpawnPoint();
    return true;
  }
  if (sender == m_delete) {
    DeleteSpawnPoint();
    return true;
  }
  ESpawnPoint* current = GetCurrent();
  if (sender == m_type) {
    if (current == nullptr) return true;
    // Recorded ahead of SetKind and of the clearing below, so that the command is made from the
    // point as it was.
    Record("Change SpawnPoint type");
    int32_t kind = current->GetKind();
    for (int i = 0; i < 3; ++i) {
      if (m_typeButtons[i] != nullptr && m_type->GetSelected() == m_typeButtons[i])
        kind = kTypeKinds[i];
    }
    // The entries and paths were chosen for the old kind, so a real change drops them. Choosing
    // the same kind again keeps them.
    if (kind != current->GetKind()) {
      current->SetKind(kind);
      current->SetStandardPath(nullptr);
      current->SetEscapePath(nullptr);
      current->ClearEntries();
      RebuildObjects();
      FillPathLists();
      if (m_behaviour != nullptr) {
        m_behaviour->SetActive(kind == SPAWN_PERSON);
        m_behaviour->SetSelected(KeyOfData(*m_behaviour, current->GetCivilianBehaviour()));
      }
    }
    // The kind decides the category, so the folders are filled again, and then the prototypes of
    // the first folder.
    FillGroups();
    FillObjects();
    return true;
  }
  if (sender == m_addObject) {
    EPrototype* prototype = SelectedPrototype();
    // The click is still reported as handled when there is nothing to add.
    if (current == nullptr || prototype == nullptr) return true;
    Record("Add spawn object");
    // New entries start with a weight of 1, shown as "1.00" and changed in the row's box.
    current->AddEntry(prototype, 1.0f);
    RebuildObjects();
    return true;
  }
  if (sender == m_onPath) {
    if (current == nullptr) return true;
    Record("Change spawn at path");
    current->SetOnPath(m_onPath->IsChecked());
    return true;
  }
  if (sender == m_enabled) {
    if (current == nullptr) return true;
    Record("Change spawnpoint activity status");
    current->SetEnabled(m_enabled->IsChecked());
    return true;
  }
  return false;
}

bool ESpawnPointDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return false;
  if (sender == m_list) {
    const int key = event.a.Int();
    // The event carries the key of the new row, or -1 when nothing is selected, which clears the
    // controls.
    SelectSpawnPoint(key != -1 ? LivePoint(m_list->GetItemData(key)) : nullptr);
    return true;
  }
  if (sender == m_group) {
    FillObjects();
    return true;
  }
  // Choosing a prototype changes nothing yet; it is read when the add button is pressed.
  if (sender == m_prototype) return true;
  ESpawnPoint* current = GetCurrent();
  if (sender == m_name) {
    if (current != nullptr) {
      current->SetName(m_name->GetCaption().GetText());
      // The list shows the names, so it is rebuilt; the renamed point stays current because it is
      // tracked by ID.
      RefreshList();
    }
    return true;
  }
  if (current == nullptr) {
    // Without a current point there is nothing to change, but events from the dialog's own fields
    // still count as handled.
    return sender == m_interval || sender == m_variation || sender == m_speed ||
           sender == m_targetPath || sender == m_escapePath || sender == m_behaviour;
  }
  if (sender == m_interval) {
    Record("Change spawn interval");
    current->SetInterval(ReadBox(m_interval));
  } else if (sender == m_variation) {
    Record("Change spawn interval variation");
    current->SetVariation(ReadBox(m_variation));
  } else if (sender == m_speed) {
    Record("Change spawnpoint initial speed");
    current->SetInitialSpeed(ReadBox(m_speed));
  } else if (sender == m_targetPath) {
    Record("Change spawnpoint standard path");
    // SelectedPath gives null when no path is selected, and the point is then left without a
    // standard path.
    current->SetStandardPath(SelectedPath(*m_targetPath));
  } else if (sender == m_escapePath) {
    Record("Change spawnpoint escape path");
    current->SetEscapePath(SelectedPath(*m_escapePath));
  } else if (sender == m_behaviour) {
    const int key = m_behaviour->GetSelected();
    // Nothing is recorded when the list has no selection, so no empty undo step is made.
    if (key != -1) {
      Record("Change spawnpoint civilian behaviour");
      current->SetCivilianBehaviour(m_behaviour->GetItemData(key));
    }
  } else {
    return false;
  }
  return true;
}
