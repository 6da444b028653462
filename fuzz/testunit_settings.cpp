// Reads arbitrary bytes as a test unit's settings file: each key found
// anywhere in the text, its value after "= ", the report name between quotes,
// and the output opened from what was read. A damaged file may only leave
// fields as they were; nothing may read past the text or crash.
#include "TestUnitFuzz.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace testunit_fuzz;
  static Folder folder;
  // The report file the settings name is created in the folder: the reader
  // refuses names that climb out of it.
  folder.Write("unit.cfg", data, size);
  {
    VTestUnit unit(folder.EngineDir());
    Check(unit.LoadSettings("unit.cfg") == 1);
    // What was read can be stored again; the bools stay bools when stored.
    Check(unit.SaveSettings("again.cfg") == 1);
    VTestUnit again(folder.EngineDir());
    Check(again.LoadSettings("again.cfg") == 1);
    Check(again.GetSkipOnFrameFail() == unit.GetSkipOnFrameFail());
    Check(again.GetSkipOnTestFail() == unit.GetSkipOnTestFail());
    unit.SetOutput(0, nullptr);
    again.SetOutput(0, nullptr);
  }
  folder.Clear();
  return 0;
}
