// The scene's per-frame update and the operations around loading.
#include "gfx/engine/RendererVars.h"
#include "gfx/world/VCamera.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/system/OstProfiling.h"
#include "world/actors/EAmbientPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneVars.h"
#include "scene/ESceneAutosave.h"
#include "scene/ESceneProfiling.h"

#include <cmath>
#include <cstring>

namespace {

// The editor's autosave interval in engine-timer seconds.
constexpr double kAutosaveIntervalSec = 600.0;
// The editor's time keys: game seconds per real second, and with Shift.
constexpr float kTimeKeyRate = 600.0f;
// AdvanceTime also multiplies by the speed held in the time of day, so both rates apply to a speed
// of 1. A frame of 0.02 s then moves the clock by 12 s, or by 120 s with Shift.
constexpr float kTimeKeyFastRate = 6000.0f;

// There is one set for the whole program, not one per scene. Each use tests its hook first, so an
// unregistered one is skipped.
struct MapHooks {
  EScene::ETriggerOccupancyTest triggerTest;
  EScene::EActorDrawHook pathDraw;
  EScene::EActorDrawHook stoppingPointDraw;
};

// A local static is built on the first call, so hooks can be registered from static initialisers
// of other files without depending on their order.
MapHooks& Hooks() {
  static MapHooks hooks;
  return hooks;
}

bool UpdateInEditor() {
  return EEditorServices::Get()->IsEditorPresent();
}

bool GameRunning() {
  return ESceneNeighbours::Get()->IsGameRunning();
}

// A null map counts as empty. The next node is read from the current one after the visit, so the
// visitor must not remove its own actor from the map. The visitor is a copy, so a hook replaced
// during the walk stays in use until the walk ends.
template <class Visit>
void ForEach(const EScene::ActorMap* map, Visit visit) {
  if (map == nullptr) return;
  for (const EScene::ActorMap::Node* node = map->GetFirst(); node != nullptr;
       node = map->GetNext(node)) {
    visit(node->GetValue());
  }
}

// Updates every effect of the list and deletes the finished ones.
void UpdateEffectList(std::vector<ESceneEffect*>& effects) {
  // Survivors move down in place and keep their order: of A, B, C with B finished, C goes to slot
  // 1 and the list shrinks to two. Update must not add to the same list, since growth would
  // invalidate the loop's iterators.
  size_t kept = 0;
  for (ESceneEffect* effect : effects) {
    if (effect->Update()) {
      effects[kept++] = effect;
    } else {
      delete effect;
    }
  }
  effects.resize(kept);
}

void DeleteEffectList(std::vector<ESceneEffect*>& effects) {
  for (ESceneEffect* effect : effects) delete effect;
  effects.clear();
}

}  // namespace

// Hands back the hook it replaces, so that a caller can restore it later. With an empty hook
// DrawTriggerBoxes draws nothing.
EScene::ETriggerOccupancyTest EScene::RegisterTriggerOccupancyTest(ETriggerOccupancyTest test) {
  ETriggerOccupancyTest previous = std::move(Hooks().triggerTest);
  Hooks().triggerTest = std::move(test);
  return previous;
}

// DrawEditorOverlay calls this hook for each path, in the editor under the kShowPaths filter and
// in a running game under tx_showpathes.
EScene::EActorDrawHook EScene::RegisterPathDrawHook(EActorDrawHook hook) {
  EActorDrawHook previous = std::move(Hooks().pathDraw);
  Hooks().pathDraw = std::move(hook);
  return previous;
}

EScene::EActorDrawHook EScene::RegisterStoppingPointDrawHook(EActorDrawHook hook) {
  EActorDrawHook previous = std::move(Hooks().stoppingPointDraw);
  Hooks().stoppingPointDraw = std::move(hook);
  return previous;
}

