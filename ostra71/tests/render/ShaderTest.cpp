// Ostra::Shaders: effect ids, the parameter text, assignment files,
// exclusion tags, callbacks and the shader textures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureObject.h"
#include "ostra71/world/OstWorld.h"
#include "ostra71_test/WorldFixture.h"
#include "game/OstraState.h"
#include "render/headless/OstHeadlessBackend.h"

namespace shader_test {

const std::vector<OstFrameRecord_t>& Records() {
  return *OstGetHeadlessFrameRecords(OstraGetState().backend.get());
}

// Each vertex is 16 bytes, with the position from byte 0 and the colour in the last four, from
// byte 12. The vertices stay unfilled, since the tests look only at effects and records. Callers
// declare the buffer before the objects that use it, so it is destroyed after them.
std::unique_ptr<OstMeshBuffer_cl> OneTriangle() {
  OstMBVertexDescriptor_t d;
  d.stride = 16, d.posOffset = 0, d.colorOffset = 12;
  auto b = std::make_unique<OstMeshBuffer_cl>(d, 3, OST_MB_PRIMTYPE_TRILIST);
  b->SetPrimitiveCount(1);
  return b;
}

class Shaders : public ostra_test::WorldTest {};

// An effect's identity is its name, compared without case, together with its parameter text. The
// exact ids 1, 2 and 3 hold only because nothing has created an effect before this test.
TEST_F(Shaders, OneIdPerNameAndTextAndZeroForAnUnknownNameReportedOnce) {
  const int a =
      Ostra::Shaders.CreateEffect("Light_Default", "ambient=1.0;darken=0.15;", 1, nullptr);
  const int b = Ostra::Shaders.CreateEffect("Light_Default", "ambient=0.0;", 1, nullptr);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(Ostra::Shaders.CreateEffect("light_default", "ambient=1.0;darken=0.15;"), a);
  // A null text and an empty text count as the same text, so both calls give one id.
  EXPECT_EQ(Ostra::Shaders.CreateEffect("Sphere", nullptr), 3);
  EXPECT_EQ(Ostra::Shaders.CreateEffect("Sphere", ""), 3);
  // The occlusion form is the effect without it.
  EXPECT_EQ(Ostra::Shaders.CreateEffect("Light_Default_Occ", "ambient=0.0;"), b);
  EXPECT_STREQ(Ostra::Shaders.GetEffectName(a), "Light_Default");
  reports.clear();
  // The two texts differ but the unknown name is the same, and it is reported for the first call
  // only.
  EXPECT_EQ(Ostra::Shaders.CreateEffect("NoSuchEffect", ""), 0);
  EXPECT_EQ(Ostra::Shaders.CreateEffect("NoSuchEffect", "ambient=1.0;"), 0);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(Ostra::Shaders.CreateEffect(nullptr, nullptr), 0);
  // DeInit drops the table: ids start again.
  Ostra::Shaders.DeInit();
  // Ids handed out before DeInit are stale afterwards: 1 meant Light_Default above and now means
  // Sphere.
  EXPECT_EQ(Ostra::Shaders.CreateEffect("Sphere", nullptr), 1);
}

TEST_F(Shaders, TheParameterItemsAreReadAndUnknownKeysIgnored) {
  // The lambdas capture nothing, so they convert to the plain function pointer held here.
  struct Case {
    const char* text;
    void (*check)(const OstEffectParameters_t&);
  };
  const Case cases[] = {
      {"ambient=1.0;", [](const OstEffectParameters_t& p) { EXPECT_FLOAT_EQ(p.ambient, 1.0f); }},
      {"/doublesided;", [](const OstEffectParameters_t& p) { EXPECT_TRUE(p.doubleSided); }},
      {"darken=0.15;", [](const OstEffectParameters_t& p) { EXPECT_FLOAT_EQ(p.darken, 0.15f); }},
      {"cullmode=front;", [](const OstEffectParameters_t& p) { EXPECT_EQ(p.cullMode, 1); }},
      {"cullmode=back;", [](const OstEffectParameters_t& p) { EXPECT_EQ(p.cullMode, 2); }},
      {"cullmode=none;", [](const OstEffectParameters_t& p) { EXPECT_EQ(p.cullMode, 0); }},
      {"filename=\"Textures\\fullburned01.dds\";",
       [](const OstEffectParameters_t& p) { EXPECT_EQ(p.fileName, "Textures\\fullburned01.dds"); }},
      {"time=12.50;fadetime=5.0;",
       [](const OstEffectParameters_t& p) {
         EXPECT_FLOAT_EQ(p.time, 12.5f);
         EXPECT_FLOAT_EQ(p.fadeTime, 5.0f);
       }},
      {"blendmode=3,1;",
       [](const OstEffectParameters_t& p) {
         EXPECT_EQ(p.blendMode[0], 3);
         EXPECT_EQ(p.blendMode[1], 1);
       }},
      {"texscale2=0.500000,2.000000;",
       [](const OstEffectParameters_t& p) {
         EXPECT_FLOAT_EQ(p.texScale2[0], 0.5f);
         EXPECT_FLOAT_EQ(p.texScale2[1], 2.0f);
       }},
      // An unclosed quote ends at ';' and the items after it still count.
      {"filename=\"Textures\\drop.dds;ambient=1.0;",
       [](const OstEffectParameters_t& p) {
         // Without the closing quote the name stops at the first ';', and reading goes on with the
         // ambient item after it.
         EXPECT_EQ(p.fileName, "Textures\\drop.dds");
         EXPECT_FLOAT_EQ(p.ambient, 1.0f);
       }},
      {"shininess=9;/sparkle;darken=0.05",
       [](const OstEffectParameters_t& p) {
         // The unknown key and the unknown flag are skipped, and the last item is read although no
         // ';' follows it.
         EXPECT_FLOAT_EQ(p.darken, 0.05f);
         EXPECT_FALSE(p.doubleSided);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each text is checked twice: parsed directly, then through the effect table, which shows that
    // the stored effect keeps the same parameters.
    c.check(OstEffectParameters_t::Parse(c.text));
    const int id = Ostra::Shaders.CreateEffect("Light_Default", c.text);
    // Stops here on a zero id, because the next line dereferences the parameters looked up by it.
    ASSERT_NE(id, 0);
    c.check(*Ostra::Shaders.GetEffectParameters(id));
  }
}

TEST_F(Shaders, TheEffectTableIsOneLibraryWithItsNames) {
  ASSERT_GE(Ostra::Shaders.GetShaderFXLibCount(), 1);
  VShaderFXLib* lib = Ostra::Shaders.GetShaderFXLibByIndex(0);
  ASSERT_NE(lib, nullptr);
  for (const char* name : {"Light_Default", "Water stream", "CrosshairSmall", "Liquid0", "River0",
                           "LitPolygon_glow", "VObject", "FootPrint"})
    EXPECT_NE(lib->GetEffectByName(name), nullptr) << name;
  // CreateEffect accepts the _Occ form and maps it to the plain effect, but the library itself
  // holds no entry of that name.
  EXPECT_EQ(lib->GetEffectByName("Light_Default_Occ"), nullptr);
}

TEST_F(Shaders, AnAssignmentFileSetsSurfaceEffectsAndATagMakesThemPlain) {
  // Surface handles come from the loaded world, so the map has to be loaded before the assignments
  // are.
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/house"));
  files_->files["mod:Maps/house.osa"] = std::vector<unsigned char>();
  // Six lines, of which three assign: brick, roof and glass. The line without an equals sign and
  // the one with an empty surface name are passed over silently, while chimney is well formed but
  // names no surface of this map. The spaces around roof's '=' and the carriage return after glass
  // test the trimming.
  const std::string text =
      "brick=Light_Default;ambient=1.0;\n"
      "roof = Sphere\n"
      "damaged line without an equals sign\n"
      "=Light_Default;\n"
      "chimney=Light_Default;\n"
      "glass=ShinyLight_Default;/doublesided;\r\n";
  files_->files["mod:Maps/house.osa"].assign(text.begin(), text.end());
  reports.clear();
  // The result counts the surfaces that were set, not the lines read.
  EXPECT_EQ(Ostra::Shaders.LoadAssignmentFile("mod:Maps/house.osa", true), 3);
  ASSERT_EQ(reports.size(), 1u);  // the unknown surface
  EXPECT_NE(reports[0].find("chimney"), std::string::npos);
  const int brick = Ostra::World.GetSurfaceHandle("brick")->GetEffect();
  const int roof = Ostra::World.GetSurfaceHandle("roof")->GetEffect();
  const int glass = Ostra::World.GetSurfaceHandle("glass")->GetEffect();
  // Equal ids show how the line was split: the effect name ends at the first ';' and the rest,
  // "ambient=1.0;", is the parameter text.
  EXPECT_EQ(brick, Ostra::Shaders.CreateEffect("Light_Default", "ambient=1.0;"));
  EXPECT_STREQ(Ostra::Shaders.GetEffectName(roof), "Sphere");
  EXPECT_TRUE(Ostra::Shaders.GetEffectParameters(glass)->doubleSided);
  EXPECT_STREQ(Ostra::Shaders.GetEffectShaderName(glass), "ShinyLight_Default");

  // Tags leave the surface's effect id alone and change only which shader that id resolves to.
  // These three turn glass plain but not brick; adding tx_noshadow turns brick plain too, and
  // Sphere is affected by neither set.
  Ostra::Shaders.SetShaderExclusionTagString("NVIDIA;GF;GF2");
  EXPECT_STREQ(Ostra::Shaders.GetEffectShaderName(glass), "Plain");
  EXPECT_STREQ(Ostra::Shaders.GetEffectShaderName(brick), "Light_Default");
  Ostra::Shaders.SetShaderExclusionTagString("NVIDIA;GF;GF2;tx_noshadow");
  EXPECT_STREQ(Ostra::Shaders.GetEffectShaderName(brick), "Plain");
  EXPECT_STREQ(Ostra::Shaders.GetEffectShaderName(roof), "Sphere");
  // Clearing the tags brings the real shader back without loading the assignments again.
  Ostra::Shaders.SetShaderExclusionTagString("");
  EXPECT_STREQ(Ostra::Shaders.GetEffectShaderName(brick), "Light_Default");

  reports.clear();
  // A file that can't be found gives -1 and one report, which keeps it apart from a count of
  // surfaces.
  EXPECT_EQ(Ostra::Shaders.LoadAssignmentFile("mod:Maps/none.osa", true), -1);
  EXPECT_EQ(reports.size(), 1u);
}

// The text is kept letter for letter, including a trailing ';'. Null clears it just as an empty
// string would, and the getter then returns an empty string, not null.
TEST_F(Shaders, TheExclusionTagTextReadsBackAsGivenUntilDeInit) {
  EXPECT_STREQ(Ostra::Shaders.GetShaderExclusionTagString(), "");
  Ostra::Shaders.SetShaderExclusionTagString("ATI;RD;RD9;");
  EXPECT_STREQ(Ostra::Shaders.GetShaderExclusionTagString(), "ATI;RD;RD9;");
  Ostra::Shaders.SetShaderExclusionTagString(nullptr);
  EXPECT_STREQ(Ostra::Shaders.GetShaderExclusionTagString(), "");
  Ostra::Shaders.SetShaderExclusionTagString("GF");
  Ostra::Shaders.DeInit();
  EXPECT_STREQ(Ostra::Shaders.GetShaderExclusionTagString(), "");
}

// Assigning replaces the entity's former effect, and id 0 stands for no effect. The form that
// takes a name creates the effect from its name and text by itself.
TEST_F(Shaders, EntitiesTakeEffectsByIdOrByNameWholeOrPerSurface) {
  OstBaseEntity_cl* e =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/box.o3o");
  ASSERT_NE(e, nullptr);
  const int id = Ostra::Shaders.CreateEffect("Preview", nullptr);
  EXPECT_TRUE(Ostra::Shaders.AssignFXToEntity(e, id));
  EXPECT_EQ(e->GetEffect(), id);
  EXPECT_TRUE(Ostra::Shaders.AssignFXToEntity(e, "Light_Default_Fade", "time=0.00;fadetime=5.0;"));
  EXPECT_STREQ(Ostra::Shaders.GetEffectName(e->GetEffect()), "Light_Default_Fade");
  Ostra::Shaders.RemoveFXFromEntity(e);
  EXPECT_EQ(e->GetEffect(), 0);
  // A surface name that the model lacks makes the call return false.
  EXPECT_FALSE(Ostra::Shaders.AssignFXToEntity(e, id, "no such surface"));
}

// The fade value is elapsed time over fadetime, held at 1. After 2500 ms it is 2.5 / 5.0 = 0.5;
// after 5000 ms more it would be 7.5 / 5.0 = 1.5 and stays at 1.
TEST_F(Shaders, TheFadeEffectGivesAFadeValuePerFrame) {
  auto buffer = OneTriangle();
  OstMeshBufferObject_cl object(buffer.get());
  const int id = Ostra::Shaders.CreateEffect("Light_Default_Fade", "time=0.00;fadetime=5.0;");
  object.SetEffect(id);
  ostra_test::AdvanceMs(2500);
  // UpdateScreen starts the next frame, so it has to come between moving the clock and rendering
  // for the scene to see the new time.
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();
  EXPECT_NEAR(Ostra::Shaders.GetShaderInstance(id)->fadeValue, 0.5f, 1e-4f);
  ostra_test::AdvanceMs(5000);
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();
  EXPECT_FLOAT_EQ(Ostra::Shaders.GetShaderInstance(id)->fadeValue, 1.0f);
}

// Callbacks are plain function pointers with no user data here, so they leave their results in
// globals that each test clears first.
std::vector<std::string> g_calls;

// Records whether the instance came with a shader, then overrides the fade value and marks the
// instance as changed.
void CountA(OstShaderInstance_t* s, float) {
  g_calls.push_back("A " + std::to_string(s->shader != nullptr));
  s->fadeValue = 0.25f;
  s->changed = true;
}
void CountB(OstShaderInstance_t*, float) {
  g_calls.push_back("B");
}

// The callback runs for each shader in use that is tied to its name. Here those are Light_Default,
// counted once although two objects share it, and Light_NoCast. Sphere isn't tied to this callback
// and Light_NoRecv has no object, which leaves two calls per frame.
TEST_F(Shaders, PerFrameCallbacksRunOncePerFramePerShaderInUseAndReRegisteringReplaces) {
  g_calls.clear();
  auto buffer = OneTriangle();
  OstMeshBufferObject_cl lit(buffer.get()), other(buffer.get()), same(buffer.get()),
      plain(buffer.get());
  const int def = Ostra::Shaders.CreateEffect("Light_Default", "ambient=1.0;");
  lit.SetEffect(def);
  other.SetEffect(Ostra::Shaders.CreateEffect("Light_NoCast", ""));
  same.SetEffect(def);
  plain.SetEffect(Ostra::Shaders.CreateEffect("Sphere", ""));
  Ostra::Shaders.CreateEffect("Light_NoRecv", "");  // created but used by nothing
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &CountA));
  Ostra::RenderScene();
  // No UpdateScreen lies between the two renders, so this one adds no calls.
  Ostra::RenderScene();  // the same frame
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A 1", "A 1"}));
  // The value changed holds for the frame; the next frame starts again.
  EXPECT_FLOAT_EQ(Ostra::Shaders.GetShaderInstance(def)->fadeValue, 0.25f);
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &CountB));
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A 1", "A 1", "B", "B"}));
  // CountB writes nothing, so the value is back at its default of 1.0 and CountA's 0.25 hasn't
  // carried over.
  EXPECT_FLOAT_EQ(Ostra::Shaders.GetShaderInstance(def)->fadeValue, 1.0f);
  // An empty callback name is refused.
  EXPECT_FALSE(Ostra::Shaders.RegisterShaderCallbackPerFrame("", &CountB));
}

