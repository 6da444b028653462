// The renderer's settings: every setter stores (clamped where a setting has a
// range) and tells a running back end, the start-up record fills what no
// setter gave before start-up, and the memory statistics come from the back
// end.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "ostra71_test/NullBackend.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstraConfig.h"
#include "render/backend/OstBackend.h"

namespace {

// A back end that counts the settings changes it is told about and reports a
// fixed amount of memory.
class FakeBackend : public ostra_test::NullBackend {
 public:
  // Counts the calls and nothing else, so a test learns how often the back end was told but not
  // which setting changed.
  void OnSettingsChanged() override { ++settingsChanges; }
  OstBackendMemory_t GetMemory() const override { return memory; }

  int settingsChanges = 0;
  // Handed out by GetMemory as it stands; a test writes here the figures it expects to get back.
  OstBackendMemory_t memory;
};

// Each test starts without the engine running and leaves Ostra::Renderer and
// the current back end as it found them.
class RendererSettings : public testing::Test {
 protected:
  // The copy holds the whole renderer by value, so the tests are free to change the global one.
  // The check after it catches a back end that an earlier test left current.
  void SetUp() override {
    m_Saved = Ostra::Renderer;
    ASSERT_EQ(OstGetCurrentBackend(), nullptr);
  }
  // The fake back ends are locals of the test bodies. The current pointer is therefore cleared
  // first, before the renderer is written back.
  void TearDown() override {
    OstSetCurrentBackend(nullptr);
    Ostra::Renderer = m_Saved;
  }

