/*
 * Gives shader records their default values and interprets modifier codes, the numbers that name a
 * member of a shader. A name in a text becomes a code, and the code leads to a data type, to a
 * table of names for enumerated members, and back to text. Codes of per-stage members carry the
 * stage number in their low 8 bits, which is stripped before they are compared. The last part
 * merges the data types of parameters that share a name, with QUENTYPE_MIXED for types that do not
 * fit together. Converting between names and codes needs the tables of VShaderFXLib to be filled.
 */
#include "ostbase71/graphics/shaders/ShaderRecords.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"

#include "graphics/shaders/ShaderText.h"
#include "platform/TextCase.h"

#include <cstdio>
#include <cstring>

GF3PixelShaderSetup_t GF3PixelShaderSetup_t::defaultSetup;

// The record is zeroed first, so the two assignments must stay behind the memset.
void GF3PixelShaderStage_t::InitDefault() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  operation = 0x0DE1;
  dotproduct = 0x8536;
}

void Shader_t::InitialiseDefault() {
  // Clears everything, so only members with a default other than zero are listed below. This must
  // stay the first step, or it would wipe them out.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  usenormals = 1;
  writezbuffer = 1;
  zfunction = 4;
  passtype = 2;
  blendsrc = 1;
  blenddst = 1;
  shading = 1;
  nobasepass = 1;
  nofogpass = 1;
  noenvmappass = 1;
  detailpassdistance = 1000;
  for (uint8_t& c : primarycolor) c = 255;
  modelviewprojectiontracking = 0x862A;
  numstages = 2;
  // All entries are filled although numstages is 2, so a stage that comes into use later already
  // has its defaults.
  for (ShaderStage_t& s : stages) {
    s.envmode = 2;
    s.texturetype = 1;
    // Elements 0, 5, 10 and 15 are the diagonal of a 4x4 matrix; with the rest zero this is the
    // identity.
    s.texturematrix[0] = s.texturematrix[5] = s.texturematrix[10] = s.texturematrix[15] = 1.f;
    s.texrot_scale[0] = s.texrot_scale[1] = 1.f;
    s.depth_comparison_function = 4;
  }
  renderflags = 0xFFFF;
}

namespace {

// The member a code names, without the stage number of a per-stage code.
unsigned BaseModifier(unsigned m) {
  // Stage 3 of 0x20000200 is 0x20000203 and becomes 0x20000200 again. Other codes keep their low
  // byte because it tells members apart, as in 0x10000A00 and 0x10000A01.
  return (m & V_MODIFIER_PERSTAGE) ? (m & ~0xFFu) : m;
}

}  // namespace

// The result is a shared table that the caller must not free, or null for a member without named
// values. A code that GetDataTypeFromModifyEnum reports as QUENTYPE_ENUM needs a case here too, or
// it ends up without a table.
VShaderEnum* Shader_t::GetEnumFromModifier(unsigned modifier) {
  using L = VShaderFXLib;
  const unsigned m = BaseModifier(modifier);
  switch (m) {
    case 0x10000500:
      return &L::g_zfunction;
    case 0x10000600:
      return &L::g_passtype;
    case 0x10000A00:
    case 0x10000A01:
      return &L::g_blendmode;
    case 0x10001200:
    case 0x10001300:
    case 0x10001400:
      return &L::g_vp_matrixtracking;
    case 0x10001700:
      return &L::g_lighttracking;
    case 0x10002400:
      return &L::g_faceculling;
    case 0x10002500:
      return &L::g_shadingmodel;
    case 0x20000200:
      return &L::g_texturetype;
    case 0x20000300:
      return &L::g_texenvmode;
    case 0x20000500:
    case 0x20000600:
    case 0x20000700:
    case 0x20000800:
      return &L::g_texgenmode;
    case 0x20004100:
      return &L::g_shader_operation;
    case 0x20004200:
      return &L::g_shader_input;
    case 0x20004300:
      return &L::g_shader_dotproduct;
    case 0x20004400:
      return &L::g_shader_cullmode;
    case 0x10002700:  // dynamic and texturerotation are booleans without a table
    case 0x20003000:
      return nullptr;
    default:
      break;
  }
  // Booleans need no case of their own; the remaining ones all share g_bool.
  return ShaderParameter_t::GetDataTypeFromModifyEnum(m) == QUENTYPE_BOOL ? &L::g_bool : nullptr;
}

