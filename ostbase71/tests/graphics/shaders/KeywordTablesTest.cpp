/*
 * Checks that the keyword tables are built, released and rebuilt correctly with the library, and
 * that lookups between names, values and indices agree. The tables are runs inside one shared
 * entry array, so ExpectFullTables can verify them all by adding up the counts in kCounts. The
 * start-up tests call OstbaseInit and OstbaseDeInit themselves and must balance them, because the
 * calls are counted in process-wide state. The lookup test leaves that to the Started fixture.
 */
#include "graphics/shaders/ShaderTestSupport.h"

#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/streams/IVFileStream.h"

#include <cstring>

namespace {

using shadertest::LastError;
using shadertest::Load;
using shadertest::Started;
using L = VShaderFXLib;

struct TableCount {
  const char* name;
  const VShaderEnum* table;
  int count;
};

// Rows follow registration order, and each count fixes where the next run must begin: platform
// starts at 0, bool at 2, blendmode at 4, texgenmode at 15. A new keyword changes its row here and
// the total of 345 below.
const TableCount kCounts[] = {
    {"platform", &L::g_platform, 2},
    {"bool", &L::g_bool, 2},
    {"blendmode", &L::g_blendmode, 11},
    {"texgenmode", &L::g_texgenmode, 11},
    {"texenvmode", &L::g_texenvmode, 9},
    {"zfunction", &L::g_zfunction, 9},
    {"texturetype", &L::g_texturetype, 11},
    {"passtype", &L::g_passtype, 2},
    {"lighttracking", &L::g_lighttracking, 5},
    {"shadingmodel", &L::g_shadingmodel, 3},
    {"faceculling", &L::g_faceculling, 4},
    {"depthcomparison", &L::g_depthcomparison, 2},
    {"shader_operation", &L::g_shader_operation, 16},
    {"shader_input", &L::g_shader_input, 9},
    {"shader_dotproduct", &L::g_shader_dotproduct, 8},
    {"shader_cullmode", &L::g_shader_cullmode, 9},
    {"combiner_stage", &L::g_combiner_stage, 8},
    {"combiner_portion", &L::g_combiner_portion, 2},
    {"combiner_input", &L::g_combiner_input, 16},
    {"combiner_variable", &L::g_combiner_variable, 4},
    {"combiner_mapping", &L::g_combiner_mapping, 8},
    {"combiner_component_usage", &L::g_combiner_component_usage, 3},
    {"combiner_scale", &L::g_combiner_scale, 4},
    {"combiner_bias", &L::g_combiner_bias, 2},
    {"combiner_output", &L::g_combiner_output, 13},
    {"combiner_operation", &L::g_combiner_operation, 6},
    {"combiner_final_input", &L::g_combiner_final_input, 18},
    {"combiner_final_variable", &L::g_combiner_final_variable, 7},
    {"combiner_final_mapping", &L::g_combiner_final_mapping, 2},
    {"vp_matrixtracking", &L::g_vp_matrixtracking, 5},
    {"vp_syntax", &L::g_vp_syntax, 4},
    {"fs_syntax", &L::g_fs_syntax, 3},
    {"shader_modifier", &L::g_shader_modifier, 91},
    {"stage_modifier", &L::g_stage_modifier, 36},
};

void ExpectFullTables() {
  EXPECT_EQ(L::g_NumEntries, 345);
  int first = 0;
  for (const TableCount& c : kCounts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.table->GetNumEntries(), c.count);
    // The tables are consecutive runs in registration order.
    ASSERT_NE(c.table->GetEntryList(), nullptr);
    EXPECT_EQ(c.table->GetEntryList() - L::g_EnumEntry, first);
    first += c.count;
  }
}

// A rebuild after a complete shut-down used to append to the counts kept
// from the first build, so every table doubled and read past its run.
TEST(ShaderKeywordTables, RebuildAfterShutDownHasTheSameTables) {
  OstbaseInit();
  ExpectFullTables();
  // A null return marks the last shut-down, and the pointer to the keyword text is reset with it.
  EXPECT_EQ(OstbaseDeInit(), nullptr);
  EXPECT_EQ(L::g_EnumText, nullptr);
  OstbaseInit();
  ExpectFullTables();
  EXPECT_STREQ(L::g_stage_modifier.GetNameFromIndex(35), "shadermatrix_scale");
  EXPECT_EQ(L::g_stage_modifier.GetNameFromIndex(36), nullptr);
  OstbaseDeInit();
}

