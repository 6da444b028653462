/*
 * Loads, looks up, saves and releases shader libraries, and checks the constant table and the
 * effect parameters that go with them. Most tests hand a short script to Load or place it in an
 * in-memory file store under its converted name, then query the objects the parse produced. A
 * failed load or save gives 0 and leaves a text in VShaderFXLib's static error state, which
 * LastError reads without needing the library. The constant table and its changed mask are static
 * as well, so the shared fixture clears the table after each test.
 */
#include "graphics/shaders/ShaderTestSupport.h"

#include "ostbase71/streams/IVFileStream.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using image_test::ScopedMemoryManager;
using shadertest::LastError;
using shadertest::Load;
using shadertest::Started;
using shadertest::ToBytes;

using ShaderLibrary = Started;

TEST_F(ShaderLibrary, AccessorsOutsideTheRange) {
  VShaderFXLib lib;
  EXPECT_STREQ(lib.GetLibName(), "");
  // The new effect takes index 0, so 1 is already one past the end. Effects and shaders are
  // indexed separately: shader index 0 stays invalid.
  lib.CreateNewEffect();
  EXPECT_EQ(lib.GetEffectByIndex(-1), nullptr);
  EXPECT_EQ(lib.GetEffectByIndex(1), nullptr);
  EXPECT_NE(lib.GetEffectByIndex(0), nullptr);
  EXPECT_EQ(lib.GetShaderByIndex(0), nullptr);
  EXPECT_EQ(lib.GetShaderNameByIndex(0), nullptr);
  EXPECT_EQ(lib.GetEffectByName(nullptr), nullptr);
  EXPECT_EQ(lib.GetEffectByIndex(0)->GetFXLib(), &lib);
}

