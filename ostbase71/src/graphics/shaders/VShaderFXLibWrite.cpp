// The writer of shader-effect library text: the layout the reader takes back.
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostbase71/streams/IVFileStream.h"

#include "graphics/shaders/ShaderText.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using L = VShaderFXLib;
using shadertext::LineWriter;

// A value with no name in the table comes back as "<unknown>" instead of a null pointer, so
// callers can hand the result straight to a %s format.
const char* Name(const VShaderEnum& table, unsigned value) {
  const char* name = table.GetNameFromEnum(value);
  return name ? name : "<unknown>";
}

const char* TrueFalse(int value) {
  return value ? "true" : "false";
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different, and a NaN matches a NaN with the
// same bits. BlockWriter::Float uses != instead, where the two zeros are equal and a NaN always
// differs.
bool SameFloats(const float* a, const float* b, int n) {
  return std::memcmp(a, b, sizeof(float) * static_cast<size_t>(n)) == 0;
}

// One block of a library file: the key formats and the rule that a value is
// written when it differs from its default, or always without skip.
class BlockWriter {
 public:
  // The indent goes in front of each key: two spaces from WriteShader, four from WriteStage.
  // Neither the line writer nor the indent string is copied, so both must outlive this object.
  BlockWriter(LineWriter& out, bool skip, const char* indent)
      : m_out(out), m_bSkip(skip), m_pIndent(indent) {}

  bool Wanted(bool differs) const { return differs || !m_bSkip; }
  // Both sides are reduced to zero or non-zero first, so a stored 2 against a default of 1 is no
  // difference and is skipped.
  void Bool(const char* key, int value, int def) {
    if (Wanted((value != 0) != (def != 0)))
      m_out.Printf("%s%s = %s;\r\n", m_pIndent, key, TrueFalse(value));
  }
  // The numbers are compared, not the names, so a value without a keyword still gets its line when
  // it differs, reading "<unknown>".
  void Enum(const char* key, const VShaderEnum& table, unsigned value, unsigned def) {
    if (Wanted(value != def)) m_out.Printf("%s%s = %s;\r\n", m_pIndent, key, Name(table, value));
  }
  void Int(const char* key, int value, int def) {
    if (Wanted(value != def)) m_out.Printf("%s%s = %d;\r\n", m_pIndent, key, value);
  }
  void Float(const char* key, float value, float def) {
    if (Wanted(value != def))
      m_out.Printf("%s%s = %f;\r\n", m_pIndent, key, static_cast<double>(value));
  }
  void Floats(const char* key, const float* v, const float* def, int n) {
    if (!Wanted(!SameFloats(v, def, n))) return;
    m_out.Printf("%s%s = ", m_pIndent, key);
    // A comma follows each value but the last, which closes the line: with n = 2, the values 0.5
    // and 1 give "0.500000,1.000000;".
    for (int i = 0; i < n; ++i)
      m_out.Printf(i + 1 < n ? "%f," : "%f;\r\n", static_cast<double>(v[i]));
  }
  void Bytes(const char* key, const uint8_t* v, const uint8_t* def) {
    if (Wanted(std::memcmp(v, def, 4) != 0)) {
      m_out.Printf("%s%s = %d,%d,%d,%d;\r\n", m_pIndent, key, v[0], v[1], v[2], v[3]);
    }
  }
  // A flag written "true" whenever set and "false" only without skip.
  void SetFlag(const char* key, int value) {
    if (value || !m_bSkip) m_out.Printf("%s%s = %s;\r\n", m_pIndent, key, TrueFalse(value));
  }
  // Takes no default and pays no heed to skip: the line is written every time, with the word none
  // standing for an empty string. value must not be null.
  void Text(const char* key, const char* value) {
    m_out.Printf("%s%s = %s;\r\n", m_pIndent, key, *value ? value : "none");
  }

  LineWriter& m_out;
  bool m_bSkip;
  const char* m_pIndent;
};

// Source text goes in braces unless the reader could not take it back from
// there: a '}' would end the block, a '"' would hide the end, and a "//"
// would be read as a comment. Those texts use the tagged form, which is
// taken back unchanged.
void WriteSource(LineWriter& out, const char* key, const char* text) {
  // Empty text gets no key at all, even without skip.
  if (!*text) return;
  if (std::strchr(text, '}') || std::strchr(text, '"') || std::strstr(text, "//")) {
    out.Printf("  %s=$SOURCECODETAG{\r\n", key);
    out.Write(text);
    out.Write("\r\n  }$SOURCECODETAG\r\n");
    return;
  }
  out.Printf("  %s={\r\n\t", key);
  // Every line end becomes CR LF TAB; the reader drops the tabs again. A
  // lone LF counts as a line end too, or LF-only text would lose its lines.
  std::string body;
  // For example "a", LF, "b" becomes "a", CR LF TAB, "b". A bell character is dropped in this
  // form.
  for (const char* p = text; *p; ++p) {
    if (*p == '\r') {
      body += "\r\n\t";
      // A CR LF pair is one line end, so its LF is passed over here; otherwise each pair would
      // turn into two line ends. Reading p[1] stays inside the string, as the terminator follows
      // at the latest.
      if (p[1] == '\n') ++p;
    } else if (*p == '\n') {
      body += "\r\n\t";
    } else if (*p != '\a') {
      body += *p;
    }
  }
  out.Write(body.data(), body.size());
  out.Write("\r\n  }\r\n");
}

// Writes the body of one STAGE block; WriteShader prints the lines around it. Stage k is compared
// with stage k of the default shader and of the default pixel shader setup, so k must be a valid
// index into all four stage arrays. With xbox set, envcolor, the planes and the pixel shader keys
// are left out whatever skip says.
void WriteStage(LineWriter& out, bool skip, bool xbox, const VSingleShader& shader, int k) {
  const ShaderStage_t& s = shader.m_Shader.stages[k];
  const ShaderStage_t& d = L::g_defaultShader.stages[k];
  const GF3PixelShaderStage_t& ps = shader.m_PixelShaderSetup.stages[k];
  const GF3PixelShaderStage_t& pd = GF3PixelShaderSetup_t::defaultSetup.stages[k];
  BlockWriter w(out, skip, "    ");
  w.Enum("texturetype", L::g_texturetype, s.texturetype, d.texturetype);
  // The texture line depends on its string being non-empty, not on skip, as there is no default to
  // compare it with.
  const char* texture = shader.GetTextureString(k);
  if (*texture) out.Printf("    textureindex = %s;\r\n", texture);
  w.Enum("envmode", L::g_texenvmode, s.envmode, d.envmode);
  if (!xbox) w.Bytes("envcolor", s.envcolor, d.envcolor);
  w.Enum("texgen_s", L::g_texgenmode, s.texgen_s, d.texgen_s);
  w.Enum("texgen_t", L::g_texgenmode, s.texgen_t, d.texgen_t);
  w.Enum("texgen_r", L::g_texgenmode, s.texgen_r, d.texgen_r);
  w.Enum("texgen_q", L::g_texgenmode, s.texgen_q, d.texgen_q);
  if (!xbox) {
    w.Floats("plane_s", s.plane_s, d.plane_s, 4);
    w.Floats("plane_t", s.plane_t, d.plane_t, 4);
    w.Floats("plane_r", s.plane_r, d.plane_r, 4);
    w.Floats("plane_q", s.plane_q, d.plane_q, 4);
  }
  w.Floats("texturescroll", s.texturescroll, d.texturescroll, 4);
  if (w.Wanted(!SameFloats(s.texturematrix, d.texturematrix, 16))) {
    const float* m = s.texturematrix;
    out.Printf("%s%s = %f,%f,%f,%f,\r\n", "    ", "texturematrix", static_cast<double>(m[0]),
               static_cast<double>(m[1]), static_cast<double>(m[2]), static_cast<double>(m[3]));
    // Rows 1 to 3 start at elements 4, 8 and 12. A comma after a row tells that the value goes on;
    // row 3 closes it with the semicolon.
    for (int row = 1; row < 4; ++row) {
      const float* r = m + 4 * row;
      out.Printf("      %f,%f,%f,%f%s\r\n", static_cast<double>(r[0]), static_cast<double>(r[1]),
                 static_cast<double>(r[2]), static_cast<double>(r[3]), row < 3 ? "," : ";");
    }
  }
  w.Bool("texturerotation", s.texturerotation, d.texturerotation);
  w.Floats("texrot_center", s.texrot_center, d.texrot_center, 2);
  w.Floats("texrot_scale", s.texrot_scale, d.texrot_scale, 2);
  w.Float("texrot_angle", s.texrot_angle, d.texrot_angle);
  w.Float("texrot_v_angle", s.texrot_v_angle, d.texrot_v_angle);
  if (!xbox) {
    // This flag belongs to the shader, not to the stage, so the stage blocks of one shader all
    // carry the same value.
    w.SetFlag("usepixelshader", shader.m_bUsePixelShader);
    w.Enum("shaderoperation", L::g_shader_operation, ps.operation, pd.operation);
    w.Enum("shaderinput", L::g_shader_input, ps.input, pd.input);
    w.Enum("shaderdotproduct", L::g_shader_dotproduct, ps.dotproduct, pd.dotproduct);
    w.Enum("shadercullmode", L::g_shader_cullmode, ps.cullmode, pd.cullmode);
    w.Float("shaderbias", ps.bias, pd.bias);
    w.Float("shaderscale", ps.scale, pd.scale);
    w.Floats("shadermatrix", ps.matrix, pd.matrix, 4);
    w.Floats("shaderconsteyepos", ps.consteyepos, pd.consteyepos, 4);
  }
  w.Bool("use_depth_comparison", s.use_depth_comparison, d.use_depth_comparison);
  w.Enum("depth_comparison_function", L::g_depthcomparison, s.depth_comparison_function,
         d.depth_comparison_function);
}

// Writes one complete SHADER block: general state, stages, vertex program, combiners, fragment
// shader, exclusion string and parameters, in that order. Defaults come mainly from
// g_defaultShader, but the numbered constants are compared with zeros and the two syntax keys with
// literal numbers.
void WriteShader(LineWriter& out, bool skip, bool xbox, VSingleShader& shader, int flags) {
  const Shader_t& s = shader.m_Shader;
  const Shader_t& d = L::g_defaultShader;
  static const float kZero[4] = {0, 0, 0, 0};
  BlockWriter w(out, skip, "  ");
  char key[32];
  out.Printf("SHADER %s {\r\n", shader.GetShaderName());
  WriteSource(out, "description", shader.GetShaderDescr());
  // The record stores the negative and the file the positive: nobasepass = 1 is written as
  // "renderbasepass = false". The default is inverted as well, so the comparison still holds.
  w.Bool("renderbasepass", !s.nobasepass, !d.nobasepass);
  w.Enum("passtype", L::g_passtype, s.passtype, d.passtype);
  w.Bool("usecolors", s.usecolors, d.usecolors);
  w.Bool("usewireframe", s.usewireframe, d.usewireframe);
  w.Bytes("primarycolor", s.primarycolor, d.primarycolor);
  w.Bytes("secondarycolor", s.secondarycolor, d.secondarycolor);
  w.Bool("useblending", s.useblending, d.useblending);
  // The two factors share a line, so a change in either writes both.
  if (w.Wanted(s.blendsrc != d.blendsrc || s.blenddst != d.blenddst)) {
    out.Printf("  blendfunc = %s,%s;\r\n", Name(L::g_blendmode, s.blendsrc),
               Name(L::g_blendmode, s.blenddst));
  }
  w.Bool("alphatest", s.alphatest, d.alphatest);
  w.Float("alphathreshold", s.alphathreshold, d.alphathreshold);
  w.Bool("writezbuffer", s.writezbuffer, d.writezbuffer);
  w.Enum("zfunction", L::g_zfunction, s.zfunction, d.zfunction);
  w.Enum("faceculling", L::g_faceculling, s.faceculling, d.faceculling);
  w.Enum("shading", L::g_shadingmodel, s.shading, d.shading);
  w.Float("depthoffset", s.depthoffset, d.depthoffset);
  w.Bool("usefog", s.usefog, d.usefog);
  w.Bool("uselighting", s.uselighting, d.uselighting);
  w.Bool("usenormals", s.usenormals, d.usenormals);
  w.Int("detailpassdistance", s.detailpassdistance, d.detailpassdistance);
  w.Bool("cutoffcloser", s.cutoffcloser, d.cutoffcloser);
  w.Bool("cutofffurther", s.cutofffurther, d.cutofffurther);
  w.Bool("shadowpass", !s.noshadowpass, !d.noshadowpass);
  w.Bool("fogpass", !s.nofogpass, !d.nofogpass);
  w.Bool("projectedlightpass", !s.noprojectedlightpass, !d.noprojectedlightpass);
  w.Bool("envmappass", !s.noenvmappass, !d.noenvmappass);
  w.Int("renderflags", s.renderflags, d.renderflags);
  for (int n = 0; n < 16; ++n) {
    std::snprintf(key, sizeof(key), "additionalparam%d", n);
    w.Float(key, s.additionalparam[n], 0.f);
  }
  w.Int("numstages", s.numstages, d.numstages);
  // The reader refuses more than eight stages; a record set up in memory
  // with more still writes only the stages it has.
  for (int k = 0; k < s.numstages && k < V_SHADER_MAX_STAGES; ++k) {
    // Stages count from 0 in memory and from 1 in the file: k = 0 is written as STAGE 1.
    out.Printf("  STAGE %d = {\r\n", k + 1);
    WriteStage(out, skip, xbox, shader, k);
    out.Write("  }\r\n");
  }
  w.Text("perframe_callback", shader.GetCallbackPF());
  w.Text("perpolygon_callback", shader.GetCallbackPP());
  w.Enum("lighttracking", L::g_lighttracking, s.lighttracking, d.lighttracking);
  w.Floats("lightsourcepos", s.lightsourcepos, kZero, 4);
  w.Floats("lightsourcecol", s.lightsourcecol, kZero, 4);
  w.Text("lightsourcekey", shader.GetLightsource());
  w.SetFlag("usevertexprg", shader.m_bUseVertexProgram);
  // The opposite of SetFlag: here true is the silent case, so with skip only a false value is
  // written.
  if (!shader.m_bUseWorldVertexProgram || !skip) {
    out.Printf("  useworldvp = %s;\r\n", TrueFalse(shader.m_bUseWorldVertexProgram));
  }
  // 1 is the number of the keyword nvidia in g_vp_syntax, so with skip that syntax is left unsaid.
  w.Enum("vp_syntax", L::g_vp_syntax, shader.m_iVertexProgramSyntax, 1);
  WriteSource(out, "vertexprogram", shader.GetVPSource(0));
  WriteSource(out, "vertexprogram_model", shader.GetVPSource(1));
  w.Int("numcustomparams", s.numcustomparams, d.numcustomparams);
  // The sixteen constants are named by register, c[48] to c[63]; customconst[2] is written as
  // c[50].
  for (int n = 0; n < 16; ++n) {
    std::snprintf(key, sizeof(key), "c[%d]", 48 + n);
    w.Floats(key, s.customconst[n], kZero, 4);
  }
  w.Enum("modelviewtracking", L::g_vp_matrixtracking, s.modelviewtracking, d.modelviewtracking);
  w.Enum("projectiontracking", L::g_vp_matrixtracking, s.projectiontracking, d.projectiontracking);
  w.Enum("modelviewprojectiontracking", L::g_vp_matrixtracking, s.modelviewprojectiontracking,
         d.modelviewprojectiontracking);
  w.Enum("texturetracking", L::g_vp_matrixtracking, s.texturetracking, d.texturetracking);
  if (!xbox) {
    w.SetFlag("usecombiners", shader.m_bUseCombiners);
    // The combiner setup writes to the stream itself, not through the line writer, so a failure
    // there has to be passed on to out by hand.
    if (!shader.m_CombinerSetup.WriteToFile(out.Stream(), flags)) out.MarkFailed();
  }
  w.SetFlag("usefragmentshader", shader.m_bUseFragmentShader);
  // 7 is the number of ext in g_fs_syntax; g_vp_syntax numbers that word differently.
  w.Enum("fragment_syntax", L::g_fs_syntax, shader.m_iFragmentSyntax, 7);
  w.Int("numfragmentconst", s.numfragmentconst, d.numfragmentconst);
  w.Int("fragmentscale_bitmask", s.fragmentscale_bitmask, d.fragmentscale_bitmask);
  for (int n = 0; n < 8; ++n) {
    std::snprintf(key, sizeof(key), "fragmentconst%d", n);
    w.Floats(key, s.fragmentconst[n], kZero, 4);
  }
  WriteSource(out, "fragmentshader", shader.GetFSSource());
  if (*shader.GetExclusionString())
    out.Printf("  exclude = \"%s\";\r\n", shader.GetExclusionString());
  char modifier[64];
  for (int i = 0; i < shader.GetParameterCount(); ++i) {
    const ShaderParameter_t* p = shader.GetParameter(i);
    ShaderParameter_t::GetModifierString(modifier, p->GetModifyEnum());
    if (p->IsSwitch()) {
      out.Printf("  PARAMETER = %s,%s,%s;\r\n", p->GetAlias(), modifier, p->GetSwitchValue());
    } else {
      out.Printf("  PARAMETER = %s,%s;\r\n", p->GetAlias(), modifier);
    }
  }
  out.Write("}\r\n");
}

}  // namespace

