// What scripts observe of the API's classes and functions: the compiler
// calls the host natively, and these probes show that what scripts relied on
// holds.
#include "InterpFixture.h"

namespace {

using interp_test::InterpTest;
using interp_test::RunScript;

// A script body and its expected answer, run through RunScript like the header's cases.
struct ProbeCase {
  const char* name;
  const char* body;
  // Nothing: the probe must not compile.
  std::optional<int> result;
};

// Two observations often share one number, the first times ten. A temporary counted as 1 during
// the expression and 0 after it gives 10; three array elements and then none give 30. Seven
// returns 7 from Kind, so the host's Twice gives 14 only if it calls the script's override.
const ProbeCase kProbeCases[] = {
    {"a vehicle converts to its bases",
     "ProbeVehicle v;\n"
     "return ProbeTakeActor(&v) * 10 + ProbeTakeGameObject(&v);",
     33},
    {"a path converts to an actor", "ProbePath p;\nreturn ProbeTakeActor(&p);", 4},
    {"a path is no game object", "ProbePath p;\nreturn ProbeTakeGameObject(&p);", std::nullopt},
    {"defaults fill omitted arguments", "return ProbeDefaults(1);", 1255007},
    {"a bool given as 2 arrives true", "return ProbeBoolByte(2);", 1},
    {"references write back", "float x = 0;\nProbeWriteBack(x);\nreturn (int)(x * 10);", 25},
    {"a temporary dies at the end of the full expression",
     "int during = (ProbeMakeTemp(), ProbeTemp::Alive());\n"
     "return during * 10 + ProbeTemp::Alive();",
     10},
    {"new[] and delete[] construct and destroy every element",
     "ProbeTemp* temps = new ProbeTemp[3];\nint alive = ProbeTemp::Alive();\n"
     "delete[] temps;\nreturn alive * 10 + ProbeTemp::Alive();",
     30},
    {"a virtual call reaches the host's override", "return ProbeHostVehicle()->Kind();", 3},
    {"the host reaches the script's override",
     "struct Seven : ProbeActor { int Kind() const override { return 7; } };\n"
     "Seven seven;\nreturn seven.Twice();",
     14},
    {"type information comes from the host",
     "return dynamic_cast<ProbeGameObject*>(ProbeHostVehicle()) != 0;", 1},
    {"a dialog cannot be copied", "ProbeDialog d;\nProbeDialog e(d);\nreturn 0;", std::nullopt},
    {"a dialog cannot be assigned", "ProbeDialog d;\nProbeDialog e;\ne = d;\nreturn 0;",
     std::nullopt},
};

TEST_F(InterpTest, ProbesSeeTheApiAsItWasSeen) {
  for (const ProbeCase& c : kProbeCases) {
    SCOPED_TRACE(c.name);
    // Cleared for each probe, because the check below asks whether this probe alone reported
    // errors.
    interp_test::Errors().clear();
    EXPECT_EQ(RunScript(c.body), c.result);
    // A probe that compiles must do so silently, and a refused one must say why.
    EXPECT_EQ(interp_test::Errors().empty(), c.result.has_value());
    // The count lives in the host and outlasts the undo, so an undestroyed temporary would also
    // disturb the probes that follow.
    EXPECT_EQ(ProbeTemp::Alive(), 0);
  }
}

}  // namespace
