// Recording stand-ins for what triggers, virtual objects, force fields and
// volumes and the mission conditions ask of the systems around them, each
// installed for its own lifetime, and a file fixture that writes and reads
// map and save records.
#pragma once

#include "baselib/files/BLFile.h"
#include "serializer/SerializerFixture.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/grid/EGridActor.h"
#include "world/mapactors/EForceField.h"
#include "world/mapactors/EVolumeServices.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/scene/ESceneGameServices.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace volume_test {

// The scene's grid, and the boxes drawn through it.
class WorldFake : public EVolumeWorld {
 public:
  WorldFake() : grid(std::make_unique<EGrid>()) { EVolumeWorld::Set(this); }
  ~WorldFake() override { EVolumeWorld::Set(nullptr); }
  EGrid* GetGrid() override { return grid.get(); }
  int GetPrismEffect() override { return prismEffect; }
  void DrawBoundingBox(const OstBoundingBox_cl& box, uint8_t r, uint8_t g, uint8_t b,
                       float width) override {
    boxes.push_back({box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ,
                     static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), width});
  }

  std::unique_ptr<EGrid> grid;
  int prismEffect = 7;
  std::vector<std::vector<float>> boxes;
};

class GameFake : public ESceneGameServices {
 public:
  GameFake() { ESceneGameServices::Set(this); }
  ~GameFake() override { ESceneGameServices::Set(nullptr); }
  bool IsGameRunning() const override { return running; }
  bool HasMission() const override { return mission; }
  int GetMissionCounter(const char* name) const override {
    auto it = counters.find(name);
    return it != counters.end() ? it->second : 0;
  }

  bool running = false;
  bool mission = false;
  std::map<std::string, int> counters;
};

// The game objects: which have a physics body, their pending lists, and
// the pushes applied.
class TargetsFake : public EForceFieldTargets {
 public:
  TargetsFake() { EForceFieldTargets::Set(this); }
  ~TargetsFake() override { EForceFieldTargets::Set(nullptr); }
  bool HasPhysicsBody(EActor* object) override {
    return std::find(bodies.begin(), bodies.end(), object) != bodies.end();
  }
  void ApplyForceField(EActor* object, EForceField& field) override {
    pushes.emplace_back(object, &field);
  }
  BLList<EForceField*>* GetPendingForceFields(EActor* object) override { return &pending[object]; }
  int CountPending(EActor* object) { return pending[object].GetCount(); }

  std::vector<EActor*> bodies;
  std::map<EActor*, BLList<EForceField*>> pending;
  std::vector<std::pair<EActor*, EForceField*>> pushes;
};

class ListsFake : public EEditorVolumeLists {
 public:
  ListsFake() { EEditorVolumeLists::Set(this); }
  ~ListsFake() override { EEditorVolumeLists::Set(nullptr); }
  void AddTrigger(ETrigger*) override { added.emplace_back("trigger"); }
  void AddVirtualObject(EVirtualObject*) override { added.emplace_back("virtual"); }
  void AddForceField(EForceField*) override { added.emplace_back("field"); }
  void AddForceVolume(EForceVolume*) override { added.emplace_back("volume"); }
  void RefreshMissionConditions() override { added.emplace_back("conditions"); }
  std::vector<std::string> added;
};

// A cone of one triangle per segment, so that a test sees what was asked.
class ToolsFake : public EEditorVolumeTools {
 public:
  ToolsFake() { EEditorVolumeTools::Set(this); }
  ~ToolsFake() override { EEditorVolumeTools::Set(nullptr); }
  void BuildConeVertices(const OstVector_cl& direction, float length, int segments,
                         BLArray<OstVector_cl>& corners) override {
    cones.push_back({length, static_cast<float>(segments)});
    const int first = corners.GetSize();
    corners.SetSize(first + 3 * segments);
    for (int i = 0; i < segments; ++i) {
      corners[first + 3 * i] = OstVector_cl(0, 0, 0);
      corners[first + 3 * i + 1] = direction * length;
      corners[first + 3 * i + 2] = OstVector_cl(1, 0, 0);
    }
  }
  void DrawGroundCircle(const OstVector_cl& centre, float radius, int segments, uint8_t r,
                        uint8_t g, uint8_t b, float width) override {
    circles.push_back({centre.x, centre.y, radius, static_cast<float>(segments),
                       static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), width});
  }
  float GetGroundHeight(float, float) override { return ground; }

  std::vector<std::vector<float>> cones;
  std::vector<std::vector<float>> circles;
  float ground = 0.0f;
};

class RouterFake : public ERouteFinderServices {
 public:
  RouterFake() { ERouteFinderServices::Set(this); }
  ~RouterFake() override { ERouteFinderServices::Set(nullptr); }
  void AddVirtualObject(EActor*) override { calls.emplace_back("add"); }
  void UpdateVirtualObject(EActor*) override { calls.emplace_back("update"); }
  void RemoveVirtualObject(EActor*) override { calls.emplace_back("remove"); }
  std::vector<std::string> calls;
};

