// Recording stand-ins for what the map actors ask of the game, the game
// objects, the physics traces and the editor's tools, each installed for
// its lifetime, and a fixture that writes and reads the actors' map and
// save records through a temporary folder.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib_test/RecordingConsole.h"
#include "serializer/SerializerFixture.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneGameServices.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneObject.h"
#include "world/serializer/ESerializer.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mapactors_test {

using world_test::Bytes;

// The Game controller and its mission; whether the game runs is answered
// through the scene's neighbours.
class GameFake : public ESceneGameServices {
 public:
  // The back pointer is set before the neighbours are installed, because IsGameRunning follows it
  // without a null check.
  GameFake() {
    neighbours.game = this;
    ESceneGameServices::Set(this);
    ESceneNeighbours::Set(&neighbours);
  }
  ~GameFake() override {
    ESceneNeighbours::Set(nullptr);
    ESceneGameServices::Set(nullptr);
  }
  bool IsFreeplay() const override { return freeplay; }
  float GetStepSeconds() const override { return stepSeconds; }
  void OnPersonArrived(EActor* person, const char* path) override {
    arrivals.emplace_back("person", person, path);
  }
  void OnVehicleArrived(EActor* vehicle, const char* path) override {
    arrivals.emplace_back("vehicle", vehicle, path);
  }

  // The path is copied into a string, so it outlives the caller's buffer but must not be null. The
  // constructor lets emplace_back build an entry from the three values.
  struct Arrival {
    Arrival(std::string k, EActor* a, const char* p) : kind(std::move(k)), actor(a), path(p) {}
    std::string kind;
    EActor* actor;
    std::string path;
  };
  // Reads the flag through the pointer at each call, so a test can change running midway and the
  // scene sees it at once.
  struct Neighbours : ESceneNeighbours {
    bool IsGameRunning() const override { return game->running; }
    const GameFake* game = nullptr;
  };
  Neighbours neighbours;
  bool running = true;
  bool freeplay = false;
  // At 0.05 seconds a step, 20 steps make one second of game time.
  float stepSeconds = 0.05f;
  std::vector<Arrival> arrivals;
};

// Keeps one line per call, and the answers the tests set.
class ObjectsFake : public EObjectServices {
 public:
  ObjectsFake() { EObjectServices::Set(this); }
  ~ObjectsFake() override { EObjectServices::Set(nullptr); }

  // A prototype without an entry in modelBoxes gives false and leaves the caller's box as it was.
  bool GetPrototypeModelBox(EPrototype* prototype, OstBoundingBox_cl& box) override {
    const auto it = modelBoxes.find(prototype);
    if (it == modelBoxes.end()) return false;
    box = it->second;
    return true;
  }
  void CreatePrototypeEntity(EPrototype* prototype) override { entities.push_back(prototype); }
  // The call is recorded even when no makeObject is set, in which case the caller gets null and a
  // test can follow the failing branch.
  ESceneObject* CreateGenericObject(EPrototype* prototype) override {
    calls.emplace_back("create");
    return makeObject ? makeObject(prototype) : nullptr;
  }
  // Being a key of the map is what counts; the stored bool is not read. A test ends a fire by
  // erasing the entry.
  bool IsBurning(EActor* actor) override { return burning.count(actor) != 0; }
  // A plus sign at the end of a line marks a forced call, here and in UpdateLights, so one string
  // comparison checks both the call and its flag.
  void DisablePhysicsSimulation(EActor*, bool force) override {
    calls.push_back(force ? "physics off+" : "physics off");
  }
  void UpdateLights(EActor*, bool force) override { calls.push_back(force ? "lights+" : "lights"); }
  // The maps keep the last path and speed of each actor, while calls keeps the order and the
  // direction. The last argument is not recorded.
  void SetObjectPath(EActor* actor, EPath* path, bool forward, float speed, int) override {
    objectPaths[actor] = path;
    pathSpeeds[actor] = speed;
    calls.push_back(forward ? "path forward" : "path backward");
  }
  void SetEnteredHouse(EActor* person, EActor* house) override { houses[person] = house; }
  // Null names are stored as empty strings, since a std::string cannot be built from null; a test
  // therefore cannot tell the two apart.
  void SetPersonPathNames(EActor* person, const char* standard, const char* escape) override {
    personPaths[person] = {standard ? standard : "", escape ? escape : ""};
  }
  // As with burning, the key's presence decides. The everyoneCivilian flag answers for persons
  // whose pointer a test does not know beforehand.
  bool HasCivilianRole(EActor* person) override {
    return everyoneCivilian || civilians.count(person) != 0;
  }
  void SetCivilianBehaviour(EActor* person, int behaviour) override {
    behaviours[person] = behaviour;
  }
  void SetCivilianWaitingPoint(EActor* person, EWaitingPoint* point) override {
    waitingPoints[person] = point;
  }
  void SetVehiclePathName(EActor* vehicle, const char* name) override {
    vehiclePaths[vehicle] = name ? name : "";
  }
  // An actor has the default class until SetTerrainClass, or the test itself, stores one for it;
  // find is used so that asking adds no entry.
  int GetTerrainClass(EActor* actor) override {
    const auto it = terrainClasses.find(actor);
    return it != terrainClasses.end() ? it->second : defaultTerrainClass;
  }
  void SetTerrainClass(EActor* actor, int terrainClass) override {
    terrainClasses[actor] = terrainClass;
  }