// The order of the steps matters. Deferred deletes run before this frame's walks over the actors,
// and movements come before UpdateViewRegion, so that it works with the positions of this frame.
void EScene::Update() {
  const bool editor = UpdateInEditor();
  ESceneEnvironmentServices* environment = ESceneEnvironmentServices::Get();

  ProcessDeferredDeletes();
  if (r_debug.m_boolValue) m_grid->DrawDebug();
  if (editor) UpdateEditorFilters();
  UpdateAutosave();
  {
    OstProfilingScope scope(SceneProfilingId(SceneProfilingElement::kWeatherEffects));
    for (int w = 0; w < ESceneEnvironmentServices::kNumWeather; ++w)
      environment->UpdateWeather(static_cast<ESceneEnvironmentServices::Weather>(w));
  }
  // Hands the stored start time to the environment once, ahead of the time keys, so that a key
  // held in the first frame counts from it. SetTime also clears the fraction.
  if (m_firstUpdate) {
    m_firstUpdate = false;
    SetTime(m_timeOfDay.hours, m_timeOfDay.minutes, m_timeOfDay.seconds);
  }
  if (editor) UpdateEditorTimeKeys();
  environment->UpdateFloorTexture(m_viewCamera);
  if (tx_showcampos.m_boolValue) ShowCameraPosition();
  if (GameRunning()) UpdateMovements();
  if (editor) UpdateEditorObjects();
  for (FireHoseMap::Node* node = m_fireHoses.GetFirst(); node != nullptr;
       node = m_fireHoses.GetNext(node)) {
    node->GetValue()->Update();
  }
  if (editor) DrawSelectionBoxes();
  {
    OstProfilingScope scope(SceneProfilingId(SceneProfilingElement::kGridVisibility));
    UpdateViewRegion();
  }
  {
    OstProfilingScope scope(SceneProfilingId(SceneProfilingElement::kAmbientSound));
    ESceneAudioServices* audio = ESceneAudioServices::Get();
    if (tx_ambientsound.m_boolValue) {
      audio->FollowCamera(m_viewCamera);
    } else {
      audio->StopAmbientSounds();
    }
  }
  {
    OstProfilingScope scope(SceneProfilingId(SceneProfilingElement::kSceneEffects));
    UpdateEffects();
  }
  UpdateTrafficLights();
  if (tx_doocclusion.m_boolValue) RunOcclusionTest();
  if (GameRunning()) ESceneGameServices::Get()->UpdateSelectionMarkers();
  if (editor) DrawTriggerBoxes();
  if (GameRunning()) {
    ESceneGameServices* game = ESceneGameServices::Get();
    // Without a mission the cutscene timer is not advanced at all, because the second call is made
    // only after the first has returned true.
    if (game->HasMission() && game->AdvanceCutSceneTimer()) game->UpdateCutScene();
    return;
  }
  DrawCompass();
}

void EScene::UpdateEditorFilters() {
  ESceneEditorServices* editor = ESceneEditorServices::Get();
  const uint32_t filters = editor->GetFilters();
  struct KindFilter {
    ActorType type;
    uint32_t bit;
  };
  static constexpr KindFilter kFilters[] = {
      {ACTOR_FIREOBJECT, ESceneEditorServices::kShowFireObjects},
      {ACTOR_DETAILPOLYGON, ESceneEditorServices::kShowDetailPolygons},
      {ACTOR_VIRTUAL, ESceneEditorServices::kShowVirtualObjects},
      {ACTOR_TRIGGER, ESceneEditorServices::kShowTriggers},
      {ACTOR_WAITINGPOINT, ESceneEditorServices::kShowWaitingPoints},
  };
  for (const KindFilter& f : kFilters) {
    const bool show = (filters & f.bit) != 0;
    // Show and Hide are called only on a change, so actors already in the wanted state are left
    // alone each frame.
    ForEach(GetActorMap(f.type), [show](EActor* actor) {
      if (show && actor->IsHidden()) {
        actor->Show();
      } else if (!show && !actor->IsHidden()) {
        actor->Hide();
      }
    });
  }
  ESceneEnvironmentServices::Get()->SetWeatherVisible(
      (filters & ESceneEditorServices::kShowWeather) != 0);
}

void EScene::UpdateAutosave() {
  const double now = ESceneEngineServices::Get()->GetTime();
  ESceneEditorServices* editor = ESceneEditorServices::Get();
  // While autosave is off or there is no editor, the reference moves along with the clock, so that
  // switching autosave on starts a full interval. With a reference of 100 the next save is due in
  // the first frame past 700.
  if (!UpdateInEditor() || !editor->IsAutosaveOn()) {
    m_autosaveReferenceSec = now;
    return;
  }
  if (now - m_autosaveReferenceSec <= kAutosaveIntervalSec) return;
  // A key or button held means someone is at work: wait for the first
  // frame without.
  if (ESceneAudioServices::Get()->IsInputActive()) return;
  SceneAutosave(tx_autosave_filepath.GetString(), now);
  // Also after a failure, so that a refused path is reported once per
  // interval rather than every frame.
  m_autosaveReferenceSec = now;
}