// Shader positions are kept in 16 bits: an index past 32767 used to be cut
// (70000 became 4464 and named another shader). It is refused now and the
// fallback keeps what it had.
TEST_F(ShaderLibrary, FallbackRefusesIndicesBeyond16Bits) {
  VEffectFallback fallback;
  const int kept[] = {5, 32767};
  ASSERT_EQ(fallback.SetShaderIndices(kept, 2), 1);
  const int tooFar[] = {5, 70000};
  // The first value alone would be acceptable, but one bad index refuses the whole set, so the
  // stored pair is never half replaced.
  EXPECT_EQ(fallback.SetShaderIndices(tooFar, 2), 0);
  const int negative[] = {-1};
  EXPECT_EQ(fallback.SetShaderIndices(negative, 1), 0);
  // The count is 16 bits wide as well.
  const std::vector<int> many(32768, 0);
  // Each of these indices is a valid 0, so only the count, one above 32767, can cause the refusal.
  EXPECT_EQ(fallback.SetShaderIndices(many.data(), 32768), 0);
  int count = 0;
  const int16_t* indices = fallback.GetShaderIndices(count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(indices[0], 5);
  EXPECT_EQ(indices[1], 32767);
  // A null list with a count of 0 is accepted and clears the fallback, after which the getter
  // gives null and sets the count to 0.
  EXPECT_EQ(fallback.SetShaderIndices(nullptr, 0), 1);
  EXPECT_EQ(fallback.GetShaderIndices(count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(ShaderLibrary, EmptyFileIsRefusedWithItsName) {
  VShaderFXLib lib;
  EXPECT_EQ(Load(lib, "", "water.osf"), 0);
  // The -1 shows whether GetLastError writes the line: with an error pending it becomes 0 here,
  // without one it stays -1.
  int line = -1;
  EXPECT_STREQ(VShaderFXLib::GetLastError(line), "File 'water.osf' is empty");
  EXPECT_EQ(line, 0);
  // A successful load wipes the error of the load before it. A version statement alone is enough;
  // the text needs no shader or effect.
  EXPECT_EQ(Load(lib, "FILEVERSION = 1.5.0.0;"), 1);
  line = -1;
  EXPECT_EQ(VShaderFXLib::GetLastError(line), nullptr);
  EXPECT_EQ(line, -1);
}

TEST_F(ShaderLibrary, LoadByNameThroughTheManager) {
  ScopedMemoryManager files;
  // The store is keyed by the name after conversion, with backslashes and ".osf", while the
  // library below keeps the name exactly as the caller passed it.
  files->files["shaders\\water.osf"] = ToBytes("SHADER a {\r\n}\r\n");
  VShaderFXLib lib;
  ASSERT_EQ(lib.LoadOSFFile("shaders/water", OSF_LOADSAVE_DEFAULT), 1);
  EXPECT_STREQ(lib.GetLibName(), "shaders/water");
  EXPECT_EQ(lib.GetNumOfSingleShaders(), 1);
  EXPECT_EQ(lib.LoadOSFFile("shaders/lava", OSF_LOADSAVE_DEFAULT), 0);
  EXPECT_EQ(LastError(), "Couldn't open 'shaders\\lava.osf'");
  files->refuseCreate = true;
  EXPECT_EQ(lib.SaveOSFFile("out", OSF_LOADSAVE_DEFAULT, nullptr), 0);
  EXPECT_EQ(LastError(), "Couldn't create 'out.osf'");
  files->refuseCreate = false;
  // Creation works again, so the failure now comes from the writing itself, which has its own
  // error text.
  files->writeLimit = 10;
  EXPECT_EQ(lib.SaveOSFFile("out", OSF_LOADSAVE_DEFAULT, nullptr), 0);
  EXPECT_EQ(LastError(), "Couldn't write 'out.osf'");
}

TEST(ConvertLibFilename, OsfUnlessXsf) {
  // Each pair is an input and its expected result. A foreign extension is replaced, XSF is kept in
  // whatever case it has, and the dot in "a.b/c" belongs to the folder, so ".osf" is appended
  // after c.
  const char* kCases[][2] = {
      {"shaders/water", "shaders\\water.osf"},
      {"shaders\\water.txt", "shaders\\water.osf"},
      {"box.XSF", "box.XSF"},
      {"a.b/c", "a.b\\c.osf"},
  };
  for (const auto& c : kCases) {
    char out[V_MAX_PATH];
    VShaderFXLib::ConvertLibFilename(out, c[0]);
    EXPECT_STREQ(out, c[1]) << c[0];
  }
  char out[V_MAX_PATH];
  // V_MAX_PATH characters plus the NUL need one byte more than out holds. The result is then an
  // empty string, not a shortened path that could name another file.
  const std::string tooLong(V_MAX_PATH, 'a');
  VShaderFXLib::ConvertLibFilename(out, tooLong.c_str());
  EXPECT_STREQ(out, "");
}

using LibraryManager = Started;

TEST_F(LibraryManager, ReleaseLeavesItsPlace) {
  ScopedMemoryManager files;
  const char* kNames[] = {"a.osf", "b.osf", "c.osf"};
  for (const char* n : kNames) files->files[n] = ToBytes("EFFECT e {\r\n}\r\n");
  VShaderFXLibManager manager;
  for (const char* n : kNames)
    ASSERT_NE(manager.LoadOSFFile(n, nullptr, nullptr, OSF_LOADSAVE_DEFAULT, 0), nullptr);
  // The lookup ignores case and supplies the extension, so "B" finds "b.osf".
  VShaderFXLib* b = manager.GetLibByName("B");
  ASSERT_NE(b, nullptr);
  // With 0 as the last argument, a name that is already loaded gives back the existing library and
  // does not parse the file again.
  EXPECT_EQ(manager.LoadOSFFile("b.osf", nullptr, nullptr, OSF_LOADSAVE_DEFAULT, 0), b);
  EXPECT_EQ(manager.ReleaseLib("b"), 1);
  // The count is of places, not of loaded libraries. Releasing b leaves a null at index 1 so that
  // c keeps index 2; code that walks the indices has to expect null.
  EXPECT_EQ(manager.GetNumOfLibs(), 3);
  EXPECT_EQ(manager.GetLibByIndex(1), nullptr);
  EXPECT_EQ(manager.GetLibByName("b"), nullptr);
  EXPECT_EQ(b->GetNumOfEffects(), 0);  // emptied but still a valid object
  // Both lookups have to step over the null place: c lies behind it.
  EXPECT_NE(manager.GetLibByName("c.osf"), nullptr);
  EXPECT_NE(manager.GetEffectByName("E"), nullptr);
  // Loaded again it takes a new place.
  EXPECT_NE(manager.LoadOSFFile("b.osf", nullptr, nullptr, OSF_LOADSAVE_DEFAULT, 0), nullptr);
  EXPECT_EQ(manager.GetNumOfLibs(), 4);
  // A null name releases everything. The result is 4, the number of places including the emptied
  // one, although only a, c and the reloaded b were still loaded.
  EXPECT_EQ(manager.ReleaseLib(nullptr), 4);
  EXPECT_EQ(manager.GetNumOfLibs(), 0);
}

TEST_F(LibraryManager, NameWithoutExtensionIsNotFoundAgain) {
  ScopedMemoryManager files;
  files->files["a\\b.osf"] = ToBytes("EFFECT e {\r\n}\r\n");
  VShaderFXLibManager manager;
  VShaderFXLib* first = manager.LoadOSFFile("a/b", nullptr, nullptr, OSF_LOADSAVE_DEFAULT, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetLibName(), "a/b");
  // The library is stored as "a/b", and a name stored without its extension is not matched even by
  // that same text. The next load therefore makes a second library from the same file.
  EXPECT_EQ(manager.GetLibByName("a/b"), nullptr);
  EXPECT_NE(manager.LoadOSFFile("a/b", nullptr, nullptr, OSF_LOADSAVE_DEFAULT, 0), first);
  EXPECT_EQ(manager.GetNumOfLibs(), 2);
  EXPECT_EQ(manager.LoadOSFFile("missing", nullptr, nullptr, OSF_LOADSAVE_DEFAULT, 0), nullptr);
  // A load that fails for a new name leaves no place behind.
  EXPECT_EQ(manager.GetNumOfLibs(), 2);
}

TEST_F(LibraryManager, ReloadThatFailsKeepsTheEmptiedLibrary) {
  VShaderFXLibManager manager;
  shadertest::MemoryInStream good(ToBytes("SHADER s {\r\n}\r\n"));
  VShaderFXLib* lib = manager.LoadOSFFile(&good, "x.osf", OSF_LOADSAVE_DEFAULT, 0);
  ASSERT_NE(lib, nullptr);
  shadertest::MemoryInStream bad(ToBytes("FILEVERSION = 2.0.0.0;"));
  EXPECT_EQ(manager.LoadOSFFile(&bad, "x.osf", OSF_LOADSAVE_DEFAULT, 1), nullptr);
  EXPECT_EQ(manager.GetNumOfLibs(), 1);
  EXPECT_EQ(lib->IsLoaded(), 0);
  EXPECT_EQ(lib->GetNumOfSingleShaders(), 0);
}

TEST_F(ShaderLibrary, GlobalConstantTable) {
  VShaderFXLib::ClearGlobalConstantTable();
  EXPECT_EQ(VShaderFXLib::GetGlobalConstantTableEntry(64), nullptr);
  // Entries run from 64 to 95, one mask bit each: 70 gives bit 6 and 95 gives bit 31. Writing
  // zeros makes a cleared entry readable without counting as a change, so bit 0 is missing from
  // the mask checked below.
  EXPECT_EQ(VShaderFXLib::SetGlobalConstantTableEntry(64, 0, 0, 0, 0), 1);
  ASSERT_NE(VShaderFXLib::GetGlobalConstantTableEntry(64), nullptr);
  EXPECT_EQ(VShaderFXLib::GetGlobalConstantTableEntry(64)->x, 0.f);
  EXPECT_EQ(VShaderFXLib::SetGlobalConstantTableEntry(96, 1, 1, 1, 1), 0);
  EXPECT_EQ(VShaderFXLib::SetGlobalConstantTableEntry(63, 1, 1, 1, 1), 0);
  EXPECT_EQ(VShaderFXLib::GetGlobalConstantTableEntry(96), nullptr);
  EXPECT_EQ(VShaderFXLib::SetGlobalConstantTableEntry(70, 1, 2, 3, 4), 1);
  EXPECT_EQ(VShaderFXLib::GetGlobalTableRegisterChangedMask(), 1u << 6);
  EXPECT_EQ(VShaderFXLib::SetGlobalConstantTableEntry(95, 1, 2, 3, 4), 1);
  EXPECT_EQ(VShaderFXLib::GetGlobalTableRegisterChangedMask(), (1u << 6) | (1u << 31));
  VShaderFXLib::ClearGlobalConstantTable();
  // These values were set before, but clearing forgot them along with the mask, so they count as a
  // change again.
  EXPECT_EQ(VShaderFXLib::SetGlobalConstantTableEntry(70, 1, 2, 3, 4), 1);
  EXPECT_EQ(VShaderFXLib::GetGlobalTableRegisterChangedMask(), 1u << 6);
  // The same values again change nothing.
  VShaderFXLib lib;
  ASSERT_EQ(Load(lib, "SHADER s {\r\n}\r\n"), 1);  // a parse clears the mask
  EXPECT_EQ(VShaderFXLib::GetGlobalTableRegisterChangedMask(), 0u);
  // The parse cleared only the mask, not the values, so writing equal ones leaves it at 0.
  EXPECT_EQ(VShaderFXLib::SetGlobalConstantTableEntry(70, 1, 2, 3, 4), 1);
  EXPECT_EQ(VShaderFXLib::GetGlobalTableRegisterChangedMask(), 0u);
}

// Effect parameters take their types from the shaders their fallbacks use.
TEST_F(ShaderLibrary, EffectParameterTypesAreMerged) {
  const char* kText =
      "SHADER f {\r\n  PARAMETER = Amount,alphathreshold;\r\n  PARAMETER = Mode,zfunction;\r\n"
      "  PARAMETER = Glow,depthoffset;\r\n}\r\n"
      "SHADER i {\r\n  PARAMETER = Amount,numstages;\r\n  PARAMETER = Mode,stage1->envmode;\r\n"
      "  PARAMETER = Glow,usefog,true;\r\n}\r\n"
      "EFFECT e {\r\n  PARAMCOMMENT={\"Amount\",\"How much\",\"0.5\"};\r\n"
      "  FALLBACK(gf3)={f,i};\r\n  FALLBACK(low)={f};\r\n}\r\n";
  VShaderFXLib lib;
  ASSERT_EQ(Load(lib, kText), 1) << LastError();
  VShaderEffect* effect = lib.GetEffectByName("E");
  ASSERT_NE(effect, nullptr);
  // The parameters are merged by name: each is declared in both shaders, and f serves both
  // fallbacks, yet there are three and not more.
  ASSERT_EQ(effect->GetEffectParamCount(), 3);
  VShaderEffectParam* amount = effect->GetEffectParamByName("amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->GetParamType(), 1);  // float and integer
  EXPECT_STREQ(amount->GetParamDescription(), "How much");
  EXPECT_STREQ(amount->GetParamDefaultString(), "0.5");
  VShaderEffectParam* glow = effect->GetEffectParamByName("Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->GetParamType(), 512);  // float and switch
  VShaderEffectParam* mode = effect->GetEffectParamByName("Mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetParamType(), 512);  // two different keyword tables
  EXPECT_EQ(effect->GetEffectParamByName(""), nullptr);
}

TEST_F(ShaderLibrary, SwitchParameterFromComment) {
  VShaderFXLib lib;
  // The leading slash marks a switch and is dropped from the name. The effect has no fallback, so
  // the type can come only from this comment.
  ASSERT_EQ(Load(lib, "EFFECT e {\r\n  PARAMCOMMENT={\"/Lit\",\"on or off\",\"\"};\r\n}\r\n"), 1);
  VShaderEffectParam* param = lib.GetEffectByIndex(0)->GetEffectParam(0);
  EXPECT_STREQ(param->GetParamName(), "Lit");
  EXPECT_EQ(param->GetParamType(), 264);
  EXPECT_EQ(param->GetEnumEntryCount(), 0);
}

TEST_F(ShaderLibrary, EnumParameterCarriesItsTable) {
  VShaderFXLib lib;
  ASSERT_EQ(Load(lib,
                 "SHADER s {\r\n  PARAMETER = Cull,faceculling;\r\n}\r\n"
                 "EFFECT e {\r\n  FALLBACK(x)={s};\r\n}\r\n"),
            1);
  VShaderEffectParam* param = lib.GetEffectByIndex(0)->GetEffectParam(0);
  EXPECT_EQ(param->GetParamType(), 3);
  // The table comes from the shader that the fallback names; its four entries are indexed 0 to 3.
  ASSERT_EQ(param->GetEnumEntryCount(), 4);
  EXPECT_STREQ(param->GetEnumEntries()[3], "front_and_back");
}

// The length sits above bit 23 and the sum below it: 2 * 16777216 + 24990 = 33579422.
TEST(ShaderProgramBase, ChecksumHoldsTheLength) {
  // "ab": 'a' * 0 * 255 + 'b' * 1 * 255 = 24990.
  EXPECT_EQ(VShaderProgramBaseClass::Helper_GetUniqueChecksum("ab", 2), (2u << 24) | 24990u);
}

}  // namespace