int g_copse = 0;
// Asks for another run on calls 1 and 2 and ends on call 3 by returning a different value.
int Copse(OstShaderInstance_t*) {
  return ++g_copse < 3 ? OST_SHADER_CALL_AGAIN : 4;
}

TEST_F(Shaders, ThePerPrimitiveCallbackRunsAgainWhileItReturnsEight) {
  auto buffer = OneTriangle();
  OstMeshBufferObject_cl tree(buffer.get());
  tree.SetEffect(Ostra::Shaders.CreateEffect("Copse", ""));
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerPrimitive("CopseCallback", &Copse));
  // The counter is a global, so it is reset before the render that gets measured.
  g_copse = 0;
  Ostra::RenderScene();
  EXPECT_EQ(g_copse, 3);  // 8, 8, then 4
  ASSERT_EQ(Records().back().meshes.size(), 1u);
  // The frame record counts the final run as well as the repeated ones.
  EXPECT_EQ(Records().back().meshes[0].callbackPasses, 3);
}

std::vector<int> g_sectors;
// Returns 0, which doesn't ask for another run, so each sector is noted once per render.
int DetailUpdate(OstShaderInstance_t* s) {
  g_sectors.push_back(s->primitive);
  return 0;
}

TEST_F(Shaders, TerrainCallbacksGetEachSectorInViewByItsNumber) {
  g_sectors.clear();
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerPrimitive("DetailUpdate", &DetailUpdate));
  Ostra::RenderScene();
  // The record's own sector count is the reference, so a skipped or repeated callback shows up as
  // a difference in size.
  ASSERT_EQ(static_cast<int>(g_sectors.size()), Records().back().terrainSectors);
  ASSERT_FALSE(g_sectors.empty());
  // The camera at the origin looks east along row 7 or 8 (the map's middle
  // rows); sector t + 1 is row t / 16, column t mod 16.
  for (int n : g_sectors) {
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 256);
    // Number 120 gives (120 - 1) % 16 = 7 and passes, as the camera stands where columns 7 and 8
    // meet; 119 gives 6, a column to the west, and fails.
    EXPECT_GE((n - 1) % 16, 7) << n;  // none west of the camera
  }
}

