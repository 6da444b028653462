// The fixed-layout render-state records that a SHADER block of a shader-effect
// library is read into and that the engine core hands to the graphics
// hardware: Shader_t with its eight texture stages, the texture-shader setup
// GF3PixelShaderSetup_t and the register-combiner setup CombinerSetup_t. All
// are plain records (copying is a byte copy); the member order and widths are
// read directly by the engine core. 8-bit keyword members hold the value of
// the keyword table of the same name in VShaderFXLib (VShaderEnum.h); most
// values are OpenGL enumerants.
#pragma once

#include "ostbase71/core/Ostbase.h"

#include <cstdint>

class IVFileOutStream;
class VShaderEnum;

constexpr int V_SHADER_MAX_STAGES = 8;
constexpr int V_SHADER_MAX_COMBINERS = 8;
constexpr int V_COMBINER_MAX_ENTRIES = 32;

// One texture stage of Shader_t; defaults in brackets.
struct OSTBASE_API ShaderStage_t {
  uint8_t envmode;      // g_texenvmode [2 "replace"]
  uint8_t texturetype;  // g_texturetype [1 "base_texture"]
  uint8_t reserved0;
  uint8_t texturerotation;  // flag [0]
  uint8_t envcolor[4];      // r, g, b, a [0]
  float plane_s[4], plane_t[4], plane_r[4], plane_q[4];
  uint8_t texgen_s, texgen_t, texgen_r, texgen_q;  // g_texgenmode [0 "standard"]
  uint32_t reserved1[3];
  float texturematrix[16];  // row-major [identity]
  float texturescroll[4];
  float texrot_center[2];  // [0, 0]
  float texrot_scale[2];   // [1, 1]
  float texrot_angle, texrot_v_angle;
  uint8_t use_depth_comparison;       // flag [0]
  uint8_t depth_comparison_function;  // g_depthcomparison [4 "less_or_equal"]
  uint8_t reserved2[2];
};

// The render state of one shader. The five "no...pass" flags are the inverse
// of the file keys renderbasepass, fogpass, shadowpass, projectedlightpass
// and envmappass.
struct OSTBASE_API Shader_t {
  // Every member to its default (all bytes zero first).
  void InitialiseDefault();
  // The keyword table of a keyword (type 3) or boolean (type 4) modifier,
  // the stage number of a per-stage code masked off first; null otherwise.
  static VShaderEnum* GetEnumFromModifier(unsigned modifier);

  uint8_t reserved0[2];
  uint8_t alphatest, usenormals, uselighting, usefog;  // [0, 1, 0, 0]
  uint8_t faceculling;                                 // g_faceculling [0 "none"]
  uint8_t writezbuffer;                                // [1]
  uint8_t zfunction;                                   // g_zfunction [4 "less_or_equal"]
  uint8_t passtype;                                    // g_passtype [2 "post_basetex"]
  uint8_t cutofffurther, cutoffcloser, useblending;
  uint8_t blendsrc, blenddst;  // g_blendmode [1 "one", 1 "one"]
  uint8_t usecolors;
  uint8_t shading;  // g_shadingmodel [1 "smooth"]
  uint8_t nobasepass, nofogpass, noshadowpass, noprojectedlightpass,
      noenvmappass;       // [1, 1, 0, 0, 1]
  uint8_t lighttracking;  // g_lighttracking [0 "none"]
  uint8_t reserved1;
  float depthoffset, alphathreshold;
  int32_t detailpassdistance;                      // [1000]
  uint8_t primarycolor[4];                         // [255, 255, 255, 255]
  uint8_t secondarycolor[4];                       // [0, 0, 0, 0]
  uint32_t modelviewtracking, projectiontracking;  // g_vp_matrixtracking [0, 0]
  uint32_t modelviewprojectiontracking;            // [0x862A "identity"]
  uint32_t texturetracking;                        // [0]
  uint32_t reserved2;
  int32_t numcustomparams;
  float customconst[16][4];  // vertex-program registers c[48] .. c[63]
  float lightsourcepos[4], lightsourcecol[4];
  uint32_t reserved3[3];
  float additionalparam[16];
  uint32_t reserved4[3];
  int32_t numfragmentconst;
  float fragmentconst[8][4];
  int32_t fragmentscale_bitmask;
  int32_t numstages;  // [2]; files are refused above 8
  ShaderStage_t stages[V_SHADER_MAX_STAGES];
  uint32_t reserved5;
  int32_t renderflags;  // [0xFFFF]
  uint8_t usewireframe;
  uint8_t reserved6[7];
};

struct OSTBASE_API GF3PixelShaderStage_t {
  GF3PixelShaderStage_t() { InitDefault(); }
  // All zero, then operation 0x0DE1 ("texture2D") and dot-product mapping
  // 0x8536 ("unsigned_identity").
  void InitDefault();

  uint32_t operation;   // g_shader_operation
  uint32_t input;       // g_shader_input
  uint32_t cullmode;    // g_shader_cullmode
  uint32_t dotproduct;  // g_shader_dotproduct
  float matrix[4];
  float bias;
  float scale;
  float consteyepos[4];
};

struct OSTBASE_API GF3PixelShaderSetup_t {
  GF3PixelShaderStage_t stages[V_SHADER_MAX_STAGES];
  // Every stage at its default, built when the library loads.
  static GF3PixelShaderSetup_t defaultSetup;
};

// A register-combiner constant colour, each component 0..1.
struct OSTBASE_API CombinerColor_t {
  int IsStandardVal() const { return (r == 0.f && g == 0.f && b == 0.f && a == 0.f) ? 1 : 0; }
  float r, g, b, a;
};