// Stage 0 is a real stage, so -1 stands for a member that belongs to the whole shader.
int ShaderParameter_t::GetShaderStageFromModifier(unsigned modifier) {
  return (modifier & V_MODIFIER_PERSTAGE) ? static_cast<int>(modifier & 0xFF) : -1;
}

// Replaces the stage rather than adding to it: 0x20000203 with stage 1 gives 0x20000201. The stage
// must not exceed 255, or it would run into the bits of the member. A negative stage leaves the
// code alone.
unsigned ShaderParameter_t::GetPerStageModifierEnum(unsigned modifier, int stage) {
  if (stage >= 0 && (modifier & V_MODIFIER_PERSTAGE)) {
    return (modifier & ~0xFFu) + static_cast<unsigned>(stage);
  }
  return modifier;
}

// Needs a buffer of 64 characters, which holds an empty string when 0 is returned. Stage members
// come out as "stage2->name", the form that GetModifyEnumByName reads.
int ShaderParameter_t::GetModifierString(char* out, unsigned modifier) {
  out[0] = '\0';
  if (modifier & V_MODIFIER_PERSTAGE) {
    const char* name = VShaderFXLib::g_stage_modifier.GetNameFromEnum(modifier & ~0xFFu);
    if (!name) return 0;
    std::snprintf(out, 64, "stage%u->%s", modifier & 0xFF, name);
    return 1;
  }
  const char* name = VShaderFXLib::g_shader_modifier.GetNameFromEnum(modifier);
  if (!name) return 0;
  std::snprintf(out, 64, "%s", name);
  return 1;
}

unsigned ShaderParameter_t::GetModifyEnumByName(const char* name) {
  if (!name) return 0;
  if (!platform::StartsWithNoCase(name, "stage")) {
    return VShaderFXLib::g_shader_modifier.GetEnumFromName(name);
  }
  // Skips the five letters of "stage". For "stage2->x" the loop reads 2, and the code of x is
  // returned with 2 added.
  const char* p = name + 5;
  unsigned stage = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    // The stage number lives in the code's low 8 bits.
    stage = stage * 10 + static_cast<unsigned>(*p - '0');
    // Testing after each digit also stops long numbers early: the value never passes 2559, so it
    // cannot overflow.
    if (stage > 0xFF) return 0;
  }
  const char* arrow = std::strstr(p, "->");
  if (!arrow) return 0;
  p = arrow + 2;
  while (*p == ' ') ++p;
  return VShaderFXLib::g_stage_modifier.GetEnumFromName(p) + stage;
}

int ShaderParameter_t::GetDataTypeFromModifyEnum(unsigned modifier) {
  const unsigned m = BaseModifier(modifier);
  // These members are numbered in consecutive codes. They carry no stage, so BaseModifier has left
  // the number in the low byte.
  if (m >= 0x10003000 && m <= 0x1000300F) return QUENTYPE_FLOAT;   // additionalparam0..15
  if (m >= 0x10001800 && m <= 0x1000180F) return QUENTYPE_FLOAT4;  // c[48]..c[63]
  if (m >= 0x10007000 && m <= 0x10007007) return QUENTYPE_FLOAT4;  // fragmentconst0..7
  switch (m) {
    case 0x10000F00:
    case 0x10001702:
    case 0x10002000:
    case 0x10002204:
    case 0x10002205:
    case 0x10002304:
    case 0x10002305:
    case 0x10002800:
    case 0x10006001:
    case 0x10006002:
    case 0x20000100:
      return QUENTYPE_INT;
    case 0x10000920:
    case 0x10002600:
    case 0x10005002:
    case 0x10005003:
    case 0x20003500:
    case 0x20003600:
    case 0x20004500:
    case 0x20004600:
      return QUENTYPE_FLOAT;
    case 0x10000500:
    case 0x10000600:
    case 0x10000A00:
    case 0x10000A01:
    case 0x10001200:
    case 0x10001300:
    case 0x10001400:
    case 0x10001700:
    case 0x10002400:
    case 0x10002500:
    case 0x20000200:
    case 0x20000300:
    case 0x20000500:
    case 0x20000600:
    case 0x20000700:
    case 0x20000800:
    case 0x20004100:
    case 0x20004200:
    case 0x20004300:
    case 0x20004400:
      return QUENTYPE_ENUM;
    case 0x10000100:
    case 0x10000200:
    case 0x10000300:
    case 0x10000400:
    case 0x10000700:
    case 0x10000800:
    case 0x10000900:
    case 0x10000910:
    case 0x10000B00:
    case 0x10000C00:
    case 0x10000D00:
    case 0x10000E00:
    case 0x10002100:
    case 0x10002700:
    case 0x10002900:
    case 0x10002A00:
    case 0x10002B00:
    case 0x10002C00:
    case 0x10006000:
    case 0x20003000:
    case 0x20004000:
      return QUENTYPE_BOOL;
    case 0x10001701:
      return QUENTYPE_KEY;
    case 0x10001500:
    case 0x20000900:
    case 0x20000A00:
    case 0x20000B00:
    case 0x20000C00:
    case 0x20004700:
    case 0x20004800:
      return QUENTYPE_FLOAT4;
    case 0x20000D00:
    case 0x20001100:
    case 0x20001200:
    case 0x20003100:
    case 0x20003300:
    case 0x20004900:
      return QUENTYPE_FLOAT2;
    case 0x10004000:
    case 0x20001000:
      return QUENTYPE_MATRIX;
    case 0x10001600:
    case 0x10005000:
    case 0x10005001:
    case 0x20005000:
    case 0x20005100:
      return QUENTYPE_COLOR;
    case 0x10002200:
    case 0x10002300:
    case 0x20000400:
      return QUENTYPE_BYTECOLOR;
    case 0x20002500:
      return QUENTYPE_ENTITYKEY;
    case 0x20000E00:
      return QUENTYPE_TEXTURESTRING;
    case 0x20000F00:
      return QUENTYPE_TEXTUREFILE;
    default:
      return QUENTYPE_UNKNOWN;
  }
}

