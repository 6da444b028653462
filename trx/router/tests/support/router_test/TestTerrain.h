// The terrain table of the router's tests and benchmarks: entries with a
// value in each of the 16 mover columns, installed as the program's table
// for the table's lifetime.
#pragma once

#include "world/prototypes/ETerrainSpecs.h"

#include <strings.h>

#include <memory>
#include <vector>

namespace router_test {

// A terrain entry with a value in every mover column; the nine columns of
// the grid's values agree with them.
class TestTerrain : public ETerrainSpec {
 public:
  TestTerrain(const char* name, const float (&columns)[kNumColumns]) : m_name(name) {
    for (int c = 0; c < kNumColumns; ++c) m_columns[c] = columns[c];
  }
  const BLString& GetName() const override { return m_name; }
  float GetColumnValue(int column) const override {
    return column >= 0 && column < kNumColumns ? m_columns[column] : 0.0f;
  }
  EGridTerrain GetValues() const override {
    EGridTerrain v;
    v.value = m_columns[1];
    v.truck = m_columns[2];
    v.offroad = m_columns[3];
    v.boat = m_columns[5];
    v.ship = m_columns[6];
    v.diver = m_columns[7];
    v.civilian = m_columns[9];
    v.squad = m_columns[10];
    v.virtualFloor = m_columns[14];
    return v;
  }

 private:
  BLString m_name;
  float m_columns[kNumColumns] = {};
};

// The terrain table of the tests, installed for its lifetime:
// "Meadow": column c holds 100 + c (every mover may cross, each at its own
// factor); "Water": 0 for cars, 1 for boats, ships and divers; "Wall": 0 in
// every column.
class TestTerrainTable : public ETerrainSpecs {
 public:
  // Without the three entries when withEntries is false (a caller adds its
  // own).
  explicit TestTerrainTable(bool withEntries = true) {
    SetInstance(this);
    if (!withEntries) return;
    float meadow[ETerrainSpec::kNumColumns];
    for (int c = 0; c < ETerrainSpec::kNumColumns; ++c) meadow[c] = 100.0f + static_cast<float>(c);
    Add("Meadow", meadow);
    const float water[ETerrainSpec::kNumColumns] = {0, 0, 0, 0, 0, 1, 1, 1};
    Add("Water", water);
    const float wall[ETerrainSpec::kNumColumns] = {};
    Add("Wall", wall);
  }
  ~TestTerrainTable() override { SetInstance(nullptr); }
  TestTerrainTable(const TestTerrainTable&) = delete;
  TestTerrainTable& operator=(const TestTerrainTable&) = delete;

  const ETerrainSpec* FindSpec(const char* name) const override {
    if (name == nullptr) return nullptr;
    for (const auto& entry : m_entries) {
      if (strcasecmp(entry->GetName().GetText(), name) == 0) return entry.get();
    }
    return nullptr;
  }
  const ETerrainSpec* Add(const char* name, const float (&columns)[ETerrainSpec::kNumColumns]) {
    m_entries.push_back(std::make_unique<TestTerrain>(name, columns));
    return m_entries.back().get();
  }

 private:
  std::vector<std::unique_ptr<TestTerrain>> m_entries;
};

}  // namespace router_test
