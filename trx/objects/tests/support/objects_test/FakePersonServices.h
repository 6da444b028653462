// A recording EPersonServices for tests: its quads are records the test
// can read, it projects every point by a fixed rule, calls every entity
// visible (the test can say otherwise) and lists the voice lines and blood
// spots. Install with Install; the destructor puts the default back.
#pragma once

#include "objects/core/EGenericObject.h"
#include "objects/persons/EPersonServices.h"
#include "objects_test/FakeObjectFireServices.h"

#include <string>
#include <vector>

namespace objects_test {

class FakePersonServices : public EPersonServices {
 public:
  struct Quad {
    bool framed = false;
    int order = 0;
    bool visible = false;
    bool released = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    uint32_t argb = 0;
  };
  struct Voice {
    std::string gender;
    int voice;
    std::string line;
  };

  FakePersonServices() = default;
  ~FakePersonServices() override {
    if (EPersonServices::Get() == this) EPersonServices::Set(nullptr);
  }
  FakePersonServices(const FakePersonServices&) = delete;
  FakePersonServices& operator=(const FakePersonServices&) = delete;

  void Install() { EPersonServices::Set(this); }

  int CreateScreenQuad(bool framed, int order) override {
    Quad quad;
    quad.framed = framed;
    quad.order = order;
    quads.push_back(quad);
    return static_cast<int>(quads.size()) - 1;
  }
  void SetScreenQuadGeometry(int quad, float left, float top, float right, float bottom,
                             uint32_t argb) override {
    Quad& q = quads.at(quad);
    q.left = left;
    q.top = top;
    q.right = right;
    q.bottom = bottom;
    q.argb = argb;
  }
  void ShowScreenQuad(int quad) override { quads.at(quad).visible = true; }
  void HideScreenQuad(int quad) override { quads.at(quad).visible = false; }
  bool IsScreenQuadVisible(int quad) const override { return quads.at(quad).visible; }
  void ReleaseScreenQuad(int quad) override { quads.at(quad).released = true; }
  // x, y of the point, unless projecting is switched off.
  bool ProjectToScreen(const OstVector_cl& point, float& x, float& y) const override {
    if (!projects) return false;
    x = point.x;
    y = point.y;
    return true;
  }
  bool WasVisibleLastFrame(const OstBaseEntity_cl*) const override { return visible; }
  void DrawText3D(const OstVector_cl&, const char* text) override { texts.push_back(text); }

  void PlaceBloodSpot(EGenericObject&, const OstVector_cl&, float, float, bool) override {
    ++bloodSpots;
  }
  void PlayVoice(const char* genderName, int voice, const char* line,
                 const OstVector_cl&) override {
    voices.push_back({genderName, voice, line});
  }
  void AddPersonToHouse(EGenericObject& house, EGenericObject&, bool squad) override {
    houseCalls.push_back(std::string("add ") + (squad ? "squad " : "other ") +
                         std::to_string(house.GetID()));
  }
  void RemovePersonFromHouse(EGenericObject& house, EGenericObject&, bool squad) override {
    houseCalls.push_back(std::string("remove ") + (squad ? "squad " : "other ") +
                         std::to_string(house.GetID()));
  }

  // --- Persons: the personal fire object ---
  // Made by the fire fake when one is installed (none otherwise); the
  // materials asked for, in order.
  EFireObject* CreatePersonFireObject(EGenericObject&, const char* material,
                                      float* heatResistance) override {
    personFireMaterials.emplace_back(material != nullptr ? material : "");
    if (heatResistance != nullptr) *heatResistance = personFireHeatResistance;
    return personFires != nullptr ? personFires->Add(1.0f) : nullptr;
  }
  FakeObjectFireServices* personFires = nullptr;
  float personFireHeatResistance = 0.0f;
  std::vector<std::string> personFireMaterials;

  bool projects = true;
  bool visible = true;
  std::vector<Quad> quads;
  std::vector<std::string> texts;
  int bloodSpots = 0;
  std::vector<Voice> voices;
  std::vector<std::string> houseCalls;
};

}  // namespace objects_test
