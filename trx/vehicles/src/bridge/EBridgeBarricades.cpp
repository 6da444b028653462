// The install point's barricades: the gap barricade over the box and the
// approach barricade on the strip beside it, virtual objects of the terrain
// class "Barricade" that keep units out while no bridge lies here; and the
// route finder's test that the approach area is free for the layer.
#include "baselib/text/BLString.h"
#include "objects/core/EObjectGameServices.h"
#include "router/geometry/EPlacement.h"
#include "router/service/ERouteFinder.h"
#include "vehicles/bridge/EBridgeInstallPointActor.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"

#include <vector>

namespace {

// The route finder's mover column and obstacle flags of the approach test.
constexpr int kApproachColumn = 10;
constexpr uint32_t kApproachFilter = 8;

// A new permanent barricade area of the scene over the four corners.
EVirtualObject* MakeBarricadeArea(EScene& scene, const OstVector_cl corners[4]) {
  auto* area = new EVirtualObject();
  EPolygon polygon;
  for (int i = 0; i < 4; ++i) polygon.AddPoint(corners[i]);
  area->SetPolygon(polygon);
  area->SetTerrain(EBridgeInstallPointActor::kBarricadeTerrain);
  scene.AddActor(area, false);
  area->Refresh();
  return area;
}

bool HoldsBarricade(const EBridgeInstallPointActor& point, const EVirtualObject* area) {
  return point.GetGapBarricade() == area || point.GetApproachBarricade() == area;
}

}  // namespace

void EBridgeInstallPointActor::GapCorners(OstVector_cl corners[4], float lowering) const {
  const OstVector_cl& e = m_box.GetExtents();
  const OstMatrix3x3_cl& r = m_box.GetRotation();
  OstVector_cl c = m_box.GetPosition();
  c.z -= lowering;
  const float t = kBarricadeWidth * e.y;
  corners[0] = c + r * OstVector_cl(-e.x, -t, -e.z);
  corners[1] = c + r * OstVector_cl(e.x, -t, -e.z);
  corners[2] = c + r * OstVector_cl(e.x, t, -e.z);
  corners[3] = c + r * OstVector_cl(-e.x, t, -e.z);
}

void EBridgeInstallPointActor::CreateBarricades() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_installed || !EObjectGameServices::Get()->IsGameRunning()) return;
  OstVector_cl gap[4];
  GapCorners(gap, kBarricadeLowering);
  const OstVector_cl depth = m_box.GetRotation() * OstVector_cl(0.0f, kApproachDepth, 0.0f);
  const OstVector_cl approach[4] = {gap[2], gap[3], gap[3] + depth, gap[2] + depth};
  m_gapBarricade = MakeBarricadeArea(*scene, gap);
  m_approachBarricade = MakeBarricadeArea(*scene, approach);
}

void EBridgeInstallPointActor::SetBlocked(bool blocked) {
  m_blocked = blocked;
  if (blocked) {
    // A second request keeps the pair there is: a new pair would leave the
    // first one in the scene with nobody to remove it.
    if (m_gapBarricade == nullptr && m_approachBarricade == nullptr) CreateBarricades();
    return;
  }
  EVirtualObject* approach = m_approachBarricade;
  m_approachBarricade = nullptr;
  EScene* scene = EScene::GetInstance();
  if (approach != nullptr && scene != nullptr) scene->DestroyVirtualObject(approach);
}

void EBridgeInstallPointActor::RemoveGapBarricade() {
  EVirtualObject* gap = m_gapBarricade;
  m_gapBarricade = nullptr;
  EScene* scene = EScene::GetInstance();
  if (gap != nullptr && scene != nullptr) scene->DestroyVirtualObject(gap);
}

EVirtualObject* EBridgeInstallPointActor::ResolveBarricade(int id) const {
  EScene* scene = EScene::GetInstance();
  if (id == -1 || scene == nullptr) return nullptr;
  auto* area = dynamic_cast<EVirtualObject*>(scene->GetVirtualObject(id));
  if (area == nullptr || !(area->GetTerrain().name == kBarricadeTerrain)) return nullptr;
  if (HoldsBarricade(*this, area)) return nullptr;
  std::vector<EActor*> points;
  scene->GetActors(ACTOR_BRIDGEINSTALLPOINT, points);
  for (EActor* actor : points) {
    const EBridgeInstallPointActor* other = Of(actor);
    if (other != nullptr && other != this && HoldsBarricade(*other, area)) return nullptr;
  }
  return area;
}

bool EBridgeInstallPointActor::IsInstallAreaFree() const {
  OstVector_cl gap[4];
  GapCorners(gap, 0.0f);
  const OstMatrix3x3_cl& r = m_box.GetRotation();
  const OstVector_cl depth = r * OstVector_cl(0.0f, kApproachDepth, 0.0f);
  // The mean of the approach strip's corners (the gap's third and fourth,
  // and both moved by the depth), at the box centre's height.
  OstVector_cl centre = (gap[2] + gap[3]) * 0.5f + depth * 0.5f;
  centre.z = m_box.GetPosition().z;
  const OstVector_cl& e = m_box.GetExtents();
  const OstVector_cl half(e.x, kBarricadeWidth * e.y + 0.5f * kApproachDepth, 2.0f * e.z);
  EPlacement placement;
  placement.position = centre;
  placement.rotation = r;
  return !TRX::Router()->IsBlocked(half, placement, kApproachColumn, kApproachFilter);
}
