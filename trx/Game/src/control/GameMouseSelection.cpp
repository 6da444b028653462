/*
 * Decides what a click, a drag or a resting cursor means in the 3D scene. A left click is first
 * offered to the commands at that point, and if none runs it selects what it hit and starts a
 * drag; a right click places aircraft, runs a command or opens the command menu. A drag lives in
 * Game as two world points, which GameUpdateDragRectangle draws and GameEndDrag turns into a
 * selection. Picking follows a ray from the camera and leaves the choice among the hits to
 * GamePickObject. GameUpdateMouseCursor repeats much of this reasoning to choose an image.
 */
#include "Game/control/GameMouseSelection.h"

#include "Game/control/GameCameraInput.h"
#include "Game/control/GameControl.h"
#include "Game/control/GameInputState.h"
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/mission/EMission.h"
#include "Game/squad/ESquadArrivals.h"
#include "actions/commands/ECommandScript.h"
#include "environment/draw/EMeshBuffer.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/system/OstProfiling.h"
#include "baselib/system/ProfilingIds.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "world/view/ESceneLens.h"
#include "world/view/EViewServices.h"
#include "world/view/ScreenGeometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

GameCommandServices g_defaultCommandServices;
GameCommandServices* g_commandServices = nullptr;

constexpr int kSelectionSquadRole = 2;
constexpr float kSelectionUiWidth = 1024.0f;
constexpr float kSelectionUiHeight = 768.0f;

GameCommandServices& SelectionCommands() {
  return *GameCommandServices::Get();
}

// Commands run only on units that pass this test: persons with role 2 and vehicles whose type is
// not 0. Anything else may be selected but is passed over by the command code.
bool IsSelectionSquadUnit(const EGenericObject& object) {
  if (object.GetType() == ACTOR_PERSON) return object.GetPersonRole() == kSelectionSquadRole;
  return object.GetType() == ACTOR_VEHICLE && object.GetVehicleType() != 0;
}

// A person in a vehicle or carried, else null.
const EPerson* SelectionHeldPerson(const EActor* actor) {
  const auto* person = dynamic_cast<const EPerson*>(actor);
  if (person == nullptr) return nullptr;
  // A carrier id of -1 means that nobody carries the person.
  return person->GetVehicle() != nullptr || person->GetCarrierId() != -1 ? person : nullptr;
}

// The vehicle or carrier holding the person, when it exists; else the actor.
EActor* SelectionHolderOrSelf(EScene& scene, EActor* actor) {
  const EPerson* person = SelectionHeldPerson(actor);
  if (person == nullptr) return actor;
  if (person->GetVehicle() != nullptr) return person->GetVehicle();
  // The carrier is known only by its id, which may no longer belong to an actor, so the person
  // stands in when the lookup gives null.
  EActor* carrier = scene.GetActor(person->GetCarrierId());
  return carrier != nullptr ? carrier : actor;
}

// The selected ids: commands push actions, which may deselect units or
// delete them, so the walk goes over this copy and looks each id up.
std::vector<int> SelectionIdsCopy(const EScene& scene) {
  std::vector<int> ids;
  ids.reserve(scene.GetSelection().size());
  for (const EActor* actor : scene.GetSelection())
    if (actor != nullptr) ids.push_back(actor->GetID());
  return ids;
}

// The command on the unit when it may interrupt its action and both the
// command and the mission accept the target; true when it ran.
bool RunSelectionCommandOnUnit(ECommandScript& command, EGenericObject& unit, EActor* target,
                               int code) {
  // The cheap tests of the unit come first, then the command's own check, and the mission has the
  // last word. OnPreCommand and OnPostCommand enclose the pushed actions, so the mission hears
  // about a command only if it really runs.
  if (!IsSelectionSquadUnit(unit) || !unit.CanStopAction()) return false;
  if (!command.CheckTarget(&unit, target, code)) return false;
  const char* name = command.GetName().GetText();
  if (!SelectionCommands().OnCheckCommand(name, &unit, target)) return false;
  SelectionCommands().OnPreCommand(name, &unit, target);
  command.PushActions(&unit, target, code);
  SelectionCommands().OnPostCommand(name, &unit, target);
  return true;
}