// Writes the whole library in one pass: version and platform lines, constants, shaders, then the
// effects, whose fallbacks refer to shaders by name. A failure on the way does not end the loops;
// Finish gives the verdict, returned as 1 for success and 0 for failure.
int VShaderFXLib::WriteOSFFile(IVFileOutStream* stream, OsfLoadSaveFlags_e flags) {
  // A library with no version set is given 1.5.0.0. This has to come before the FILEVERSION line
  // is printed.
  if (m_iPackedFileVersion == 0) SetFileVersion(1, 5, 0, 0);
  const bool skip = (flags & OSF_SAVE_SKIP_DEFAULTS) != 0;
  const bool xbox = m_iPlatform == 1;
  LineWriter out(stream);
  out.Printf("FILEVERSION = %d.%d.%d.%d;\r\n", m_iFileVersion[0], m_iFileVersion[1],
             m_iFileVersion[2], m_iFileVersion[3]);
  out.Printf("LIBVERSION = %d.%d.%d.%d;\r\n", m_iLibVersion[0], m_iLibVersion[1], m_iLibVersion[2],
             m_iLibVersion[3]);
  out.Printf("PLATFORM = %s;\r\n\r\n", Name(g_platform, m_iPlatform));
  out.Write("CONSTANTS {\r\n");
  // Registers 64 to 94, both included. One without a table entry gets no line, even without skip.
  for (int reg = 64; reg <= 94; ++reg) {
    const VProgParameter_t* e = GetGlobalConstantTableEntry(reg);
    if (!e) continue;
    if (e->x != 0.f || e->y != 0.f || e->z != 0.f || e->w != 0.f || !skip) {
      out.Printf("  c[%d] = %f,%f,%f,%f;\r\n", reg, static_cast<double>(e->x),
                 static_cast<double>(e->y), static_cast<double>(e->z), static_cast<double>(e->w));
    }
  }
  out.Write("}\r\n\r\n");
  for (int i = 0; i < m_Shaders.GetLength(); ++i) {
    WriteShader(out, skip, xbox, *m_Shaders.Get(i), flags);
    out.Write("\r\n");
  }
  for (int i = 0; i < m_Effects.GetLength(); ++i) {
    const VShaderEffect& effect = *m_Effects.Get(i);
    out.Printf("EFFECT %s {\r\n", effect.GetEffectName());
    out.Printf("  DESCRIPTION = {%s};\r\n", effect.GetEffectDescription());
    for (int p = 0; p < effect.GetEffectParamCount(); ++p) {
      const VShaderEffectParam* param = effect.GetEffectParam(p);
      // A parameter with neither a description nor a default text gets no line, whatever skip
      // says.
      if (!*param->GetParamDescription() && !*param->GetParamDefaultString()) continue;
      out.Printf("  PARAMCOMMENT={\"%s\",\"%s\",\"%s\"};\r\n", param->GetParamName(),
                 param->GetParamDescription(), param->GetParamDefaultString());
    }
    for (int f = 0; f < effect.GetFallbackCount(); ++f) {
      const VEffectFallback* fallback = effect.GetFallback(f);
      out.Printf("  FALLBACK(%s)={", fallback->GetFallbackName());
      int count = 0;
      const int16_t* indices = fallback->GetShaderIndices(count);
      // An index that yields no shader leaves an empty name but keeps its comma, so the others
      // hold their places: three entries with the middle one missing give "a,,c". A count of zero
      // gives empty braces.
      for (int n = 0; n < count; ++n) {
        const VSingleShader* shader = GetShaderByIndex(indices[n]);
        out.Printf(n + 1 < count ? "%s," : "%s", shader ? shader->GetShaderName() : "");
      }
      out.Write("};\r\n");
    }
    out.Write("}\r\n\r\n");
  }
  return out.Finish() ? 1 : 0;
}
