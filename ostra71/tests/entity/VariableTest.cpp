/*
 * Binds variables to the members of a test entity and checks which texts they accept, how long
 * texts are cut and which definitions are refused. A variable does not hold the value itself: it
 * gets an accessor that turns an entity pointer into the address of one member, and SetValue
 * writes there. Each test creates its variables through NewVariable and leaves their release to
 * VariablePtr.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstVariable.h"

namespace {

// An entity with one member of each kind a variable binds to.
class Bound : public OstBaseEntity_cl {
 public:
  // The numeric members start at 7, which no case below sets, so a 7 afterwards means the member
  // was left alone.
  int flag = 7;
  int number = 7;
  unsigned choice = 7;
  char text[8] = "old";
  char key[OST_VARIABLE_KEY_SIZE] = "old";
};

// The accessors cast without a check, so a variable made with one may be applied only to a Bound.
void* Flag(OstBaseEntity_cl* e) {
  return &static_cast<Bound*>(e)->flag;
}
void* Number(OstBaseEntity_cl* e) {
  return &static_cast<Bound*>(e)->number;
}
void* Choice(OstBaseEntity_cl* e) {
  return &static_cast<Bound*>(e)->choice;
}
void* Text(OstBaseEntity_cl* e) {
  return static_cast<Bound*>(e)->text;
}
void* Key(OstBaseEntity_cl* e) {
  return static_cast<Bound*>(e)->key;
}

// Variables come from NewVariable and have to go back through DeleteVariable, not through a plain
// delete.
struct VariableDeleter {
  void operator()(Variable* v) const { Variable::DeleteVariable(v); }
};
using VariablePtr = std::unique_ptr<Variable, VariableDeleter>;

TEST(Variable, ValuesAreTakenByTypeAndRefusedTextsChangeNothing) {
  // Each row gives the expected value of all three members, so a write to the wrong one fails as
  // well. The text 4294967296 is 2 to the power of 32, which would become 0 if it were cut to 32
  // bits instead of refused.
  const struct {
    const char* name;
    int type;
    const char* text;
    bool accepted;
    int flag, number;
    unsigned choice;
  } cases[] = {
      {"TRUE", OST_VARTYPE_BOOL, "TRUE", true, 1, 7, 7},
      {"false without case", OST_VARTYPE_BOOL, "false", true, 0, 7, 7},
      {"a number is no boolean", OST_VARTYPE_BOOL, "1", false, 7, 7, 7},
      {"negative integer", OST_VARTYPE_INT, "-1", true, 7, -1, 7},
      {"integer with blanks", OST_VARTYPE_INT, " 300 ", true, 7, 300, 7},
      {"integer with trailing text", OST_VARTYPE_INT, "30x", false, 7, 7, 7},
      {"integer out of range", OST_VARTYPE_INT, "4294967296", false, 7, 7, 7},
      {"empty integer", OST_VARTYPE_INT, "", false, 7, 7, 7},
      {"choice by name", OST_VARTYPE_ENUM, "Polygons", true, 7, 7, 2},
      {"choice by name without case", OST_VARTYPE_ENUM, "bbox", true, 7, 7, 1},
      {"choice by index", OST_VARTYPE_ENUM, "0", true, 7, 7, 0},
      {"choice index past the list", OST_VARTYPE_ENUM, "3", false, 7, 7, 7},
      {"unknown choice", OST_VARTYPE_ENUM, "Box", false, 7, 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OstVariableMember_t member = c.type == OST_VARTYPE_BOOL  ? &Flag
                                 : c.type == OST_VARTYPE_INT ? &Number
                                                             : &Choice;
    // The choices are numbered from 0 in list order: "Polygons" stores 2, and "3" is the first
    // index past the end.
    VariablePtr v(Variable::NewVariable("V", "v", c.type, member, "", "Never/BBox/Polygons"));
    ASSERT_NE(v, nullptr);
    Bound e;
    EXPECT_EQ(v->SetValue(&e, c.text), c.accepted);
    EXPECT_EQ(e.flag, c.flag);
    EXPECT_EQ(e.number, c.number);
    EXPECT_EQ(e.choice, c.choice);
  }
}

TEST(Variable, TextsAndKeysAreCutToTheirMember) {
  // The size must be that of Bound::text. The key variable is given none and uses
  // OST_VARIABLE_KEY_SIZE.
  VariablePtr text(Variable::NewVariable("T", "t", OST_VARTYPE_STRING, &Text, "", nullptr, 8));
  VariablePtr key(Variable::NewVariable("K", "k", OST_VARTYPE_ENTITY_KEY, &Key, ""));
  ASSERT_TRUE(text && key);
  EXPECT_EQ(text->GetSize(), 8);
  EXPECT_EQ(key->GetSize(), OST_VARIABLE_KEY_SIZE);
  Bound e;
  EXPECT_TRUE(text->SetValue(&e, "seven77"));
  EXPECT_STREQ(e.text, "seven77");
  // Eight bytes hold seven characters and the terminator, so a longer text is shortened to
  // "eight88" and still counts as accepted.
  EXPECT_TRUE(text->SetValue(&e, "eight888 and more"));
  EXPECT_STREQ(e.text, "eight88");
  const std::string longKey(200, 'k');
  EXPECT_TRUE(key->SetValue(&e, longKey.c_str()));
  EXPECT_EQ(std::string(e.key), longKey.substr(0, OST_VARIABLE_KEY_SIZE - 1));
  EXPECT_TRUE(text->SetValue(&e, ""));
  EXPECT_STREQ(e.text, "");
}

TEST(Variable, DefaultsApplyAndBadDefinitionsAreRefused) {
  VariablePtr v(Variable::NewVariable("Active", nullptr, OST_VARTYPE_BOOL, &Flag, "TRUE"));
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->GetDescription(), "Active");  // the name stands in
  Bound e;
  v->SetDefault(&e);
  EXPECT_EQ(e.flag, 1);
  // Refused in turn: no name, no accessor, an unknown type, a choice without a list, and a string
  // without a size.
  EXPECT_EQ(Variable::NewVariable(nullptr, "d", OST_VARTYPE_INT, &Number, "0"), nullptr);
  EXPECT_EQ(Variable::NewVariable("N", "d", OST_VARTYPE_INT, nullptr, "0"), nullptr);
  EXPECT_EQ(Variable::NewVariable("N", "d", 99, &Number, "0"), nullptr);
  EXPECT_EQ(Variable::NewVariable("E", "d", OST_VARTYPE_ENUM, &Choice, "0"), nullptr);
  EXPECT_EQ(Variable::NewVariable("S", "d", OST_VARTYPE_STRING, &Text, ""), nullptr);
  Variable::DeleteVariable(nullptr);
}

TEST(Variable, AnEntityListEntrySetsItsVariableByName) {
  VariablePtr v(Variable::NewVariable("Count", "count", OST_VARTYPE_INT, &Number, "0"));
  ASSERT_NE(v, nullptr);
  // The entry holds a plain pointer to the variable, so v has to outlive it.
  const OstEntityVariable_t entry = {v->GetName(), v->GetDescription(), nullptr, v.get()};
  Bound e;
  entry.Apply(&e, "42");
  EXPECT_EQ(e.number, 42);
}

}  // namespace