void EScene::UpdateEditorTimeKeys() {
  ESceneAudioServices* input = ESceneAudioServices::Get();
  const float frameSec = ESceneEngineServices::Get()->GetFrameTime();
  const float rate =
      input->IsKeyDown(ESceneAudioServices::kShift) ? kTimeKeyFastRate : kTimeKeyRate;
  if (input->IsKeyDown(ESceneAudioServices::kKeypadPlus)) AdvanceTime(rate * frameSec);
  // Going back past midnight wraps: at speed 1, 00:00:05 less 12 s becomes 23:59:53, as
  // AdvanceTimeOfDay turns the carry of -12 into 86388.
  if (input->IsKeyDown(ESceneAudioServices::kKeypadMinus)) AdvanceTime(-rate * frameSec);
  Ostra::Message.Print(5, Ostra::Renderer.GetScreenHeight() - 40, "%02i:%02i:%02i",
                       m_timeOfDay.hours, m_timeOfDay.minutes, m_timeOfDay.seconds);
}

void EScene::ShowCameraPosition() {
  const OstVector_cl p = Ostra::Camera.GetPosition();
  Ostra::Message.Print(5, 200, "Camera position: %f %f %f", p.x, p.y, p.z);
  const OstVector_cl o = m_viewCamera != nullptr ? m_viewCamera->GetOrientation() : OstVector_cl();
  Ostra::Message.Print(5, 220, "Camera orientation (y/p/r): %f %f %f", o.x, o.y, o.z);
}

// Turns the ticks passed since the last call into game seconds: 3 ticks at a rate of 30 give 0.1.
// The camera transition comes first and so goes on even while the tick count stands still.
void EScene::UpdateMovements() {
  UpdateCameraTransition();
  ESceneGameServices* game = ESceneGameServices::Get();
  const int ticks = game->GetTickCount();
  const int passed = ticks - m_lastTickCount;
  // Stored before the early return, so that a count that has fallen becomes the new start instead
  // of holding up all movement until it has caught up.
  m_lastTickCount = ticks;
  const float rate = game->GetTickRate();
  if (passed <= 0 || rate <= 0.0f) return;
  const float gameSec = static_cast<float>(passed) / rate;
  auto move = [gameSec](EActor* actor) {
    static_cast<ESceneObject*>(actor)->UpdateMovement(gameSec);
  };
  ForEach(GetActorMap(ACTOR_VEHICLE), move);
  ForEach(GetActorMap(ACTOR_PERSON), move);
}

void EScene::UpdateEditorObjects() {
  const uint32_t filters = ESceneEditorServices::Get()->GetFilters();
  const bool names = tx_showobjnames.m_boolValue;
  ForEach(&m_gameObjects, [filters, names](EActor* actor) {
    ESceneObject* object = static_cast<ESceneObject*>(actor);
    // A hidden object may be one the editor's switches hid: they show it
    // again.
    if (actor->IsHidden()) {
      object->ApplyEditorSwitches(filters);
      return;
    }
    object->UpdateLights(false);
    if (names && std::strcmp(object->GetName().GetText(), "Unnamed") != 0)
      Ostra::Message.DrawMessage3D(object->GetPosition(), object->GetName().GetText());
    if (object->IsPhysicsMoving()) object->UpdateMovement(0.0f);
    // Comes last, so an object that the switches hide now has still been updated in this frame;
    // from the next one on it takes the short way above.
    object->ApplyEditorSwitches(filters);
  });
}

void EScene::DrawSelectionBoxes() {
  for (EActor* actor : m_selection) actor->DrawBoundingBox(0, 255, 0);
}

