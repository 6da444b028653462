// What the camera sees: the view footprint the grid takes, the occlusion
// test of vehicles and persons, and the light flares' z-buffer test.
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstProfiling.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneVars.h"
#include "scene/ESceneProfiling.h"

#include <algorithm>
#include <cmath>

namespace {

// The length of the view footprint's corner rays.
constexpr float kViewRayLength = 32000.0f;
// How far a flare's test point moves towards the camera, so that the
// light's own surface does not hide it.
constexpr float kFlareTowardsCamera = 10.0f;
// The occlusion counter's highest value, and the value above which the
// object shows its occluded look.
constexpr int kOcclusionVisibleLimit = 3;
// The share of the model's extent the random test offset spans on each
// side.
constexpr float kOffsetSpread = 0.45f;

bool EngineTerrainTrace(const OstVector_cl& from, const OstVector_cl& to, OstVector_cl& hit) {
  OstTraceLineInfo_t info{};
  if (Ostra::CollisionToolkit.TraceLine(from, to, 0xFFFFFFFFu, 0u, nullptr, nullptr, &info) != 0)
    return false;
  hit = info.touchPoint;
  return true;
}

bool IsZero(const OstVector_cl& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A value in -spread .. spread from the engine's random table.
float RandomSpread() {
  const float fraction = static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
  return (fraction * 2.0f - 1.0f) * kOffsetSpread;
}

bool SkipsOcclusion(const ESceneObject& object, bool vehicle) {
  if (vehicle) {
    const int type = object.GetVehicleType();
    return type == kVehicleTypeNoSquad || type == kVehicleTypeTaxi || type == kVehicleTypeBus ||
           type == kVehicleTypeDriverCar || object.IsWrecked();
  }
  return object.GetPersonRole() != kRoleSquad || object.GetPersonState() != kPersonStateNormal;
}

// Whether the actor a trace hit hides the object: never a person; for
// vehicles neither a vehicle nor an object whose prototype is of kind 4.
bool HidesObject(const EActor* hit, const EActor* object, bool vehicle) {
  if (hit == nullptr || hit == object) return false;
  const ActorType type = hit->GetType();
  if (type == ACTOR_PERSON) return false;
  if (!vehicle) return true;
  if (type == ACTOR_VEHICLE) return false;
  if (IsGameObjectType(type)) {
    const EPrototype* prototype = static_cast<const ESceneObject*>(hit)->GetPrototype();
    if (prototype != nullptr && prototype->type == 4) return false;
  }
  return true;
}

}  // namespace

void EScene::SetViewTraceFunction(ETerrainRayTrace trace) {
  m_viewTrace = std::move(trace);
}

bool EScene::UpdateViewRegion() {
  const OstMatrix3x3_cl rotation = Ostra::Camera.GetRotationMatrix();
  const OstVector_cl from = Ostra::Camera.GetPosition();
  const OstVector_cl forward = rotation.GetColumn(0);
  const OstVector_cl left = rotation.GetColumn(1);
  const OstVector_cl up = rotation.GetColumn(2);
  const float width = static_cast<float>(Ostra::Renderer.GetScreenWidth());
  const float height = static_cast<float>(Ostra::Renderer.GetScreenHeight());
  // The pixel (px, py) lies along forward x f + left x (w/2 - px) +
  // up x (h/2 - py): the inverse of the engine's projection.
  const float focal = width * Ostra::Renderer.GetPerspective() / 320.0f;
  const float corners[4][2] = {{0.0f, 0.0f}, {width, 0.0f}, {width, height}, {0.0f, height}};
  OstVector_cl ground[4];
  for (int i = 0; i < 4; ++i) {
    OstVector_cl direction = forward * focal + left * (width * 0.5f - corners[i][0]) +
                             up * (height * 0.5f - corners[i][1]);
    direction.Normalize();
    const OstVector_cl to = from + direction * kViewRayLength;
    const bool hit =
        m_viewTrace ? m_viewTrace(from, to, ground[i]) : EngineTerrainTrace(from, to, ground[i]);
    // A corner that sees no ground (sky) leaves the grid's region as it is.
    if (!hit) return false;
  }
  m_grid->UpdateViewRegion(ground[0], ground[1], ground[2], ground[3]);
  return true;
}

void EScene::RunOcclusionTest() {
  const OstVector_cl camera = Ostra::Camera.GetPosition();
  // Vehicles and persons together, in ascending id.
  const ActorMap& vehicles = *GetActorMap(ACTOR_VEHICLE);
  const ActorMap& persons = *GetActorMap(ACTOR_PERSON);
  const ActorMap::Node* v = vehicles.GetFirst();
  const ActorMap::Node* p = persons.GetFirst();
  while (v != nullptr || p != nullptr) {
    const bool takeVehicle = p == nullptr || (v != nullptr && v->GetKey() < p->GetKey());
    const ActorMap::Node*& node = takeVehicle ? v : p;
    ESceneObject* object = static_cast<ESceneObject*>(node->GetValue());
    node = takeVehicle ? vehicles.GetNext(node) : persons.GetNext(node);
    TestOcclusion(object, takeVehicle, camera);
  }
}

void EScene::TestOcclusion(ESceneObject* object, bool vehicle, const OstVector_cl& camera) {
  OstBaseEntity_cl* entity = object->GetEntity();
  if (entity != nullptr && !entity->WasVisibleLastFrame()) return;
  if (SkipsOcclusion(*object, vehicle)) {
    if (object->GetOcclusionCounter() > kOcclusionVisibleLimit) {
      object->ResetOcclusionCounter();
      object->SetupShaderEffect();
    }
    return;
  }

  OstVector_cl offset = object->GetOcclusionOffset();
  // An object without an entity or model has no extent to spread over: its
  // test point stays its position.
  OstModelInterface_cl* model = entity != nullptr ? entity->GetModel() : nullptr;
  if (IsZero(offset) && model != nullptr) {
    const OstBoundingBox_cl& box = model->GetModelBoundingBox();
    const float x = RandomSpread() * (box.maxX - box.minX);
    const float y = RandomSpread() * (box.maxY - box.minY);
    const float z = RandomSpread() * (box.maxZ - box.minZ);
    offset = object->GetRotation() * OstVector_cl(x, y, z);
  }
  const OstVector_cl point = object->GetPosition() + offset;

  EScenePhysicsServices* physics = EScenePhysicsServices::Get();
  EScenePhysicsHit hit;
  const bool counted = physics->TraceLine(camera, point, object, hit) &&
                       HidesObject(hit.actor, object, vehicle) && physics->TestObjectCollision(hit);
  const int before = object->GetOcclusionCounter();
  if (counted) {
    if (tx_showoccluder.m_boolValue)
      Ostra::Game.DrawSingleLine(object->GetPosition(), hit.actor->GetPosition(), 0, 255, 0);
    object->RaiseOcclusionCounter();
    object->SetOcclusionOffset(offset);
    if (before == kOcclusionVisibleLimit && object->GetOcclusionCounter() > kOcclusionVisibleLimit)
      object->SetupShaderEffect();
  } else {
    object->LowerOcclusionCounter();
    object->SetOcclusionOffset(OstVector_cl());
    if (before > kOcclusionVisibleLimit && object->GetOcclusionCounter() <= kOcclusionVisibleLimit)
      object->SetupShaderEffect();
  }
}

void EScene::QueueLightTest(ESceneFlareListener* light, const OstVector_cl& position,
                            const OstVector_cl& offset) {
  if (light != nullptr) m_lightTests.push_back(LightTest{light, position, offset});
}

void EScene::RemoveLightTests(const ESceneFlareListener* light) {
  m_lightTests.erase(std::remove_if(m_lightTests.begin(), m_lightTests.end(),
                                    [light](const LightTest& test) { return test.light == light; }),
                     m_lightTests.end());
}

void EScene::TestLightVisibility() {
  Ostra::Profiling.StartElement(SceneProfilingId(SceneProfilingElement::kZBufferReadbacks));
  const OstVector_cl camera = Ostra::Camera.GetPosition();
  const OstVector_cl forward = Ostra::Camera.GetRotationMatrix().GetColumn(0);
  for (const LightTest& test : m_lightTests) {
    OstVector_cl point = test.position + test.offset;
    OstVector_cl towards = camera - point;
    const float distance = towards.GetLength();
    if (distance > 0.0f) point += towards * (kFlareTowardsCamera / distance);
    float x = 0.0f;
    float y = 0.0f;
    if (Ostra::Game.Project2D(point, x, y) == 0) continue;
    const float depth = (point - camera).Dot(forward);
    const int seen =
        Ostra::Renderer.GetZBufferReadback(static_cast<int>(x), static_cast<int>(y), depth);
    test.light->SetFlareVisible(seen > 0);
  }
  m_lightTests.clear();
  Ostra::Profiling.StopElement(SceneProfilingId(SceneProfilingElement::kZBufferReadbacks));
}
