// The reader of shader-effect library text. It runs once over the whole file
// held in memory and cuts keys and values out of that buffer in place.
#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"

#include "graphics/shaders/ShaderText.h"
#include "platform/TextCase.h"

#include <cstring>
#include <string>
#include <vector>

using platform::StartsWithNoCase;
using shadertext::IsWhite;
using shadertext::ReadFloat;
using shadertext::ReadInt;
using shadertext::Trim;

namespace {

// Zero from vstricmp means equal, so keys and enum-like words in the text match by name here; the
// parser's exact key tests all go through this call.
bool Is(const char* key, const char* name) {
  return vstricmp(key, name) == 0;
}

// Whether key is prefix followed by a number 0..last ("additionalparam12").
bool NumberedKey(const char* key, const char* prefix, int last, int& n) {
  // n is written only on success, so a caller can pass the same variable through a chain of tests.
  // With last 15, "additionalparam12" gives 12, while "additionalparam16", "additionalparam" and
  // "additionalparam1x" are all refused.
  const size_t length = std::strlen(prefix);
  if (!StartsWithNoCase(key, prefix)) return false;
  const char* p = key + length;
  if (*p < '0' || *p > '9') return false;
  int value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Testing the limit after each digit also stops value from overflowing on a long run of
    // digits.
    if (value > last) return false;
  }
  if (*p) return false;
  n = value;
  return true;
}

// Whether key is "c[N]" with N in first..last.
bool RegisterKey(const char* key, int first, int last, int& n) {
  // key[1] is read only when key[0] is a 'c', so an empty key is refused without reading behind
  // its end.
  if ((key[0] != 'c' && key[0] != 'C') || key[1] != '[') return false;
  const char* p = key + 2;
  int value = 0, digits = 0;
  // At most four digits are taken, which keeps value at 9999 or below. A fifth digit is then found
  // where ']' is expected and the key is refused.
  for (; *p >= '0' && *p <= '9' && digits < 4; ++p, ++digits) value = value * 10 + (*p - '0');
  if (digits == 0 || p[0] != ']' || p[1] != '\0' || value < first || value > last) return false;
  n = value;
  return true;
}

}  // namespace

// A state machine over one writable buffer. Run looks at context and calls the entry method for
// it; that method cuts tokens with Scan, passes a key and value to a statement method, and may
// switch context when a block opens or closes. shader, effect, stage and combiner say where the
// statements of the current block are stored, so they must be set before context names that block.
struct VShaderFileReader {
  enum Context { kTop, kConstants, kShader, kStage, kCombiner, kFinal, kEffect };

  // The reader keeps references into the library and the caller's buffer and owns neither. The
  // text needs no closing '\0', because each scan is bounded by end.
  VShaderFileReader(VShaderFXLib& library, char* text, int length)
      : lib(library), pos(text), end(text + length) {}

  VShaderFXLib& lib;
  char* pos;
  char* end;
  // Says which kind of block pos is in. There is no stack: stage and combiner blocks go back to
  // kShader, the other blocks to kTop.
  Context context = kTop;
  // Null until the first SHADER block. The shader, stage and combiner contexts are reached only
  // after TopEntry has set it, so their methods use it without a test.
  VSingleShader* shader = nullptr;
  VShaderEffect* effect = nullptr;
  // Zero-based index into the stage arrays, range-checked by ShaderEntry before it is stored.
  // StageStatement indexes with it directly.
  int stage = 0;
  int combiner = 0;

  // Returns 0 so that callers can write "return Fail(...)": it reads as false in the value readers
  // and as a failed statement in the int methods, and Run then stops.
  int Fail(const char* format, const char* what) {
    VShaderFXLib::g_errorString.Format(format, what);
    return 0;
  }

  // Skips a comment that starts at p ("//"): to the next CR, then the CR and
  // LF characters after it.
  char* SkipComment(char* p) const {
    while (p < end && *p != '\r') ++p;
    while (p < end && (*p == '\r' || *p == '\n')) ++p;
    // Stands on the first character of the next line that is not a line end, or at end. Empty
    // lines after the comment are skipped too.
    return p;
  }