  std::map<EPrototype*, OstBoundingBox_cl> modelBoxes;
  std::vector<EPrototype*> entities;
  std::function<ESceneObject*(EPrototype*)> makeObject;
  std::map<EActor*, bool> burning;
  std::vector<std::string> calls;
  std::map<EActor*, EPath*> objectPaths;
  std::map<EActor*, float> pathSpeeds;
  std::map<EActor*, EActor*> houses;
  std::map<EActor*, std::pair<std::string, std::string>> personPaths;
  std::map<EActor*, bool> civilians;
  bool everyoneCivilian = false;
  int defaultTerrainClass = 0;
  std::map<EActor*, int> behaviours;
  std::map<EActor*, EWaitingPoint*> waitingPoints;
  std::map<EActor*, std::string> vehiclePaths;
  std::map<EActor*, int> terrainClasses;
};

class TraceFake : public EPhysicsTraceServices {
 public:
  TraceFake() { EPhysicsTraceServices::Set(this); }
  ~TraceFake() override { EPhysicsTraceServices::Set(nullptr); }
  // Every line gets the same answer, whatever its ends; null means that nothing was hit. The ends
  // are kept for the test to compare.
  EActor* TraceLineOwner(const OstVector_cl& from, const OstVector_cl& to) override {
    traces.emplace_back(from, to);
    return hit;
  }
  EActor* hit = nullptr;
  std::vector<std::pair<OstVector_cl, OstVector_cl>> traces;
};

class ToolsFake : public EEditorToolServices {
 public:
  ToolsFake() { EEditorToolServices::Set(this); }
  ~ToolsFake() override { EEditorToolServices::Set(nullptr); }
  void AddPath(EPath* path) override { paths.push_back(path); }
  void AddWaitingPoint(EWaitingPoint* point) override { waitingPoints.push_back(point); }
  void AddStoppingPoint(EStoppingPoint* point) override { stoppingPoints.push_back(point); }
  void RefreshWaitingPoint(EWaitingPoint* point) override { refreshed.push_back(point); }
  // The ground is flat at height 0 until a test supplies a function.
  float GetGroundHeight(float x, float y) override { return ground ? ground(x, y) : 0.0f; }

  std::vector<EPath*> paths;
  std::vector<EWaitingPoint*> waitingPoints;
  std::vector<EStoppingPoint*> stoppingPoints;
  std::vector<EWaitingPoint*> refreshed;
  std::function<float(float, float)> ground;
};

// A game object that keeps the pose it is given and counts its hooks.
class FakeObject : public ESceneObject {
 public:
  explicit FakeObject(ActorType type, EPrototype* prototype = nullptr)
      : ESceneObject(type), prototype(prototype) {}
  void OnAddedToScene() override { ++added; }
  const EPrototype* GetPrototype() const override { return prototype; }
  OstVector_cl GetPosition() const override { return position; }
  void SetPosition(const OstVector_cl& p) override { position = p; }
  OstMatrix3x3_cl GetRotation() const override { return rotation; }
  void SetRotation(const OstMatrix3x3_cl& r) override { rotation = r; }