constexpr int kSelectionPersonPrototype = 1;
constexpr int kSelectionVehiclePrototype = 3;

// The first selected squad unit says the command: its prototype's gender
// names the voice and its voice number the speaker (persons' "Voice",
// vehicles' "Sound"); other prototype kinds and voice -1 say nothing.
void SpeakSelectionCommand(Game& game, const EScene& scene, const ECommandScript& command) {
  for (EActor* actor : scene.GetSelection()) {
    const auto* unit = dynamic_cast<const EGenericObject*>(actor);
    if (unit == nullptr || !IsSelectionSquadUnit(*unit)) continue;
    const EPrototype* prototype = unit->GetPrototype();
    int gender = 0, voice = -1;
    // The type number picks the class and the cast confirms it. If either fails, voice stays at -1
    // and nothing is played.
    if (prototype != nullptr && prototype->type == kSelectionPersonPrototype) {
      if (const auto* person = dynamic_cast<const EPersonPrototype*>(prototype))
        gender = person->gender, voice = person->voice;
    } else if (prototype != nullptr && prototype->type == kSelectionVehiclePrototype) {
      if (const auto* vehicle = dynamic_cast<const EVehiclePrototype*>(prototype))
        gender = vehicle->gender, voice = vehicle->sound;
    }
    if (voice != -1) {
      GameAudioServices::Get()->PlayCommandVoice(
          game.GetCommandVoices(), command.GetName().GetText(), Game::GetIndexedString(gender),
          voice, unit->GetObjectPosition());
    }
    // Reached for the first squad unit whether or not it spoke, so a silent unit is not replaced
    // by the next one and a group answers with one voice at most.
    return;
  }
}

// Both ends start on the same floor point, so the frame has no size yet and BuildDragFrame refuses
// to draw it until the end has moved. Where dragging is not allowed the points are still set but
// the drag stays inactive.
void StartSelectionDrag(Game& game) {
  OstVector_cl floor(0.0f, 0.0f, 0.0f);
  GameSelectionControl::Get()->PickFloorPoint(floor);
  game.DragStart() = floor;
  game.DragEnd() = floor;
  game.DragActive() = game.DragAllowed();
}

}  // namespace

// Returns true when the click was used up, either by a command that ran on at least one unit or by
// the menu. A false result lets GameOnLeftClick go on to select. The left button takes the first
// command that accepts left clicks; the right button runs a command directly only if it is the
// single one offered.
bool GameRunCommandAt(Game& game, float x, float y, bool left) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  GameCommandServices::Query query;
  SelectionCommands().GetCommandsAt(x, y, query);
  if (query.commands.empty()) return false;
  ECommandScript* command = nullptr;
  if (!left) {
    command = query.commands.front();
  } else {
    for (ECommandScript* candidate : query.commands) {
      if (candidate != nullptr && candidate->IsActivatedByLeftClick()) {
        command = candidate;
        break;
      }
    }
    if (command == nullptr) return false;
  }
  EActor* target = query.target;
  // A target is blocked when it is a person inside a vehicle or being carried, or when it is
  // itself one of the selected squad units. A command is then not run directly.
  bool blocked = SelectionHeldPerson(target) != nullptr;
  for (const EActor* actor : scene->GetSelection()) {
    const auto* unit = dynamic_cast<const EGenericObject*>(actor);
    if (unit != nullptr && actor == target && IsSelectionSquadUnit(*unit)) blocked = true;
  }
  if ((query.commands.size() > 1 && !left) || command == nullptr || blocked) {
    // The mission is asked on left clicks too, but a left click never opens the menu: it returns
    // false here and goes on as a selection.
    if (!SelectionCommands().OnCommandPopup(1, target) || left) return false;
    if (!Game::IsContextMenuForced()) {
      float width = 0.0f, height = 0.0f;
      SelectionCommands().GetScreenSize(width, height);
      // The menu position is given on a 1024 by 768 screen, so a click at x 960 on a width of 1920
      // becomes 512. A screen size of 0 would divide by zero and opens nothing.
      if (width > 0.0f && height > 0.0f)
        SelectionCommands().OpenPopupMenu(x * kSelectionUiWidth / width,
                                          y * kSelectionUiHeight / height);
    }
    return true;
  }
  // Spoken before any actions are pushed, because they may deselect the unit that is to speak.
  SpeakSelectionCommand(game, *scene, *command);
  bool ran = false;
  for (const int id : SelectionIdsCopy(*scene)) {
    auto* unit = dynamic_cast<EGenericObject*>(scene->GetActor(id));
    if (unit != nullptr && RunSelectionCommandOnUnit(*command, *unit, target, query.targetCode))
      ran = true;
  }
  return ran;
}