  // Scans from the current position to the first terminator outside double
  // quotes, cuts the token there and moves behind it. A comment restarts the
  // token after it. Returns the terminator, or '\0' when the text ends first.
  char Scan(const char* terminators, char*& token) {
    // The token points into the buffer and is ended by the '\0' written over its terminator. When
    // the result is '\0' no such end was written, so the token must not be used as a string then.
    token = pos;
    bool quoted = false;
    char* p = pos;
    while (p < end) {
      const char c = *p;
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && c == '/' && p + 1 < end && p[1] == '/') {
        // Example: for "// note", CR, LF, "usefog =" the token starts at "usefog". The continue is
        // needed because p already stands on a character that has not been looked at.
        p = SkipComment(p);
        token = p;
        // A "//" inside double quotes does not get here, so quoted paths and addresses keep their
        // slashes.
        continue;
      } else if (!quoted && c != '\0' && std::strchr(terminators, c)) {
        *p = '\0';
        pos = p + 1;
        return c;
      }
      ++p;
    }
    pos = end;
    return '\0';
  }

  // Moves behind the next '{'; false when there is none.
  bool SkipToBrace() {
    // A plain byte search from pos. It serves keys such as "STAGE1 = {", where BlockKey has
    // consumed the '=' and the brace is still ahead.
    char* brace = static_cast<char*>(std::memchr(pos, '{', static_cast<size_t>(end - pos)));
    if (!brace) {
      // Moving to the end makes Run finish with success, so a block without a brace is not
      // reported as an error.
      pos = end;
      return false;
    }
    pos = brace + 1;
    return true;
  }

  // Reads a source block behind the key's '='.
  void ReadSource(VString& member) {
    // Looks ahead with a local pointer and leaves pos alone, since ReadTaggedSource needs the tag
    // that starts there.
    char* p = pos;
    while (p < end && IsWhite(*p)) ++p;
    if (p < end && *p == '{') {
      ReadBraceSource(member, p + 1);
    } else {
      ReadTaggedSource(member);
    }
  }

  // { text }: up to the next '}' outside quotes. A comment drops only itself
  // (its line end stays), so the program text around comment lines is kept.
  void ReadBraceSource(VString& member, char* p) {
    // The text is collected in a separate string because characters are left out on the way,
    // unlike the other tokens, which are cut from the buffer as they stand.
    std::string text;
    bool quoted = false;
    while (p < end) {
      const char c = *p;
      if (c == '"') quoted = !quoted;
      if (!quoted && c == '/' && p + 1 < end && p[1] == '/') {
        while (p < end && *p != '\r') ++p;
        // p now stands on the CR, which the next round appends like any other character. That
        // keeps the program's lines apart.
        continue;
      }
      // Braces are not counted, so the first unquoted '}' ends the block. Program text that
      // contains braces itself needs the tagged form.
      if (!quoted && c == '}') break;
      // Tabs are dropped, even inside quotes, and so are zero bytes, which would otherwise cut the
      // text short at the c_str() below.
      if (c != '\t' && c != '\0') text += c;
      ++p;
    }
    // Without a closing '}' the text up to the end of the file is still stored, and pos stands at
    // end.
    pos = p < end ? p + 1 : end;
    size_t first = 0, last = text.size();
    while (first < last && IsWhite(text[first])) ++first;
    while (last > first && IsWhite(text[last - 1])) --last;
    member = text.substr(first, last - first).c_str();
  }

  // TAG{ text }TAG: the text is taken unchanged up to the '}' that the tag
  // follows. Without a '{' or a closing tag the member keeps its text and the
  // rest of the file is not read.
  void ReadTaggedSource(VString& member) {
    char* brace = static_cast<char*>(std::memchr(pos, '{', static_cast<size_t>(end - pos)));
    if (!brace) {
      pos = end;
      return;
    }
    // Builds the closing mark from '}' and the trimmed word in front of the brace: "VP{ text }VP"
    // searches for "}VP". A '}' inside the program does no harm unless the tag follows it
    // directly.
    std::string tag = "}";
    char* t = pos;
    while (t < brace && IsWhite(*t)) ++t;
    char* tagEnd = brace;
    while (tagEnd > t && IsWhite(tagEnd[-1])) --tagEnd;
    tag.append(t, static_cast<size_t>(tagEnd - t));
    char* start = brace + 1;
    while (start < end && IsWhite(*start)) ++start;
    // The search is by length and does not rely on a '\0'. It takes no notice of quotes or
    // comments, so the mark ends the text wherever it first appears.
    char* close =
        static_cast<char*>(memmem(start, static_cast<size_t>(end - start), tag.data(), tag.size()));
    if (!close) {
      pos = end;
      return;
    }
    char* last = close;
    while (last > start && IsWhite(last[-1])) --last;
    member = std::string(start, static_cast<size_t>(last - start)).c_str();
    pos = close + tag.size();
  }

  // ---- values

  bool Bool(const char* value, uint8_t& out) {
    // Reads into a local first, so out keeps its old value when the name is unknown.
    unsigned v = 0;
    if (!VShaderFXLib::g_bool.GetEnumFromName(value, v)) return Fail("Invalid enum '%s'", value);
    out = static_cast<uint8_t>(v);
    return true;
  }
  // For keys that are worded positively in the text but stored as a "no..." flag: a true "fogpass"
  // stores 0 in nofogpass.
  bool InvertedBool(const char* value, uint8_t& out) {
    uint8_t v = 0;
    if (!Bool(value, v)) return false;
    out = v ? 0 : 1;
    return true;
  }
  bool Enum8(const VShaderEnum& table, const char* value, uint8_t& out) {
    // The char lookup fills a signed or unsigned char depending on the platform; the cast stores
    // the same bits in the unsigned record field.
    char v = 0;
    if (!table.GetCharEnumFromName(value, v)) return Fail("Invalid enum '%s'", value);
    out = static_cast<uint8_t>(v);
    return true;
  }
  bool Enum32(const VShaderEnum& table, const char* value, uint32_t& out) {
    unsigned v = 0;
    if (!table.GetEnumFromName(value, v)) return Fail("Invalid enum '%s'", value);
    out = v;
    return true;
  }
  // Up to max comma-separated numbers; missing ones become 0.
  bool Floats(const char* key, char* value, float* out, int max) {
    // Sixteen is the largest max passed in, for texturematrix. A caller that wants more needs a
    // larger array here.
    char* parts[16];
    const int count = shadertext::SplitAtCommas(value, parts, 16);
    // The count is tested before anything is written, so out is untouched on failure. With max 4,
    // the value "1,2" gives 1, 2, 0, 0.
    if (count > max) return Fail("Too many parameters for '%s'", key);
    for (int i = 0; i < max; ++i) out[i] = i < count ? ReadFloat(parts[i]) : 0.f;
    return true;
  }
  // Byte colours: missing parts become 255, each the number's low 8 bits.
  bool Bytes(const char* key, char* value, uint8_t* out, int max) {
    char* parts[4];
    const int count = shadertext::SplitAtCommas(value, parts, 4);
    if (count > max) return Fail("Too many parameters for '%s'", key);
    for (int i = 0; i < max; ++i) {
      // With max 4, "300,-1" gives 44, 255, 255, 255: 300 & 0xFF is 44, the low byte of -1 is 255,
      // and the two missing parts are filled in.
      out[i] =
          i < count ? static_cast<uint8_t>(static_cast<unsigned>(ReadInt(parts[i])) & 0xFF) : 255;
    }
    return true;
  }
  // The word "none" in the text stands for an empty string, so a member cannot be set to the
  // literal text "none" through here.
  static void Text(const char* value, VString& out) {
    if (Is(value, "none")) {
      out = "";
    } else {
      out = value;
    }
  }
  // FILEVERSION and LIBVERSION: four numbers in C notation joined by '.'.
  static bool Version(const char* value, int* parts) {
    const char* p = value;
    for (int i = 0; i < 4; ++i) {
      while (IsWhite(*p)) ++p;
      char* next = nullptr;
      // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0, so "010" is read as 8.
      // White space may stand before a number but not before a '.'.
      const long v = std::strtol(p, &next, 0);
      if (next == p) return false;
      // long can be wider than int, so a large number is clamped to the int range instead of being
      // cut to its low bits.
      parts[i] = static_cast<int>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
      p = next;
      if (i < 3) {
        if (*p != '.') return false;
        ++p;
      }
    }
    // Text behind the fourth number is not looked at.
    return true;
  }

  // ---- statements

  int TopStatement(const char* key, char* value) {
    // Keys that are not known here are skipped with success.
    int v[4];
    if (Is(key, "FILEVERSION")) {
      if (!Version(value, v)) return Fail("invalid file version : %s", value);
      lib.SetFileVersion(v[0], v[1], v[2], v[3]);
      // The version is stored before the comparison, so a refused file still leaves its number in
      // the library.
      if (lib.GetPackedFileVersion() > 0x01050000)
        return Fail("file version '%s' not supported", value);
    } else if (Is(key, "LIBVERSION")) {
      if (!Version(value, v)) return Fail("invalid lib version : %s", value);
      lib.SetLibVersion(v[0], v[1], v[2], v[3]);
    } else if (Is(key, "PLATFORM")) {
      char platform = 0;
      if (!VShaderFXLib::g_platform.GetCharEnumFromName(value, platform)) {
        return Fail("lib platform '%s' not supported", value);
      }
      lib.SetPlatform(platform);
    }
    return 1;
  }

  int ConstantStatement(const char* key, char* value) {
    int reg = 0;
    // Register 95 belongs to the table but is not read from files.
    if (!RegisterKey(key, 64, 94, reg)) return 1;
    float f[4];
    if (!Floats(key, value, f, 4)) return 0;
    // The table is static, shared by all libraries, so "c[64] = 1,0,0,1;" in one file changes the
    // entry for each of them.
    VShaderFXLib::SetGlobalConstantTableEntry(reg, f[0], f[1], f[2], f[3]);
    return 1;
  }

  int ShaderStatement(const char* key, char* value);
  int StageStatement(const char* key, char* value);
  int EffectStatement(const char* key, char* value);

  // ---- blocks
  //
  // A block is a run of "key = value;" statements up to its '}'; the kinds
  // differ only in the statements they take. Each entry reads one statement
  // or one boundary and gives 0 when a statement fails; at the end of the
  // text pos stands at end and Run stops with success.

  using StatementFn = int (VShaderFileReader::*)(const char* key, char* value);

  // The key of the next statement of a block, cut out and trimmed. Null at
  // the block's '}', where the context goes back to parent, and when the text
  // ends.
  char* BlockKey(Context parent) {
    // Null does not mean failure: callers return 1 and let Run go on in the parent context or stop
    // at the end of the text.
    char* key = nullptr;
    const char t = Scan("=}", key);
    if (t == '}') context = parent;
    return t == '=' ? Trim(key) : nullptr;
  }
  // Reads the value behind key up to its ';' and hands both to statement.
  int Statement(const char* key, StatementFn statement) {
    char* value = nullptr;
    // Only ';' ends a value, so it may span lines and contain '}'; EffectStatement relies on this
    // for values in braces. A value cut off by the end of the text is dropped without an error.
    if (!Scan(";", value)) return 1;
    return (this->*statement)(key, Trim(value));
  }
  // One entry of a block that holds statements only.
  int BlockStatement(Context parent, StatementFn statement) {
    const char* key = BlockKey(parent);
    return key ? Statement(key, statement) : 1;
  }
  // The top level: statements and the starts of blocks ("NAME {").
  int TopEntry();
  int ShaderEntry();
  // Combiner blocks are a run of commands, each up to its ';'.
  int CombinerEntry();
  int Run();
};

