// What the dog, wolf, fight and contact action tests share: the
// bookkeeping scene (objects and persons that record what they play, the
// step time, the console, the recording mission), persons and vehicles
// with bounds entered into the scene's grid, a rescue dog prototype (with
// "bark"), areas (virtual objects) entered into the grid, the person
// actions' services recorded, and the particle manager emptied per test.
#pragma once

#include "BookkeepingFixture.h"
#include "actions/classes/EPersonActionServices.h"
#include "actions/classes/EVehicleActionServices.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/persons/RoleInfo.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EVirtualObject.h"

#include <string>
#include <vector>

namespace actions_test {

// Records the ticker lines, the damaged vehicles and the towed objects set,
// and answers the area speed from a field.
class RecordingPersonActionServices : public EPersonActionServices {
 public:
  RecordingPersonActionServices() { EPersonActionServices::Set(this); }
  ~RecordingPersonActionServices() override { EPersonActionServices::Set(nullptr); }

  void AddTickerMessage(const char16_t* text) override {
    std::u16string line = text != nullptr ? text : u"";
    ticker.emplace_back(line.begin(), line.end());
  }
  void DamageVehicle(EGenericObject* vehicle, float amount) override {
    damaged.push_back({vehicle, amount});
  }
  float GetSpeedForColumn(const OstVector_cl&, int column) override {
    columns.push_back(column);
    return areaSpeed;
  }

  struct Damage {
    EGenericObject* vehicle;
    float amount;
  };
  // The ticker's texts, one char per UTF-16 unit (the tests use ASCII).
  std::vector<std::string> ticker;
  std::vector<Damage> damaged;
  std::vector<int> columns;
  float areaSpeed = 1.0f;
};

// A recording person whose object path a test sets without the path
// following taking it over.
class PathPerson : public RecordingPerson {
 public:
  using RecordingPerson::RecordingPerson;
  void TakePath(EPath* path, bool forward) {
    m_objectPath = path;
    m_pathForward = forward;
  }
};

class DogFightTest : public BookkeepingTest {
 protected:
  void SetUp() override {
    BookkeepingTest::SetUp();
    AddDogAnimation("bark", 0);
    AddDogAnimation("idle", 1);
  }
  void TearDown() override {
    BookkeepingTest::TearDown();
    ParticleManager::DestroyInstance();
  }

  void AddDogAnimation(const char* name, int mode) {
    auto info = std::make_unique<EAnimationInfo>();
    info->name = name;
    info->mode = mode;
    dogPrototype.animations[BLString(name)] = std::move(info);
  }
  // The actor's bounds a square of half size around its position, and its
  // grid entry.
  void EnterGrid(EActor* actor, float half = 10.0f) {
    const OstVector_cl at = actor->GetPosition();
    actor->ResetBounds();
    actor->AddPointToBounds(at.x - half, at.y - half, at.z);
    actor->AddPointToBounds(at.x + half, at.y + half, at.z + 2.0f * half);
    scene.GetGrid().RemoveActor(actor, true);
    scene.GetGrid().AddActor(actor);
  }
  PathPerson* AddGridPerson(const OstVector_cl& at, EPersonPrototype* kind = nullptr) {
    auto* person = new PathPerson(kind != nullptr ? kind : &prototype);
    scene.AddActor(person, false);
    person->SetPosition(at);
    person->played.clear();
    EnterGrid(person);
    return person;
  }
  RecordingPerson* AddDog(const OstVector_cl& at) { return AddGridPerson(at, &dogPrototype); }
  RecordingObject* AddGridVehicle(const OstVector_cl& at) {
    RecordingObject* vehicle = Add(ACTOR_VEHICLE, at);
    EnterGrid(vehicle);
    return vehicle;
  }
  // A square area from (x0, y0) to (x1, y1), 512 high, in the grid.
  EVirtualObject* AddArea(float x0, float y0, float x1, float y1, bool snow) {
    auto* area = new EVirtualObject;
    EPolygon outline;
    outline.AddPoint(x0, y0, 0.0f);
    outline.AddPoint(x1, y0, 0.0f);
    outline.AddPoint(x1, y1, 0.0f);
    outline.AddPoint(x0, y1, 0.0f);
    area->SetPolygon(outline);
    area->SetSnowEffects(snow);
    scene.AddActor(area, false);
    area->ResetBounds();
    area->AddPointToBounds(x0, y0, 0.0f);
    area->AddPointToBounds(x1, y1, 512.0f);
    scene.GetGrid().RemoveActor(area, true);
    scene.GetGrid().AddActor(area);
    return area;
  }
  static bool Played(const RecordingPerson& person, const std::string& name) {
    for (const auto& played : person.played) {
      if (played.name == name) return true;
    }
    return false;
  }
  static bool Played(const RecordingObject& object, const std::string& name) {
    for (const auto& played : object.played) {
      if (played.name == name) return true;
    }
    return false;
  }
  // Lines of the console that end with the text (the warning mark may
  // stay in front).
  int LinesEndingWith(const std::string& text) const {
    int n = 0;
    for (const std::string& line : console.lines) {
      if (line.size() >= text.size() &&
          line.compare(line.size() - text.size(), text.size(), text) == 0) {
        ++n;
      }
    }
    return n;
  }

  RecordingPersonActionServices services;
  EPersonPrototype dogPrototype{"Persons", "dog", "mod:Prototypes/Persons/dog.txp"};
};

}  // namespace actions_test
