// Action classes by name, and the actions' tuning variables.
#include "ActionsTest.h"
#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "baselib/console/BLConsoleVar.h"

#include <cstring>

namespace actions_test {
namespace {

// Checks that the table of action class names, the class registry and CreateAction agree, and that
// the tuning variables start with the expected types, flags and values. Names are compared both
// ways: each table entry must be registered, and each registered name with the action prefix must
// be in the table. The registry lists its classes through a bare function that carries no target
// of its own, so this pointer tells Collect where to store them. It must be set before listing
// starts.
std::vector<std::string>* g_listed = nullptr;
void Collect(const char* line) {
  g_listed->push_back(line);
}

std::vector<std::string> RegisteredClassNames() {
  std::vector<std::string> names;
  g_listed = &names;
  ClassRegistry::GetInstance()->ListClasses(&Collect);
  // The pointer refers to a local vector, so it is cleared before that goes out of scope.
  g_listed = nullptr;
  return names;
}

TEST(ActionRegistry, TheTableNamesEveryClassOnce) {
  for (int i = 0; i < kActionClassCount; ++i) {
    SCOPED_TRACE(kActionClassNames[i]);
    // Seven is the length of "EAction", so only the prefix is compared.
    EXPECT_EQ(std::strncmp(kActionClassNames[i], "EAction", 7), 0);
    EXPECT_TRUE(IsActionClassName(kActionClassNames[i]));
    // Starting at i + 1 compares each pair once and no name with itself.
    for (int j = i + 1; j < kActionClassCount; ++j) {
      EXPECT_STRNE(kActionClassNames[i], kActionClassNames[j]);
    }
  }
  EXPECT_STREQ(kActionClassNames[0], "EActionPrepareAim");
  EXPECT_STREQ(kActionClassNames[kActionClassCount - 1], "EActionWolfpackWait");
  EXPECT_FALSE(IsActionClassName("EActionFly"));
  EXPECT_FALSE(IsActionClassName(nullptr));
}

// Every action class is registered, made by its name and stands for it.
TEST(ActionRegistry, EveryRegisteredClassIsMadeByItsName) {
  std::string missing;
  int registered = 0;
  for (const char* name : kActionClassNames) {
    SCOPED_TRACE(name);
    if (ClassRegistry::GetInstance()->FindClass(name) == nullptr) {
      // Missing names are gathered instead of ending the test, so one run reports them all.
      missing += std::string(missing.empty() ? "" : " ") + name;
      continue;
    }
    ++registered;
    const int lastId = EAction::GetLastActionId();
    EAction* action = CreateAction(name);
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->GetClassName(), name);
    EXPECT_STREQ(action->GetTypeName().GetText(), name);
    EXPECT_EQ(action->GetOwner(), nullptr);
    EXPECT_EQ(action->GetActionId(), lastId + 1);
    EXPECT_FALSE(action->IsStarted());
    delete action;
  }
  EXPECT_EQ(missing, "") << "not registered";
  EXPECT_EQ(registered, kActionClassCount);
  // Whatever is registered under an action class's prefix is one of them.
  for (const std::string& name : RegisteredClassNames()) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test; a
    // name such as TestActionB is passed over.
    if (name.rfind("EAction", 0) == 0) {
      EXPECT_TRUE(IsActionClassName(name.c_str())) << name;
    }
  }
}

TEST(ActionRegistry, CreateByNameRefusesWhatIsNoRegisteredAction) {
  EXPECT_EQ(CreateAction("EActionNoSuchThing"), nullptr);
  EXPECT_EQ(CreateAction(""), nullptr);
  EXPECT_EQ(CreateAction(nullptr), nullptr);
  // Table names begin with "EAction", so this one is not among them: CreateAction goes by the
  // registry, not by the table.
  EAction* action = CreateAction("TestActionB");
  ASSERT_NE(action, nullptr);
  EXPECT_STREQ(action->GetClassName(), "TestActionB");
  EXPECT_NE(dynamic_cast<TestActionB*>(action), nullptr);
  delete action;
}