// One general-combiner input; its command text reads
// variable.portion=mapping(input.usage).
struct OSTBASE_API CombinerInput_t {
  // out needs 256 bytes; a value without a keyword prints as "<unknown>".
  void GetOutputLine(char* out) const;
  uint32_t stage;     // g_combiner_stage: 0x8550 + combiner number
  uint32_t portion;   // g_combiner_portion
  uint32_t variable;  // g_combiner_variable
  uint32_t input;     // g_combiner_input
  uint32_t mapping;   // g_combiner_mapping
  uint32_t usage;     // g_combiner_component_usage
};

// One general-combiner output; its command text reads
// output.portion(a_op_b->reg,c_op_d->reg,ab_op_cd->reg,scale,bias).
struct OSTBASE_API CombinerOutput_t {
  void GetOutputLine(char* out) const;  // as CombinerInput_t
  uint32_t stage;
  uint32_t portion;
  uint32_t abOutput, cdOutput, sumOutput;  // g_combiner_output
  uint32_t scale;                          // g_combiner_scale
  uint32_t bias;                           // g_combiner_bias
  uint8_t abDotProduct, cdDotProduct, muxSum;
  uint8_t reserved;
};

// One final-combiner input; its command text reads variable=mapping(input.usage).
struct OSTBASE_API FinalCombinerInput_t {
  void GetOutputLine(char* out) const;  // as CombinerInput_t
  uint32_t variable;                    // g_combiner_final_variable
  uint32_t input;                       // g_combiner_final_input
  uint32_t mapping;                     // g_combiner_final_mapping
  uint32_t usage;                       // g_combiner_component_usage
};

struct OSTBASE_API CombinerSetup_t {
  CombinerSetup_t() { Clear(); }
  // All zero.
  void Clear();
  int GetNumCombiners() const { return numCombiners; }
  void SetNumCombiners(int count) { numCombiners = static_cast<int16_t>(count); }
  // Colours are given and returned in 0..255 and stored as 0..1. The combiner
  // must lie in 0..7.
  void SetConstantColor0(int combiner, float r, float g, float b, float a);
  void SetConstantColor1(int combiner, float r, float g, float b, float a);
  void GetConstantColor0(int combiner, float& r, float& g, float& b, float& a) const;
  void GetConstantColor1(int combiner, float& r, float& g, float& b, float& a) const;
  // Append a copy; 0 when the table already holds 32 entries.
  int AddCombinerInput(const CombinerInput_t& in);
  int AddCombinerOutput(const CombinerOutput_t& out);
  int AddFinalInput(const FinalCombinerInput_t& in);
  // The combiner count becomes the highest combiner used by an input or
  // output, plus one; 0 with none.
  void CalculateNumCombiners();
  // Reads one command of a COMBINER block for combiner 0..7: a constant
  // colour ("constant_color0 = r,g,b,a" in 0..255), an input or an output.
  // 1 accepted (a full table drops the entry), 0 refused.
  int AddGeneralCombinerCommand(int combiner, const char* text);
  // Reads one command of the FINALCOMBINER block; 1 accepted, 0 refused.
  int AddFinalCombinerCommand(const char* text);
  // 1 when the whole record is zero.
  int IsStandardVal() const;
  // Writes the perstageparameters key and the COMBINER and FINALCOMBINER
  // blocks; with bit 0 of flags only values that differ from zero. Nothing
  // for an all-zero record. 1 when every byte was written.
  int WriteToFile(IVFileOutStream* out, int flags) const;

  int16_t numCombiners;
  int16_t numInputs, numOutputs, numFinalInputs;
  uint8_t perStageParameters;
  CombinerColor_t constantColor0[V_SHADER_MAX_COMBINERS];
  CombinerColor_t constantColor1[V_SHADER_MAX_COMBINERS];
  CombinerInput_t inputs[V_COMBINER_MAX_ENTRIES];
  CombinerOutput_t outputs[V_COMBINER_MAX_ENTRIES];
  FinalCombinerInput_t finalInputs[V_COMBINER_MAX_ENTRIES];
};

// Data types of shader and effect parameters, as derived from the member a
// parameter drives.
enum QuenType_e : int32_t {
  QUENTYPE_UNKNOWN = -1,
  QUENTYPE_INT = 0,
  QUENTYPE_FLOAT = 1,
  QUENTYPE_ENUM = 3,
  QUENTYPE_BOOL = 4,
  QUENTYPE_TYPE5 = 5,  // appear only in the vector group's order
  QUENTYPE_TYPE6 = 6,
  QUENTYPE_KEY = 68,
  QUENTYPE_FLOAT4 = 256,
  QUENTYPE_FLOAT2 = 257,
  QUENTYPE_MATRIX = 258,
  QUENTYPE_COLOR = 259,
  QUENTYPE_BYTECOLOR = 260,
  QUENTYPE_ENTITYKEY = 261,
  QUENTYPE_TEXTURESTRING = 262,
  QUENTYPE_TEXTUREFILE = 263,
  QUENTYPE_SWITCH = 264,
  QUENTYPE_MIXED = 512,  // an effect parameter whose shaders disagree
};

// Modifier codes name one member for a shader parameter: 0x1000xxxx a member
// of the whole shader, codes with bit 29 set a stage member with the stage
// number in the low 8 bits.
constexpr unsigned V_MODIFIER_PERSTAGE = 0x20000000u;