void EScene::UpdateTrafficLights() {
  for (const auto& entry : m_trafficLightGroups) {
    ETrafficLightGroup* group = entry.second;
    if (group == nullptr) continue;
    // The group's state is the key of the light that decides for the whole group. A state without
    // a light leaves the group unchanged.
    const auto current = group->lights.find(group->state);
    if (current == group->lights.end() || current->second == nullptr) continue;
    // Phase 3 is the all-lights state: every light of the group switches.
    if (current->second->GetTrafficLightPhase() == 3) {
      // The phase was read once before this loop, so every light still switches when the first
      // update already changes that phase.
      for (const auto& light : group->lights) {
        if (light.second != nullptr) light.second->UpdateTrafficLight();
      }
    } else {
      current->second->UpdateTrafficLight();
    }
  }
}

void EScene::UpdateEffects() {
  UpdateEffectList(m_footprintTrails);
  UpdateEffectList(m_bloodSpots);
  UpdateEffectList(m_dirtSpots);
}

// The lists own their effects, which are deleted here whether finished or not and without a last
// Update.
void EScene::ClearEffects() {
  DeleteEffectList(m_footprintTrails);
  DeleteEffectList(m_bloodSpots);
  DeleteEffectList(m_dirtSpots);
}

void EScene::DrawTriggerBoxes() {
  const ETriggerOccupancyTest& test = Hooks().triggerTest;
  if (!test) return;
  ForEach(GetActorMap(ACTOR_TRIGGER), [&test](EActor* trigger) {
    if (test(trigger)) trigger->DrawBoundingBox(255, 255, 100);
  });
}

void EScene::DrawCompass() {
  const float cx = static_cast<float>(Ostra::Renderer.GetScreenWidth() - 100);
  const float cy = static_cast<float>(Ostra::Renderer.GetScreenHeight() - 100);
  const OstMatrix3x3_cl r = Ostra::Camera.GetRotationMatrix();
  const OstVector_cl forward = r.GetColumn(0);
  const OstVector_cl left = r.GetColumn(1);
  // World north (+y) and east (+x) as the camera's forward (screen up) and
  // right (screen right) see them.
  float nx = -left.y;
  // Facing north, forward is (0, 1, 0) and left is (-1, 0, 0), which gives (0, -1): up, since
  // screen y grows downwards. Facing east gives (-1, 0), north to the left.
  float ny = -forward.y;
  const float length = std::sqrt(nx * nx + ny * ny);
  // Both parts vanish when the camera's up axis lies along world y, as in a view straight down
  // with north at the top. North is then drawn upwards, which avoids a division by zero.
  if (length < 1e-6f) {
    nx = 0.0f;
    ny = -1.0f;
  } else {
    nx /= length;
    ny /= length;
  }
  constexpr float kHalf = 25.0f;
  // East is north turned a quarter clockwise on the screen: (0, -1) becomes (1, 0).
  const float ex = -ny;
  const float ey = nx;
  Ostra::Game.DrawSingleLine2D(cx - nx * kHalf, cy - ny * kHalf, cx + nx * kHalf, cy + ny * kHalf,
                               255, 255, 255);
  Ostra::Game.DrawSingleLine2D(cx - ex * kHalf, cy - ey * kHalf, cx + ex * kHalf, cy + ey * kHalf,
                               255, 255, 255);
  auto label = [](float x, float y, const char* text) {
    Ostra::Message.Print(static_cast<int>(x) - 4, static_cast<int>(y) - 6, "%s", text);
  };
  constexpr float kLabel = kHalf + 10.0f;
  label(cx + nx * kLabel, cy + ny * kLabel, "N");
  label(cx - nx * kLabel, cy - ny * kLabel, "S");
  label(cx - ex * kLabel, cy - ey * kLabel, "W");
  label(cx + ex * kLabel, cy + ey * kLabel, "E");
}

void EScene::PrepareLoad() {
  ESceneAudioServices* audio = ESceneAudioServices::Get();
  audio->StopAmbientSounds();
  m_grid->Clear();
  audio->StopAllSounds();
  audio->StopSoundtrack();
  audio->ResetEnvironment();
}

void EScene::AfterMapLoad() {
  auto settle = [](EActor* actor) { static_cast<ESceneObject*>(actor)->SettleAfterMapLoad(); };
  ForEach(GetActorMap(ACTOR_PERSON), settle);
  ForEach(GetActorMap(ACTOR_VEHICLE), settle);
}