// A scene that owns its actors. Removing one takes it out of the list
// before deleting it, so that its destructor sees the scene as it stands.
class SceneFake : public ESceneServices {
 public:
  SceneFake() { ESceneServices::Set(this); }
  ~SceneFake() override {
    while (!actors.empty()) RemoveActor(actors.back().get());
    ESceneServices::Set(nullptr);
  }
  void GetActors(ActorType type, std::vector<EActor*>& out) override {
    out.clear();
    for (const auto& actor : actors) {
      if (actor->GetType() == type) out.push_back(actor.get());
    }
  }
  void RemoveActor(EActor* actor) override {
    auto it = std::find_if(actors.begin(), actors.end(),
                           [actor](const auto& a) { return a.get() == actor; });
    if (it == actors.end()) return;
    std::unique_ptr<EActor> owned = std::move(*it);
    actors.erase(it);
    ++removed;
    owned.reset();
  }
  template <class T>
  T* Add(std::unique_ptr<T> actor) {
    T* raw = actor.get();
    actors.push_back(std::move(actor));
    return raw;
  }

  std::vector<std::unique_ptr<EActor>> actors;
  int removed = 0;
};

// The terrain table: "Freely accessible", "Grass" and the water class
// "Water" (value 0, usable by boats).
class TerrainFake : public ETerrainSpecs {
 public:
  class Spec : public ETerrainSpec {
   public:
    Spec(const char* name, EGridTerrain values) : name_(name), values_(values) {}
    const BLString& GetName() const override { return name_; }
    EGridTerrain GetValues() const override { return values_; }

   private:
    BLString name_;
    EGridTerrain values_;
  };

  TerrainFake() {
    EGridTerrain free;
    free.value = 1.0f;
    EGridTerrain grass;
    grass.value = 2.0f;
    EGridTerrain water;
    water.boat = 1.0f;
    entries_.push_back(std::make_unique<Spec>("Freely accessible", free));
    entries_.push_back(std::make_unique<Spec>("Grass", grass));
    entries_.push_back(std::make_unique<Spec>("Water", water));
    SetInstance(this);
  }
  ~TerrainFake() override { SetInstance(nullptr); }
  const ETerrainSpec* FindSpec(const char* name) const override {
    if (name == nullptr) return nullptr;
    for (const auto& entry : entries_) {
      if (strcasecmp(entry->GetName().GetText(), name) == 0) return entry.get();
    }
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<Spec>> entries_;
};

// A game object, vehicle or person with a fixed box, as the grid sees it.
class BoxActor : public EGridActor {
 public:
  BoxActor(ActorType type, float x0, float y0, float z0, float x1, float y1, float z1)
      : EGridActor(type) {
    ResetBounds();
    AddPointToBounds(x0, y0, z0);
    AddPointToBounds(x1, y1, z1);
  }
};

// A closed polygon of the given xy points, all at height z.
inline void Outline(EPolygon& polygon, std::initializer_list<std::pair<float, float>> points,
                    float z) {
  polygon.SetRecordUndo(false);
  for (const auto& p : points) polygon.AddPoint(p.first, p.second, z);
}

// Map and save records written to and read from files of a temporary
// folder.
class RecordFile : public world_test::FileTest {
 protected:
  template <class T>
  bool WriteMap(const T& object, const char* name) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_WRITE);
    const bool ok = const_cast<T&>(object).Write(out);
    BLFileSystem::GetInstance()->Close(out);
    return ok;
  }
  template <class T>
  bool ReadMap(T& object, const char* name) {
    BLFile* in = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_READ);
    const bool ok = object.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return ok;
  }
  template <class T>
  bool WriteSave(T& object, const char* name) {
    ESerializer out;
    if (!out.OpenWrite(Url(name).c_str(), nullptr, 0)) return false;
    return object.SerializeTo(out);
  }
  template <class T>
  bool ReadSave(T& object, const char* name) {
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    if (!in.OpenRead(Url(name).c_str(), &header, &size)) return false;
    delete[] header;
    in.SetVersion(260);
    return object.SerializeFrom(in);
  }
  // The bytes of a map record: a the original, b the copy written after
  // reading it back.
  template <class T>
  void ExpectMapRoundTrip(const T& original) {
    ASSERT_TRUE(WriteMap(original, "map_a.bin"));
    T read;
    ASSERT_TRUE(ReadMap(read, "map_a.bin"));
    ASSERT_TRUE(WriteMap(read, "map_b.bin"));
    EXPECT_EQ(Read("map_a.bin"), Read("map_b.bin"));
  }
  template <class T>
  void ExpectSaveRoundTrip(T& original) {
    ASSERT_TRUE(WriteSave(original, "save_a.sav"));
    T read;
    ASSERT_TRUE(ReadSave(read, "save_a.sav"));
    ASSERT_TRUE(WriteSave(read, "save_b.sav"));
    EXPECT_EQ(Read("save_a.sav"), Read("save_b.sav"));
  }
};

}  // namespace volume_test
