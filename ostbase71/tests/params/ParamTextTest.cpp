/*
 * Checks how text becomes parameter values and how values become text again. The ParamParseString
 * and ParamEvalBool tests call the static VParam functions directly and look at the raw bytes or
 * the result they leave. The ParamTextForms tests go through a real parameter block: Fixture
 * declares one parameter per kind of value, SetString writes by index or path, and GetString reads
 * the outcome back. Tables hold one case per row, and SCOPED_TRACE names the row when an
 * expectation fails.
 */
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/params/VParamBlock.h"
#include "params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace param_text_test {

using paramtest::RecordingOwner;
using paramtest::WarningLog;

namespace {

// Positions of the parameters in Fixture's declaration list, counted from 0, so the two orders
// must stay the same. A parameter inserted in one place only would shift each later index onto a
// neighbour of another type.
enum { kCount, kSpeed, kPos, kAngles, kTint, kShade, kMode, kMask, kUv, kQuat, kName, kOn, kCtrl };

struct Fixture {
  Fixture()
      : own(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Count", V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME,
            "Speed", V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME, "Pos", V_PARAM_DEFAULT, 1.0, 2.0,
            3.0, V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME, "Angles", V_PARAM_FLAGS,
            V_PARAMFLAG_DEGREES, V_PARAM_TYPE, VPT_COLOR, V_PARAM_NAME, "Tint", V_PARAM_FLAGS,
            V_PARAMFLAG_ALPHA, V_PARAM_TYPE, VPT_COLOR, V_PARAM_NAME, "Shade", V_PARAM_TYPE,
            VPT_ENUM, V_PARAM_NAME, "Mode", V_PARAM_ENUMSTRING, "Off/Low/High", V_PARAM_TYPE,
            VPT_FLAGS, V_PARAM_NAME, "Mask", V_PARAM_FLAG, "A", 1, V_PARAM_FLAG, "B", 4,
            V_PARAM_TYPE, VPT_FLOATVEC2, V_PARAM_NAME, "Uv", V_PARAM_TYPE, VPT_FLOATVEC4,
            V_PARAM_NAME, "Quat", V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME, "Name", V_PARAM_TYPE,
            VPT_BOOL, V_PARAM_NAME, "On", V_PARAM_TYPE, VPT_CTRL_INT, V_PARAM_NAME, "Ctrl",
            V_PARAM_END) {
    // With no base description to merge in, the merged list holds only own's parameters, and the
    // enum above can index it directly.
    desc.Merge(nullptr, &own);
    block.reset(desc.GetNewParamBlock());
  }
  VParam* Param(int index) { return desc.GetParam(index); }
  // Drops GetString's result, so a refused read shows up only as the empty text that VString
  // starts with. An empty string parameter looks the same from here.
  std::string Get(int index, const char* component = nullptr) {
    VString text;
    block->GetString(index, text, component);
    return text.AsChar();
  }
  std::string Get(const char* path) {
    VString text;
    block->GetString(path, text);
    return text.AsChar();
  }
  // Members are destroyed in reverse order, so the block goes before the two descriptions it was
  // built from. Keep it declared last.
  VParamDesc own;
  VParamDesc desc;
  std::unique_ptr<VParamBlock> block;
};

// What ParseString wrote, in the words and floats the type uses.
struct Parsed {
  bool ok;
  int word0;
  // The second word matters when a single flag is set by name: word0 then holds the flag's bit and
  // word1 the switch, with -1 for toggle.
  int word1;
  // The same sixteen bytes as the words seen as floats, so word0 is also the bit pattern of
  // floats[0]: 2.5f appears there as 0x40200000.
  float floats[4];
};

Parsed Parse(VParamType type, const char* text, VParam* p, const char* component = nullptr) {
  ParamValUnion value;
  // The fill makes an unwritten value recognisable: a parse that stores nothing leaves word0 at
  // 0xABABABAB, where a zeroed buffer could pass for a parsed 0.
  std::memset(value.bytes, 0xAB, sizeof value.bytes);
  Parsed r{};
  r.ok = VParam::ParseString(type, text, value, p, component) == 1;
  std::memcpy(&r.word0, value.bytes, 4);
  std::memcpy(&r.word1, value.bytes + 4, 4);
  std::memcpy(r.floats, value.bytes, 16);
  return r;
}

// Both texts mean 1 and differ only in length, so a refusal can come only from the length. The
// tables show that 31 characters fit a part and 40 do not; they do not fix where between these the
// limit lies.
const std::string k40 = "1." + std::string(38, '0');  // forty characters of the number 1
const std::string k31 = "1." + std::string(29, '0');

}  // namespace

