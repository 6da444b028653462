// Opens arbitrary bytes as a serializer file and reads them as the Game
// controller's save record, at a stream version with the screens' states
// (an odd input size) or without them. The embedded records of the parts
// that come later (the mission, the squad arrivals, the message ticker) are
// fixed-size stand-ins of one int each; the map's mission conditions are the
// world's own. Nothing may read past the file, trust a stored count or
// start a script the record names.
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/mission/EMission.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/start/GameStart.h"
#include "QuietConsole.h"
#include "SerializerFuzzFile.h"
#include "world/mapactors/EMissionConditions.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// One int of record, for the mission, the arrivals and the ticker alike.
bool ReadOneInt(ESerializer& serializer) {
  int32_t value = 0;
  serializer.ReadInt(&value);
  return !serializer.Failed();
}

class FuzzMission : public EMission {
 public:
  bool SerializeFrom(ESerializer& serializer) override { return ReadOneInt(serializer); }
};

class FuzzArrivals : public ESquadArrivals {
 public:
  bool SerializeFrom(ESerializer& serializer) override { return ReadOneInt(serializer); }
};

class FuzzStart : public GameStartServices {
 public:
  EMission* StartMissionScript(Game&, const char*) override { return new FuzzMission(); }
};

class FuzzScreens : public GameInterfaceServices {
 public:
  bool DeserializeMessageTicker(ESerializer& serializer) override { return ReadOneInt(serializer); }
};

FuzzStart g_start;
FuzzScreens g_screens;

// A Game is made afresh now and then: its aircraft targets only grow.
Game* FreshGame() {
  static Game* game = nullptr;
  static int uses = 0;
  if (game == nullptr || ++uses % 64 == 0) {
    delete game;
    game = new Game();
  }
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  GameStartServices::Set(&g_start);
  GameInterfaceServices::Set(&g_screens);
  ESquadArrivals::SetCreator(
      []() -> std::unique_ptr<ESquadArrivals> { return std::make_unique<FuzzArrivals>(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::SerializerFuzzFile file("tarvex_game_record_fuzz");
  ESerializer in;
  if (!file.OpenRead(in, data, size)) return 0;
  in.SetVersion(size % 2 != 0 ? 265 : 260);
  FreshGame()->SerializeFrom(in);
  GetMissionConditions()->Clear();
  return 0;
}