// Runs a command of a unit on itself: exactly one unit must be selected, and the target, after a
// held person is replaced by the vehicle or carrier, must be that same unit. Double clicking a
// passenger therefore counts as double clicking the vehicle.
void GameRunDoubleClickCommand(Game& game, float x, float y) {
  (void)game;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || scene->GetSelection().size() != 1) return;
  GameCommandServices::Query query;
  SelectionCommands().GetCommandsAt(x, y, query);
  ECommandScript* command = nullptr;
  for (ECommandScript* candidate : query.commands) {
    if (candidate != nullptr && candidate->IsDoubleClickable()) {
      command = candidate;
      break;
    }
  }
  auto* unit = dynamic_cast<EGenericObject*>(scene->GetSelection().front());
  if (command == nullptr || unit == nullptr) return;
  EActor* target = SelectionHolderOrSelf(*scene, query.target);
  if (target == unit) RunSelectionCommandOnUnit(*command, *unit, target, query.targetCode);
}

void GameOnLeftClick(Game& game, float x, float y, uint32_t nowMs) {
  LeftClickMemory& memory = GetLeftClickMemory();
  // Registered before anything can return, so a click that runs a command also counts in the
  // timing of the next one.
  const bool doubleClick = memory.RegisterClick(nowMs);
  if (GameRunCommandAt(game, x, y, true)) return;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  const bool ctrl = SelectionCommands().IsCtrlHeld();
  bool entityHit = false;
  // entityHit tells bare ground from an entity without a game object. Both give a null result, but
  // only bare ground clears the selection and starts a drag.
  EActor* picked = GameSelectionControl::Get()->PickObjectAt(x, y, entityHit);
  if (!entityHit) {
    if (game.SelectionAllowed()) {
      StartSelectionDrag(game);
      if (!ctrl) {
        scene->ClearSelection();
        SelectionCommands().ShowInInfobar(nullptr);
      }
    }
    // Forgetting the object means that a click on a unit, one on the ground and another on the
    // unit do not make a double click.
    memory.SetLastObjectId(LeftClickMemory::kNoObject);
    return;
  }
  // An entity of no game object changes neither the selection nor the drag.
  if (picked == nullptr || !game.SelectionAllowed()) return;
  EActor* object = picked;
  // A person inside a vehicle cannot be picked alone: the vehicle is selected instead.
  if (const auto* person = dynamic_cast<const EPerson*>(picked))
    if (person->GetVehicle() != nullptr) object = person->GetVehicle();

  bool ranDoubleClick = false;
  if (ctrl) {
    // Ctrl toggles: when Deselect reports that there was nothing to remove, the object is added.
    if (!scene->Deselect(object)) scene->Select(object);
    const auto& selection = scene->GetSelection();
    SelectionCommands().ShowInInfobar(selection.size() == 1 ? selection.front() : nullptr);
  } else {
    scene->ClearSelection();
    scene->Select(object);
    // The selection is read back instead of assuming that Select took the object, so the infobar
    // shows it only if it really became the single selected unit.
    const auto& selection = scene->GetSelection();
    if (selection.size() == 1 && selection.front() == object)
      SelectionCommands().ShowInInfobar(object);
    // Time alone is not enough: the previous click must have left the same object id, so quick
    // clicks on two neighbouring units stay two single clicks.
    if (doubleClick && object->GetID() == memory.GetLastObjectId() && selection.size() == 1) {
      memory.SetLastObjectId(LeftClickMemory::kNoObject);
      GameRunDoubleClickCommand(game, x, y);
      ranDoubleClick = true;
    }
  }
  StartSelectionDrag(game);
  // After a double click the object is forgotten, so a third click starts
  // over.
  if (!ranDoubleClick) memory.SetLastObjectId(object->GetID());
}

