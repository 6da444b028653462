/*
 * Checks the surface effect configuration against its two text formats: .o3s lists, which are read
 * and written, and .osa world scripts, which are read. The helpers wrap text in memory streams, so
 * a test can compare the parsed assignments with the input and the written bytes with an exact
 * string. Loading an .o3s text adds to what the configuration holds, while loading a world script
 * replaces the earlier assignments, so the order of loads matters when one object takes several.
 */
#include "graphics/shaders/ShaderTestSupport.h"

#include "ostbase71/graphics/shaders/VSurfaceFXConfig.h"

#include <string>

namespace {

using shadertest::MemoryInStream;
using shadertest::MemoryOutStream;
using shadertest::ToBytes;
using shadertest::ToText;
using shadertest::WarningLog;

int LoadO3S(VSurfaceFXConfig& config, const std::string& text) {
  MemoryInStream in(ToBytes(text));
  return config.LoadO3SFile(&in);
}

int LoadOSA(VSurfaceFXConfig& config, const std::string& text) {
  MemoryInStream in(ToBytes(text));
  return config.LoadOSAFile(&in);
}

// The text is returned even when the writer reports 0, so a test can inspect an incomplete save.
// EXPECT is needed here because ASSERT does not compile in a function that returns a value.
std::string WriteO3S(VSurfaceFXConfig& config, int expected = 1) {
  MemoryOutStream out({.name = "world.o3s"});
  EXPECT_EQ(config.WriteO3SFile(&out), expected);
  return ToText(out.bytes);
}

TEST(SurfaceConfigFile, VersionLineRoundTrips) {
  VSurfaceFXConfig config;
  int major = 0, minor = 0;
  config.GetO3SVersion(major, minor);
  // A new configuration already has version 1, 1 before anything is loaded: 1 * 10 + 1 = 11.
  EXPECT_EQ(major * 10 + minor, 11);
  ASSERT_EQ(LoadO3S(config, "[VNUM=1.01]\r\nFXLIB, shaders\\water.osf\r\n"), 1);
  config.GetO3SVersion(major, minor);
  EXPECT_EQ(major, 1);
  // The minor number is written with two digits, so "01" reads as 1 and must be padded again on
  // writing to give the same line.
  EXPECT_EQ(minor, 1);
  EXPECT_EQ(WriteO3S(config), "[VNUM=1.01]\r\nFXLIB, shaders\\water.osf\r\n");
}

// A parameter text carries its commas as '|' through the comma-separated
// line and gets them back when read.
TEST(SurfaceConfigFile, BarsCarryCommas) {
  VSurfaceFXConfig config;
  // The bare commas split the line further: after the count of 1 come "water:Speed=2|Color=1", "0"
  // and "0", three parts instead of one, so the line is refused.
  EXPECT_EQ(LoadO3S(config, "SRFFX, floor, 1, water:Speed=2|Color=1,0,0\r\n"), 0);
  EXPECT_EQ(config.GetNumAssignments(), 0);
  const std::string line = "SRFFX, floor, 1, water:Speed=2|Color=1|0|0";
  ASSERT_EQ(LoadO3S(config, line + "\r\n"), 1);
  ASSERT_EQ(config.GetNumAssignments(), 1);
  SurfaceFXAssignment_t* a = config.GetAssignment(0);
  EXPECT_STREQ(a->GetSurfaceName(), "floor");
  EXPECT_STREQ(a->GetEffectName(), "water");
  EXPECT_STREQ(a->GetEffectParams(), "Speed=2,Color=1,0,0");
  // The input had no version line; the writer puts the default one in front.
  EXPECT_EQ(WriteO3S(config), "[VNUM=1.01]\r\n" + line + "\r\n");
}

TEST(SurfaceConfigFile, CountMismatchFailsAndKeepsEarlierLines) {
  VSurfaceFXConfig config;
  // The second line announces two effects and carries one. Reading stops there: a is kept and c is
  // never reached, so a failed load can leave part of a file behind.
  EXPECT_EQ(LoadO3S(config, "SRFFX, a, 1, x\r\nSRFFX, b, 2, y\r\nSRFFX, c, 1, z\r\n"), 0);
  ASSERT_EQ(config.GetNumAssignments(), 1);
  EXPECT_STREQ(config.GetAssignment(0)->GetSurfaceName(), "a");
  // A line without a count and one with a negative count fail as well.
  EXPECT_EQ(LoadO3S(config, "SRFFX, a\r\n"), 0);
  EXPECT_EQ(LoadO3S(config, "SRFFX, a, -3\r\n"), 0);
}

TEST(SurfaceConfigFile, LinesAndParts) {
  VSurfaceFXConfig config;
  // NUL ends a line like CR and LF.
  const char kText[] =
      "  srffx , \"stone, wet\" , 2 , glass: , \"metal:Shine=1|Tint=\"\"a|b\"\"\"\n"
      "\n\nsomething else\r\nFXLIB, a.osf\0FXLIB, b.osf";
  // The explicit length keeps the NUL inside the text and drops only the one that ends the
  // literal. Built from the pointer alone, the string would stop before b.osf.
  ASSERT_EQ(LoadO3S(config, std::string(kText, sizeof(kText) - 1)), 1);
  // One line with a count of 2 makes two assignments for the same surface. The quotes keep the
  // comma inside the name, and the keyword is matched in any case.
  ASSERT_EQ(config.GetNumAssignments(), 2);
  EXPECT_STREQ(config.GetAssignment(0)->GetSurfaceName(), "stone, wet");
  EXPECT_STREQ(config.GetAssignment(0)->GetEffectName(), "glass");
  // Nothing after the colon gives null parameters, whereas an empty string in a world script gives
  // "". Callers have to handle both.
  EXPECT_EQ(config.GetAssignment(0)->GetEffectParams(), nullptr);
  EXPECT_STREQ(config.GetAssignment(1)->GetEffectName(), "metal");
  EXPECT_EQ(config.GetNumLibFiles(), 2);
  // Read twice, the assignments double.
  ASSERT_EQ(LoadO3S(config, "SRFFX, s, 1, e\r\n"), 1);
  ASSERT_EQ(LoadO3S(config, "SRFFX, s, 1, e\r\n"), 1);
  // Two from the first text and one from each of the next two: loading neither clears nor merges.
  EXPECT_EQ(config.GetNumAssignments(), 4);
  EXPECT_EQ(LoadO3S(config, ""), 1);
  EXPECT_EQ(config.GetNumAssignments(), 4);
}

TEST(SurfaceConfigFile, LibraryNames) {
  VSurfaceFXConfig config;
  config.AddLibFilename("a.osf");
  config.AddLibFilename("");
  config.AddLibFilename(nullptr);
  config.AddLibFilenameUnique("A.OSF");
  config.AddLibFilenameUnique("b.osf");
  // Empty and null names are ignored, and "A.OSF" equals "a.osf" without regard to case, so a.osf
  // has index 0 and b.osf index 1.
  EXPECT_EQ(config.GetNumLibFiles(), 2);
  EXPECT_EQ(config.FindLibFilename("B.osf"), 1);
  EXPECT_EQ(config.FindLibFilename(""), -1);
  EXPECT_EQ(config.GetLibFilename(2), nullptr);
}

TEST(WorldScript, Commands) {
  VSurfaceFXConfig config;
  // This assignment is here to be replaced: index 0 belongs to floor after the script is loaded.
  ASSERT_EQ(LoadO3S(config, "SRFFX, old, 1, gone\r\n"), 1);
  ASSERT_EQ(LoadOSA(config,
                    "LoadWorld(\"maps/harbour.o3d\");\r\n"
                    "// AssignEffectToSurface(commented, out, \"\");\r\n"
                    "loadshaderfile(shaders/water.osf);\r\n"
                    "AssignEffectToSurface(floor, water);\r\n"
                    "AssignEffectToSurface(floor, water, \"\");\r\n"
                    "AssignEffectToSurface(deck, wood, \"Grain=2, Dark=1\");\r\n"
                    "AssignEffectToPolygonKey(17, glow, \"\");\r\n"
                    "AssignEffectToModelSurface(boat.o3o, hull, paint, \"Red=1\");\r\n"
                    "SetLinearDepthFog(10, 200, 128, 128, 300);\r\n"
                    "Unknown(1, 2);\r\n"),
            1);
  EXPECT_STREQ(config.GetWorldName(), "maps/harbour.o3d");
  ASSERT_EQ(config.GetNumLibFiles(), 1);
  EXPECT_STREQ(config.GetLibFilename(0), "shaders/water.osf");
  // The four are floor, deck, polygon key 17 and hull. The commented line adds nothing, the two
  // floor lines leave one assignment, and the unknown command does not make the load fail.
  ASSERT_EQ(config.GetNumAssignments(), 4);
  EXPECT_STREQ(config.GetAssignment(0)->GetSurfaceName(), "floor");
  EXPECT_STREQ(config.GetAssignment(0)->GetEffectParams(), "");
  EXPECT_STREQ(config.GetAssignment(1)->GetEffectParams(), "Grain=2, Dark=1");
  EXPECT_EQ(config.GetAssignment(2)->IsPolygonKey(), 1);
  EXPECT_STREQ(config.GetAssignment(3)->GetModelFile(), "boat.o3o");
  EXPECT_STREQ(config.GetAssignment(3)->GetSurfaceName(), "hull");
  float start = 0, end = 0;
  unsigned char r = 0, g = 0, b = 0;
  ASSERT_EQ(config.GetLinearDepthFogSetup(start, end, r, g, b), 1);
  EXPECT_EQ(start, 10.f);
  EXPECT_EQ(end, 200.f);
  EXPECT_EQ(r, 128);
  EXPECT_EQ(g, 128);
  // Colours are kept in one byte each: 300 - 256 = 44.
  EXPECT_EQ(b, 44);
  config.ReleaseAll();
  EXPECT_EQ(config.GetLinearDepthFogSetup(start, end, r, g, b), 0);
  EXPECT_EQ(config.GetWorldName(), nullptr);
  EXPECT_EQ(LoadOSA(config, ""), 1);
}

// The .o3s format has no place for a model file, a surface number or the
// polygon-key flag. The writer used to drop them without a word, so a world
// script saved as .o3s read back with other assignments; the loss is now
// logged and reported in the result.
TEST(SurfaceConfigFile, WriterReportsWhatTheFormatCannotHold) {
  VSurfaceFXConfig config;
  config.AddSurfaceEffect("floor", "water", "Speed=2", 0);
  {
    // The log listens only while it exists, so this one has to end before the second is created;
    // each then collects its own warnings.
    WarningLog log;
    EXPECT_EQ(WriteO3S(config, 1), "[VNUM=1.01]\r\nSRFFX, floor, 1, water:Speed=2\r\n");
    EXPECT_TRUE(log.texts.empty());
  }
  config.AddModelFileEffect("boat.o3o", "hull", "paint", nullptr);
  config.AddSurfaceEffect(7, "glow", "");
  config.AddSurfaceEffect("17", "lava", "", 1);
  WarningLog log;
  const std::string written = WriteO3S(config, 0);
  // The assignment is still written, without its model file. Null parameters leave the colon with
  // nothing behind it.
  EXPECT_NE(written.find("SRFFX, hull, 1, paint:\r\n"), std::string::npos);
  // One warning for each of the three losses, in the order the assignments were added.
  ASSERT_EQ(log.texts.size(), 3u);
  EXPECT_NE(log.texts[0].find("boat.o3o"), std::string::npos);
  EXPECT_NE(log.texts[1].find("surface number 7"), std::string::npos);
  EXPECT_NE(log.texts[2].find("polygon key '17'"), std::string::npos);
}

TEST(SurfaceConfigFile, ByNameThroughTheManager) {
  image_test::MemoryStreamManager manager;
  manager.AddRef();
  VSurfaceFXConfig config;
  EXPECT_EQ(config.LoadO3SFile("missing.o3s", &manager), 0);
  config.AddSurfaceEffect("floor", "water", nullptr, 0);
  ASSERT_EQ(config.WriteO3SFile("world.o3s", &manager), 1);
  // Null parameters are written as "water:", the form that reads back as null.
  EXPECT_EQ(ToText(manager.files["world.o3s"]), "[VNUM=1.01]\r\nSRFFX, floor, 1, water:\r\n");
  VSurfaceFXConfig again;
  ASSERT_EQ(again.LoadO3SFile("world.o3s", &manager), 1);
  EXPECT_EQ(again.GetNumAssignments(), 1);
  manager.refuseCreate = true;
  EXPECT_EQ(config.WriteO3SFile("other.o3s", &manager), 0);
  // The argument needs no quotes, and the line no semicolon.
  manager.files["w.osa"] = ToBytes("LoadWorld(w)\n");
  ASSERT_EQ(again.LoadOSAFile("w.osa", &manager), 1);
  EXPECT_STREQ(again.GetWorldName(), "w");
}

}  // namespace