int VShaderFileReader::ShaderStatement(const char* key, char* value) {
  // One chain of key tests, in which value readers report a bad value through ok. A key that
  // matches nothing leaves ok true and is ignored.
  Shader_t& s = shader->m_Shader;
  int n = 0;
  bool ok = true;
  if (Is(key, "renderbasepass"))
    ok = InvertedBool(value, s.nobasepass);
  else if (Is(key, "fogpass"))
    ok = InvertedBool(value, s.nofogpass);
  else if (Is(key, "envmappass"))
    ok = InvertedBool(value, s.noenvmappass);
  else if (Is(key, "shadowpass"))
    ok = InvertedBool(value, s.noshadowpass);
  else if (Is(key, "projectedlightpass"))
    ok = InvertedBool(value, s.noprojectedlightpass);
  else if (Is(key, "passtype"))
    ok = Enum8(VShaderFXLib::g_passtype, value, s.passtype);
  else if (Is(key, "numstages")) {
    // The record has eight stages; the writer and the engine core walk
    // numstages of them.
    const int count = ReadInt(value);
    if (count < 0 || count > V_SHADER_MAX_STAGES) {
      return Fail("Shader '%s': Invalid number of stages", shader->GetShaderName());
    }
    s.numstages = count;
  } else if (Is(key, "usecolors"))
    ok = Bool(value, s.usecolors);
  else if (Is(key, "usewireframe"))
    ok = Bool(value, s.usewireframe);
  else if (Is(key, "useblending"))
    ok = Bool(value, s.useblending);
  else if (Is(key, "alphatest"))
    ok = Bool(value, s.alphatest);
  else if (Is(key, "usefog"))
    ok = Bool(value, s.usefog);
  else if (Is(key, "uselighting"))
    ok = Bool(value, s.uselighting);
  else if (Is(key, "cutoffcloser"))
    ok = Bool(value, s.cutoffcloser);
  else if (Is(key, "cutofffurther"))
    ok = Bool(value, s.cutofffurther);
  else if (Is(key, "usenormals"))
    ok = Bool(value, s.usenormals);
  else if (Is(key, "writezbuffer"))
    ok = Bool(value, s.writezbuffer);
  else if (Is(key, "dynamic")) {
    // The value is checked but not stored: a word that is no valid bool still fails the file.
    uint8_t ignored = 0;
    ok = Bool(value, ignored);
  } else if (Is(key, "primarycolor"))
    ok = Bytes(key, value, s.primarycolor, 4);
  else if (Is(key, "secondarycolor"))
    ok = Bytes(key, value, s.secondarycolor, 4);
  else if (Is(key, "blendfunc")) {
    char* parts[3];
    const int count = shadertext::SplitAtCommas(value, parts, 3);
    char src = 0, dst = 0;
    // Exactly two names are needed. Both are looked up into locals first, so the record never gets
    // a new source mode without its destination mode.
    if (count != 2 || !VShaderFXLib::g_blendmode.GetCharEnumFromName(parts[0], src) ||
        !VShaderFXLib::g_blendmode.GetCharEnumFromName(parts[1], dst)) {
      return Fail("Invalid blending functions in shader '%s'", shader->GetShaderName());
    }
    s.blendsrc = static_cast<uint8_t>(src);
    s.blenddst = static_cast<uint8_t>(dst);
  } else if (Is(key, "alphathreshold"))
    s.alphathreshold = ReadFloat(value);
  else if (Is(key, "depthoffset"))
    s.depthoffset = ReadFloat(value);
  else if (Is(key, "zfunction"))
    ok = Enum8(VShaderFXLib::g_zfunction, value, s.zfunction);
  else if (Is(key, "faceculling"))
    ok = Enum8(VShaderFXLib::g_faceculling, value, s.faceculling);
  else if (Is(key, "shading"))
    ok = Enum8(VShaderFXLib::g_shadingmodel, value, s.shading);
  else if (Is(key, "detailpassdistance"))
    s.detailpassdistance = ReadInt(value);
  else if (NumberedKey(key, "additionalparam", 15, n))
    s.additionalparam[n] = ReadFloat(value);
  else if (Is(key, "renderflags"))
    s.renderflags = ReadInt(value);
  else if (Is(key, "lightsourcepos"))
    ok = Floats(key, value, s.lightsourcepos, 4);
  else if (Is(key, "lightsourcecol"))
    ok = Floats(key, value, s.lightsourcecol, 4);
  else if (Is(key, "lighttracking"))
    ok = Enum8(VShaderFXLib::g_lighttracking, value, s.lighttracking);
  else if (Is(key, "lightsourcekey"))
    Text(value, shader->m_sLightSourceKey);
  else if (Is(key, "perframe_callback"))
    Text(value, shader->m_sPerFrameCallback);
  else if (Is(key, "perpolygon_callback"))
    Text(value, shader->m_sPerPolygonCallback);
  else if (Is(key, "exclude")) {
    // Takes off at most one double quote at each end. For a value of a single '"' the first step
    // leaves an empty text, and the length test keeps the second from reading in front of it.
    char* text = value;
    if (*text == '"') ++text;
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '"') text[length - 1] = '\0';
    shader->m_sExclusion = text;
  } else if (Is(key, "usevertexprg"))
    ok = Bool(value, shader->m_bUseVertexProgram);
  else if (Is(key, "usefragmentshader"))
    ok = Bool(value, shader->m_bUseFragmentShader);
  else if (Is(key, "usecombiners"))
    ok = Bool(value, shader->m_bUseCombiners);
  else if (Is(key, "useworldvp"))
    ok = Bool(value, shader->m_bUseWorldVertexProgram);
  else if (Is(key, "vp_syntax"))
    ok = Enum8(VShaderFXLib::g_vp_syntax, value, shader->m_iVertexProgramSyntax);
  else if (Is(key, "fragment_syntax"))
    ok = Enum8(VShaderFXLib::g_fs_syntax, value, shader->m_iFragmentSyntax);
  else if (Is(key, "perstageparameters"))
    ok = Bool(value, shader->m_CombinerSetup.perStageParameters);
  else if (Is(key, "modelviewtracking"))
    ok = Enum32(VShaderFXLib::g_vp_matrixtracking, value, s.modelviewtracking);
  else if (Is(key, "projectiontracking"))
    ok = Enum32(VShaderFXLib::g_vp_matrixtracking, value, s.projectiontracking);
  else if (Is(key, "texturetracking"))
    ok = Enum32(VShaderFXLib::g_vp_matrixtracking, value, s.texturetracking);
  else if (Is(key, "modelviewprojectiontracking")) {
    ok = Enum32(VShaderFXLib::g_vp_matrixtracking, value, s.modelviewprojectiontracking);
  } else if (Is(key, "numcustomparams"))
    s.numcustomparams = ReadInt(value);
  else if (Is(key, "numfragmentconst"))
    s.numfragmentconst = ReadInt(value);
  else if (Is(key, "fragmentscale_bitmask"))
    s.fragmentscale_bitmask = ReadInt(value);
  else if (RegisterKey(key, 48, 63, n))
    ok = Floats(key, value, s.customconst[n - 48], 4);
  else if (NumberedKey(key, "fragmentconst", 7, n))
    ok = Floats(key, value, s.fragmentconst[n], 4);
  else if (Is(key, "PARAMETER")) {
    char* parts[4];
    const int count = shadertext::SplitAtCommas(value, parts, 4);
    // The array holds one part more than is allowed, which lets a fourth part be noticed.
    if (count > 3) return Fail("Too many parameters for '%s'", key);
    // The first two parts are passed in swapped order, the second one first. Missing ones become
    // empty strings, but a missing third part is passed as null.
    shader->CreateNewParameter(count > 1 ? parts[1] : "", count > 0 ? parts[0] : "",
                               count > 2 ? parts[2] : nullptr);
  }
  return ok ? 1 : 0;
}

