/*
 * Checks how text commands for register combiners turn into records, and how numeric modifier
 * codes map to names, data types and keyword tables. The combiner tests feed strings to a
 * CombinerSetup_t, then read its arrays and counters or print a record back with GetOutputLine.
 * The modifier tests call static functions of ShaderParameter_t and Shader_t. Both groups run on
 * the Started fixture under an alias, while the merge rules for parameter types are a plain TEST.
 */
#include "graphics/shaders/ShaderTestSupport.h"

#include <cstring>

namespace {

using shadertest::Started;

using CombinerCommands = Started;

TEST_F(CombinerCommands, InputSetsStageAndCombinerCount) {
  CombinerSetup_t setup;
  ASSERT_EQ(setup.AddGeneralCombinerCommand(2, "variable_a.rgb=unsigned_identity(texture0.rgb)"),
            1);
  ASSERT_EQ(setup.numInputs, 1);
  const CombinerInput_t& in = setup.inputs[0];
  // The stage argument counts from 0 and is stored as the OpenGL enum, 0x8550 + 2 = 0x8552. The
  // other fields hold OpenGL enums too: 0x1907 is GL_RGB, which appears twice because both sides
  // of the command end in .rgb.
  EXPECT_EQ(in.stage, 0x8552u);
  EXPECT_EQ(in.variable, 0x8523u);
  EXPECT_EQ(in.portion, 0x1907u);
  EXPECT_EQ(in.mapping, 0x8536u);
  EXPECT_EQ(in.input, 0x84C0u);
  EXPECT_EQ(in.usage, 0x1907u);
  // The count is the highest used stage plus one, so stage 2 gives 3 although stages 0 and 1 hold
  // nothing.
  EXPECT_EQ(setup.GetNumCombiners(), 3);
  char line[256];
  in.GetOutputLine(line);
  EXPECT_STREQ(line, "variable_a.rgb=unsigned_identity(texture0.rgb)");
}

// Each record's command text reads back to the same record.
TEST_F(CombinerCommands, CommandTextsRoundTrip) {
  const char* kGeneral[] = {
      "output.rgb(a_dot_b->spare0,c_times_d->discard,ab_mux_cd->spare1,none,none)",
      "output.alpha(a_times_b->discard,c_dot_d->texture1,ab_plus_cd->spare0,scale_by_two,"
      "bias_by_negative_one_half)",
      "variable_d.alpha=signed_negate(fog.blue)",
  };
  for (const char* text : kGeneral) {
    SCOPED_TRACE(text);
    CombinerSetup_t setup;
    ASSERT_EQ(setup.AddGeneralCombinerCommand(0, text), 1);
    char line[256];
    if (setup.numOutputs) {
      setup.outputs[0].GetOutputLine(line);
    } else {
      setup.inputs[0].GetOutputLine(line);
    }
    EXPECT_STREQ(line, text);
  }
  CombinerSetup_t setup;
  ASSERT_EQ(setup.AddFinalCombinerCommand("variable_g = unsigned_invert( e_times_f.alpha )"), 1);
  char line[256];
  setup.finalInputs[0].GetOutputLine(line);
  EXPECT_STREQ(line, "variable_g=unsigned_invert(e_times_f.alpha)");
}

TEST_F(CombinerCommands, OutputPairsInAnyOrderAndTheirFlags) {
  CombinerSetup_t setup;
  // The pairs stand in reverse order here. The operation left of each arrow picks the field:
  // a_dot_b goes to abOutput as spare0 (0x852E), c_times_d to cdOutput as discard (0x8530),
  // ab_mux_cd to sumOutput as spare1 (0x852F).
  ASSERT_EQ(setup.AddGeneralCombinerCommand(
                1, "output.rgb(ab_mux_cd->spare1,c_times_d->discard,a_dot_b->spare0,none,none)"),
            1);
  const CombinerOutput_t& out = setup.outputs[0];
  EXPECT_EQ(out.stage, 0x8551u);
  EXPECT_EQ(out.abOutput, 0x852Eu);
  EXPECT_EQ(out.cdOutput, 0x8530u);
  EXPECT_EQ(out.sumOutput, 0x852Fu);
  EXPECT_EQ(out.abDotProduct, 1);
  EXPECT_EQ(out.cdDotProduct, 0);
  EXPECT_EQ(out.muxSum, 1);
  EXPECT_EQ(setup.GetNumCombiners(), 2);
}

TEST_F(CombinerCommands, RefusedCommands) {
  const char* kRefused[] = {
      "constant_color2 = 1,2,3,4",                       // only colours 0 and 1
      "constant_color0 = 1,2,3",                         // four components
      "variable_a.rgb=unsigned_identity(texture9.rgb)",  // no such register
      "variable_a.rgb=unsigned_identity(texture0)",      // wrong shape
      "output.rgb(a_dot_b->spare0,c_times_d->discard,ab_mux_cd->spare1,none)",
      "result.rgb(a_dot_b->spare0,c_times_d->discard,ab_mux_cd->spare1,none,none)",
      "output.rgb(a_dot_b->spare0,c_times_d->fog,ab_mux_cd->spare1,none,none)",  // not an output
      "\"variable_a.rgb\"=unsigned_identity(texture0.rgb)",  // quotes keep separators
      "",
  };
  for (const char* text : kRefused) {
    SCOPED_TRACE(text);
    CombinerSetup_t setup;
    // A refused text must leave no trace, so the setup still counts as holding its default values
    // afterwards.
    EXPECT_EQ(setup.AddGeneralCombinerCommand(0, text), 0);
    EXPECT_EQ(setup.IsStandardVal(), 1);
  }
  CombinerSetup_t setup;
  EXPECT_EQ(setup.AddGeneralCombinerCommand(8, "variable_a.rgb=unsigned_identity(texture0.rgb)"),
            0);
  // Final commands have their own grammar: signed_negate is accepted in general commands but not
  // here, and the variable on the left carries no portion such as .rgb.
  EXPECT_EQ(setup.AddFinalCombinerCommand("variable_a=signed_negate(texture0.rgb)"), 0);
  EXPECT_EQ(setup.AddFinalCombinerCommand("variable_a.rgb=unsigned_identity(texture0.rgb)"), 0);
}

TEST_F(CombinerCommands, ConstantColoursAreGivenIn0To255) {
  CombinerSetup_t setup;
  ASSERT_EQ(setup.AddGeneralCombinerCommand(3, "constant_color0 = 255,0,0,255"), 1);
  // The text gives 0 to 255 and the setup keeps 0 to 1, so 255 becomes 1. GetConstantColor0 below
  // scales it back to 255.
  EXPECT_FLOAT_EQ(setup.constantColor0[3].r, 1.f);
  EXPECT_FLOAT_EQ(setup.constantColor0[3].g, 0.f);
  EXPECT_FLOAT_EQ(setup.constantColor0[3].a, 1.f);
  EXPECT_EQ(setup.GetNumCombiners(), 0);  // a colour alone uses no combiner
  float r, g, b, a;
  setup.GetConstantColor0(3, r, g, b, a);
  EXPECT_FLOAT_EQ(r, 255.f);
}

TEST_F(CombinerCommands, FullTableDropsButAccepts) {
  CombinerSetup_t setup;
  // One command more than the 32 records that fit. The 33rd also returns 1, but the count stays at
  // 32; adding a record directly, as below, reports the full table with 0.
  for (int i = 0; i < 33; ++i) {
    ASSERT_EQ(setup.AddGeneralCombinerCommand(0, "variable_b.rgb=unsigned_invert(spare0.alpha)"),
              1);
  }
  EXPECT_EQ(setup.numInputs, 32);
  CombinerInput_t extra{};
  EXPECT_EQ(setup.AddCombinerInput(extra), 0);
}

TEST_F(CombinerCommands, CalculateNumCombinersFromUsedStages) {
  CombinerSetup_t setup;
  setup.AddGeneralCombinerCommand(4, "variable_a.rgb=unsigned_identity(texture0.rgb)");
  // Zeroing the count first shows that the next call works it out from the stored records: one
  // input in stage 4 gives 5.
  setup.SetNumCombiners(0);
  setup.CalculateNumCombiners();
  EXPECT_EQ(setup.GetNumCombiners(), 5);
  setup.Clear();
  setup.CalculateNumCombiners();
  EXPECT_EQ(setup.GetNumCombiners(), 0);
}

using ModifierCodes = Started;

TEST_F(ModifierCodes, NamesBothWays) {
  char name[64];
  // In a per-stage code, which starts with 0x2, the low byte is the stage number and the bits
  // above it select the property: 0x20000203 is stage 3 and 02 for texturetype.
  ASSERT_EQ(ShaderParameter_t::GetModifierString(name, 0x20000203), 1);
  EXPECT_STREQ(name, "stage3->texturetype");
  EXPECT_EQ(ShaderParameter_t::GetModifyEnumByName("stage3->texturetype"), 0x20000203u);
  EXPECT_EQ(ShaderParameter_t::GetModifyEnumByName("STAGE12-> envmode"), 0x2000030Cu);
  // The codes for custom constants count from c[48] at 0x10001800, so c[60] lies 12 further on, at
  // 0x1000180C.
  EXPECT_EQ(ShaderParameter_t::GetModifyEnumByName("c[60]"), 0x1000180Cu);
  EXPECT_EQ(ShaderParameter_t::GetModifyEnumByName("texturetracking"), 0x10001300u);
  EXPECT_EQ(ShaderParameter_t::GetModifyEnumByName("stage3texturetype"), 0u);
  EXPECT_EQ(ShaderParameter_t::GetModifyEnumByName("stage3->nothing"), 3u);
  // A stage number that does not fit the code's stage bits names nothing.
  EXPECT_EQ(ShaderParameter_t::GetModifyEnumByName("stage256->envmode"), 0u);
  EXPECT_EQ(ShaderParameter_t::GetModifyEnumByName("nothing"), 0u);
  EXPECT_EQ(ShaderParameter_t::GetModifierString(name, 0x10009999), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(ShaderParameter_t::GetShaderStageFromModifier(0x20000203), 3);
  // Codes that start with 0x1 belong to the whole shader: they have no stage, shown by -1, and
  // GetPerStageModifierEnum returns them unchanged instead of putting a new number in the low
  // byte.
  EXPECT_EQ(ShaderParameter_t::GetShaderStageFromModifier(0x10000203), -1);
  EXPECT_EQ(ShaderParameter_t::GetPerStageModifierEnum(0x20000203, 5), 0x20000205u);
  EXPECT_EQ(ShaderParameter_t::GetPerStageModifierEnum(0x10000300, 5), 0x10000300u);
}

TEST_F(ModifierCodes, DataTypesAndTables) {
  struct Case {
    unsigned modifier;
    int type;
    const VShaderEnum* table;
  };
  const Case kCases[] = {
      {0x10000F00, 0, nullptr},                       // numcustomparams
      {0x10003007, 1, nullptr},                       // additionalparam7
      {0x10000A01, 3, &VShaderFXLib::g_blendmode},    // destination blend mode
      {0x20000205, 3, &VShaderFXLib::g_texturetype},  // stage 5 texturetype
      {0x10001300, 3, &VShaderFXLib::g_vp_matrixtracking},
      {0x10000300, 4, &VShaderFXLib::g_bool},  // usefog
      {0x10002700, 4, nullptr},                // dynamic has no table
      {0x20003001, 4, nullptr},                // texturerotation neither
      {0x10001701, 68, nullptr},
      {0x1000180F, 256, nullptr},
      {0x20001002, 258, nullptr},
      {0x20000401, 260, nullptr},
      {0x20002500, 261, nullptr},
      {0x12345678, -1, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.modifier);
    EXPECT_EQ(ShaderParameter_t::GetDataTypeFromModifyEnum(c.modifier), c.type);
    EXPECT_EQ(Shader_t::GetEnumFromModifier(c.modifier), c.table);
  }
  VSingleShader shader;
  // The type of this code depends on the shader: bit 2 of the mask (value 4) matches the final
  // digit of 0x10007002 and turns 256 into 259.
  shader.m_Shader.fragmentscale_bitmask = 4;
  EXPECT_EQ(ShaderParameter_t::GetDataTypeFromModifyEnum(0x10007002, &shader), 259);
  shader.m_Shader.fragmentscale_bitmask = 0;
  EXPECT_EQ(ShaderParameter_t::GetDataTypeFromModifyEnum(0x10007002, &shader), 256);
}

TEST(ParameterTypes, MergeTable) {
  struct Case {
    int a, b, merged;
  };
  const Case kCases[] = {
      {0, 1, 1},     {1, 0, 1},     {257, 256, 256}, {256, 257, 256}, {260, 259, 259},
      {0, 256, 512}, {256, 0, 512}, {3, 3, 3},       {3, 4, 512},     {264, 264, 264},
      {7, 8, -1},    {0, 7, 512},   {7, 0, 512},     {262, 263, 512},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
    EXPECT_EQ(VShaderEffectParam::GetDataTypeGroup(c.a, c.b), c.merged);
    // Equal types count as compatible, and so does a merge result other than 512. The pair 7 and 8
    // gives -1 and is therefore compatible as well.
    EXPECT_EQ(VShaderEffectParam::IsTypeCompatible(c.a, c.b),
              (c.a == c.b || c.merged != 512) ? 1 : 0);
  }
  VShaderEffectParam param;
  param.CombineDataType(0);
  EXPECT_EQ(param.GetParamType(), 0);
  param.CombineDataType(1);
  EXPECT_EQ(param.GetParamType(), 1);
  param.CombineDataType(256);
  EXPECT_EQ(param.GetParamType(), 512);
  param.CombineDataType(1);
  EXPECT_EQ(param.GetParamType(), 512);  // a disagreement stays
}

}  // namespace