// Works on the current scene instance and does nothing while there is none. Objects without a
// physics body are skipped.
void EScene::UpdatePhysicsObjects() {
  EScene* scene = GetInstance();
  if (scene == nullptr) return;
  ForEach(&scene->m_gameObjects, [](EActor* actor) {
    ESceneObject* object = static_cast<ESceneObject*>(actor);
    if (object->HasPhysicsBody()) object->UpdatePhysics();
  });
}

// The sounds are looked up for all polygons before the masks are rebuilt, because the masks are
// made from the sounds' bits. The lookup's result is not used here.
void EScene::RebuildAmbientSounds() {
  ESceneAudioServices* audio = ESceneAudioServices::Get();
  audio->ResetAmbientSounds();
  ForEach(GetActorMap(ACTOR_AMBIENTPOLYGON), [audio](EActor* actor) {
    audio->FindAmbientSound(static_cast<EAmbientPolygon*>(actor)->GetSound().GetText());
  });
  // Clears the grid's sound bits and enters every polygon with its sound's.
  RebuildAmbientMasks();
}

// The polygons are taken out of the grid under their present bits first. The rebuild resets the
// sounds, and after that the bits of a sound need no longer be the ones it was entered with.
void EScene::ResetAmbientSounds() {
  ESceneNeighbours* neighbours = ESceneNeighbours::Get();
  ForEach(GetActorMap(ACTOR_AMBIENTPOLYGON), [this, neighbours](EActor* actor) {
    const EAmbientPolygon* polygon = static_cast<const EAmbientPolygon*>(actor);
    const uint32_t bits = neighbours->GetAmbientSoundBits(polygon->GetSound().GetText());
    if (bits != 0) m_grid->RemoveAmbientPolygon(polygon, bits);
  });
  RebuildAmbientSounds();
}

void EScene::DrawEditorOverlay() {
  const bool editor = UpdateInEditor();
  // Outside the editor the paths are the only overlay, and they need a running game, the console
  // variable and a registered hook.
  if (!editor) {
    if (GameRunning() && tx_showpathes.m_boolValue && Hooks().pathDraw)
      ForEach(GetActorMap(ACTOR_PATH), Hooks().pathDraw);
    return;
  }
  ESceneEditorServices* services = ESceneEditorServices::Get();
  const uint32_t filters = services->GetFilters();
  constexpr uint32_t kMarkers = ESceneEditorServices::kShowPersonMarkers |
                                ESceneEditorServices::kShowVehicleMarkers |
                                ESceneEditorServices::kShowOpenHouseMarkers;
  if ((filters & kMarkers) != 0) services->DrawMarkers(filters & kMarkers);
  if ((filters & ESceneEditorServices::kShowObjectMarkers) != 0) {
    ForEach(&m_gameObjects, [](EActor* actor) {
      ESceneObject* object = static_cast<ESceneObject*>(actor);
      if (!object->WantsEditorMarker()) return;
      // A selected object is drawn in pure green (0, 255, 0), any other in a light magenta (255,
      // 128, 255).
      const uint8_t g = object->IsSelected() ? 255 : 128;
      const uint8_t rb = object->IsSelected() ? 0 : 255;
      const OstVector_cl p = object->GetPosition();
      const OstMatrix3x3_cl r = object->GetRotation();
      Ostra::Game.DrawOrientedBoundingBox(OstBoundingBox_cl(-30, -30, -30, 30, 30, 30), r, p, rb, g,
                                          rb);
      // The line along the first axis is 40 long and sticks out 10 beyond the box's face at 30, so
      // the object's heading can be seen. The second axis gets a line of 10, which stays inside
      // the box.
      Ostra::Game.DrawSingleLine(p, p + r.GetColumn(0) * 40.0f, rb, g, rb);
      Ostra::Game.DrawSingleLine(p, p + r.GetColumn(1) * 10.0f, rb, g, rb);
    });
  }
  if ((filters & ESceneEditorServices::kShowStoppingPoints) != 0 && Hooks().stoppingPointDraw)
    ForEach(GetActorMap(ACTOR_STOPPINGPOINT), Hooks().stoppingPointDraw);
  if ((filters & ESceneEditorServices::kShowPaths) != 0 && Hooks().pathDraw)
    ForEach(GetActorMap(ACTOR_PATH), Hooks().pathDraw);
}
