/*
 * Shows the scene's game objects in a tree, grouped by kind and then by prototype name, with
 * counters and engine memory figures beside it. Refresh rebuilds tree and counters from the scene,
 * and OnActorAdded and OnActorRemoved keep them current while the window is visible. Choosing an
 * actor's node moves the view to it and puts a marker on it, remembered by id in m_markedId.
 * Separately, DumpInfo gathers the prototypes in use and writes their file and model names to a
 * text file.
 */
#include "editor/maptools/EObjectOverview.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLString.h"
#include "baselib/xml/XmlFileAccess.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstRenderer.h"
#include "world/actors/ActorType.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneUpdateServices.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XTreeView.h"
#include "xgui/controls/XWindow.h"

namespace {

// The roots in their order, with the actor type each files.
struct OverviewRoot {
  const char* name;
  int type;
};
// An entry's position is also its index in m_roots; BuildRoots and RootOf both rely on that and on
// there being five.
constexpr OverviewRoot kOverviewRoots[] = {{"Objects", ACTOR_OBJECT},
                                           {"Persons", ACTOR_PERSON},
                                           {"Vehicles", ACTOR_VEHICLE},
                                           {"Houses", ACTOR_HOUSE},
                                           {"OpenHouses", ACTOR_OPEN_HOUSE}};

// Values of a prototype's own type field, which is not the actor type used for the roots.
constexpr int kVehiclePrototypeType = 3;
constexpr int kOpenHousePrototypeType = 5;

void SetNumber(XLabel* label, long long value, bool withBytes) {
  if (label == nullptr) return;
  label->SetCaption(withBytes ? BLString("%lld bytes", value) : BLString("%lld", value));
}

// The prototypes a map uses, by path without case; the first of a path
// stays.
using PrototypeTable = std::map<BLString, const EPrototype*, BLNameLess>;

// Null is skipped here, so callers can pass the prototype of a record or spawn entry untested.
void Enter(PrototypeTable& table, const EPrototype* prototype) {
  if (prototype != nullptr) table.emplace(prototype->file, prototype);
}

void EnterRecords(PrototypeTable& table,
                  const std::vector<std::unique_ptr<EPrototypeChild>>& records) {
  for (const std::unique_ptr<EPrototypeChild>& record : records) {
    if (record != nullptr) Enter(table, record->prototype);
  }
}

// An object's prototype with the prototypes of its records.
void EnterObjectPrototype(PrototypeTable& table, const EPrototype* prototype) {
  if (prototype == nullptr || table.count(prototype->file) != 0) return;
  Enter(table, prototype);
  // Goes one level deep: the prototypes of the records are entered, but not the records those
  // prototypes have themselves.
  EnterRecords(table, prototype->children);
  if (prototype->type == kVehiclePrototypeType) {
    // The cast confirms what the type number says; if the two disagree, the extra records are left
    // out.
    if (const auto* vehicle = dynamic_cast<const EVehiclePrototype*>(prototype)) {
      EnterRecords(table, vehicle->wheels);
      EnterRecords(table, vehicle->superstructures);
      EnterRecords(table, vehicle->doors);
    }
  } else if (prototype->type == kOpenHousePrototypeType) {
    if (const auto* house = dynamic_cast<const EHousePrototype*>(prototype)) {
      if (house->ceiling != nullptr) Enter(table, house->ceiling->prototype);
      EnterRecords(table, house->walls);
      EnterRecords(table, house->doors);
    }
  }
}

// Gathers from three sources in turn: the game objects with their records, the entries of the
// spawn points, and the manager's keep set. As the first entry of a path stays, a later source can
// only add paths, never replace one.
PrototypeTable CollectUsedPrototypes() {
  PrototypeTable table;
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr) {
    const EScene::ActorMap& objects = scene->GetGameObjects();
    for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
      EActor* actor = node->GetValue();
      // The type test comes before the static_cast below, which checks nothing itself.
      if (actor == nullptr || !IsGameObjectType(actor->GetType())) continue;
      EnterObjectPrototype(table, static_cast<EGenericObject*>(actor)->GetPrototype());
    }
    if (const EScene::ActorMap* points = scene->GetActorMap(ACTOR_SPAWNPOINT)) {
      for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
        const auto* point = dynamic_cast<const ESpawnPoint*>(node->GetValue());
        if (point == nullptr) continue;
        // Spawn entries contribute their own prototype alone, without its records.
        for (const ESpawnPoint::Entry& entry : point->GetEntries()) Enter(table, entry.prototype);
      }
    }
  }
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  // The keep set supplies paths, so the prototype has to be looked up; a path for which none is
  // found is left out.
  for (const auto& referenced : manager->GetKeepSet()) {
    if (table.count(referenced.first) != 0) continue;
    if (EPrototype* prototype = manager->FindPrototype(referenced.first.GetText()))
      table.emplace(referenced.first, prototype);
  }
  return table;
}

