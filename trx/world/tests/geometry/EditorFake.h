// A map editor for the world model's tests: present, keeping the undo steps
// handed to it and the 3D lines drawn through it.
#pragma once

#include "world/geometry/EditorServices.h"

#include <memory>
#include <string>
#include <vector>

namespace world_test {

class EditorFake : public EEditorServices {
 public:
  EditorFake() { EEditorServices::Set(this); }
  ~EditorFake() override { EEditorServices::Set(nullptr); }

  bool IsEditorPresent() const override { return present; }
  int AddCommand(EUndoCommand* step, int flag) override {
    flags.push_back(flag);
    steps.emplace_back(step);
    return static_cast<int>(steps.size()) - 1;
  }
  void DrawLine3DCoords(float x1, float y1, float z1, float x2, float y2, float z2, uint8_t r,
                        uint8_t g, uint8_t b, float width) override {
    lines.push_back({x1, y1, z1, x2, y2, z2, static_cast<float>(r), static_cast<float>(g),
                     static_cast<float>(b), width});
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& step : steps) names.emplace_back(step->GetName().GetText());
    return names;
  }

  bool present = true;
  std::vector<std::unique_ptr<EUndoCommand>> steps;
  std::vector<int> flags;
  std::vector<std::vector<float>> lines;
};

}  // namespace world_test