struct VarCase {
  const char* name;
  const char* type;
  // Holds the default for all three types: zero or nonzero for "b", the number itself for "f" and
  // "i".
  float value;
  int flags;
};

constexpr int P = BLConsoleVar::kPersistent;

const VarCase kVars[] = {
    {"tx_rf_hrrt", "f", 0.7f, 0},
    {"tx_rf_hrrtuc", "f", 2.0f, 0},
    {"tx_rf_hrrdf", "f", 3.0f, 0},
    {"tx_rf_hsrrdf", "f", 10.0f, 0},
    {"tx_rf_hsiadf", "f", 5.0f, 0},
    {"tx_rf_ppdf", "f", 2.0f, 0},
    {"tx_rf_msd", "f", 0.0f, 0},
    {"tx_rf_minstreetdist", "f", 2500.0f, 0},
    {"tx_rf_groupstreettargetdist", "f", 500.0f, 0},
    {"tx_rf_pof", "f", 80.0f, 0},
    {"tx_rf_pos", "f", 90.0f, 0},
    {"tx_rf_vof", "f", 350.0f, 0},
    {"tx_rf_vos", "f", 250.0f, 0},
    {"tx_rf_smoothsteps", "i", 5.0f, 0},
    {"tx_rf_stepsinadvance", "i", 5.0f, 0},
    {"cheat_dorvan", "b", 0.0f, 0},
    {"tx_rf_hsd", "f", 5.0f, 0},
    {"tx_rf_hof", "f", 500.0f, 0},
    {"tx_rf_hos", "f", 400.0f, 0},
    {"tx_footprints", "b", 0.0f, P},
    {"tx_footprinttime", "f", 10.0f, P},
    {"tx_smoothmovement", "b", 1.0f, P},
    {"tx_smoothdistance", "f", 150.0f, P},
    {"cheat_sharpshooterphysic", "b", 0.0f, 0},
    {"tx_sharpshooter_idletime", "f", 2.0f, P},
    {"tx_shooter_range", "f", 750.0f, P},
    {"tx_shooter_power", "f", 200.0f, P},
    {"tx_shooter_spread", "f", 9.0f, P},
    {"tx_shooter_idletime", "f", 1.0f, P},
    {"tx_chop_two", "b", 1.0f, 0},
    {"tx_chop_time", "f", 3.5f, 0},
    {"tx_chop_t0", "f", 1.3f, 0},
    {"tx_chop_h0", "f", 0.96f, 0},
    {"tx_chop_t1", "f", 1.0f, 0},
    {"tx_chop_h1", "f", 0.99f, 0},
};
// Adding or dropping a row stops the build until this count is changed too.
static_assert(sizeof(kVars) / sizeof(kVars[0]) == 35);

TEST(ActionVars, TheTuningVariablesExistWithTheirDefaults) {
  for (const VarCase& c : kVars) {
    SCOPED_TRACE(c.name);
    BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(c.name);
    ASSERT_NE(var, nullptr);
    EXPECT_STREQ(var->GetType().GetText(), c.type);
    EXPECT_EQ(var->GetFlags(), c.flags);
    if (std::strcmp(c.type, "b") == 0) {
      EXPECT_EQ(var->m_boolValue, c.value != 0.0f);
    } else {
      EXPECT_FLOAT_EQ(var->m_floatValue, c.value);
      // Numeric variables keep a whole-number copy with the fraction cut off: 0.7 gives 0 and 3.5
      // gives 3.
      EXPECT_EQ(var->m_intValue, static_cast<int>(c.value));
    }
  }
  // The registry must hold the very object that code reads as tx_rf_hrrt, since a second one of
  // the same name would take console changes without effect.
  EXPECT_EQ(&tx_rf_hrrt, BLConsoleVarRegistry::GetInstance()->Find("tx_rf_hrrt"));
}

}  // namespace
}  // namespace actions_test