void AppendLine(std::string& text, const BLString& line) {
  text += line.GetText();
  text += '\n';
}

// Leaves out an unset name, which would otherwise become a blank line in the dump.
void AppendIfSet(std::string& text, const BLString& line) {
  if (line.Length() > 0) AppendLine(text, line);
}

}  // namespace

EObjectOverview::EObjectOverview(XMenu* editMenu) {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kWindowFlags);
  if (editMenu != nullptr) {
    m_item = editMenu->AddItem(kMenuItem);
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
  m_tree = m_dialog.GetControlOf<XTreeView>("ObjectList");
  m_objectsLabel = m_dialog.GetControlOf<XLabel>("Objects");
  m_personsLabel = m_dialog.GetControlOf<XLabel>("Persons");
  m_vehiclesLabel = m_dialog.GetControlOf<XLabel>("Vehicles");
  m_housesLabel = m_dialog.GetControlOf<XLabel>("Houses");
  m_overallLabel = m_dialog.GetControlOf<XLabel>("Overall");
  m_modelLabel = m_dialog.GetControlOf<XLabel>("ModelCounter");
  m_textureLabel = m_dialog.GetControlOf<XLabel>("TexMem");
  m_graphicsLabel = m_dialog.GetControlOf<XLabel>("GraphMem");
  m_dump = m_dialog.GetControlOf<XButton>("DumpInfo");
  // Needs m_tree, so it has to follow the control lookup.
  BuildRoots();
}

EObjectOverview::~EObjectOverview() {
  // The marker sits on an actor of the scene, which can outlive this window.
  ClearMark();
}

