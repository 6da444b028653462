// Reads arbitrary bytes as a test unit's test list: lines split at commas,
// the quoted test names looked up, run order and enable flags of tests and
// sub-tests set. Nothing may read past a field or crash; whatever was loaded
// is stored again and reads back to the same order and flags.
#include "TestUnitFuzz.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using testunit_fuzz::Check;

// The run order and every flag, as one text.
std::string State(const VTestUnit& unit) {
  std::string state;
  for (int position = 0; position < unit.GetTestCount(); ++position) {
    const VTestClass* test = unit.GetTestAt(position);
    state += test->GetTestName();
    state += test->IsDisabled() ? ":0" : ":1";
    for (int j = 0; j < test->GetSubTestCount(); ++j) {
      state += test->IsSubTestEnabled(j) ? '1' : '0';
    }
    state += '\n';
  }
  return state;
}

VTestUnit* NewUnit(const testunit_fuzz::Folder& folder) {
  auto* unit = new VTestUnit(folder.EngineDir());
  testunit_fuzz::RegisterTests(*unit);
  return unit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace testunit_fuzz;
  static Folder folder;
  // A test with its sub-test tables is large to make, so the two units are
  // made once and put back to registration order, all enabled, per input.
  static VTestUnit* unit = NewUnit(folder);
  static VTestUnit* again = NewUnit(folder);
  for (VTestUnit* u : {unit, again}) {
    u->OrderReset();
    u->EnableAll(1);
  }
  folder.Write("tests.lst", data, size);
  Check(unit->LoadTests("tests.lst") == 1);
  Check(unit->GetTestCount() == 4);
  Check(unit->SaveTests("again.lst") == 1);
  Check(again->LoadTests("again.lst") == 1);
  Check(State(*again) == State(*unit));
  folder.Clear();
  return 0;
}
