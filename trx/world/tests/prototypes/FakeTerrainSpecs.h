// A terrain class table for tests: "Barricade" and a few more entries.
#pragma once

#include "world/prototypes/ETerrainSpecs.h"

#include <strings.h>

#include <memory>
#include <vector>

namespace world_test {

class FakeTerrainSpec : public ETerrainSpec {
 public:
  explicit FakeTerrainSpec(const char* name) : name_(name) {}
  const BLString& GetName() const override { return name_; }

 private:
  // GetName hands out a reference to this, so a name is valid as long as its entry.
  BLString name_;
};

class FakeTerrainSpecs : public ETerrainSpecs {
 public:
  FakeTerrainSpecs() {
    for (const char* name : {"Barricade", "Grass", "Street", "Water", "Wood"}) {
      entries_.push_back(std::make_unique<FakeTerrainSpec>(name));
    }
    // Installed after the entries are filled in, so a lookup through the instance finds the
    // complete table.
    SetInstance(this);
  }
  ~FakeTerrainSpecs() override { SetInstance(nullptr); }
  const ETerrainSpec* FindSpec(const char* name) const override {
    if (name == nullptr) return nullptr;
    for (const auto& entry : entries_) {
      // Names match without regard to case, so "street" finds "Street"; an unlisted name gives
      // null.
      if (strcasecmp(entry->GetName().GetText(), name) == 0) return entry.get();
    }
    return nullptr;
  }

 private:
  // Held by pointer, so the addresses that FindSpec returns stay valid until the table itself is
  // destroyed.
  std::vector<std::unique_ptr<FakeTerrainSpec>> entries_;
};

}  // namespace world_test
