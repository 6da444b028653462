// Reads arbitrary bytes as the router record of a save stream (after the
// file header) into the route finder, with the local manoeuvre search
// registered for kind 1, the street search for kind 2 and the helicopter
// search for kind 3, over a scene of a plain object, a vehicle, a civilian
// and a street bent at a right angle. Records read are computed on, in the
// route finder's time budget. Nothing may read past the input or allocate
// from a damaged count. A record that was read must be written and read
// again to the same requests; whatever was read, the route finder must go
// on computing, polling and placing requests.
#include "LocalFuzzFile.h"
#include "SavedActionFuzz.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "router/heli/HeliSearchRegistration.h"
#include "router/local/LocalSearchRegistration.h"
#include "router/service/ERouteFinder.h"
#include "router/street/StreetSearchRegistration.h"
#include "world/actors/EStreet.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FuzzObject final : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
};

std::vector<EGenericObject*>* g_actors = nullptr;

// Requests can only be the three actors' (others are dropped on reading):
// cancelling theirs empties the route finder without clearing the obstacle
// world, whose two grids are costly to sweep at every input.
void CancelAll() {
  for (EGenericObject* actor : *g_actors) TRX::Router()->CancelPath(actor);
  if (TRX::Router()->GetNumRequests() != 0) std::abort();
}

bool ReadRecord(const char* url) {
  ESerializer in;
  if (!saved_action_fuzz::OpenPastHeader(in, url)) return false;
  return TRX::Router()->SerializeFrom(in);
}

bool WriteRecord(const char* url) {
  ESerializer out;
  return out.OpenWrite(url, nullptr, 0) && TRX::Router()->SerializeTo(out);
}

// The requests as (actor id, kind, state, priority), in map order.
std::vector<int> Requests() {
  std::vector<int> values;
  const ERouteFinder::RequestMap& requests = TRX::Router()->GetRequests();
  for (const auto* node = requests.GetFirst(); node != nullptr; node = requests.GetNext(node)) {
    const ERouterSearch* search = node->GetValue();
    values.insert(values.end(), {node->GetKey().id, search->GetKind(),
                                 static_cast<int>(search->GetState()), search->GetPriority()});
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  saved_action_fuzz::StartUp();
  RouterLocalSearch::Register();
  RouterHeliSearch::Register();
  RouterStreetSearch::Register();
  // The scene and its actors live for the whole run; the route finder is
  // made first, so that it hears of them as obstacles.
  TRX::Router();
  auto* scene = new EScene();
  EScene::SetInstance(scene);
  auto* objects = new EPrototype(0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp");
  auto* civilians =
      new EPersonPrototype("Civilians", "walker", "mod:Prototypes/Persons/Civilians/walker.xml");
  civilians->role = ROLE_CIVILIAN;
  g_actors = new std::vector<EGenericObject*>{new FuzzObject(ACTOR_OBJECT, objects),
                                              new FuzzObject(ACTOR_VEHICLE, objects),
                                              new EPerson(civilians)};
  for (EGenericObject* actor : *g_actors) scene->AddActor(actor, false);
  // Street records that still compute name nodes of this graph.
  auto* street = new EStreet();
  for (const OstVector_cl& p : {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(2000.0f, 0.0f, 0.0f),
                                OstVector_cl(2000.0f, 2000.0f, 0.0f)}) {
    street->GetPolygon().AddPoint(p);
  }
  street->UpdateWidths();
  scene->AddActor(street, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_router_service_fuzz");
  static const std::string copyUrl = std::string(input.Url()) + ".copy";
  input.Write(data, size);
  ERouteFinder* finder = TRX::Router();
  const bool read = ReadRecord(input.Url());
  if (finder->GetNumRequests() > static_cast<int>(g_actors->size())) std::abort();

  if (read) {
    const std::vector<int> requests = Requests();
    if (!WriteRecord(copyUrl.c_str())) std::abort();
    CancelAll();
    if (!ReadRecord(copyUrl.c_str()) || Requests() != requests) std::abort();
  }

  // Still usable: compute, poll, step and place requests.
  finder->Update();
  finder->Step();
  finder->Update();
  ERouterPath path;
  for (EGenericObject* actor : *g_actors) finder->GetPathState(actor, path);
  const EPointTarget target(OstVector_cl(100.0f, 0.0f, 0.0f));
  const EPointTarget streetTarget(OstVector_cl(2000.0f, 2000.0f, 0.0f));
  finder->FindStreetPath((*g_actors)[0], ERouteStart(), &streetTarget, 0);
  finder->Update();
  if (finder->GetPathState((*g_actors)[0], path) != ROUTE_SUCCESS) std::abort();
  // A plain object without a collision box finds no local route.
  finder->FindPath((*g_actors)[0], ERouteStart(), &target, 0);
  finder->Update();
  if (finder->GetPathState((*g_actors)[0], path) != ROUTE_FAILED) std::abort();
  CancelAll();
  return 0;
}
