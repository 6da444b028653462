// The seams whose answers are partly the route finder's and need no other
// subsystem of their own (the mixed ones are GameComposedSeams.cpp's). Each
// is installed here once, answering the router's calls from the one route
// finder:
//   EPersonActionServices  the area speed of a mover column; the vehicles'
//                          damage; the message ticker's lines and the
//                          infobar's selection (the in-game screens)
//   EVehicleActionServices the persons whose boxes lie in a square; the
//                          free play's vehicle notices
//   GameRouteServices      the Game controller's once-a-frame update
// The seams the route finder answers alone (the world model's
// ERouteFinderServices, the objects' EObjectRouteServices) it installs
// itself while it exists. Its searches and commands are registered here
// too: the local manoeuvre search answers request kind 1, the street search
// kind 2 and the helicopter search kind 3.
#include "GameSubsystems.h"
#include "Game/freeplay/GameFreeplay.h"
#include "Game/game/GameServices.h"
#include "Gui/screens/CTrxInfos.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/MessageTicker.h"
#include "actions/classes/EPersonActionServices.h"
#include "actions/classes/EVehicleActionServices.h"
#include "objects/core/EGenericObject.h"
#include "router/collision/ECollisionObject.h"
#include "router/commands/RouterCommands.h"
#include "router/heli/HeliSearchRegistration.h"
#include "router/local/LocalSearchRegistration.h"
#include "router/street/StreetSearchRegistration.h"
#include "router/service/ERouteFinder.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "world/actors/ActorType.h"

#include <algorithm>
#include <vector>

namespace {

class RouterPersonActionServices final : public EPersonActionServices {
 public:
  float GetSpeedForColumn(const OstVector_cl& position, int column) override {
    return TRX::Router()->GetSpeedForColumn(column, position);
  }
  void DamageVehicle(EGenericObject* vehicle, float amount) override {
    VehicleSeamAnswers::DamageVehicle(vehicle, amount);
  }
  void AddTickerMessage(const char16_t* text) override {
    MessageTicker* ticker = MessageTicker::Get();
    if (ticker != nullptr && text != nullptr) ticker->AddMessage(BLWString(text));
  }
  bool HasMessageTicker() const override { return MessageTicker::Get() != nullptr; }
  void AddLocalizedTickerMessage(const char* textId) override {
    if (MessageTicker* ticker = MessageTicker::Get()) ticker->AddMessageKey(textId);
  }
  bool IsInfobarSelected(const EGenericObject* object) const override {
    const CTrxInfos* infobar = GuiGetScreenAs<CTrxInfos>(GuiSlot::kInfobar);
    return infobar != nullptr && infobar->IsSelected(object);
  }
  void UpdateInfobarSelection() override {
    if (CTrxInfos* infobar = GuiGetScreenAs<CTrxInfos>(GuiSlot::kInfobar))
      infobar->SetSelection(infobar->GetSelection());
  }
};

class RouterVehicleActionServices final : public EVehicleActionServices {
 public:
  // Each person once, in the order the obstacle grid meets its boxes.
  void GetPersonsInBox(const OstVector_cl& centre, float halfSize,
                       std::vector<EGenericObject*>& persons) override {
    persons.clear();
    const OstVector_cl min(centre.x - halfSize, centre.y - halfSize, centre.z);
    const OstVector_cl max(centre.x + halfSize, centre.y + halfSize, centre.z);
    std::vector<ECollisionObject*> objects;
    TRX::Router()->GetEnvironment().GetObstacleGrid().GetObjectsInBox(min, max, 0, objects);
    for (const ECollisionObject* object : objects) {
      EActor* owner = object->GetOwner();
      if (owner == nullptr || owner->GetType() != ACTOR_PERSON) continue;
      auto* person = dynamic_cast<EGenericObject*>(owner);
      if (person != nullptr && std::find(persons.begin(), persons.end(), person) == persons.end()) {
        persons.push_back(person);
      }
    }
  }
  // --- Game: free play ---
  void AddFreeplayCleanupForVehicle(EGenericObject* vehicle) override {
    GameFreeplayServices::Get()->AddCleanupForVehicle(vehicle);
  }
  void AddFreeplayRestoreForVehicle(EGenericObject* vehicle) override {
    GameFreeplayServices::Get()->AddRestoreForVehicle(vehicle);
  }
  void OnGangsterEscaped(void* eventRecord, const OstVector_cl& position) override {
    GameFreeplayServices::Get()->OnGangsterEscaped(eventRecord, position);
  }
  void OnHeliFollow(EGenericObject* helicopter, EGenericObject* target) override {
    GameFreeplayServices::Get()->OnHeliFollow(helicopter, target);
  }
};

// The route finder is updated once per frame that ran the step scheduling.
class RouterGameUpdate final : public GameRouteServices {
 public:
  void Update() override { TRX::Router()->Update(); }
};

}  // namespace

void ConnectRouterSeams() {
  RouterLocalSearch::Register();
  RouterStreetSearch::Register();
  RouterHeliSearch::Register();
  RouterCommands::Register();
  static RouterPersonActionServices personActions;
  EPersonActionServices::Set(&personActions);
  static RouterVehicleActionServices vehicleActions;
  EVehicleActionServices::Set(&vehicleActions);
  static RouterGameUpdate gameUpdate;
  GameRouteServices::Set(&gameUpdate);
}
