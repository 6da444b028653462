// The game object's list of assigned commands, found through the hooks the
// commands install.
#include "commands/CommandsTest.h"
#include "objects/core/EGenericObject.h"

namespace actions_test {
namespace {

// Takes over the constructors and makes the command list public, so the tests can look at its
// entries directly.
class ListedObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_commands;
};

class ObjectCommandListTest : public CommandsTest {
 protected:
  // The base class goes first because the commands are made through its host. They must exist
  // before a test assigns them, since AssignCommand looks names up.
  void SetUp() override {
    CommandsTest::SetUp();
    extinguish_ = Host().MakeCommand("ExtinguishCommand", "Extinguish");
    treat_ = Host().MakeCommand("TreatCommand", "Treat");
    unit_.SetName("Truck");
  }

  ECommandScript* extinguish_ = nullptr;
  ECommandScript* treat_ = nullptr;
  ListedObject unit_{ACTOR_VEHICLE};
};

TEST_F(ObjectCommandListTest, SecondAssignmentKeepsTheFirstEnabledValue) {
  unit_.AssignCommand("Extinguish", false);
  // The names match without regard to case, so this adds no second entry and the false from the
  // line above stays. Treat shows the same with true kept.
  unit_.AssignCommand("extinguish", true);
  unit_.AssignCommand("Treat", true);
  unit_.AssignCommand("TREAT", false);
  ASSERT_EQ(unit_.m_commands.GetCount(), 2);
  EXPECT_EQ(unit_.m_commands.GetHead()->GetValue().command, extinguish_);
  EXPECT_FALSE(unit_.IsCommandEnabled("Extinguish"));
  EXPECT_TRUE(unit_.IsCommandEnabled("Treat"));
  EXPECT_TRUE(Console().lines.empty());
}

TEST_F(ObjectCommandListTest, UnknownNameIsLoggedAndSkipped) {
  unit_.AssignCommand("Dive", true);
  // No entry is made for an unknown name, so CanDive stays false as well.
  EXPECT_EQ(unit_.m_commands.GetCount(), 0);
  EXPECT_EQ(Console().Count("?Tried to assign unknown command 'Dive' to object Truck"), 1);
  EXPECT_FALSE(unit_.CanDive());
}

TEST_F(ObjectCommandListTest, BuiltInsCanBeAssigned) {
  unit_.AssignCommand("Go", true);
  EXPECT_TRUE(unit_.HasCommand("go"));
}

TEST_F(ObjectCommandListTest, RemoveTakesTheEntryOfTheName) {
  unit_.AssignCommand("Extinguish", true);
  unit_.AssignCommand("Treat", true);
  unit_.RemoveCommand("extinguish");
  ASSERT_EQ(unit_.m_commands.GetCount(), 1);
  // Checks that the right entry went: Treat is left as the head.
  EXPECT_EQ(unit_.m_commands.GetHead()->GetValue().command, treat_);
  EXPECT_TRUE(Console().lines.empty());
  // Extinguish still exists as a command but is no longer on the list, so the removal logs a line
  // and changes nothing.
  unit_.RemoveCommand("Extinguish");
  EXPECT_EQ(unit_.m_commands.GetCount(), 1);
  EXPECT_EQ(Console().Count("?Tried to remove unassigned command 'Extinguish' from object Truck"),
            1);
}

}  // namespace
}  // namespace actions_test
