// The defaults of the narrow interfaces the Game controller drives, their
// installed answers, and the empty squad arrivals.
#include "Game/campaign/GameCampaign.h"
#include "Game/control/GameControl.h"
#include "Game/freeplay/GameFreeplay.h"
#include "Game/game/GameServices.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/start/GameStart.h"

namespace {

// One installed answer per interface, with the interface itself as the
// default; Get never gives null.
template <class T>
class GameInstalledAnswer {
 public:
  // Without an installed answer this gives the one shared default object of T, so T must be a
  // class that can be built without arguments.
  static T* Get() { return s_installed != nullptr ? s_installed : &s_default; }
  // The pointer is kept but not owned: the caller keeps the answer alive while it is installed.
  // Null puts the default back.
  static void Set(T* answer) { s_installed = answer; }

 private:
  static inline T s_default;
  static inline T* s_installed = nullptr;
};

std::unique_ptr<ESquadArrivals> MakeDefaultArrivals() {
  return std::make_unique<ESquadArrivals>();
}

ESquadArrivals::Creator g_arrivalsCreator = nullptr;

}  // namespace

// Gives one interface its static Get and Set, both working on the holder made for that interface
// type. A new interface of this kind needs its own line below.
#define TRX_GAME_INSTALLED_ANSWER(Interface)      \
  Interface* Interface::Get() {                   \
    return GameInstalledAnswer<Interface>::Get(); \
  }                                               \
  void Interface::Set(Interface* answer) {        \
    GameInstalledAnswer<Interface>::Set(answer);  \
  }

TRX_GAME_INSTALLED_ANSWER(GameCampaignServices)
TRX_GAME_INSTALLED_ANSWER(GameCameraControl)
TRX_GAME_INSTALLED_ANSWER(GameInputControl)
TRX_GAME_INSTALLED_ANSWER(GameSelectionControl)
TRX_GAME_INSTALLED_ANSWER(GameFreeplayServices)
TRX_GAME_INSTALLED_ANSWER(GameInterfaceServices)
TRX_GAME_INSTALLED_ANSWER(GamePhysicsServices)
TRX_GAME_INSTALLED_ANSWER(GameAudioServices)
TRX_GAME_INSTALLED_ANSWER(GameRouteServices)
TRX_GAME_INSTALLED_ANSWER(GameStartServices)

#undef TRX_GAME_INSTALLED_ANSWER

std::unique_ptr<ESquadArrivals> ESquadArrivals::Create() {
  // A creator may be unset or may give null; a plain ESquadArrivals then takes its place, so the
  // caller gets an object either way.
  std::unique_ptr<ESquadArrivals> arrivals =
      g_arrivalsCreator != nullptr ? g_arrivalsCreator() : nullptr;
  return arrivals != nullptr ? std::move(arrivals) : MakeDefaultArrivals();
}

void ESquadArrivals::SetCreator(Creator creator) {
  g_arrivalsCreator = creator;
}