  // Borrowed from the test, which must keep the prototype alive as long as the object.
  EPrototype* prototype;
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl rotation;
  int added = 0;
};

// A scene of its own, current for its lifetime; it owns what is added.
struct CurrentScene {
  CurrentScene() { EScene::SetInstance(&scene); }
  // The body runs before the scene member is destroyed, so the actors the scene deletes no longer
  // find it as the current one.
  ~CurrentScene() { EScene::SetInstance(nullptr); }
  // Returns the pointer it was given with its own type, so a test can create, add and keep an
  // actor in one expression. The actor must come from new, because the scene deletes it.
  template <class T>
  T* Add(T* actor) {
    scene.AddActor(actor, false);
    return actor;
  }
  EScene scene;
};

// Map and save records through files of a temporary folder, with the
// console's lines kept.
class RecordTest : public world_test::FileTest {
 protected:
  // The base class goes first here and last in TearDown, so the console is attached only while the
  // temporary folder is in place. It must be detached in the end because it is a member of the
  // fixture.
  void SetUp() override {
    FileTest::SetUp();
    BLSetConsole(&console);
  }
  void TearDown() override {
    BLSetConsole(nullptr);
    FileTest::TearDown();
  }

  // The file is closed before it is read back, so that buffered bytes are not missed. With
  // expectOk false a test can demand that the write fails and still look at what reached the file.
  template <class T>
  Bytes WriteMap(T& actor, bool expectOk = true) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url("map.bin").c_str(), BLFM_WRITE);
    EXPECT_NE(out, nullptr);
    const bool ok = actor.Write(out);
    BLFileSystem::GetInstance()->Close(out);
    EXPECT_EQ(ok, expectOk);
    return Read("map.bin");
  }
  // The result is returned rather than expected, so a test can also pass damaged or shortened
  // bytes and check that they are refused.
  template <class T>
  bool ReadMap(T& actor, const Bytes& bytes) {
    Write("in.bin", bytes);
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("in.bin").c_str(), BLFM_READ);
    EXPECT_NE(in, nullptr);
    const bool ok = actor.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return ok;
  }
  template <class T>
  Bytes WriteSave(T& actor) {
    {
      // The inner block ends the serializer's life before the file is read below; reading earlier
      // could miss output it still holds.
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(Url("save.bin").c_str(), nullptr, 0));
      EXPECT_TRUE(actor.SerializeTo(out));
    }
    return Read("save.bin");
  }
  template <class T>
  bool ReadSave(T& actor, const Bytes& bytes) {
    Write("in.sav", bytes);
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    EXPECT_TRUE(in.OpenRead(Url("in.sav").c_str(), &header, &size));
    // The header buffer is the caller's to free; it stays null if none was handed out, and
    // delete[] accepts that.
    delete[] header;
    // Must come before SerializeFrom, so that the actor reads its fields as version 260.
    in.SetVersion(260);
    return actor.SerializeFrom(in);
  }
  // Write, read into a fresh actor, write again: the bytes must agree.
  template <class T>
  void ExpectMapRoundTrip(T& actor) {
    const Bytes first = WriteMap(actor);
    T copy;
    ASSERT_TRUE(ReadMap(copy, first));
    // Comparing bytes finds a field that is written but lost on reading, because the copy then
    // writes its default. It cannot find a field that neither side handles, nor one that still has
    // its default value.
    EXPECT_EQ(WriteMap(copy), first);
  }
  template <class T>
  void ExpectSaveRoundTrip(T& actor) {
    const Bytes first = WriteSave(actor);
    T copy;
    ASSERT_TRUE(ReadSave(copy, first));
    // Both saves use the same file name, so the first bytes are held in memory before the second
    // save replaces the file.
    EXPECT_EQ(WriteSave(copy), first);
  }

  test_support::RecordingConsole console;
};

}  // namespace mapactors_test