TEST(ShaderKeywordTables, StartUpIsCounted) {
  VModule* module = OstbaseInit();
  EXPECT_EQ(module, &g_OstbaseModule);
  char* text = L::g_EnumText;
  EXPECT_EQ(OstbaseInit(), module);
  EXPECT_EQ(L::g_EnumText, text);  // not built again
  // Two start-ups need two shut-downs. The first returns the module because it is still in use,
  // and keeps the keyword text and the file system manager.
  EXPECT_EQ(OstbaseDeInit(), module);
  EXPECT_NE(L::g_EnumText, nullptr);
  EXPECT_EQ(VFileSystemManager::IsInitialized(), 1);
  EXPECT_EQ(OstbaseDeInit(), nullptr);
  EXPECT_EQ(L::g_EnumText, nullptr);
  EXPECT_EQ(VFileSystemManager::IsInitialized(), 0);
}

TEST(ShaderKeywordTables, ParsingBeforeStartUpFails) {
  // Nothing starts the library here, so the result depends on earlier tests in the same process
  // having balanced their start-ups.
  VShaderFXLib lib;
  EXPECT_EQ(Load(lib, "FILEVERSION = 1.5.0.0;"), 0);
  EXPECT_EQ(LastError(), "Ostbase not initialised!");
  EXPECT_EQ(lib.IsLoaded(), 0);
}

class CountedManager : public image_test::MemoryStreamManager {
 public:
  explicit CountedManager(bool* deleted) : m_deleted(deleted) {}
  ~CountedManager() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

// The last shut-down gives back the current manager, so a later start-up
// does not run on a manager of the earlier session.
TEST(ShaderKeywordTables, LastShutDownReleasesTheCurrentManager) {
  OstbaseInit();
  bool deleted = false;
  // The library takes ownership and deletes the manager at the last shut-down. The destructor
  // writes to a local flag of the test, which therefore has to outlive that call.
  Ostbase_SetFileStreamManager(new CountedManager(&deleted));
  EXPECT_EQ(OstbaseDeInit(), nullptr);
  EXPECT_TRUE(deleted);
  OstbaseInit();
  EXPECT_STREQ(Ostbase_GetFileStreamManager()->GetName(), "VDiskFileStreamManager");
  OstbaseDeInit();
}

struct NameCase {
  const char* what;
  const VShaderEnum* table;
  unsigned value;
  const char* name;
};

// Value to name finds the first keyword of a value; name to value ignores
// case.
TEST_F(Started, LookupsBothWays) {
  // Where several keywords share a value, the trip both ways works for the first one alone;
  // texturetracking, which shares 0x10001300, is looked up separately below.
  const NameCase kCases[] = {
      {"cullmode 0", &L::g_shader_cullmode, 0, "none"},
      {"zfunction 4", &L::g_zfunction, 4, "less_or_equal"},
      {"shared modifier value", &L::g_shader_modifier, 0x10001300, "projectiontracking"},
      {"register modifier", &L::g_shader_modifier, 0x1000180C, "c[60]"},
      {"combiner stage", &L::g_combiner_stage, 0x8553, "combiner3"},
      {"last stage modifier", &L::g_stage_modifier, 0x20004900, "shadermatrix_scale"},
  };
  for (const NameCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(c.table->GetNameFromEnum(c.value), c.name);
    unsigned value = 0xDEAD;
    EXPECT_EQ(c.table->GetEnumFromName(c.name, value), 1);
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(L::g_texenvmode.GetIndexFromName("MODULATE"), 2);
  EXPECT_EQ(L::g_texenvmode.GetEnumFromName("MoDuLaTe"), 3u);
  EXPECT_EQ(L::g_shader_modifier.GetEnumFromName("texturetracking"), 0x10001300u);
  // A table has only its own keywords.
  unsigned untouched = 77;
  EXPECT_EQ(L::g_depthcomparison.GetEnumFromName("less", untouched), 0);
  EXPECT_EQ(untouched, 77u);
  EXPECT_EQ(L::g_depthcomparison.GetIndexFromName("greater_or_equal"), 1);
  EXPECT_EQ(L::g_zfunction.GetEnumFromName("less"), 3u);
  // Failures give nullptr for a name, -1 for an index and 0 for a value. Zero is also a real
  // value, as for none in shader_cullmode, so the form with an output argument is the one that
  // tells the two apart.
  EXPECT_EQ(L::g_zfunction.GetNameFromEnum(99), nullptr);
  EXPECT_EQ(L::g_zfunction.GetIndexFromEnum(99), -1);
  EXPECT_EQ(L::g_zfunction.GetIndexFromName(nullptr), -1);
  EXPECT_EQ(L::g_zfunction.GetEnumFromIndex(9), 0u);
  EXPECT_EQ(L::g_zfunction.GetNameFromIndex(-1), nullptr);
  char low = 0;
  EXPECT_EQ(L::g_shader_operation.GetCharEnumFromName("texture2D", low), 1);
  // texture2D is OpenGL's 0x0DE1, of which the char keeps the low byte; the cast avoids a negative
  // number where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(low), 0xE1);
}

}  // namespace