bool EObjectOverview::IsVisible() const {
  XWindow* window = GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// Roots get id 0, as do the group nodes below them; ids above 0 belong to actors, and OnTreeChoice
// tells them apart by that. Without a tree the roots are null.
void EObjectOverview::BuildRoots() {
  for (int i = 0; i < 5; ++i)
    m_roots[i] = m_tree != nullptr ? m_tree->AddRoot(kOverviewRoots[i].name, 0) : nullptr;
}

// Sets the counter only if the type has a root, so callers test the returned node before using it.
// Both house types end in the default case and share m_houses, though each has its own root.
XTreeNode* EObjectOverview::RootOf(int type, int** counter) {
  for (int i = 0; i < 5; ++i) {
    if (kOverviewRoots[i].type != type) continue;
    switch (type) {
      case ACTOR_OBJECT:
        *counter = &m_objects;
        break;
      case ACTOR_PERSON:
        *counter = &m_persons;
        break;
      case ACTOR_VEHICLE:
        *counter = &m_vehicles;
        break;
      default:
        *counter = &m_houses;
        break;
    }
    return m_roots[i];
  }
  return nullptr;
}

// Does nothing while the window is hidden, since Refresh reads the whole scene again when it
// opens. Groups are matched without case: two objects whose prototypes are named "Tree" and "tree"
// end up as two nodes in one group, and the object counter rises by 2.
void EObjectOverview::AddEntry(EActor* actor) {
  if (!IsVisible() || actor == nullptr || m_tree == nullptr) return;
  int* counter = nullptr;
  XTreeNode* root = RootOf(actor->GetType(), &counter);
  if (root == nullptr) return;
  ++*counter;
  // The cast rests on RootOf, which returns a root for the five listed types only.
  const EPrototype* prototype = static_cast<EGenericObject*>(actor)->GetPrototype();
  // Actors without a prototype are gathered in a group with an empty name.
  const BLString name = prototype != nullptr ? prototype->name : BLString("");
  XTreeNode* group = nullptr;
  for (int i = 0; i < root->GetChildCount() && group == nullptr; ++i) {
    if (BLStrICmp(root->GetChild(i)->GetName().GetText(), name.GetText()) == 0)
      group = root->GetChild(i);
  }
  if (group == nullptr) group = root->AddChild(name, 0);
  group->AddChild(actor->GetName(), actor->GetID());
  TakeEngineFigures();
}

void EObjectOverview::RemoveEntry(EActor* actor) {
  // Group nodes and roots carry id 0, so a lookup with such an id could find one of them instead
  // of an actor.
  if (!IsVisible() || actor == nullptr || m_tree == nullptr || actor->GetID() <= 0) return;
  int* counter = nullptr;
  XTreeNode* root = RootOf(actor->GetType(), &counter);
  XTreeNode* node = root != nullptr ? root->FindById(actor->GetID()) : nullptr;
  if (node != nullptr && node != root) {
    // A node was found, so RootOf found a root and set the counter; no separate test is needed.
    --*counter;
    m_tree->RemoveNode(node);
  }
  TakeEngineFigures();
}

void EObjectOverview::TakeEngineFigures() {
  m_models = Ostra::Game.CountModelInterfaces();
  const OstTextureMemoryStatistics_t memory = Ostra::Renderer.TextureMemoryStatistics();
  m_textureMemory = static_cast<long long>(memory.textureBytes);
  m_graphicsMemory = static_cast<long long>(memory.graphicsBytes);
}

// The flag affects the two memory figures only: 2048 is shown as "2048 bytes" with it and as
// "2048" without.
void EObjectOverview::ShowCounts(bool withBytes) {
  SetNumber(m_objectsLabel, m_objects, false);
  SetNumber(m_personsLabel, m_persons, false);
  SetNumber(m_vehiclesLabel, m_vehicles, false);
  SetNumber(m_housesLabel, m_houses, false);
  SetNumber(m_overallLabel, m_objects + m_houses + m_vehicles + m_persons, false);
  SetNumber(m_modelLabel, m_models, false);
  SetNumber(m_textureLabel, m_textureMemory, withBytes);
  SetNumber(m_graphicsLabel, m_graphicsMemory, withBytes);
}

void EObjectOverview::OnActorAdded(EActor* actor) {
  AddEntry(actor);
  ShowCounts(true);
}

void EObjectOverview::OnActorRemoved(EActor* actor) {
  RemoveEntry(actor);
  ShowCounts(true);
}

// Zeroes the counters because AddEntry counts up from what is there. The roots must be rebuilt
// between clearing the tree and adding actors, as m_roots would otherwise still hold the nodes
// from before the clearing.
void EObjectOverview::Refresh() {
  if (!IsVisible()) return;
  if (m_tree != nullptr) m_tree->Clear();
  m_objects = m_persons = m_houses = m_vehicles = 0;
  ClearMark();
  BuildRoots();
  if (EScene* scene = EScene::GetInstance()) {
    const EScene::ActorMap& actors = scene->GetAllActors();
    for (auto* node = actors.GetFirst(); node != nullptr; node = actors.GetNext(node))
      AddEntry(node->GetValue());
  }
  ShowCounts(false);
}

// Looks the actor up by id instead of keeping a pointer, so an actor that has left the scene is
// simply not found. The id is forgotten either way; 0 means nothing is marked.
void EObjectOverview::ClearMark() {
  if (m_markedId == 0) return;
  EScene* scene = EScene::GetInstance();
  EActor* marked = scene != nullptr ? scene->GetActor(m_markedId) : nullptr;
  if (marked != nullptr && IsGameObjectType(marked->GetType()))
    static_cast<EGenericObject*>(marked)->HideMarker();
  m_markedId = 0;
}

// Writes one block per prototype, in the table's path order. The file comes first, then the model
// names unless it is a particle, and for vehicles the wreck and the explosion emitter. A vehicle
// with a model and a wreck but no other names set gives three lines: file, model, wreck.
std::string EObjectOverview::DumpText() {
  std::string text;
  for (const auto& entry : CollectUsedPrototypes()) {
    const EPrototype* prototype = entry.second;
    AppendLine(text, prototype->file);
    if (!prototype->particle) {
      AppendLine(text, prototype->modelName);
      AppendIfSet(text, prototype->halfBurnedModelName);
      AppendIfSet(text, prototype->fullBurnedModelName);
    }
    if (prototype->type == kVehiclePrototypeType) {
      if (const auto* vehicle = dynamic_cast<const EVehiclePrototype*>(prototype))
        AppendIfSet(text, vehicle->wreck);
      AppendIfSet(text, prototype->explosionEmitter);
    }
  }
  return text;
}

bool EObjectOverview::DumpInfo() {
  BLConsole* console = BLGetConsole();
  console->PrintLog("Preparing info dump of all used prototypes...");
  const std::string text = DumpText();
  BLFileSystem* files = BLFileSystem::GetInstance();
  // The host file's name; for a file not yet there, the device's real
  // path (which the file system hands out with backslashes).
  BLString host = files->TransformFilename(kDumpFile);
  if (host.Length() == 0) {
    const char* real = files->GetRealPath(kDumpFile);
    std::string path = real != nullptr && *real != '\0' ? real : kDumpFile;
    std::replace(path.begin(), path.end(), '\\', '/');
    host = path.c_str();
  }
  console->PrintLog("...Writing info to file %s", host.GetText());
  // The write uses the file system's own name; the host path worked out above serves the log
  // messages only.
  const bool written = XmlFileSystemAccess().WriteFile(kDumpFile, text.data(), text.size());
  if (!written) console->PrintLog("?Could not write %s", host.GetText());
  console->PrintLog("Dumping info finished!");
  return written;
}

// Returns false if the event is not from this tree or its node is unknown. A root or group has no
// actor behind it: the choice counts as handled but changes nothing.
bool EObjectOverview::OnTreeChoice(const XEvent& event) {
  if (m_tree == nullptr || event.sender != m_tree) return false;
  auto* chosen = static_cast<XTreeNode*>(event.a.Pointer());
  // Only a node of this tree is looked at.
  XTreeNode* node = chosen != nullptr ? m_tree->FindNode(chosen) : nullptr;
  if (node == nullptr) return false;
  EScene* scene = EScene::GetInstance();
  EActor* actor = node->GetId() > 0 && scene != nullptr ? scene->GetActor(node->GetId()) : nullptr;
  if (actor == nullptr) return true;
  // An actor can only have come from a scene, so scene is not null from here on.
  ViewFromBehind(actor->GetPosition(), kViewDistance);
  if (IsGameObjectType(actor->GetType())) {
    if (IsModifierHeld(kModifierCtrl)) scene->Select(actor);
    // Only one marked id is remembered, so the old marker has to be hidden before the new id
    // replaces it.
    ClearMark();
    ESceneEditorServices* services = ESceneEditorServices::Get();
    static_cast<EGenericObject*>(actor)->ShowMarker(services != nullptr ? services->GetTagMarker()
                                                                        : nullptr);
    m_markedId = actor->GetID();
  }
  return true;
}

bool EObjectOverview::OnEvent(const XEvent& event) {
  XWindow* window = GetWindow();
  switch (event.type) {
    case editor_event::kClicked:
      if (event.sender != nullptr && event.sender == m_item) {
        if (IsVisible()) {
          ShowEditorWindow(window, false);
        } else {
          // The window must be visible before Refresh, which returns at once for a hidden one.
          ShowEditorWindow(window, true);
          Refresh();
        }
        return true;
      }
      if (event.sender != nullptr && event.sender == m_dump) {
        DumpInfo();
        return true;
      }
      return false;
    case editor_event::kChanged:
      return OnTreeChoice(event);
    case editor_event::kHideClicked:
      if (IsVisible()) {
        ShowEditorWindow(window, false);
        ClearMark();
      }
      return true;
    default:
      return false;
  }
}