int VShaderFileReader::StageStatement(const char* key, char* value) {
  // A stage block fills two records with the same index, the fixed stage data and the pixel shader
  // setup. usepixelshader is the exception: it sets one flag for the whole shader, so the last
  // stage that names it decides.
  ShaderStage_t& st = shader->m_Shader.stages[stage];
  GF3PixelShaderStage_t& ps = shader->m_PixelShaderSetup.stages[stage];
  bool ok = true;
  if (Is(key, "textureindex"))
    Text(value, shader->m_sTextureStrings[stage]);
  else if (Is(key, "texturetype"))
    ok = Enum8(VShaderFXLib::g_texturetype, value, st.texturetype);
  else if (Is(key, "envmode"))
    ok = Enum8(VShaderFXLib::g_texenvmode, value, st.envmode);
  else if (Is(key, "envcolor"))
    ok = Bytes(key, value, st.envcolor, 4);
  else if (Is(key, "texgen_s"))
    ok = Enum8(VShaderFXLib::g_texgenmode, value, st.texgen_s);
  else if (Is(key, "texgen_t"))
    ok = Enum8(VShaderFXLib::g_texgenmode, value, st.texgen_t);
  else if (Is(key, "texgen_r"))
    ok = Enum8(VShaderFXLib::g_texgenmode, value, st.texgen_r);
  else if (Is(key, "texgen_q"))
    ok = Enum8(VShaderFXLib::g_texgenmode, value, st.texgen_q);
  else if (Is(key, "plane_s"))
    ok = Floats(key, value, st.plane_s, 4);
  else if (Is(key, "plane_t"))
    ok = Floats(key, value, st.plane_t, 4);
  else if (Is(key, "plane_r"))
    ok = Floats(key, value, st.plane_r, 4);
  else if (Is(key, "plane_q"))
    ok = Floats(key, value, st.plane_q, 4);
  else if (Is(key, "texturescroll"))
    ok = Floats(key, value, st.texturescroll, 4);
  else if (Is(key, "texturematrix"))
    ok = Floats(key, value, st.texturematrix, 16);
  else if (Is(key, "texturerotation"))
    ok = Bool(value, st.texturerotation);
  else if (Is(key, "use_depth_comparison"))
    ok = Bool(value, st.use_depth_comparison);
  else if (Is(key, "texrot_center"))
    ok = Floats(key, value, st.texrot_center, 2);
  else if (Is(key, "texrot_scale"))
    ok = Floats(key, value, st.texrot_scale, 2);
  else if (Is(key, "texrot_angle"))
    st.texrot_angle = ReadFloat(value);
  else if (Is(key, "texrot_v_angle"))
    st.texrot_v_angle = ReadFloat(value);
  else if (Is(key, "depth_comparison_function")) {
    ok = Enum8(VShaderFXLib::g_depthcomparison, value, st.depth_comparison_function);
  } else if (Is(key, "usepixelshader"))
    ok = Bool(value, shader->m_bUsePixelShader);
  else if (Is(key, "shaderoperation"))
    ok = Enum32(VShaderFXLib::g_shader_operation, value, ps.operation);
  else if (Is(key, "shaderinput"))
    ok = Enum32(VShaderFXLib::g_shader_input, value, ps.input);
  else if (Is(key, "shaderdotproduct"))
    ok = Enum32(VShaderFXLib::g_shader_dotproduct, value, ps.dotproduct);
  else if (Is(key, "shadercullmode"))
    ok = Enum32(VShaderFXLib::g_shader_cullmode, value, ps.cullmode);
  else if (Is(key, "shaderbias"))
    ps.bias = ReadFloat(value);
  else if (Is(key, "shaderscale"))
    ps.scale = ReadFloat(value);
  else if (Is(key, "shadermatrix"))
    ok = Floats(key, value, ps.matrix, 4);
  else if (Is(key, "shaderconsteyepos"))
    ok = Floats(key, value, ps.consteyepos, 4);
  return ok ? 1 : 0;
}