// Aircraft targeting comes first and uses up the click. Otherwise an empty selection makes the
// button select like the left one, and a selection makes it give a command.
void GameOnRightClick(Game& game, float x, float y, uint32_t nowMs) {
  if (game.IsAircraftTargeting()) {
    OstVector_cl floor(0.0f, 0.0f, 0.0f);
    GameSelectionControl::Get()->PickFloorPoint(floor);
    // The target is stored before PlaceHeldAircraft is called, so that it is already in the game
    // when the held aircraft are placed.
    game.AddAircraftTarget(floor);
    game.SetAircraftTargeting(false);
    game.GetSquadArrivals().PlaceHeldAircraft();
    return;
  }
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  if (scene->GetSelection().empty()) {
    // A right click on a unit selects it, without a drag.
    GameOnLeftClick(game, x, y, nowMs);
    // The left click code may have started a drag, which belongs to the other button, so it is
    // ended at once.
    game.DragActive() = false;
    return;
  }
  GameRunCommandAt(game, x, y, false);
}

// Converts two screen points, in any order, to coordinates from -1 to 1 with y pointing up. On 800
// by 600, the points (200,150) and (600,450) give left -0.5, right 0.5, top 0.5 and bottom -0.5.
bool BuildDragFrame(float x1, float y1, float x2, float y2, int width, int height,
                    DragFrameVertex (&out)[kDragFrameVertices]) {
  // Both sides must be under 2 pixels for the drag to count as a plain click; a long flat drag is
  // still drawn.
  if (std::fabs(x1 - x2) < 2.0f && std::fabs(y1 - y2) < 2.0f) return false;
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  // Halving is done in integers, so a size of 1 becomes 0 and has to be refused before the
  // divisions below.
  if (halfWidth <= 0 || halfHeight <= 0) return false;
  const float w = static_cast<float>(halfWidth);
  const float h = static_cast<float>(halfHeight);
  const float left = (std::min(x1, x2) - w) / w;
  const float right = (std::max(x1, x2) - w) / w;
  const float top = -(std::min(y1, y2) - h) / h;
  const float bottom = -(std::max(y1, y2) - h) / h;
  // The inset is measured in the -1 to 1 range, so the line is 2 pixels wide on a width of 800 and
  // grows with the resolution.
  constexpr float kInset = 0.005f;
  constexpr float kDepth = -0.95f;
  // Outer and inner corner in turn, around the frame and back to the start.
  const float corners[5][4] = {
      {left, top, left + kInset, top - kInset},
      {right, top, right - kInset, top - kInset},
      {right, bottom, right - kInset, bottom + kInset},
      {left, bottom, left + kInset, bottom + kInset},
      {left, top, left + kInset, top - kInset},
  };
  // Writes the entries 0 to 9, so kDragFrameVertices must be at least 10.
  for (int i = 0; i < 5; ++i) {
    out[2 * i] = {corners[i][0], corners[i][1], kDepth, kDragFrameColour};
    out[2 * i + 1] = {corners[i][2], corners[i][3], kDepth, kDragFrameColour};
  }
  return true;
}

// The corners are kept as world points and projected anew on each call, so the frame stays on the
// same ground when the camera moves. If a corner cannot be projected, or the frame is too small,
// the mesh is hidden.
void GameUpdateDragRectangle(Game& game) {
  EMeshBuffer* mesh = game.GetSelectionMesh();
  if (mesh == nullptr || !mesh->IsCreated()) return;
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  DragFrameVertex frame[kDragFrameVertices];
  const bool projected = Ostra::Game.Project2D(game.DragStart(), x1, y1) != 0 &&
                         Ostra::Game.Project2D(game.DragEnd(), x2, y2) != 0;
  if (!projected || !BuildDragFrame(x1, y1, x2, y2, r_xres.GetInt(), r_yres.GetInt(), frame)) {
    mesh->SetVisible(false);
    return;
  }
  if (mesh->GetVertexCount() < kDragFrameVertices) return;
  DragFrameVertex* vertices = mesh->Lock<DragFrameVertex>();
  if (vertices == nullptr) return;
  // Copied only after the vertex count was checked and the lock gave memory. Unlock has to follow
  // before the mesh is shown.
  std::copy(std::begin(frame), std::end(frame), vertices);
  mesh->Unlock();
  // The vertices already are in the final -1 to 1 range, so projecting them again would misplace
  // the frame.
  mesh->GetBuffer()->SetUseProjectionMatrix(false);
  mesh->SetVisible(true);
}

