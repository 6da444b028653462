/*
 * Tests the cache that turns a shader family and a 32-bit variant word into an engine effect. The
 * engine is replaced by a factory that records its calls and hands out rising numbers, so the
 * tests can tell a cached answer from a new request. The same cache feeds a console command, whose
 * output is caught line by line.
 */
#include "world/scene/EShaderCache.h"

#include "baselib/console/BLCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Null parameters are stored as an empty text, so hasParameters keeps the two cases apart.
struct EngineCall {
  std::string name;
  std::string parameters;
  bool hasParameters;
};

class ShaderCache : public testing::Test {
 protected:
  // The cache is a singleton, so it is destroyed first to start empty. Its callbacks hold a
  // pointer to this fixture, which is why TearDown destroys it again.
  void SetUp() override {
    EShaderCache::DestroyInstance();
    cache = EShaderCache::GetInstance();
    cache->SetEffectFactory([this](const char* name, const char* parameters, int flags) {
      EXPECT_EQ(flags, 1);
      calls.push_back({name, parameters != nullptr ? parameters : "", parameters != nullptr});
      return nextId++;
    });
    cache->SetLineSink([this](const char* line) { lines.emplace_back(line); });
  }
  void TearDown() override { EShaderCache::DestroyInstance(); }

  EShaderCache* cache = nullptr;
  std::vector<EngineCall> calls;
  std::vector<std::string> lines;
  int nextId = 1;
};

// Bit 31 sets ambient, bit 30 adds the double-sided mark, and bits 28 and 29 choose the cull mode:
// 3 is front, 1 is back. Bits 25 to 27 choose the burned texture, with 5, 3 and 1 giving 01, 02
// and 03. The low five bits are steps of 0.05: 3 gives 0.15 and 31 gives 1.55.
TEST(ShaderParameters, VariantWordsGiveTheirText) {
  struct Case {
    uint32_t variant;
    const char* text;
  };
  const Case kCases[] = {
      {0x80000003u, "ambient=1.0;darken=0.15;cullmode=none;"},
      {0x40000000u, "ambient=0.0;/doublesided;darken=0.00;cullmode=none;"},
      {0x30000000u, "ambient=0.0;darken=0.00;cullmode=front;"},
      {0x10000000u, "ambient=0.0;darken=0.00;cullmode=back;"},
      {0x0A000000u,
       "ambient=0.0;darken=0.00;cullmode=none;filename=\"Textures\\fullburned01.dds\";"},
      {0x06000000u,
       "ambient=0.0;darken=0.00;cullmode=none;filename=\"Textures\\fullburned02.dds\";"},
      {0x02000000u,
       "ambient=0.0;darken=0.00;cullmode=none;filename=\"Textures\\fullburned03.dds\";"},
      {0x0000001Fu, "ambient=0.0;darken=1.55;cullmode=none;"},
      {0x01FFFFE0u, "ambient=0.0;darken=0.00;cullmode=none;"},  // bits 5-24 add nothing
  };
  for (const Case& c : kCases) {
    EXPECT_STREQ(EShaderCache::BuildParameters(c.variant).GetText(), c.text)
        << std::hex << c.variant;
  }
}

TEST_F(ShaderCache, ALitVariantIsCreatedOnceWithItsText) {
  const int id = cache->GetEffect(1, 0x80000003u);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(cache->GetEffect(1, 0x80000003u), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "Light_Default");
  EXPECT_EQ(calls[0].parameters, "ambient=1.0;darken=0.15;cullmode=none;");
  EXPECT_EQ(cache->GetCachedCount(1), 1);
}

// A result of 0 is stored like any other, so a broken shader is not requested again on each use.
TEST_F(ShaderCache, FailuresAreCachedToo) {
  nextId = 0;  // the engine fails every time
  EXPECT_EQ(cache->GetEffect(13, 7), 0);
  EXPECT_EQ(cache->GetEffect(13, 7), 0);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "ShinyLight_NoRecv_Occ");
}

// Variant 5 is turned down before the factory is asked. Variant 0 is passed on without a parameter
// text, and the next family gets the next number, 2.
TEST_F(ShaderCache, UnlitFamiliesTakeOnlyVariantZero) {
  EXPECT_EQ(cache->GetEffect(20, 5), 0);
  EXPECT_TRUE(calls.empty());
  const int corona = cache->GetEffect(20, 0);
  EXPECT_NE(corona, 0);
  EXPECT_EQ(cache->GetEffect(20, 0), corona);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "Corona");
  EXPECT_FALSE(calls[0].hasParameters);
  EXPECT_EQ(cache->GetEffect(45, 0), 2);
  EXPECT_EQ(calls.back().name, "SelectorBusy2");
}

// Valid families run from 1 to 45, and all three ways to ask for an effect check this themselves.
TEST_F(ShaderCache, FamiliesOutsideTheTableAskNothing) {
  for (int family : {46, 47, -1, 1000}) {
    EXPECT_EQ(cache->GetEffect(family, 0), 0) << family;
    EXPECT_EQ(cache->CreateVariant(family, 0), 0) << family;
    EXPECT_EQ(cache->CreateEffect(family), 0) << family;
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(cache->GetCachedCount(46), 0);
}

// The words differ in bit 20 only, which adds nothing to the text. The key is the whole word, so
// two effects are created from equal parameters.
TEST_F(ShaderCache, VariantsThatDifferInTheUpperMiddleBitsAreSeparate) {
  const int a = cache->GetEffect(4, 0x00000020u);
  const int b = cache->GetEffect(4, 0x00100020u);
  EXPECT_NE(a, b);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].parameters, calls[1].parameters);
  EXPECT_EQ(cache->GetCachedCount(4), 2);
}

TEST_F(ShaderCache, TheCommandPrintsOneLinePerFamily) {
  cache->GetEffect(1, 0);
  cache->GetEffect(1, 1);
  cache->GetEffect(20, 0);
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("printshadercounters"));
  // Line n belongs to family n + 1, so Corona, family 20, is at index 19. The number is the count
  // of cached variants, and families never asked for are printed with 0.
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines[0], "Shader Light_Default : 2");
  EXPECT_EQ(lines[19], "Shader Corona : 1");
  EXPECT_EQ(lines[42], "Shader Water stream : 0");
  EXPECT_EQ(lines[44], "Shader SelectorBusy2 : 0");
}

}  // namespace