int VShaderFileReader::EffectStatement(const char* key, char* value) {
  // The value loses an enclosing brace pair first.
  if (char* open = std::strchr(value, '{')) value = open + 1;
  // Cuts at the last '}', so closing braces further inside the value survive.
  if (char* close = std::strrchr(value, '}')) *close = '\0';
  if (Is(key, "DESCRIPTION")) {
    effect->m_sDescription = value;
  } else if (Is(key, "PARAMCOMMENT")) {
    char* parts[3];
    const int count = shadertext::SplitAtCommas(value, parts, 3);
    const char* texts[3] = {"", "", ""};
    // Parts that are not given keep the empty string, so Set receives three valid pointers.
    for (int i = 0; i < count && i < 3; ++i) texts[i] = shadertext::InsideQuotes(parts[i]);
    effect->CreateNewParam()->Set(texts[0], texts[1], texts[2]);
  } else if (StartsWithNoCase(key, "FALLBACK(")) {
    // "FALLBACK(" has nine characters, so "FALLBACK(low)" gives the name "low".
    std::string name(key + 9);
    if (!name.empty() && name.back() == ')') name.pop_back();
    // A value of n characters holds at most n commas and so at most n + 1 parts; the array has n +
    // 2 places.
    std::vector<char*> parts(static_cast<size_t>(1 + std::strlen(value) / 1 + 1));
    const int count =
        shadertext::SplitAtCommas(value, parts.data(), static_cast<int>(parts.size()));
    std::vector<int> indices;
    for (int i = 0; i < count; ++i) {
      // Names are resolved at once, so a shader must already be in the library, for instance from
      // earlier in the text, when a fallback names it.
      const int index = lib.GetShaderIndexByName(parts[static_cast<size_t>(i)], 0);
      if (index < 0) return Fail("Unknown shader reference: '%s'", parts[static_cast<size_t>(i)]);
      indices.push_back(index);
    }
    // Created only after all names were found, so an unknown name adds no fallback to the effect.
    VEffectFallback* fallback = effect->CreateNewFallback();
    fallback->SetFallbackName(name.c_str());
    // Fallbacks keep shader positions in 16 bits; a later shader cannot be
    // named without naming another one.
    if (!fallback->SetShaderIndices(indices.data(), count)) {
      return Fail("Shader reference beyond the 32768th shader in fallback '%s'", name.c_str());
    }
  }
  return 1;
}

