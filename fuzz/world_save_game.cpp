// Opens arbitrary bytes as a save game: the header alone, as the save-game
// list reads it, and the whole file, as loading reads it, into a scene whose
// actor kinds all have their classes (the game objects and the kinds that
// come later a stand-in with a record of its own). The systems that write
// their own records into the stream are stand-ins that read a few values;
// a radar exists, so that the stream's last part is read too. Nothing may
// read past the header block or the stream, or trust a damaged size.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/scene/ESaveGame.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneObject.h"
#include "world/scene/ESceneStream.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/serializer/ESerializer.h"
#include "world/view/ECamera.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// A game object: the actor record, a value and its route-finder flag.
class FuzzObject : public ESceneObject {
 public:
  explicit FuzzObject(ActorType type) : ESceneObject(type) {}
  bool SerializeTo(ESerializer& serializer) override {
    EActor::SerializeTo(serializer);
    serializer.WriteInt(m_value);
    serializer.WriteBool(m_registered);
    return !serializer.Failed();
  }
  bool SerializeFrom(ESerializer& serializer) override {
    if (!EActor::SerializeFrom(serializer)) return false;
    serializer.ReadInt(&m_value);
    serializer.ReadBool(&m_registered);
    return !serializer.Failed();
  }
  bool IsRouteFinderRegistered() const override { return m_registered; }

 private:
  int32_t m_value = 0;
  bool m_registered = false;
};

class FuzzActor : public EActor {
 public:
  explicit FuzzActor(ActorType type) : EActor(type) {}
};

class FuzzHose : public ESceneFireHose {
 public:
  int GetID() const override { return m_id; }
  ESceneObject* GetPerson() const override { return nullptr; }
  bool SerializeFrom(ESerializer& serializer) override {
    int32_t magic = 0;
    serializer.ReadInt(&magic);
    serializer.ReadInt(&m_id);
    return !serializer.Failed();
  }

 private:
  int32_t m_id = 0;
};

class FuzzEffect : public ESceneEffect {
 public:
  bool Update() override { return true; }
  bool SerializeFrom(ESerializer& serializer) override {
    int32_t value = 0;
    serializer.ReadInt(&value);
    return !serializer.Failed();
  }
};

class FuzzEngine : public ESceneEngineServices {
 public:
  void ApplyRendererSettings() override {}
  bool LoadWorld(const char*) override { return true; }
  void AddProfilingGroup(const char*) override {}
  void AddProfilingElement(int, const char*) override {}
  VCamera* CreateSceneCamera(const char* name) override { return new ECamera(name); }
};

class FuzzStream : public ESceneStreamServices {
 public:
  void Log(const char*) override {}
  ESceneFireHose* CreateFireHose() override { return new FuzzHose(); }
  ESceneEffect* CreateEffect(Effect) override { return new FuzzEffect(); }
  bool HasRadar() override { return true; }
  bool DeserializeRadar(ESerializer& serializer) override {
    for (int i = 0; i < 3; ++i) {
      OstVector_cl value;
      for (int k = 0; k < 3; ++k) serializer.ReadVector(&value);
      bool flag = false;
      serializer.ReadBool(&flag);
    }
    return !serializer.Failed();
  }
};

void RegisterCreators() {
  RegisterMapActorCreators();
  RegisterVolumeActorCreators();
  for (ActorType type :
       {ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_VEHICLE, ACTOR_PERSON, ACTOR_OPEN_HOUSE}) {
    EScene::RegisterActorCreator(type, [type] { return new FuzzObject(type); });
  }
  for (ActorType type :
       {ACTOR_LIQUID, ACTOR_FIREOBJECT, ACTOR_DETAILPOLYGON, ACTOR_BRIDGEINSTALLPOINT}) {
    EScene::RegisterActorCreator(type, [type] { return new FuzzActor(type); });
  }
  RegisterGameControllerStart([] { return true; });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_world_save_game_fuzz");
  static fuzz_files::QuietConsole quiet;
  static FuzzEngine engine;
  static FuzzStream stream;
  static EScene* scene = [] {
    BLSetConsole(&quiet);
    ESceneEngineServices::Set(&engine);
    ESceneStreamServices::Set(&stream);
    RegisterCreators();
    auto* made = new EScene();
    EScene::SetInstance(made);
    return made;
  }();
  (void)scene;
  input.Write(data, size);
  auto header = std::make_unique<SaveGameHeader>();
  ReadSaveGameHeader(input.Url(), header.get());
  LoadGame(input.Url());
  return 0;
}