// Called for left button releases, so without an active drag it must do nothing. The frame is
// hidden and the drag closed before the corners are projected, so a failed projection still ends
// the drag and merely leaves the selection alone.
void GameEndDrag(Game& game) {
  if (!game.DragActive() || !game.SelectionAllowed()) return;
  if (EMeshBuffer* mesh = game.GetSelectionMesh()) mesh->SetVisible(false);
  game.DragActive() = false;
  EScene* scene = EScene::GetInstance();
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  if (scene == nullptr || Ostra::Game.Project2D(game.DragStart(), x1, y1) == 0 ||
      Ostra::Game.Project2D(game.DragEnd(), x2, y2) == 0)
    return;
  scene->SelectInRectangle(x1, y1, x2, y2);
  const auto& selection = scene->GetSelection();
  SelectionCommands().ShowInInfobar(selection.size() == 1 ? selection.front() : nullptr);
}

namespace {

// Far enough to cross any map from the camera.
constexpr float kSelectionRayLength = 100000.0f;
constexpr int kSelectionOccludedCount = 3;
constexpr int kCursorTraceHits = 50;
// How far behind a hit the cursor's next trace starts.
constexpr float kCursorTraceStepUnits = 0.5f;

// Zero means that the profiling element has not been registered yet.
int g_mouseHitTestProfilingId = 0;

constexpr const char* kCursorAircraftTarget = "base:UI/Game/cursor/extinguish.dds";
constexpr const char* kCursorSelectSingle = "base:UI/Game/cursor/cursor_selectionsingle01.dds";
constexpr const char* kCursorSelectGroup = "base:UI/Game/cursor/cursor_selectiongroup01.dds";

float SelectionDistanceSquared(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

void SetSelectionCursor(const char* image) {
  if (image != nullptr) GameCameraPointer::Get()->SetCursorImage(image, 0, 0);
}

void SetSceneLens(EScene* scene, bool on) {
  if (scene == nullptr) return;
  if (auto* lens = dynamic_cast<ESceneLens*>(scene->GetLens())) lens->SetActive(on);
}

// Rule 3 of the cursor: the command at the cursor. True when it chose the
// image (or switched the lens on instead).
bool ChooseCommandCursor(EScene& scene, float x, float y) {
  // Answers for the cursor what GameRunCommandAt would do on a right click, so the tests for the
  // several-commands image resemble those that block a direct command. Change both together, or
  // the image will promise something that the click does not do.
  GameCommandServices::Query query;
  SelectionCommands().GetCommandsAt(x, y, query);
  if (query.commands.empty()) return false;
  bool several = query.commands.size() > 1;
  if (!several) {
    // Even a single command gets the several-commands image when there is a further target, when
    // the target is a held person, or when it is one of the selected squad units.
    several = query.furtherTarget || SelectionHeldPerson(query.target) != nullptr;
    for (const EActor* actor : scene.GetSelection()) {
      const auto* unit = dynamic_cast<const EGenericObject*>(actor);
      if (unit != nullptr && actor == query.target && IsSelectionSquadUnit(*unit)) several = true;
    }
  }
  if (several) {
    SetSelectionCursor(SelectionCommands().GetSeveralCommandsCursorImage());
    scene.SetLensRequest(false);
    return true;
  }
  const ECommandScript* command = query.commands.front();
  if (command == nullptr) return false;
  if (command->IsInfotextVisible())
    SelectionCommands().ShowHint(command->GetDisplayName().GetText());
  // A request for the lens is good for one use: it is cleared here and has to be made again for
  // the next update.
  if (scene.GetLensRequest()) {
    SetSceneLens(&scene, true);
    scene.SetLensRequest(false);
    return true;
  }
  // A command without an image of its own leaves the choice to the caller, which then looks at the
  // object under the cursor. Its hint, if any, has been shown already.
  if (command->GetCursorPath().Length() == 0) return false;
  SetSelectionCursor(command->GetCursorPath().GetText());
  return true;
}

}  // namespace

void GameSelectionControl::GetScreenRay(float x, float y, OstVector_cl& start,
                                        OstVector_cl& direction) {
  OstVector_cl end;
  ScreenToWorldRay(x, y, start, end);
  // The direction is normalised so that callers can multiply it by a length in world units, as the
  // picking code does with kSelectionRayLength.
  direction = end - start;
  direction.Normalize();
}

// Reads the position from the interface cursor itself; PickFloorPointAt is the variant for a given
// point.
bool GameSelectionControl::PickFloorPoint(OstVector_cl& point) {
  float x = 0.0f, y = 0.0f;
  EUICursor::Get()->GetPosition(x, y);
  // The leading colons are needed: without them the name would find this member function and not
  // the free one.
  return ::PickFloorPoint(x, y, point);
}

bool GameSelectionControl::PickFloorPointAt(float x, float y, OstVector_cl& point) {
  return ::PickFloorPoint(x, y, point);
}

void GameSelectionControl::TraceEntities(const OstVector_cl& from, const OstVector_cl& to,
                                         std::vector<EActor*>& owners) {
  owners.clear();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  if (Ostra::CollisionToolkit.TraceLine(from, to, ~0u, ~0u, nullptr, nullptr, nullptr) != 0) return;
  // The toolkit fills one pointer per hit, up to its most hits.
  OstTraceLineInfo_t* table[OST_MAX_TRACE_HITS] = {};
  const int count = Ostra::CollisionToolkit.GetTraceInfoTable(table);
  for (int i = 0; i < count && i < OST_MAX_TRACE_HITS; ++i) {
    if (table[i] == nullptr || table[i]->hitEntity == nullptr) continue;
    // An entity without a game object is stored as whatever the lookup gives, null included, so
    // the list can be non-empty and still hold no actor. PickObjectAt relies on this to report a
    // hit entity.
    owners.push_back(scene->FindObjectByEntity(table[i]->hitEntity));
  }
}

EActor* GameSelectionControl::PickObjectAt(float x, float y, bool& entityHit) {
  OstVector_cl start, direction;
  GetScreenRay(x, y, start, direction);
  std::vector<EActor*> owners;
  TraceEntities(start, start + direction * kSelectionRayLength, owners);
  entityHit = !owners.empty();
  return GamePickObject(owners, start);
}

// Starts with the first hit and lets a later one replace it only if its occlusion counter is above
// 3 and it lies farther from the start. With distances 10, 20 and 30 and counters 0, 5 and 2, the
// second is picked. This makes a unit behind a covering object reachable. If the first hit is
// null, the first later hit that qualifies takes its place.
EActor* GamePickObject(const std::vector<EActor*>& hits, const OstVector_cl& rayStart) {
  if (hits.empty()) return nullptr;
  EActor* picked = hits.front();
  for (size_t i = 1; i < hits.size(); ++i) {
    const auto* object = dynamic_cast<const ESceneObject*>(hits[i]);
    // Hits that are null or no scene object fail the cast and are passed over.
    if (object == nullptr || object->GetOcclusionCounter() <= kSelectionOccludedCount) continue;
    if (picked == nullptr || SelectionDistanceSquared(hits[i]->GetPosition(), rayStart) >
                                 SelectionDistanceSquared(picked->GetPosition(), rayStart))
      picked = hits[i];
  }
  return picked;
}

// Collects the bodies along the ray by tracing again from just behind each hit, at most 50 times,
// and then applies the same choice as a click. It uses the physics trace, while PickObjectAt uses
// the collision toolkit.
EActor* GameTraceUnderCursor(float x, float y) {
  if (g_mouseHitTestProfilingId == 0) {
    g_mouseHitTestProfilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_mouseHitTestProfilingId, "mouse hit test", 0);
  }
  OstVector_cl start, direction;
  GameSelectionControl::Get()->GetScreenRay(x, y, start, direction);
  const OstVector_cl end = start + direction * kSelectionRayLength;
  GamePhysicsServices* physics = GamePhysicsServices::Get();
  std::vector<EActor*> hits;
  OstVector_cl from = start;
  for (int i = 0; i < kCursorTraceHits; ++i) {
    GamePhysicsServices::TraceHit hit;
    if (!physics->TraceLine(from, end, hit)) break;
    hits.push_back(hit.object);
    // Each trace goes on behind the hit; one that does not advance ends
    // the walk rather than meeting the same body again.
    const OstVector_cl next = hit.point + direction * kCursorTraceStepUnits;
    // Squared distances are enough, since only their order matters. A hit at distance 100 restarts
    // the trace at 100.5, while a hit that does not get farther than the last start ends the loop.
    if (SelectionDistanceSquared(next, start) <= SelectionDistanceSquared(from, start)) break;
    from = next;
  }
  return GamePickObject(hits, start);
}