int VShaderFileReader::TopEntry() {
  char* key = nullptr;
  const char t = Scan("={", key);
  // No terminator means Scan has moved pos to end, and Run finishes with success.
  if (!t) return 1;
  key = Trim(key);
  if (t == '=') return Statement(key, &VShaderFileReader::TopStatement);
  if (Is(key, "CONSTANTS")) {
    context = kConstants;
  } else if (StartsWithNoCase(key, "SHADER") && IsWhite(key[6])) {
    // The object is created as soon as the block opens, so it stays in the library even if a later
    // statement fails.
    shader = lib.CreateNewShader();
    shader->m_sName = Trim(key + 6);
    context = kShader;
  } else if (StartsWithNoCase(key, "EFFECT") && IsWhite(key[6])) {
    char* name = key + 6;
    while (IsWhite(*name)) ++name;
    effect = lib.CreateNewEffect();
    effect->m_sName = name;
    context = kEffect;
  }
  return 1;
}

int VShaderFileReader::ShaderEntry() {
  char* key = BlockKey(kTop);
  if (!key) return 1;
  if (Is(key, "FINALCOMBINER")) {
    if (SkipToBrace()) context = kFinal;
  } else if (StartsWithNoCase(key, "STAGE")) {
    // Stages count from 1 in the text and from 0 in the record: "STAGE1" sets stage to 0. Combiner
    // numbers below are used as written, from 0.
    const int n = ReadInt(key + 5);
    if (n < 1 || n > V_SHADER_MAX_STAGES) {
      return Fail("Shader '%s': Invalid number of stages", shader->GetShaderName());
    }
    if (SkipToBrace()) {
      stage = n - 1;
      context = kStage;
    }
  } else if (StartsWithNoCase(key, "COMBINER")) {
    const int n = ReadInt(key + 8);
    if (n < 0 || n >= V_SHADER_MAX_COMBINERS) {
      return Fail("Shader '%s': Invalid combiner stage", shader->GetShaderName());
    }
    if (SkipToBrace()) {
      combiner = n;
      context = kCombiner;
    }
  } else if (Is(key, "description")) {
    // Source texts are read straight from the buffer, before Statement could cut them at a ';',
    // which program text is full of.
    ReadSource(shader->m_sDescription);
  } else if (Is(key, "vertexprogram")) {
    ReadSource(shader->m_sVertexProgram);
  } else if (Is(key, "vertexprogram_model")) {
    ReadSource(shader->m_sModelVertexProgram);
  } else if (Is(key, "fragmentshader")) {
    ReadSource(shader->m_sFragmentShader);
  } else {
    return Statement(key, &VShaderFileReader::ShaderStatement);
  }
  return 1;
}