 private:
  OstRenderer_cl m_Saved;
};

using R = OstRenderer_cl;

// One row per setter and per clamped value: the default, the call, and what
// the getter reads back afterwards. Rows with the same setting name are the
// same setter; a call must leave every other setting at its default.
struct SettingCase {
  // Also the key that groups rows: the cross-check compares this text, so two different setters
  // must not share a name.
  const char* setting;
  // Null in the further rows of a setting, whose default the first row has already checked. Every
  // caller has to test for null before the call.
  bool (*isDefault)(const R&);
  // A plain function pointer, so the lambdas in the table cannot capture anything and work on the
  // renderer they are given.
  void (*set)(R&);
  // For a row with an out-of-range value this expects the nearest limit, not the value passed in.
  bool (*isSet)(const R&);
};

// Floats are compared exactly, which works because a setter stores an in-range value unchanged and
// the limits used here are exact. The NaN rows accept any value within the range, since NaN has no
// nearest limit. A new setter needs a row with both its default and a value that differs from it,
// or the cross-check cannot notice when another setter disturbs it.
const SettingCase kSettings[] = {
    {"perspective", [](const R& r) { return r.GetPerspective() == 160.0f; },
     [](R& r) { r.SetPerspective(90.0f); }, [](const R& r) { return r.GetPerspective() == 90.0f; }},
    {"near", [](const R& r) { return r.GetNearPlane() == 0.5f; },
     [](R& r) { r.SetNearPlane(2.0f); }, [](const R& r) { return r.GetNearPlane() == 2.0f; }},
    {"far", [](const R& r) { return r.GetFarPlane() == 32000.0f; },
     [](R& r) { r.SetFarPlane(5000.0f); }, [](const R& r) { return r.GetFarPlane() == 5000.0f; }},
    {"blanking",
     [](const R& r) {
       // Filled with nines first, so the zeros can only come from the getter.
       uint8_t c[4] = {9, 9, 9, 9};
       r.GetScreenBlanking(c);
       return c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0;
     },
     [](R& r) { r.SetScreenBlanking(1, 2, 3, 4); },
     [](const R& r) {
       // Starts at zero this time, so the four values have to come from the getter. They differ
       // from each other, which shows a swapped channel.
       uint8_t c[4] = {};
       r.GetScreenBlanking(c);
       return c[0] == 1 && c[1] == 2 && c[2] == 3 && c[3] == 4;
     }},
    {"blanking switch", [](const R& r) { return r.GetScreenBlankingEnabled(); },
     [](R& r) { r.SetScreenBlanking(false, 0, 0, 0, 0); },
     [](const R& r) { return !r.GetScreenBlankingEnabled(); }},
    {"filtering", [](const R& r) { return r.GetHardwareFiltering() == 1; },
     [](R& r) { r.SetHardwareFiltering(2); },
     [](const R& r) { return r.GetHardwareFiltering() == 2; }},
    {"filtering", nullptr, [](R& r) { r.SetHardwareFiltering(5); },
     [](const R& r) { return r.GetHardwareFiltering() == 2; }},
    {"filtering", nullptr, [](R& r) { r.SetHardwareFiltering(-1); },
     [](const R& r) { return r.GetHardwareFiltering() == 0; }},
    {"lod bias", [](const R& r) { return r.GetTextureLODBias() == 0.0f; },
     [](R& r) { r.SetTextureLODBias(-3.5f); },
     [](const R& r) { return r.GetTextureLODBias() == -3.5f; }},
    {"lod bias", nullptr, [](R& r) { r.SetTextureLODBias(-9.0f); },
     [](const R& r) { return r.GetTextureLODBias() == -8.0f; }},
    {"lod bias", nullptr, [](R& r) { r.SetTextureLODBias(9.0f); },
     [](const R& r) { return r.GetTextureLODBias() == 8.0f; }},
    // A NaN would reach the graphics library as an invalid value.
    {"lod bias", nullptr,
     [](R& r) { r.SetTextureLODBias(std::numeric_limits<float>::quiet_NaN()); },
     [](const R& r) { return std::fabs(r.GetTextureLODBias()) <= 8.0f; }},
    {"anisotropy", [](const R& r) { return r.GetMaxAnisotropy() == 1.0f; },
     [](R& r) { r.SetMaxAnisotropy(16.0f); },
     [](const R& r) { return r.GetMaxAnisotropy() == 16.0f; }},
    {"anisotropy", nullptr, [](R& r) { r.SetMaxAnisotropy(0.0f); },
     [](const R& r) { return r.GetMaxAnisotropy() == 1.0f; }},
    {"anisotropy", nullptr, [](R& r) { r.SetMaxAnisotropy(300.0f); },
     [](const R& r) { return r.GetMaxAnisotropy() == 256.0f; }},
    {"anisotropy", nullptr,
     [](R& r) { r.SetMaxAnisotropy(std::numeric_limits<float>::quiet_NaN()); },
     [](const R& r) { return r.GetMaxAnisotropy() >= 1.0f && r.GetMaxAnisotropy() <= 256.0f; }},
    {"texture bits", [](const R& r) { return r.GetInternalTextureColorBits() == 32; },
     [](R& r) { r.SetInternalTextureColorBits(16); },
     [](const R& r) { return r.GetInternalTextureColorBits() == 16; }},
    {"texture detail", [](const R& r) { return r.GetTextureDetail() == 2; },
     [](R& r) { r.SetTextureDetail(0); }, [](const R& r) { return r.GetTextureDetail() == 0; }},
    {"texture detail", nullptr, [](R& r) { r.SetTextureDetail(3); },
     [](const R& r) { return r.GetTextureDetail() == 2; }},
    {"texture detail", nullptr, [](R& r) { r.SetTextureDetail(-1); },
     [](const R& r) { return r.GetTextureDetail() == 0; }},
    {"texel shift", [](const R& r) { return !r.GetUseOpenGLTexelShift(); },
     [](R& r) { r.SetUseOpenGLTexelShift(true); },
     [](const R& r) { return r.GetUseOpenGLTexelShift(); }},
    {"vbo", [](const R& r) { return r.GetUseVertexBufferObject(); },
     [](R& r) { r.SetUseVertexBufferObject(false); },
     [](const R& r) { return !r.GetUseVertexBufferObject(); }},
    {"occlusion", [](const R& r) { return !r.GetUseHardwareOcclusion(); },
     [](R& r) { r.SetUseHardwareOcclusion(true); },
     [](const R& r) { return r.GetUseHardwareOcclusion(); }},
    {"object detail", [](const R& r) { return r.GetObjectLevelOfDetail() == 4; },
     [](R& r) { r.SetObjectLevelOfDetail(1); },
     [](const R& r) { return r.GetObjectLevelOfDetail() == 1; }},
    {"object detail", nullptr, [](R& r) { r.SetObjectLevelOfDetail(7); },
     [](const R& r) { return r.GetObjectLevelOfDetail() == 4; }},
    {"object detail", nullptr, [](R& r) { r.SetObjectLevelOfDetail(-2); },
     [](const R& r) { return r.GetObjectLevelOfDetail() == 0; }},
    {"model lighting detail", [](const R& r) { return r.GetModelLightingDetail() == 1; },
     [](R& r) { r.SetModelLightingDetail(3); },
     [](const R& r) { return r.GetModelLightingDetail() == 3; }},
    {"model lighting detail", nullptr, [](R& r) { r.SetModelLightingDetail(5); },
     [](const R& r) { return r.GetModelLightingDetail() == 4; }},
    {"model lighting detail", nullptr, [](R& r) { r.SetModelLightingDetail(-1); },
     [](const R& r) { return r.GetModelLightingDetail() == 0; }},
    {"animation boxes", [](const R& r) { return r.GetUseAnimationBoundingBoxes(); },
     [](R& r) { r.SetUseAnimationBoundingBoxes(false); },
     [](const R& r) { return !r.GetUseAnimationBoundingBoxes(); }},
    {"line mode", [](const R& r) { return !r.GetHardwareLineMode(); },
     [](R& r) { r.SetHardwareLineMode(true); }, [](const R& r) { return r.GetHardwareLineMode(); }},
    {"geometry memory",
     [](const R& r) {
       // 16 << 20 is 16777216 bytes.
       return r.GetFastGeomMemory() == OstFastGeomMemory_t{true, 4, 16 << 20};
     },
     [](R& r) { r.SetFastGeomMemory(false, 1, 8 << 20); },
     [](const R& r) {
       // All three values differ from the defaults, so a setter that drops an argument fails here.
       return r.GetFastGeomMemory() == OstFastGeomMemory_t{false, 1, 8 << 20};
     }},
    {"curved surfaces",
     [](const R& r) {
       return r.GetCurvedSurfaces() == OstCurvedSurfaceSettings_t{true, 2, 2, false, 2};
     },
     [](R& r) { r.SetCurvedSurfaces(false, 4, 0, true, 1); },
     [](const R& r) {
       // Each of the five values differs from its default, so none can be left out unnoticed.
       return r.GetCurvedSurfaces() == OstCurvedSurfaceSettings_t{false, 4, 0, true, 1};
     }},
    {"heightfields",
     [](const R& r) {
       return r.GetHeightfields() == OstHeightfieldSettings_t{true, true, 3, 4};
     },
     [](R& r) { r.SetHeightfields(false, false, 0, 2); },
     [](const R& r) {
       // Here too every value differs from the default. The two switches are alike, so this row
       // alone would not show them swapped; the start-up record test gets true and false for them.
       return r.GetHeightfields() == OstHeightfieldSettings_t{false, false, 0, 2};
     }},
    {"sort translucent", [](const R& r) { return r.GetSortTranslucentPrimitives(); },
     [](R& r) { r.SetSortTranslucentPrimitives(false); },
     [](const R& r) { return !r.GetSortTranslucentPrimitives(); }},
    {"sort criterion", [](const R& r) { return r.GetModelSortingCriterion() == 2; },
     [](R& r) { r.SetModelSortingCriterion(0); },
     [](const R& r) { return r.GetModelSortingCriterion() == 0; }},
    {"specularity",
     [](const R& r) {
       return r.GetSpecularity() == OstSpecularity_t{true, 2, 0};
     },
     [](R& r) { r.SetSpecularity(false, 1, 3); },
     [](const R& r) {
       // The two numbers, 1 and 3, differ from each other and from the defaults 2 and 0, so a swap
       // shows as well as an omission.
       return r.GetSpecularity() == OstSpecularity_t{false, 1, 3};
     }},
    {"per-pixel lighting",
     [](const R& r) {
       return r.GetPerPixelLighting() == OstPerPixelLighting_t{false, false};
     },
     [](R& r) { r.SetPerPixelLighting(true, false); },
     [](const R& r) {
       // Unequal on purpose: with both switches true, a setter that mixed them up would still
       // pass.
       return r.GetPerPixelLighting() == OstPerPixelLighting_t{true, false};
     }},
    {"volumetric", [](const R& r) { return r.GetVolumetricLighting(); },
     [](R& r) { r.SetVolumetricLighting(false); },
     [](const R& r) { return !r.GetVolumetricLighting(); }},
    {"shadows",
     [](const R& r) {
       return r.GetShadows() == OstShadowSettings_t{true, true};
     },
     [](R& r) { r.SetShadows(false, true); },
     [](const R& r) {
       // One switch off and one on, so that the row shows which argument reaches which field.
       return r.GetShadows() == OstShadowSettings_t{false, true};
     }},
    {"self-shadowing", [](const R& r) { return !r.GetAllowModelSelfShadowing(); },
     [](R& r) { r.SetAllowModelSelfShadowing(true); },
     [](const R& r) { return r.GetAllowModelSelfShadowing(); }},
    {"collapsed lighting", [](const R& r) { return !r.GetUseCollapsedGLLighting(); },
     [](R& r) { r.SetUseCollapsedGLLighting(true); },
     [](const R& r) { return r.GetUseCollapsedGLLighting(); }},
    {"lighting fallback", [](const R& r) { return !r.GetHardwareLightingFallback(); },
     [](R& r) { r.SetHardwareLightingFallback(true); },
     [](const R& r) { return r.GetHardwareLightingFallback(); }},
    {"inaccurate lighting", [](const R& r) { return r.GetInaccurateLighting(); },
     [](R& r) { r.SetInaccurateLighting(false); },
     [](const R& r) { return !r.GetInaccurateLighting(); }},
    {"maximum sizes",
     [](const R& r) {
       // The setter takes the six sizes in the order of this array. The row sets 2 to 7, all
       // different, so two that change places are noticed.
       return r.GetGlobalMaximumSizes() == std::array<int, 6>{1, 1, 512, 16, 2048, 2048};
     },
     [](R& r) { r.SetGlobalMaximumSizes(2, 3, 4, 5, 6, 7); },
     [](const R& r) { return r.GetGlobalMaximumSizes() == std::array<int, 6>{2, 3, 4, 5, 6, 7}; }},
    {"corona scale", [](const R& r) { return !r.IsCoronaDistanceScaleEnabled(); },
     [](R& r) { r.EnableCoronaDistanceScale(true); },
     [](const R& r) { return r.IsCoronaDistanceScaleEnabled(); }},
    {"corona fade",
     [](const R& r) {
       return r.GetCoronaFadeOutDistance() == OstCoronaFade_t{false, 0.0f, 1000.0f};
     },
     [](R& r) { r.SetCoronaFadeOutDistance(true, 100.0f, 500.0f); },
     [](const R& r) {
       // The two distances differ from each other and from the defaults, so both their values and
       // their order are checked.
       return r.GetCoronaFadeOutDistance() == OstCoronaFade_t{true, 100.0f, 500.0f};
     }},
    {"polygon offset",
     [](const R& r) {
       return r.GetPolygonOffset() == OstPolygonOffset_t{0.0f, 0.0f};
     },
     [](R& r) { r.SetPolygonOffset(2.0f, 4.0f); },
     [](const R& r) {
       // Different factors for the same reason: 2 and 4 the wrong way round would fail.
       return r.GetPolygonOffset() == OstPolygonOffset_t{2.0f, 4.0f};
     }},
    {"alpha threshold", [](const R& r) { return r.GetGlobalAlphaTestThreshold() == 0.25f; },
     [](R& r) { r.SetGlobalAlphaTestThreshold(0.3f); },
     [](const R& r) { return r.GetGlobalAlphaTestThreshold() == 0.3f; }},
    {"visibility", [](const R& r) { return !r.GetVisibility(); },
     [](R& r) { r.SetVisibility(true); }, [](const R& r) { return r.GetVisibility(); }},
    {"silhouettes", [](const R& r) { return !r.GetShowShadowSilhouettes(); },
     [](R& r) { r.SetShowShadowSilhouettes(true); },
     [](const R& r) { return r.GetShowShadowSilhouettes(); }},
};

// First checks every default on a fresh renderer, then runs each row against a back end that
// counts. The notice is due once per call even if the stored value ends up unchanged:
// SetTextureDetail(3) is clamped to 2, which is already the default, and still has to tell the
// back end.
TEST_F(RendererSettings, EachSetterStoresItsOwnSettingAndTellsTheBackEndOnce) {
  for (const SettingCase& c : kSettings) {
    if (c.isDefault) {
      EXPECT_TRUE(c.isDefault(R())) << c.setting << " default";
    }
  }
  FakeBackend backend;
  OstSetCurrentBackend(&backend);
  for (size_t i = 0; i < std::size(kSettings); ++i) {
    const SettingCase& c = kSettings[i];
    SCOPED_TRACE(testing::Message() << c.setting << " (row " << i << ")");
    // A new renderer for each row, so no row sees what an earlier one stored.
    R r;
    // The back end is shared by all rows and its counter keeps running, so each row looks at the
    // difference.
    const int before = backend.settingsChanges;
    c.set(r);
    EXPECT_TRUE(c.isSet(r));
    EXPECT_EQ(backend.settingsChanges, before + 1);
    for (const SettingCase& other : kSettings) {
      // Compares the text and not the pointers, because equal literals in different rows need not
      // have the same address. Rows of the same setting are skipped, as the call is meant to
      // change that one.
      if (other.isDefault && std::strcmp(other.setting, c.setting) != 0) {
        EXPECT_TRUE(other.isDefault(r)) << other.setting << " changed too";
      }
    }
  }
}

// A record whose every field differs from the engine's defaults.
OstraConfig_t OddRecord() {
  // Starting from the default record gives a value to any field that the lines below do not set.
  OstraConfig_t c = OstraConfig_Default();
  c.fFov = 120.0f;
  c.iClipFar = 9000;
  c.bDebugVisibility = 1;
  c.bShowShadowSilhouettes = 1;
  // The two shadow switches get opposite values, so a test can tell which of them lands in which
  // field.
  c.bObjectShadows = 0;
  c.bWorldShadows = 1;
  c.bObjectSelfShadowing = 1;
  c.bCurvedSurfaces = 0;
  c.iCurvedSurfaceDetail = 4;
  c.iCurvedSurfaceLightingDetail = 1;
  c.bCurvedSurfaceMorphing = 1;
  c.iCurvedSurfaceCollisionAccuracy = 0;
  c.bHeightfieldLod = 0;
  c.iHeightfieldDetail = 1;
  c.iHeightfieldCollisionAccuracy = 2;
  c.iTextureDetail = 7;  // out of range
  c.iTextureFilter = 9;  // out of range
  c.iObjectDetail = 2;
  c.bVolumetricLights = 0;
  c.bSpecularLights = 0;
  c.bModelLightPerPixel = 1;
  c.bWorldLightPerPixel = 0;
  c.iGeometryMemoryLocation = 2;
  // 32 << 20 is 33554432 bytes, twice the renderer's own default.
  c.iGeometryMemoryBytes = 32 << 20;
  return c;
}

TEST_F(RendererSettings, TheStartupRecordFillsItsFieldsAndTheDefaultRecordChangesNothing) {
  // The record's defaults and the renderer's have to agree. Whoever changes a default in one place
  // must change it in the other, or this part fails.
  R fromDefault;
  fromDefault.TakeStartupRecord(OstraConfig_Default());
  for (const SettingCase& c : kSettings) {
    if (c.isDefault) {
      EXPECT_TRUE(c.isDefault(fromDefault)) << c.setting;
    }
  }

  FakeBackend backend;
  // Made current before the record is taken, so that the notice can be counted.
  OstSetCurrentBackend(&backend);
  R r;
  r.TakeStartupRecord(OddRecord());
  // One notice for the record as a whole, not one for each field.
  EXPECT_EQ(backend.settingsChanges, 1);
  EXPECT_EQ(r.GetPerspective(), 120.0f);
  // The record holds the far plane as an integer and the renderer as a float.
  EXPECT_EQ(r.GetFarPlane(), 9000.0f);
  EXPECT_TRUE(r.GetVisibility());
  EXPECT_TRUE(r.GetShowShadowSilhouettes());
  EXPECT_EQ(r.GetShadows(), (OstShadowSettings_t{false, true}));
  EXPECT_TRUE(r.GetAllowModelSelfShadowing());
  // The record's fields arrive in this order: the switch, detail 4, lighting detail 1, morphing
  // on, collision accuracy 0.
  EXPECT_EQ(r.GetCurvedSurfaces(), (OstCurvedSurfaceSettings_t{false, 4, 1, true, 0}));
  // The record has no switch for height fields or geometry memory as a whole.
  EXPECT_EQ(r.GetHeightfields(), (OstHeightfieldSettings_t{true, false, 1, 2}));
  // Location and size come from the record, while the leading true is the renderer's default that
  // stays in place.
  EXPECT_EQ(r.GetFastGeomMemory(), (OstFastGeomMemory_t{true, 2, 32 << 20}));
  EXPECT_EQ(r.GetTextureDetail(), 2);      // 7, clamped
  EXPECT_EQ(r.GetHardwareFiltering(), 2);  // 9, clamped
  EXPECT_EQ(r.GetObjectLevelOfDetail(), 2);
  EXPECT_FALSE(r.GetVolumetricLighting());
  // The record only switches specular light off; the 2 and the 0 are the renderer's defaults and
  // stay.
  EXPECT_EQ(r.GetSpecularity(), (OstSpecularity_t{false, 2, 0}));
  // The switch for models comes first and the one for the world second.
  EXPECT_EQ(r.GetPerPixelLighting(), (OstPerPixelLighting_t{true, false}));
}

// A setter called while no back end is current holds its value against the next record, and taking
// that record uses the claim up. Texture detail shows the whole path: the setter gives 0, the
// first record offers 7 and is refused, and the second record, with no claim left, stores 7
// clamped to 2.
TEST_F(RendererSettings, SettersBeforeStartupOutrankTheRecordOnceAndLaterSettersReplaceIt) {
  R r;  // no back end runs: these are the calls before Ostra::Init
  r.SetTextureDetail(0);
  // The claim covers the whole group: the record offers location 2 and 32 << 20 bytes, and neither
  // gets through.
  r.SetFastGeomMemory(true, 1, 1 << 20);
  r.SetPerspective(100.0f);
  // The opposite of the record in both switches, so a partial overwrite would show.
  r.SetShadows(true, false);
  r.TakeStartupRecord(OddRecord());
  EXPECT_EQ(r.GetTextureDetail(), 0);
  EXPECT_EQ(r.GetFastGeomMemory(), (OstFastGeomMemory_t{true, 1, 1 << 20}));
  EXPECT_EQ(r.GetPerspective(), 100.0f);
  EXPECT_EQ(r.GetShadows(), (OstShadowSettings_t{true, false}));
  EXPECT_EQ(r.GetFarPlane(), 9000.0f);  // no setter gave it
  // No setter gave this one either, so the record's 9 arrives and is clamped to 2.
  EXPECT_EQ(r.GetHardwareFiltering(), 2);

  // While the engine runs, a setter (the scene's) replaces the record's value.
  FakeBackend backend;
  OstSetCurrentBackend(&backend);
  // Called with a back end current, so it replaces the 9000 at once but makes no claim against a
  // later record.
  r.SetFarPlane(20000.0f);
  EXPECT_EQ(r.GetFarPlane(), 20000.0f);
  // A later start takes its record again: neither the setters before the
  // first start nor those while running hold it off.
  OstSetCurrentBackend(nullptr);
  // The same record as before, so any different result comes from the claims alone.
  r.TakeStartupRecord(OddRecord());
  EXPECT_EQ(r.GetTextureDetail(), 2);
  EXPECT_EQ(r.GetPerspective(), 120.0f);
  EXPECT_EQ(r.GetFarPlane(), 9000.0f);
}

TEST_F(RendererSettings, SettersBeforeInitAreKeptThroughInitAndDeInit) {
  // Works on the global renderer, since that is the one Ostra::Init uses; the fixture restores it
  // afterwards. Texture detail and geometry memory are also fields of the start-up record, while
  // OddRecord has nothing for the vertex buffer switch and the line mode, so both kinds are
  // covered.
  Ostra::Renderer.SetUseVertexBufferObject(false);
  Ostra::Renderer.SetFastGeomMemory(true, 2, 8 << 20);
  Ostra::Renderer.SetHardwareLineMode(true);
  Ostra::Renderer.SetTextureDetail(1);
  ASSERT_TRUE(Ostra::Init(nullptr));
  EXPECT_FALSE(Ostra::Renderer.GetUseVertexBufferObject());
  EXPECT_EQ(Ostra::Renderer.GetFastGeomMemory(), (OstFastGeomMemory_t{true, 2, 8 << 20}));
  EXPECT_TRUE(Ostra::Renderer.GetHardwareLineMode());
  EXPECT_EQ(Ostra::Renderer.GetTextureDetail(), 1);
  Ostra::DeInit();
  // Shutting down does not put the settings back to their defaults, so a caller that wants them
  // has to set them again.
  EXPECT_FALSE(Ostra::Renderer.GetUseVertexBufferObject());
  EXPECT_EQ(Ostra::Renderer.GetTextureDetail(), 1);
}

TEST_F(RendererSettings, TextureMemoryStatisticsComeFromTheBackEnd) {
  // With no back end current the answer is zeros, not a failure.
  const OstTextureMemoryStatistics_t none = Ostra::Renderer.TextureMemoryStatistics();
  EXPECT_EQ(none.textureBytes, 0u);
  EXPECT_EQ(none.graphicsBytes, 0u);
  FakeBackend backend;
  // Cut down to 32 bits this would come back as 705032704, so the test notices a narrow type
  // anywhere on the way.
  backend.memory.textureBytes = 5'000'000'000ull;  // beyond 32 bits
  backend.memory.graphicsBytes = 7;
  OstSetCurrentBackend(&backend);
  const OstTextureMemoryStatistics_t held = Ostra::Renderer.TextureMemoryStatistics();
  EXPECT_EQ(held.textureBytes, 5'000'000'000ull);
  EXPECT_EQ(held.graphicsBytes, 7u);
}

// The depth read-back is the back end's: the one that runs answers it.
TEST_F(RendererSettings, TheDepthReadbackAsksTheBackEnd) {
  struct Depth : ostra_test::NullBackend {
    int DepthVisible(int x, int y, float depth) override {
      // Keeps the arguments for the check below. The cast loses nothing here, because 560.0 is a
      // whole number.
      asked = {x, y, static_cast<int>(depth)};
      // Not computed from anything: a value that the test can recognise when it comes out of
      // GetZBufferReadback.
      return 3;
    }
    std::array<int, 3> asked{};
  } backend;
  OstSetCurrentBackend(&backend);
  EXPECT_EQ(Ostra::Renderer.GetZBufferReadback(12, 34, 560.0f), 3);
  // All three arguments differ, so a swapped x and y would show.
  EXPECT_EQ(backend.asked, (std::array<int, 3>{12, 34, 560}));
}

}  // namespace