// The cases stand in order of priority and the first that fits wins: aircraft targeting,
// interface, command, single unit, then the group or default image. Moving one changes what the
// player sees when two apply.
void GameUpdateMouseCursor(Game& game) {
  GameCameraPointer* pointer = GameCameraPointer::Get();
  int cursorX = 0, cursorY = 0;
  // With a hardware cursor or while the edge scrolls, the image is left alone; otherwise this
  // update would replace the scroll arrow.
  if (pointer->IsHardwareCursor() || game.EdgeScrollFlags() != 0 ||
      !pointer->GetCursor(cursorX, cursorY))
    return;
  EScene* scene = EScene::GetInstance();
  // Switched off on each update and on again only by ChooseCommandCursor, so the lens vanishes as
  // soon as it is no longer requested.
  SetSceneLens(scene, false);
  GameCommandServices& commands = SelectionCommands();
  const float x = static_cast<float>(cursorX), y = static_cast<float>(cursorY);
  if (game.IsAircraftTargeting()) {
    SetSelectionCursor(kCursorAircraftTarget);
    commands.ShowHint("LFSelectTarget");
    commands.ShowInInfobar(nullptr);
    return;
  }
  if (commands.IsCursorOverInterface()) {
    SetSelectionCursor(commands.GetDefaultCursorImage());
    if (commands.IsPopupMenuOpen() && !commands.IsCursorOnPopupItem()) commands.ClearHint();
    return;
  }
  commands.ClearHint();
  // While a frame is being drawn the commands are skipped, because releasing the button will
  // select and not command.
  const bool dragging = pointer->IsLeftButtonHeld() && game.DragActive();
  if (!dragging && scene != nullptr && ChooseCommandCursor(*scene, x, y)) return;
  const auto* object = dynamic_cast<const ESceneObject*>(GameTraceUnderCursor(x, y));
  // Persons and vehicles that are not wrecked get the single image, even during a drag.
  if (object != nullptr && (object->GetType() == ACTOR_PERSON ||
                            (object->GetType() == ACTOR_VEHICLE && !object->IsWrecked()))) {
    SetSelectionCursor(kCursorSelectSingle);
    return;
  }
  SetSelectionCursor(dragging ? kCursorSelectGroup : commands.GetDefaultCursorImage());
}