int VShaderFileReader::CombinerEntry() {
  char* value = nullptr;
  const char t = Scan(";}", value);
  // The command in front of '}' is not run unless it has its own ';'. Returning on the next line
  // also means that the context test below sees the block the command belongs to.
  if (t == '}') context = kShader;
  if (t != ';') return 1;
  char* command = Trim(value);
  // Stray semicolons give an empty command, which is skipped instead of being reported as invalid.
  if (!*command) return 1;
  if (context == kCombiner) {
    if (!shader->m_CombinerSetup.AddGeneralCombinerCommand(combiner, command)) {
      return Fail("Invalid combiner command :'%s'", command);
    }
  } else if (!shader->m_CombinerSetup.AddFinalCombinerCommand(command)) {
    return Fail("Invalid final combiner command :'%s'", command);
  }
  return 1;
}

int VShaderFileReader::Run() {
  while (true) {
    // Done before the end test, so a text whose last character is a line feed ends here without
    // another entry.
    if (pos < end && *pos == '\n') ++pos;
    // The loop comes to an end because each entry moves pos behind a terminator or to end.
    if (pos >= end) return 1;
    int ok = 1;
    switch (context) {
      case kTop:
        ok = TopEntry();
        break;
      case kConstants:
        ok = BlockStatement(kTop, &VShaderFileReader::ConstantStatement);
        break;
      case kShader:
        ok = ShaderEntry();
        break;
      case kStage:
        ok = BlockStatement(kShader, &VShaderFileReader::StageStatement);
        break;
      case kCombiner:
      case kFinal:
        ok = CombinerEntry();
        break;
      case kEffect:
        ok = BlockStatement(kTop, &VShaderFileReader::EffectStatement);
        break;
    }
    // The error text is already set by Fail. What was stored in the library before the failing
    // statement is not taken back.
    if (!ok) return 0;
  }
}

// The buffer must be writable, since reading puts '\0' characters into it; it cannot be parsed a
// second time afterwards. The flags argument has no name and no effect here.
int VShaderFXLib::ParseOSFFile(char* text, int length, OsfLoadSaveFlags_e) {
  // The enum tables must be set up first, because the value readers look names up in them.
  if (!g_EnumText) {
    g_errorString = "Ostbase not initialised!";
    return 0;
  }
  changed_vpreg_mask = 0;
  // An empty text counts as success and adds nothing, though the mask above has been reset.
  if (length <= 0) return 1;
  VShaderFileReader reader(*this, text, length);
  return reader.Run();
}
