/*
 * Loads shader library text from memory, checks the resulting objects or the exact error message,
 * and writes libraries back to text. Load parses a string into a VShaderFXLib, LastError gives the
 * message of a refusal, and Save returns the written form. RoundTrip joins these steps to show
 * that written text loads again and is written identically. Refused texts matter as much as
 * accepted ones, because what was read before the error stays in the object. The constant table is
 * reached through static functions, so it is shared between library objects.
 */
#include "graphics/shaders/ShaderTestSupport.h"

#include <string>

namespace {

using shadertest::LastError;
using shadertest::Load;
using shadertest::MemoryOutStream;
using shadertest::Save;
using shadertest::Started;
using shadertest::ToText;

using LibraryFile = Started;

TEST_F(LibraryFile, FileVersionLimit) {
  struct Case {
    const char* version;
    int loaded;
    const char* error;
  };
  const Case kCases[] = {
      {"1.5.0.1", 0, "file version '1.5.0.1' not supported"},
      {"2.0.0.0", 0, "file version '2.0.0.0' not supported"},
      {"1.5.0.0", 1, ""},
      {"1.4.9.255", 1, ""},
      {"0.0.0.1", 1, ""},
      {"0x1.05.0.0", 1, ""},  // C notation: 05 is octal 5
      {"1.5", 0, "invalid file version : 1.5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.version);
    VShaderFXLib lib;
    EXPECT_EQ(Load(lib, std::string("FILEVERSION = ") + c.version + ";\r\n"), c.loaded);
    // The error text does not belong to one library object, so the accepted rows also show that
    // the refusal of an earlier row is gone.
    EXPECT_EQ(LastError(), c.error);
  }
  VShaderFXLib lib;
  EXPECT_EQ(Load(lib, "FILEVERSION = 1.5.0.1;"), 0);
  int major, minor, sub, build;
  lib.GetFileVersion(major, minor, sub, build);
  EXPECT_EQ(build, 1);  // stored before it was refused
  EXPECT_EQ(Load(lib, "LIBVERSION = 3;"), 0);
  EXPECT_EQ(LastError(), "invalid lib version : 3");
  EXPECT_EQ(Load(lib, "PLATFORM = dos;"), 0);
  EXPECT_EQ(LastError(), "lib platform 'dos' not supported");
  EXPECT_EQ(Load(lib, "LIBVERSION = 1.2.3.4;\r\nPLATFORM = XBOXDX;"), 1);
  lib.GetLibVersion(major, minor, sub, build);
  EXPECT_EQ(major * 1000 + minor * 100 + sub * 10 + build, 1234);
  EXPECT_EQ(lib.GetPlatform(), 1);
}

TEST_F(LibraryFile, Constants) {
  VShaderFXLib lib;
  ASSERT_EQ(
      Load(lib,
           "CONSTANTS {\r\n  c[64] = 1,2;\r\n  c[95] = 5,5,5,5;\r\n  c[65] = 0,0,0,0;\r\n}\r\n"),
      1);
  const VProgParameter_t* c64 = VShaderFXLib::GetGlobalConstantTableEntry(64);
  ASSERT_NE(c64, nullptr);
  EXPECT_EQ(c64->x, 1.f);
  EXPECT_EQ(c64->y, 2.f);
  EXPECT_EQ(c64->z, 0.f);
  EXPECT_EQ(c64->w, 0.f);
  EXPECT_EQ(VShaderFXLib::GetGlobalConstantTableEntry(95)->x, 0.f);
  // Bit 0 of the mask stands for c[64]. Writing zeros to c[65] sets no bit, and the entry for
  // c[95] stays at 0 with no bit either.
  EXPECT_EQ(VShaderFXLib::GetGlobalTableRegisterChangedMask(), 1u);
  EXPECT_EQ(Load(lib, "CONSTANTS {\r\n  c[70] = 1,2,3,4,5;\r\n}"), 0);
  EXPECT_EQ(LastError(), "Too many parameters for 'c[70]'");
}

TEST_F(LibraryFile, BlendFunctionsAreTwoKeywords) {
  struct Case {
    const char* value;
    int loaded;
  };
  // The value must be exactly two known keywords with a bare comma between them. Even a blank
  // after the comma is refused, while upper or lower case does not matter.
  const Case kCases[] = {{"one,zero", 1},
                         {"one, zero", 0},
                         {"one", 0},
                         {"one,zero,one", 0},
                         {"", 0},
                         {"one,two", 0},
                         {"SRC_ALPHA,one_minus_src_alpha", 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    VShaderFXLib lib;
    EXPECT_EQ(Load(lib, std::string("SHADER glass {\r\n  blendfunc = ") + c.value + ";\r\n}\r\n"),
              c.loaded);
    if (!c.loaded) {
      EXPECT_EQ(LastError(), "Invalid blending functions in shader 'glass'");
    }
  }
}

TEST_F(LibraryFile, ShaderValues) {
  VShaderFXLib lib;
  ASSERT_EQ(
      Load(lib,
           "// a library\r\nSHADER s {\r\n"
           "  renderbasepass = true;\r\n  shadowpass = FALSE;\r\n"
           "  texturetracking = identity;\r\n  projectiontracking = inverse;\r\n"
           "  primarycolor = 1,2;\r\n  lightsourcekey = none;\r\n  perframe_callback = Flicker;\r\n"
           "  exclude = \"lowend\";\r\n  additionalparam15 = 2.5;\r\n  c[63] = 1,2,3,4;\r\n"
           "  // a comment line before a key\r\n  numstages = 3;\r\n"
           "  STAGE 3 = {\r\n    envcolor = 10,20;\r\n    texturetype = LIGHTMAP;\r\n"
           "    textureindex = \"detail\";\r\n    texrot_scale = 2;\r\n    shaderinput = "
           "texture3;\r\n"
           "    usepixelshader = true;\r\n  }\r\n}\r\n"),
      1)
      << LastError();
  VSingleShader* shader = lib.GetShaderByIndex(0);
  const Shader_t& s = shader->m_Shader;
  // The record stores the opposite of the keyword: renderbasepass = true gives nobasepass 0, and
  // shadowpass = FALSE gives noshadowpass 1.
  EXPECT_EQ(s.nobasepass, 0);
  EXPECT_EQ(s.noshadowpass, 1);
  EXPECT_EQ(s.texturetracking, 0x862Au);
  EXPECT_EQ(s.projectiontracking, 0x862Bu);
  EXPECT_EQ(s.primarycolor[0], 1);
  EXPECT_EQ(s.primarycolor[1], 2);
  // Colour components left out become 255, whereas the missing second number of texrot_scale below
  // becomes 0.
  EXPECT_EQ(s.primarycolor[2], 255);
  EXPECT_STREQ(shader->GetLightsource(), "");
  EXPECT_STREQ(shader->GetCallbackPF(), "Flicker");
  EXPECT_STREQ(shader->GetExclusionString(), "lowend");
  EXPECT_EQ(s.additionalparam[15], 2.5f);
  // Custom constants start at c[48], so c[63] is entry 15.
  EXPECT_EQ(s.customconst[15][3], 4.f);
  EXPECT_EQ(s.numstages, 3);
  // Stages are numbered from 1 in the text and from 0 in the record, so STAGE 3 is stages[2].
  const ShaderStage_t& st = s.stages[2];
  EXPECT_EQ(st.envcolor[0], 10);
  EXPECT_EQ(st.envcolor[1], 20);
  EXPECT_EQ(st.envcolor[2], 255);
  EXPECT_EQ(st.envcolor[3], 255);
  EXPECT_EQ(st.texturetype, 2);
  // Quotes are kept for a texture name but were removed from the exclusion string above.
  EXPECT_STREQ(shader->GetTextureString(2), "\"detail\"");
  EXPECT_EQ(st.texrot_scale[0], 2.f);
  EXPECT_EQ(st.texrot_scale[1], 0.f);
  EXPECT_EQ(shader->m_PixelShaderSetup.stages[2].input, 0x84C3u);
  // The switch stands inside a stage block but applies to the whole shader.
  EXPECT_EQ(shader->m_bUsePixelShader, 1);
  const std::string written = Save(lib, OSF_SAVE_SKIP_DEFAULTS);
  EXPECT_NE(written.find("  renderbasepass = true;\r\n"), std::string::npos);
  EXPECT_NE(written.find("  texturetracking = identity;\r\n"), std::string::npos);
  EXPECT_NE(written.find("    envcolor = 10,20,255,255;\r\n"), std::string::npos);
}

TEST_F(LibraryFile, RefusedValues) {
  struct Case {
    const char* body;
    const char* error;
  };
  // Each body goes into an otherwise empty shader named w. A keyword has to come from the table of
  // its own key: less is valid for zfunction but not for depth_comparison_function. Stages count
  // from 1 to 8 and combiners from 0 to 7, so stages 0 and 9 and combiner 8 are refused.
  const Case kCases[] = {
      {"  usefog = yes;", "Invalid enum 'yes'"},
      {"  zfunction = sometimes;", "Invalid enum 'sometimes'"},
      {"  STAGE 1 = {\r\n    depth_comparison_function = less;\r\n  }", "Invalid enum 'less'"},
      {"  lightsourcepos = 1,2,3,4,5;", "Too many parameters for 'lightsourcepos'"},
      {"  STAGE 1 = {\r\n    texrot_center = 1,2,3;\r\n  }",
       "Too many parameters for 'texrot_center'"},
      {"  STAGE 9 = {\r\n  }", "Shader 'w': Invalid number of stages"},
      {"  STAGE 0 = {\r\n  }", "Shader 'w': Invalid number of stages"},
      {"  COMBINER 8 = {\r\n  }", "Shader 'w': Invalid combiner stage"},
      {"  COMBINER 0 = {\r\n    output.rgb(nothing);\r\n  }",
       "Invalid combiner command :'output.rgb(nothing)'"},
      {"  FINALCOMBINER = {\r\n    variable_a=x(y.z);\r\n  }",
       "Invalid final combiner command :'variable_a=x(y.z)'"},
      {"  PARAMETER = a,b,c,d;", "Too many parameters for 'PARAMETER'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.body);
    VShaderFXLib lib;
    EXPECT_EQ(Load(lib, std::string("SHADER w {\r\n") + c.body + "\r\n}\r\n"), 0);
    EXPECT_EQ(LastError(), c.error);
    EXPECT_EQ(lib.GetNumOfSingleShaders(), 1);  // what was read stays
    EXPECT_EQ(lib.IsLoaded(), 0);
  }
}

// The record has eight stages and the writer walks numstages of them: a
// larger count is refused where it is read.
TEST_F(LibraryFile, NumStagesAboveEightIsRefused) {
  VShaderFXLib lib;
  EXPECT_EQ(Load(lib, "SHADER many {\r\n  numstages = 12;\r\n}\r\n"), 0);
  EXPECT_EQ(LastError(), "Shader 'many': Invalid number of stages");
  EXPECT_EQ(Load(lib, "SHADER many {\r\n  numstages = -1;\r\n}\r\n"), 0);
  // Eight itself is the largest accepted count, and the same object loads it after two refusals.
  EXPECT_EQ(Load(lib, "SHADER many {\r\n  numstages = 8;\r\n}\r\n"), 1);
}

TEST_F(LibraryFile, FallbacksNameEarlierShaders) {
  VShaderFXLib lib;
  // Names are resolved as the FALLBACK line is read, so a shader defined further down is still
  // unknown.
  EXPECT_EQ(Load(lib,
                 "SHADER a {\r\n}\r\nEFFECT e {\r\n  FALLBACK(x)={a,later};\r\n}\r\nSHADER later "
                 "{\r\n}\r\n"),
            0);
  EXPECT_EQ(LastError(), "Unknown shader reference: 'later'");
  EXPECT_EQ(
      Load(lib,
           "SHADER a {\r\n}\r\nSHADER b {\r\n}\r\nEFFECT e {\r\n  FALLBACK(x)={a, b};\r\n}\r\n"),
      0);
  EXPECT_EQ(LastError(), "Unknown shader reference: ' b'");
  // Names match without regard to case, and the list order is kept: B is the second shader, index
  // 1, and a is index 0.
  ASSERT_EQ(
      Load(lib,
           "SHADER a {\r\n}\r\nSHADER b {\r\n}\r\nEFFECT e {\r\n  FALLBACK(gf3)={B,a};\r\n}\r\n"),
      1);
  VEffectFallback* fallback = lib.GetEffectByIndex(0)->GetFallback(0);
  EXPECT_STREQ(fallback->GetFallbackName(), "gf3");
  int count = 0;
  const int16_t* indices = fallback->GetShaderIndices(count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(indices[0], 1);
  EXPECT_EQ(indices[1], 0);
}

TEST_F(LibraryFile, TextEndingInsideABlockKeepsWhatWasRead) {
  VShaderFXLib lib;
  // Two blocks are still open at the end of the text, which counts as closing them rather than as
  // an error.
  ASSERT_EQ(Load(lib, "SHADER open {\r\n  usefog = true;\r\n  STAGE 1 = {\r\n    envmode = add;"),
            1);
  EXPECT_EQ(lib.GetShaderByIndex(0)->m_Shader.usefog, 1);
  EXPECT_EQ(lib.GetShaderByIndex(0)->m_Shader.stages[0].envmode, 5);
}

TEST_F(LibraryFile, SourceBlocks) {
  VShaderFXLib lib;
  ASSERT_EQ(Load(lib,
                 "SHADER s {\r\n"
                 "  vertexprogram={\r\n\tMOV o[HPOS], v[OPOS];\r\n\t// keep the lines around me\r\n"
                 "\tEND\r\n  }\r\n"
                 "  fragmentshader=$TAG{\r\n  if (a) { b(); }\r\n\t// kept\r\n  }$TAG\r\n"
                 "  usefog = true;\r\n"
                 "  vertexprogram_model = <<{ no end tag\r\n"
                 "}\r\n"),
            1)
      << LastError();
  VSingleShader* shader = lib.GetShaderByIndex(0);
  // The plain brace form drops indentation and turns a comment line into an empty one, so the
  // number of lines stays the same. The tagged form below keeps inner tabs and comments, and the
  // braces in its source do not end the block. Both lose the white space at their outer edges.
  EXPECT_STREQ(shader->GetVPSource(0), "MOV o[HPOS], v[OPOS];\r\n\r\nEND");
  EXPECT_STREQ(shader->GetFSSource(), "if (a) { b(); }\r\n\t// kept");
  EXPECT_EQ(shader->m_Shader.usefog, 1);
  // No matching end tag closes this block, so the source stays empty, yet the load as a whole
  // succeeds.
  EXPECT_STREQ(shader->GetVPSource(1), "");
}

// Loads text, writes it, loads the written text and writes again: the two
// written texts must be equal, and the second load must give the same
// objects as the first.
std::string RoundTrip(const std::string& text, OsfLoadSaveFlags_e flags) {
  VShaderFXLib first;
  // EXPECT_ is used because the ASSERT_ macros return without a value, which a function returning
  // a string does not allow.
  EXPECT_EQ(Load(first, text), 1) << LastError();
  const std::string written = Save(first, flags);
  VShaderFXLib second;
  EXPECT_EQ(Load(second, written), 1) << LastError() << "\n" << written;
  // The comparison is with the first written text, not with the input, since writing puts blanks,
  // line ends and layout into one fixed form.
  EXPECT_EQ(Save(second, flags), written);
  return written;
}

const char kFixture[] =
    "FILEVERSION = 1.5.0.0;\r\nLIBVERSION = 1.0.2.0;\r\nPLATFORM = opengl;\r\n\r\n"
    "CONSTANTS {\r\n  c[64] = 1,2,3,4;\r\n}\r\n"
    "SHADER water {\r\n"
    "  description={ Water with \"waves\" }\r\n"
    "  useblending = true;\r\n  blendfunc = src_alpha,one_minus_src_alpha;\r\n"
    "  numstages = 2;\r\n"
    "  STAGE 1 = {\r\n    texturetype = base_texture;\r\n    textureindex = water01;\r\n"
    "    texturematrix = 1,0,0,0, 0,2,0,0, 0,0,1,0, 0.5,0,0,1;\r\n    texgen_s = sphere_map;\r\n  "
    "}\r\n"
    "  STAGE 2 = {\r\n    envmode = modulate2x;\r\n    shaderoperation = dotproduct;\r\n  }\r\n"
    "  usevertexprg = true;\r\n"
    "  vertexprogram=$SOURCECODETAG{\r\nDP4 o[HPOS].x, c[0], v[OPOS]; } // braces\r\n  "
    "}$SOURCECODETAG\r\n"
    "  vertexprogram_model={\r\n\tline one\nline two\r\n  }\r\n"
    "  usecombiners = true;\r\n"
    "  COMBINER 0 = {\r\n    constant_color0 = 255,128,0,255;\r\n"
    "    variable_a.rgb=unsigned_identity(texture0.rgb);\r\n"
    "    output.rgb(a_times_b->spare0,c_times_d->discard,ab_plus_cd->discard,none,none);\r\n  }\r\n"
    "  FINALCOMBINER = {\r\n    variable_a=unsigned_identity(spare0.rgb);\r\n  }\r\n"
    "  exclude = \"nv20\";\r\n"
    "  PARAMETER = Tint,primarycolor;\r\n  PARAMETER = Waves,stage2->envmode,modulate;\r\n"
    "}\r\n"
    "SHADER plain {\r\n}\r\n"
    "EFFECT Water {\r\n  DESCRIPTION = {Moving water};\r\n"
    "  PARAMCOMMENT={\"Tint\",\"Colour of the water\",\"255,255,255,255\"};\r\n"
    "  FALLBACK(gf3)={water,plain};\r\n  FALLBACK(low)={plain};\r\n}\r\n";

TEST_F(LibraryFile, FixtureRoundTrips) {
  for (OsfLoadSaveFlags_e flags : {OSF_LOADSAVE_DEFAULT, OSF_SAVE_SKIP_DEFAULTS}) {
    SCOPED_TRACE(flags);
    const std::string written = RoundTrip(kFixture, flags);
    // The checks below run on the written text, so each value has passed through a load, a write
    // and another load.
    VShaderFXLib lib;
    ASSERT_EQ(Load(lib, written), 1);
    VSingleShader* water = lib.GetShaderByIndex(0);
    // The source with "}" comes back unchanged through the tagged form.
    EXPECT_STREQ(water->GetVPSource(0), "DP4 o[HPOS].x, c[0], v[OPOS]; } // braces");
    // A lone LF still ends a line after the brace form.
    EXPECT_STREQ(water->GetVPSource(1), "line one\r\nline two");
    EXPECT_STREQ(water->GetShaderDescr(), "Water with \"waves\"");
    EXPECT_EQ(water->m_Shader.stages[0].texturematrix[12], 0.5f);
    EXPECT_EQ(water->m_Shader.stages[0].texgen_s, 3);
    EXPECT_EQ(water->m_PixelShaderSetup.stages[1].operation, 0x86ECu);
    EXPECT_EQ(water->m_CombinerSetup.numInputs, 1);
    EXPECT_EQ(water->m_CombinerSetup.numOutputs, 1);
    EXPECT_EQ(water->m_CombinerSetup.numFinalInputs, 1);
    EXPECT_STREQ(water->GetExclusionString(), "nv20");
    ASSERT_EQ(water->GetParameterCount(), 2);
    // This is stage2->envmode: 0x20000300 with stage 2 in the low byte. The third part of the
    // PARAMETER line is the switch value.
    EXPECT_EQ(water->GetParameter(1)->GetModifyEnum(), 0x20000302u);
    EXPECT_STREQ(water->GetParameter(1)->GetSwitchValue(), "modulate");
    VShaderEffect* effect = lib.GetEffectByName("water");
    ASSERT_NE(effect, nullptr);
    EXPECT_STREQ(effect->GetEffectDescription(), "Moving water");
    ASSERT_EQ(effect->GetFallbackCount(), 2);
    EXPECT_STREQ(effect->GetEffectParamByName("Tint")->GetParamDefaultString(), "255,255,255,255");
    EXPECT_EQ(effect->GetEffectParamByName("Tint")->GetParamType(), 260);
    EXPECT_EQ(VShaderFXLib::GetGlobalConstantTableEntry(64)->w, 4.f);
  }
}

TEST_F(LibraryFile, WrittenLayout) {
  VShaderFXLib lib;
  lib.CreateNewShader()->m_sName = "bare";
  const std::string written = Save(lib, OSF_SAVE_SKIP_DEFAULTS);
  // A new shader has two stages, and their blocks are written even when empty. Empty names appear
  // as none although default values are skipped.
  EXPECT_EQ(
      written,
      "FILEVERSION = 1.5.0.0;\r\nLIBVERSION = 0.0.0.0;\r\nPLATFORM = opengl;\r\n\r\n"
      "CONSTANTS {\r\n}\r\n\r\n"
      "SHADER bare {\r\n"
      "  STAGE 1 = {\r\n  }\r\n  STAGE 2 = {\r\n  }\r\n"
      "  perframe_callback = none;\r\n  perpolygon_callback = none;\r\n  lightsourcekey = none;\r\n"
      "}\r\n\r\n");
}

TEST_F(LibraryFile, WriteThatRunsOutOfRoomFails) {
  VShaderFXLib lib;
  ASSERT_EQ(Load(lib, kFixture), 1);
  // A hundred bytes run out soon after the version lines, well before the fixture is written; the
  // failed write has to reach the caller as 0.
  MemoryOutStream out({.capacity = 100});
  EXPECT_EQ(lib.WriteOSFFile(&out, OSF_LOADSAVE_DEFAULT), 0);
}

}  // namespace