TEST_F(Shaders, ShaderTexturesAreCachedWithoutCaseAndFailuresAreNot) {
  // The file doesn't exist yet. Were this failure cached, the load further down would still return
  // null.
  EXPECT_EQ(Ostra::Shaders.LoadShaderTexture("mod:Textures/late.tga"), nullptr);
  // A black 2 x 2 TGA, stored after the first call failed: the next call
  // tries again.
  std::vector<unsigned char> tga(18, 0);
  // The header fields set are type 2 (uncompressed true colour), width 2, height 2, 24 bits per
  // pixel and a top-left origin; the other bytes stay zero.
  tga[2] = 2, tga[12] = 2, tga[14] = 2, tga[16] = 24, tga[17] = 0x20;
  tga.resize(18 + 2 * 2 * 3, 0);
  files_->files["mod:Textures/late.tga"] = tga;
  OstTextureObject_cl* t =
      Ostra::Shaders.LoadShaderTexture("mod:Textures/late.tga", 1, 0, 0, nullptr, 0);
  ASSERT_NE(t, nullptr);
  // Case, slash direction and the differing number arguments don't matter to the cache: the very
  // same object comes back.
  EXPECT_EQ(Ostra::Shaders.LoadShaderTexture("MOD:textures\\LATE.tga", 0, 1, 0, nullptr, 0), t);
  EXPECT_EQ(t->GetWidth(), 2);
}

}  // namespace shader_test