bool GameCommandServices::OnCommandPopup(int kind, EActor* target) {
  (void)kind;
  EMission* mission = GetCurrentMission();
  // Without a mission nobody can object, so the menu is allowed; OnCheckCommand follows the same
  // rule.
  return mission == nullptr || mission->OnCommandPopup(target);
}

bool GameCommandServices::OnCheckCommand(const char* command, EGenericObject* unit,
                                         EActor* target) {
  EMission* mission = GetCurrentMission();
  return mission == nullptr || mission->OnCheckCommand(command, unit, target);
}

void GameCommandServices::OnPreCommand(const char* command, EGenericObject* unit, EActor* target) {
  if (EMission* mission = GetCurrentMission()) mission->OnPreCommand(command, unit, target);
}

void GameCommandServices::OnPostCommand(const char* command, EGenericObject* unit, EActor* target) {
  if (EMission* mission = GetCurrentMission()) mission->OnPostCommand(command, unit, target);
}

// Never null, which lets SelectionCommands return a reference without a test.
GameCommandServices* GameCommandServices::Get() {
  return g_commandServices != nullptr ? g_commandServices : &g_defaultCommandServices;
}

// Passing nullptr brings back the defaults. The pointer is not owned here, so the services must
// outlive their use.
void GameCommandServices::Set(GameCommandServices* services) {
  g_commandServices = services;
}
