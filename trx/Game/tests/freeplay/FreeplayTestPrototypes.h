// The prototypes free play's tests build from, by file: installed as the
// prototype lookup for a test's lifetime by its fixture.
#pragma once

#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"

#include <memory>
#include <vector>

namespace freeplay_test {

class Prototypes : public EPrototypeLookup {
 public:
  EPrototype* FindPrototype(const char* file) override {
    for (auto& prototype : prototypes)
      if (prototype->file == file) return prototype.get();
    return nullptr;
  }
  EPrototype* Add(const char* file) {
    prototypes.push_back(std::make_unique<EPrototype>(0, "Objects", "fixture", file));
    return prototypes.back().get();
  }
  std::vector<std::unique_ptr<EPrototype>> prototypes;
};

}  // namespace freeplay_test