TEST(ParamParseString, IntegersAreSignedDecimalDigitsReadAsTheCRuntimeReadsThem) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Only decimal digits after an optional minus get through, which is why 0x10 is refused while
  // 010 passes and is then read as 1 * 8 + 0 = 8.
  const Case cases[] = {
      {"-12", true, -12},
      {"7", true, 7},
      {"010", true, 8},  // a leading 0 reads octal
      {"1-2", false, 0},
      {"+5", false, 0},
      {" 5", false, 0},
      {"5 ", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"0x10", false, 0},
      {"99999999999", true, 2147483647},  // beyond the range: its end, not a wrapped value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Parsed r = Parse(VPT_INT, c.text, nullptr);
    EXPECT_EQ(r.ok, c.ok);
    // The value column counts only for accepted rows.
    if (c.ok) {
      EXPECT_EQ(r.word0, c.value);
    }
  }
}

TEST(ParamParseString, VectorsSplitAtSingleSpaces) {
  struct Case {
    VParamType type;
    std::string text;
    bool ok;
    float v[4];
  };
  // Three-part vectors are cut at the first two spaces and the rest is the last part. "1  2 3"
  // gives "1", "" and "2 3", and the empty middle refuses it; "1 2 3 4" leaves "3 4", which is not
  // one number, while the trailing space in "3 " is harmless.
  const Case cases[] = {
      {VPT_FLOATVEC, "1 2 3", true, {1, 2, 3}},
      {VPT_FLOATVEC, "1 2", false, {}},
      {VPT_FLOATVEC, "1  2 3", false, {}},        // a doubled space makes an empty part
      {VPT_FLOATVEC, "1 2 3 4", false, {}},       // the last part is the whole rest
      {VPT_FLOATVEC, "1 2 3 ", true, {1, 2, 3}},  // what relative edits give
      {VPT_FLOATVEC, "0.5 -2,5 1e1", false, {}},
      {VPT_FLOATVEC, k31 + " 2 3", true, {1, 2, 3}},
      {VPT_FLOATVEC, k40 + " 2 3", false, {}},  // longer than a part may be
      {VPT_FLOATVEC, "1 " + k40 + " 3", false, {}},
      {VPT_FLOATVEC, "1 2 " + std::string(37, '0') + "3", true, {1, 2, 3}},  // the last is free
      {VPT_FLOATVEC2, "1 2", true, {1, 2}},
      {VPT_FLOATVEC2, "1 2 junk", true, {1, 2}},  // further parts are ignored
      {VPT_FLOATVEC2, "1  2", true, {1, 2}},      // a space at once: the rest is read
      {VPT_FLOATVEC2, "1", false, {}},
      {VPT_FLOATVEC2, k40 + " 2", false, {}},
      {VPT_FLOATVEC2, "1 " + k40 + " 3", false, {}},
      {VPT_FLOATVEC4, "1 2 3 4", true, {1, 2, 3, 4}},
      {VPT_FLOATVEC4, "1 2 3", false, {}},
      {VPT_FLOATVEC4, "1 2 " + k40 + " 4", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Parsed r = Parse(c.type, c.text.c_str(), nullptr);
    EXPECT_EQ(r.ok, c.ok);
    // The fallback of 4 stands for VPT_FLOATVEC4, so a row of a further type needs its own count
    // here.
    const int n = c.type == VPT_FLOATVEC ? 3 : c.type == VPT_FLOATVEC2 ? 2 : 4;
    for (int k = 0; k < n && c.ok; ++k) EXPECT_EQ(r.floats[k], c.v[k]) << k;
    if (!c.ok) {
      // This also holds for texts whose first parts are good, such as a vec4 with an overlong
      // third part: the first float is not stored before the later parts have been accepted.
      EXPECT_EQ(static_cast<uint32_t>(r.word0), 0xABABABABu);  // value untouched
    }
  }
  // With a component a vector reads one float.
  const Parsed one = Parse(VPT_FLOATVEC, "2.5", nullptr, "y");
  // The float lands in the first slot although y is the second component; parsing does not place
  // it within the vector.
  EXPECT_TRUE(one.ok);
  EXPECT_EQ(one.floats[0], 2.5f);
}

TEST(ParamParseString, ColoursFlagsEnumsAndTheOtherTypes) {
  // Colours, flags and enums need a parameter to parse against, since the alpha flag, the flag
  // names and the enum entries are declared there.
  Fixture f;
  VParam* tint = f.Param(kTint);    // with alpha
  VParam* shade = f.Param(kShade);  // without
  VParam* mask = f.Param(kMask);    // A=1, B=4
  VParam* mode = f.Param(kMode);
  struct Case {
    const char* name;
    VParamType type;
    const char* text;
    VParam* p;
    const char* component;
    bool ok;
    // Colours are packed with red in the lowest byte and alpha in the highest: "0 128 255" gives 0
    // + (128 << 8) + (255 << 16) = 0x00FF8000. Flags are the declared bits joined, so A|B is 1 + 4
    // = 5, and an enum gives the entry's position, so High in Off/Low/High is 2.
    uint32_t word0;
    int word1;
  };
  const Case cases[] = {
      {"alpha defaults to 255", VPT_COLOR, "255 0 0", tint, nullptr, true, 0xFF0000FFu, 0},
      {"a colour with alpha", VPT_COLOR, "255 0 0 128", tint, nullptr, true, 0x800000FFu, 0},
      {"a channel above 255", VPT_COLOR, "256 0 0", tint, nullptr, false, 0, 0},
      {"two channels", VPT_COLOR, "1 2", tint, nullptr, false, 0, 0},
      {"alpha ignored without the flag", VPT_COLOR, "0 128 255 9", shade, nullptr, true,
       0x00FF8000u, 0},
      {"a colour needs its parameter", VPT_COLOR, "1 2 3", nullptr, nullptr, false, 0, 0},
      {"flags joined by bars", VPT_FLAGS, "A|B", mask, nullptr, true, 5, 0},
      {"no flags", VPT_FLAGS, "", mask, nullptr, true, 0, 0},
      {"an unknown flag", VPT_FLAGS, "A|C", mask, nullptr, false, 0, 0},
      {"one flag toggled", VPT_FLAGS, "toggle", mask, "B", true, 4, -1},
      {"one flag by a bad word", VPT_FLAGS, "yes", mask, "B", false, 0, 0},
      {"flags need their parameter", VPT_FLAGS, "A", nullptr, nullptr, false, 0, 0},
      {"an enum entry", VPT_ENUM, " high ", mode, nullptr, true, 2, 0},
      {"no such entry", VPT_ENUM, "Max", mode, nullptr, false, 0, 0},
      {"a bool word", VPT_BOOL, "Off", nullptr, nullptr, true, 0, 0},
      {"a controller int reads as an int", VPT_CTRL_INT, "12", nullptr, nullptr, true, 12, 0},
      {"a float", VPT_FLOAT, " 2.5 ", nullptr, nullptr, true, 0x40200000u, 0},
      {"not a float", VPT_FLOAT, "nan", nullptr, nullptr, false, 0, 0},
      {"objects parse nothing", VPT_COMPOSITE, "x", nullptr, nullptr, true, 0xABABABABu, 0},
      {"reserved types fail", static_cast<VParamType>(104), "1", nullptr, nullptr, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed r = Parse(c.type, c.text, c.p, c.component);
    EXPECT_EQ(r.ok, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(static_cast<uint32_t>(r.word0), c.word0);
    // Without a component word1 may still hold the fill pattern, so it is compared only for single
    // flags.
    if (c.component) {
      EXPECT_EQ(r.word1, c.word1);
    }
  }
  ParamValUnion value;
  const char* text = "some text";
  ASSERT_EQ(VParam::ParseString(VPT_STRING, text, value, nullptr, nullptr), 1);
  // EXPECT_EQ on character pointers compares addresses, not contents. As no copy is made, the text
  // must outlive the parsed value.
  EXPECT_EQ(value.szValue, text);  // the pointer itself
}

TEST(ParamEvalBool, WordsIgnoringCaseAndSpaces) {
  struct Case {
    const char* text;
    // The preset of 99 is none of the results 1, 0 and -1, so finding it afterwards proves that a
    // refusal leaves the caller's variable alone.
    int result;  // 99: refused
  };
  const Case cases[] = {{"  On  ", 1}, {"TRUE", 1}, {"1", 1},       {"off", 0},
                        {"False", 0},  {"0", 0},    {"Toggle", -1}, {"-1", -1},
                        {"yes", 99},   {"", 99},    {"o n", 99},    {nullptr, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "<null>");
    // A log per row keeps a warning of an earlier row from satisfying this one. The last check
    // works both ways: refused words must warn and accepted ones must not.
    WarningLog log;
    int result = 99;
    EXPECT_EQ(VParam::EvalBool(c.text, &result), c.result == 99 ? 0 : 1);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(log.Contains("Can't convert to 'Bool': invalid argument\n"), c.result == 99);
  }
}

TEST(ParamTextForms, SetStringThenGetStringByIndexAndComponent) {
  struct Case {
    const char* name;
    int index;
    const char* text;
    const char* component;
    int result;
    const char* after;  // GetString of the whole value afterwards
  };
  // The after column starts from the defaults. Pos begins as 1 2 3, so "*=2" gives 2 4 6 and "9"
  // into z gives 1 2 9, while "+=3" on a Count of 0 gives 3. Flags read back in declared order, so
  // "B|A" returns as "A|B".
  const Case cases[] = {
      {"an int", kCount, "42", nullptr, 1, "42"},
      {"an int takes no component", kCount, "5", "x", 0, "0"},
      {"a relative edit", kCount, "+=3", nullptr, 1, "3"},
      {"a float", kSpeed, "0.25", nullptr, 1, "0.25"},
      {"a vector", kPos, "4 5 6", nullptr, 1, "4 5 6"},
      {"a vector component", kPos, "9", "z", 1, "1 2 9"},
      {"a vector component of two characters", kPos, "9", "zz", 0, "1 2 3"},
      {"a vector scaled by an edit", kPos, "*=2", nullptr, 1, "2 4 6"},
      {"degrees in, degrees out", kAngles, "90 0 0", nullptr, 1, "90 0 0"},
      {"a colour with alpha", kTint, "1 2 3 4", nullptr, 1, "1 2 3 4"},
      {"a colour without", kShade, "0 128 255", nullptr, 1, "0 128 255"},
      {"an enum by name", kMode, "Low", nullptr, 1, "Low"},
      {"flags", kMask, "B|A", nullptr, 1, "A|B"},
      {"one flag", kMask, "on", "B", 1, "B"},
      {"a vec2 component", kUv, "7", "1", 1, "0 7"},
      {"a vec4", kQuat, "1 2 3 4", nullptr, 1, "1 2 3 4"},
      {"a text", kName, "box 1", nullptr, 1, "box 1"},
      {"a bool", kOn, "on", nullptr, 1, "TRUE"},
      {"a bool by a bad word", kOn, "yes", nullptr, 0, "FALSE"},
      {"a controller is no value", kCtrl, "3", nullptr, 0, ""},
      {"outside the range", 99, "1", nullptr, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new block for each row, since relative edits and single components build on the value
    // already there.
    Fixture f;
    EXPECT_EQ(f.block->SetString(c.index, c.text, c.component), c.result);
    EXPECT_EQ(f.Get(c.index), c.after);
  }
}

TEST(ParamTextForms, DegreesAreStoredInRadians) {
  Fixture f;
  ASSERT_EQ(f.block->SetString(kAngles, "90 0 0", nullptr), 1);
  // The number stored is 90 * pi / 180, about 1.5707964; text access converts in both directions,
  // while GetFloatVector returns the radians.
  EXPECT_NEAR(f.block->GetFloatVector(kAngles, "x"), 1.5707964f, 1e-6f);
  EXPECT_EQ(f.Get(kAngles, "x"), "90");
  EXPECT_EQ(f.Get(kAngles, "xy"), "");
}

TEST(ParamTextForms, BadTextWarnsAndKeepsTheValue) {
  Fixture f;
  // A value other than the default 0, so that a refused text which reset the parameter would be
  // noticed.
  f.block->SetInt(kCount, 4);
  WarningLog log;
  EXPECT_EQ(f.block->SetString(kCount, "abc", nullptr), 0);
  EXPECT_TRUE(log.Contains("Invalid value string 'abc'\n"));
  EXPECT_EQ(f.block->GetInt(kCount), 4);

  // A first number of forty characters does not fit a part of a vector text.
  const std::string longFirst = k40 + " 2 3";
  EXPECT_EQ(f.block->SetString(kPos, longFirst.c_str(), nullptr), 0);
  EXPECT_TRUE(log.Contains("Invalid value string '" + longFirst + "'\n"));
  EXPECT_EQ(f.Get(kPos), "1 2 3");

  // "5" is a valid text for an int, so the refusal here comes from the lock alone.
  f.block->SetLock(kCount, 1);
  EXPECT_EQ(f.block->SetString(kCount, "5", nullptr), 0);
  EXPECT_EQ(f.block->GetInt(kCount), 4);
  f.block->SetLock(kCount, 0);
}

TEST(ParamTextForms, ValuesAsTextTable) {
  Fixture f;
  f.block->SetFlag(kMask, 5);
  f.block->SetColor(kShade, 0x00FF8000);
  // From the lowest byte up this is 0x01, 0x80, 0xFF and 0x80, hence 1 128 255 128 with alpha
  // last. Shade lacks the alpha flag and shows three channels.
  f.block->SetColor(kTint, static_cast<int>(0x80FF8001u));
  f.block->SetEnum(kMode, 2);
  f.block->SetFloatVec4(kQuat, 0.5f, -1, 2, 3);
  EXPECT_EQ(f.Get(kMask), "A|B");
  EXPECT_EQ(f.Get(kMask, "B"), "TRUE");
  EXPECT_EQ(f.Get(kShade), "0 128 255");
  EXPECT_EQ(f.Get(kTint), "1 128 255 128");
  EXPECT_EQ(f.Get(kMode), "High");
  EXPECT_EQ(f.Get(kQuat), "0.5 -1 2 3");
  // Components of a vec4 can be named by digits from 0, so "3" is the fourth float, which happens
  // to be 3 as well.
  EXPECT_EQ(f.Get(kQuat, "3"), "3");
  EXPECT_EQ(f.Get(kName), "");
  f.block->SetEnum(kMode, 7);  // refused: the enum keeps an entry's value
  EXPECT_EQ(f.Get(kMode), "High");

  WarningLog log;
  EXPECT_EQ(f.Get(kCtrl), "");
  EXPECT_TRUE(log.Contains("No GetString() for type 201\n"));
}

TEST(ParamTextForms, PathsReachVectorComponentsAndFlags) {
  Fixture f;
  EXPECT_EQ(f.block->SetString("Pos.y", "5"), 1);
  EXPECT_EQ(f.Get("Pos"), "1 5 3");
  EXPECT_EQ(f.Get("Pos.y"), "5");
  EXPECT_EQ(f.block->SetString("Pos", "4 5 6"), 1);
  EXPECT_EQ(f.Get(kPos), "4 5 6");
  EXPECT_EQ(f.block->SetString("pos.z", "7"), 1);  // names ignore case
  EXPECT_EQ(f.Get(kPos), "4 5 7");
  // Components do not: a component the vector lacks sets nothing and says so.
  EXPECT_EQ(f.block->SetString("Pos.Z", "8"), 0);
  EXPECT_EQ(f.block->SetString("Pos.w", "8"), 0);
  // Uv has two floats, numbered 0 and 1, so 2 is the first number past its end.
  EXPECT_EQ(f.block->SetString("Uv.2", "8"), 0);
  EXPECT_EQ(f.Get(kPos), "4 5 7");

  EXPECT_EQ(f.block->SetString("Mask.B", "on"), 1);
  EXPECT_EQ(f.block->GetFlag(kMask), 4);
  // The mask is 4 from the step before, so toggling B clears it to 0 and leaves no other bit
  // behind.
  EXPECT_EQ(f.block->SetString("Mask.B", "toggle"), 1);
  EXPECT_EQ(f.block->GetFlag(kMask), 0);

  EXPECT_EQ(f.block->SetString("Nothing.y", "5"), 0);
  EXPECT_EQ(f.block->SetString("", "5"), 0);
  EXPECT_EQ(f.block->SetString(static_cast<const char*>(nullptr), "5"), 0);
  EXPECT_EQ(f.block->SetString("Pos[1", "5"), 0);  // refused by the path conversion
  EXPECT_EQ(f.Get("Nothing"), "");
}

TEST(ParamTextForms, SettingByTextNotifiesTheOwner) {
  Fixture f;
  RecordingOwner owner;
  f.block->SetOwner(&owner);
  ASSERT_EQ(f.block->SetString("Speed", "2"), 1);
  VParam* speed = f.Param(kSpeed);
  // One successful set must give exactly these four events in this order, each carrying the
  // changed parameter; a repeated or missing notification fails the comparison.
  const std::vector<paramtest::ChangeEvent> expected = {
      {"pre", speed}, {"msg1", speed}, {"post", speed}, {"msg2", speed}};
  EXPECT_EQ(owner.events, expected);
  // The owner is declared after the fixture and is destroyed first, so it is detached before the
  // block could be left pointing at it.
  f.block->SetOwner(nullptr);
}

}  // namespace param_text_test