// The type of a fragment constant depends on the shader: its bit in fragmentscale_bitmask makes it
// a colour. For 0x10007003 the low five bits give 3, so bit 3 decides. Without a shader it counts
// as QUENTYPE_FLOAT4.
int ShaderParameter_t::GetDataTypeFromModifyEnum(unsigned modifier, const VSingleShader* shader) {
  if (modifier >= 0x10007000 && modifier <= 0x10007007 && shader) {
    const unsigned bit = 1u << (modifier & 31);
    return (static_cast<unsigned>(shader->m_Shader.fragmentscale_bitmask) & bit) ? QUENTYPE_COLOR
                                                                                 : QUENTYPE_FLOAT4;
  }
  return GetDataTypeFromModifyEnum(modifier);
}

namespace {

// Position of a type in a merge group, or -1.
int GroupIndex(const int* group, int size, int type) {
  for (int i = 0; i < size; ++i) {
    if (group[i] == type) return i;
  }
  return -1;
}

}  // namespace

// Scalars and vectors are listed in rising rank, and the later of two types in one list wins: 260
// and 5 give 5. A scalar with a vector, such as 0 and 5, gives QUENTYPE_MIXED.
int VShaderEffectParam::GetDataTypeGroup(int a, int b) {
  static const int kSpecial[] = {3, 4, 68, 258, 261, 262, 263, 264};
  static const int kScalar[] = {0, 1};
  static const int kVector[] = {257, 260, 259, 5, 6, 256};
  // These types merge with nothing but themselves.
  if (GroupIndex(kSpecial, 8, a) >= 0) return a == b ? a : QUENTYPE_MIXED;
  const int sa = GroupIndex(kScalar, 2, a), sb = GroupIndex(kScalar, 2, b);
  const int va = GroupIndex(kVector, 6, a), vb = GroupIndex(kVector, 6, b);
  if (sa >= 0 && sb >= 0) return kScalar[sa > sb ? sa : sb];
  if (va >= 0 && vb >= 0) return kVector[va > vb ? va : vb];
  if (sa >= 0 || sb >= 0 || va >= 0 || vb >= 0) return QUENTYPE_MIXED;
  return QUENTYPE_UNKNOWN;
}

// Two types outside all the lists yield QUENTYPE_UNKNOWN, which counts as compatible.
int VShaderEffectParam::IsTypeCompatible(int a, int b) {
  return (a == b || GetDataTypeGroup(a, b) != QUENTYPE_MIXED) ? 1 : 0;
}

// The first known type replaces QUENTYPE_UNKNOWN, and QUENTYPE_MIXED is final. Combining 260, 5
// and 0 in turn leaves 260, then 5, then QUENTYPE_MIXED.
void VShaderEffectParam::CombineDataType(int type) {
  if (m_iType == QUENTYPE_MIXED) return;
  if (type == QUENTYPE_MIXED || m_iType == QUENTYPE_UNKNOWN) {
    m_iType = type;
  } else {
    m_iType = GetDataTypeGroup(type, m_iType);
  }
}
