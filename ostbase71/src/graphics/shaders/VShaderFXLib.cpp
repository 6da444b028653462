/*
 * Loads, keeps and saves shader-effect libraries and finds their effects and shaders by index or
 * name. The manager reuses or creates a library, which reads a stream into memory, has it parsed
 * and then derives the parameters of each effect from the shaders its fallbacks refer to by index.
 * A library owns its effects and shaders, and an effect its fallbacks and parameters, so pointers
 * handed out end with their owner. The last error and the global constant table are static: all
 * libraries share them, and each new load or save replaces the error.
 */
#include "ostbase71/graphics/shaders/VShaderFXLib.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/filesys/VFileHelper.h"
#include "ostbase71/streams/IVFileStream.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

Shader_t VShaderFXLib::g_defaultShader;
VString VShaderFXLib::g_errorString;
int VShaderFXLib::g_errorLine = 0;
VProgParameter_t* VShaderFXLib::global_vp_table = nullptr;
unsigned VShaderFXLib::changed_vpreg_mask = 0;

namespace {

// The table covers registers 64 to 95. There are 32 of them, so that each has one bit in
// changed_vpreg_mask.
constexpr int kFirstGlobalRegister = 64;
constexpr int kNumGlobalRegisters = 32;
// The count and the indices are stored as int16_t, and this is its largest value.
constexpr int kMaxFallbackIndex = 32767;

bool SameName(const VString& a, const char* b) {
  return vstricmp(a.AsChar(), b) == 0;
}

}  // namespace

// ---- fallbacks, parameters, effects, shaders

int VEffectFallback::SetShaderIndices(const int* indices, int count) {
  // Everything is checked before the old list is freed, so a rejected call leaves the fallback as
  // it was. Only a failed allocation loses the old list.
  if (count > kMaxFallbackIndex) return 0;
  for (int i = 0; i < count; ++i) {
    if (indices[i] < 0 || indices[i] > kMaxFallbackIndex) return 0;
  }
  FreeFallback();
  // A count of 0 or less just empties the fallback and counts as success.
  if (count <= 0) return 1;
  m_pShaderIndices =
      static_cast<int16_t*>(std::malloc(sizeof(int16_t) * static_cast<size_t>(count)));
  if (!m_pShaderIndices) return 0;
  for (int i = 0; i < count; ++i) m_pShaderIndices[i] = static_cast<int16_t>(indices[i]);
  m_iNumShaders = static_cast<int16_t>(count);
  return 1;
}

// Leaves a valid empty fallback, so it can be called repeatedly or followed by SetShaderIndices.
void VEffectFallback::FreeFallback() {
  std::free(m_pShaderIndices);
  m_pShaderIndices = nullptr;
  m_iNumShaders = 0;
}

int VShaderEffectParam::GetEnumEntryCount() const {
  return m_pEnum ? m_pEnum->GetNumEntries() : 0;
}

char** VShaderEffectParam::GetEnumEntries() const {
  return m_pEnum ? m_pEnum->GetEntryList() : nullptr;
}

void VShaderEffectParam::SetParamValues(const char* name, const char* description,
                                        const char* defaultValue) {
  m_sName = name;
  m_sDescription = description;
  m_sDefault = defaultValue;
}

// A leading slash marks a switch and is not part of the name: "/detail" becomes a parameter
// "detail" of type QUENTYPE_SWITCH. Without the slash the type stays as it is.
void VShaderEffectParam::Set(const char* name, const char* description, const char* defaultValue) {
  if (name && name[0] == '/') {
    m_iType = QUENTYPE_SWITCH;
    ++name;
  }
  SetParamValues(name, description, defaultValue);
}

VShaderEffect::VShaderEffect(VShaderFXLib* owner) : m_pOwner(owner), m_Fallbacks(8), m_Params(8) {}

const char* VShaderEffect::GetFXLibName() const {
  return m_pOwner ? m_pOwner->GetLibName() : nullptr;
}

// An empty name matches nothing, even if a parameter without a name exists. Case is ignored.
VShaderEffectParam* VShaderEffect::GetEffectParamByName(const char* name) const {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < m_Params.GetLength(); ++i) {
    if (vstricmp(m_Params.Get(i)->GetParamName(), name) == 0) return m_Params.Get(i);
  }
  return nullptr;
}

void VShaderEffect::SetNameAndDescr(const char* name, const char* description) {
  m_sName = name;
  m_sDescription = description;
}

// The effect keeps ownership; the fallback lives until FreeEffect deletes it.
VEffectFallback* VShaderEffect::CreateNewFallback() {
  auto* fallback = new VEffectFallback;
  m_Fallbacks.Append(fallback);
  return fallback;
}

VShaderEffectParam* VShaderEffect::CreateNewParam() {
  auto* param = new VShaderEffectParam;
  m_Params.Append(param);
  return param;
}

// The lists hold plain pointers, so the objects are deleted before Reset forgets them. The effect
// itself stays usable and empty.
void VShaderEffect::FreeEffect() {
  for (int i = 0; i < m_Fallbacks.GetLength(); ++i) delete m_Fallbacks.Get(i);
  for (int i = 0; i < m_Params.GetLength(); ++i) delete m_Params.Get(i);
  m_Fallbacks.Reset();
  m_Params.Reset();
}

VSingleShader::VSingleShader()
    : m_bUseCombiners(0),
      m_bUsePixelShader(0),
      m_bUseFragmentShader(0),
      m_iFragmentSyntax(7),
      m_iVertexProgramSyntax(1),
      m_bUseVertexProgram(0),
      m_bUseWorldVertexProgram(1),
      m_Params(8) {
  m_Shader.InitialiseDefault();
}

ShaderParameter_t* VSingleShader::GetParameter(int index) const {
  if (index < 0 || index >= m_Params.GetLength()) return nullptr;
  return m_Params.Get(index);
}

ShaderParameter_t* VSingleShader::CreateNewParameter() {
  auto* param = new ShaderParameter_t;
  m_Params.Append(param);
  return param;
}

ShaderParameter_t* VSingleShader::CreateNewParameter(unsigned modifier, const char* alias,
                                                     const char* switchValue) {
  ShaderParameter_t* param = CreateNewParameter();
  // dataType is not settled here; PostProcessEffects derives it from the modifier after loading.
  param->modifier = modifier;
  param->alias = (alias && *alias) ? alias : "";
  // A switch value that is not empty is what makes the parameter a switch.
  if (switchValue && *switchValue) {
    param->isSwitch = 1;
    param->switchValue = switchValue;
  } else {
    param->isSwitch = 0;
    param->switchValue = "";
  }
  return param;
}

ShaderParameter_t* VSingleShader::CreateNewParameter(const char* modifierName, const char* alias,
                                                     const char* switchValue) {
  return CreateNewParameter(ShaderParameter_t::GetModifyEnumByName(modifierName), alias,
                            switchValue);
}

// Clears the strings and deletes the parameters, but the settings in m_Shader stay as they are.
void VSingleShader::ReleaseShader() {
  m_sName.Reset();
  m_sDescription.Reset();
  m_sVertexProgram.Reset();
  m_sModelVertexProgram.Reset();
  m_sPerFrameCallback.Reset();
  m_sPerPolygonCallback.Reset();
  m_sFragmentShader.Reset();
  m_sLightSourceKey.Reset();
  for (VString& s : m_sTextureStrings) s.Reset();
  m_sExclusion.Reset();
  for (int i = 0; i < m_Params.GetLength(); ++i) delete m_Params.Get(i);
  m_Params.Reset();
}

// ---- the library

VShaderFXLib::VShaderFXLib()
    : m_iFileVersion{0, 0, 0, 0},
      m_iPackedFileVersion(0),
      m_iLibVersion{0, 0, 0, 0},
      m_iPlatform(0),
      m_Effects(16),
      m_Shaders(32),
      m_iLoaded(0) {}

VShaderFXLib::~VShaderFXLib() {
  FreeLib();
}

VShaderEffect* VShaderFXLib::GetEffectByIndex(int index) const {
  if (index < 0 || index >= m_Effects.GetLength()) return nullptr;
  return m_Effects.Get(index);
}

VShaderEffect* VShaderFXLib::GetEffectByName(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < m_Effects.GetLength(); ++i) {
    if (SameName(m_Effects.Get(i)->m_sName, name)) return m_Effects.Get(i);
  }
  return nullptr;
}

VSingleShader* VShaderFXLib::GetShaderByIndex(int index) const {
  if (index < 0 || index >= m_Shaders.GetLength()) return nullptr;
  return m_Shaders.Get(index);
}

const char* VShaderFXLib::GetShaderNameByIndex(int index) const {
  VSingleShader* shader = GetShaderByIndex(index);
  return shader ? shader->m_sName.GetChar() : nullptr;
}

// Names may repeat: passing the last hit plus 1 as start finds the next one. A negative start
// searches from the beginning, and -1 means no match.
int VShaderFXLib::GetShaderIndexByName(const char* name, int start) const {
  if (!name) return -1;
  for (int i = start < 0 ? 0 : start; i < m_Shaders.GetLength(); ++i) {
    if (SameName(m_Shaders.Get(i)->m_sName, name)) return i;
  }
  return -1;
}

void VShaderFXLib::SetFileVersion(int major, int minor, int sub, int build) {
  m_iFileVersion[0] = static_cast<int16_t>(major);
  m_iFileVersion[1] = static_cast<int16_t>(minor);
  m_iFileVersion[2] = static_cast<int16_t>(sub);
  m_iFileVersion[3] = static_cast<int16_t>(build);
  // Each number takes one byte of the packed form, so 7, 1, 0, 3 becomes 0x07010003. Numbers above
  // 255 would run into their neighbour.
  m_iPackedFileVersion = static_cast<int32_t>(
      (static_cast<uint32_t>(major) << 24) | (static_cast<uint32_t>(minor) << 16) |
      (static_cast<uint32_t>(sub) << 8) | static_cast<uint32_t>(build));
}

void VShaderFXLib::SetFileVersion(int packed) {
  // Shifting an unsigned copy keeps a top byte of 128 or more from turning negative.
  const uint32_t p = static_cast<uint32_t>(packed);
  m_iPackedFileVersion = packed;
  m_iFileVersion[0] = static_cast<int16_t>(p >> 24);
  m_iFileVersion[1] = static_cast<int16_t>((p >> 16) & 0xFF);
  m_iFileVersion[2] = static_cast<int16_t>((p >> 8) & 0xFF);
  m_iFileVersion[3] = static_cast<int16_t>(p & 0xFF);
}

void VShaderFXLib::GetFileVersion(int& major, int& minor, int& sub, int& build) const {
  major = m_iFileVersion[0];
  minor = m_iFileVersion[1];
  sub = m_iFileVersion[2];
  build = m_iFileVersion[3];
}

void VShaderFXLib::SetLibVersion(int major, int minor, int sub, int build) {
  m_iLibVersion[0] = static_cast<int16_t>(major);
  m_iLibVersion[1] = static_cast<int16_t>(minor);
  m_iLibVersion[2] = static_cast<int16_t>(sub);
  m_iLibVersion[3] = static_cast<int16_t>(build);
}

void VShaderFXLib::GetLibVersion(int& major, int& minor, int& sub, int& build) const {
  major = m_iLibVersion[0];
  minor = m_iLibVersion[1];
  sub = m_iLibVersion[2];
  build = m_iLibVersion[3];
}

VShaderEffect* VShaderFXLib::CreateNewEffect() {
  auto* effect = new VShaderEffect(this);
  m_Effects.Append(effect);
  return effect;
}

// New shaders go to the end, so the indices already stored in fallbacks stay valid. The library
// deletes the shader in FreeLib.
VSingleShader* VShaderFXLib::CreateNewShader() {
  auto* shader = new VSingleShader;
  m_Shaders.Append(shader);
  return shader;
}

// Ends the life of every effect and shader handed out so far. Loading calls it too, so such
// pointers do not survive a reload.
void VShaderFXLib::FreeLib() {
  for (int i = 0; i < m_Effects.GetLength(); ++i) delete m_Effects.Get(i);
  for (int i = 0; i < m_Shaders.GetLength(); ++i) delete m_Shaders.Get(i);
  m_Effects.Reset();
  m_Shaders.Reset();
}

// Without an error the result is null and line is not written. The text belongs to the shared
// string and holds only until that string changes.
const char* VShaderFXLib::GetLastError(int& line) {
  if (g_errorString.IsEmpty()) return nullptr;
  line = g_errorLine;
  return g_errorString.AsChar();
}

// Needs a buffer of V_MAX_PATH characters. An empty result means that there was no name or that it
// was too long, and the load and save calls then open nothing.
void VShaderFXLib::ConvertLibFilename(char* out, const char* in) {
  out[0] = '\0';
  if (!in) return;
  const size_t length = std::strlen(in);
  // The 5 leaves room for a dot, three letters and the terminator.
  if (length + 5 >= static_cast<size_t>(V_MAX_PATH)) return;
  // Names ending in .xsf are kept as they are; the others go through AddExtension with "osf".
  if (EndsWithI(in, ".xsf")) {
    std::memcpy(out, in, length + 1);
    return;
  }
  VFileHelper::AddExtension(out, in, "osf");
}

// ---- loading and saving

int VShaderFXLib::LoadOSFFile(IVFileInStream* stream, const char* name, OsfLoadSaveFlags_e flags) {
  g_errorString.Reset();
  m_iLoaded = 0;
  // The old contents go before anything is read, so a failed load does not bring them back. The
  // stream stays open; closing it is up to the caller.
  FreeLib();
  if (!stream) return 0;
  const int size = stream->GetSize();
  if (size <= 0) {
    g_errorString.Format("File '%s' is empty", name ? name : "");
    return 0;
  }
  // One byte more than the stream holds, for the terminator set after reading.
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
  if (!buffer) {
    g_errorString.Format("Couldn't open '%s'", name ? name : "");
    return 0;
  }
  // A stream may deliver less than its size; the text is what arrived.
  int length = 0;
  // A single Read may deliver only part of the data, so reading goes on until the size is reached
  // or nothing more comes.
  while (length < size) {
    const int n = stream->Read(buffer + length, size - length);
    if (n <= 0) break;
    length += n;
  }
  buffer[length] = '\0';
  if (ParseOSFFile(buffer, length, flags)) {
    // Runs only after the whole text is parsed, because fallbacks refer to shaders by index and
    // these must all exist.
    PostProcessEffects();
    m_iLoaded = 1;
    m_sName = name;
  }
  std::free(buffer);
  return m_iLoaded;
}

int VShaderFXLib::LoadOSFFile(const char* file, const char* name, IVFileStreamManager* manager,
                              OsfLoadSaveFlags_e flags) {
  char converted[V_MAX_PATH];
  ConvertLibFilename(converted, file);
  g_errorString.Reset();
  m_iLoaded = 0;
  if (!manager) manager = Ostbase_GetFileStreamManager();
  if (!manager) {
    g_errorString.Format("No file manager active for opening file '%s'", converted);
    return 0;
  }
  IVFileInStream* stream = converted[0] ? manager->Open(converted) : nullptr;
  if (!stream) {
    g_errorString.Format("Couldn't open '%s'", converted);
    return 0;
  }
  // The result is not needed here, since m_iLoaded carries it past the closing of the stream.
  // Without a name the library is called by its file name as passed in, not as converted.
  LoadOSFFile(stream, name ? name : file, flags);
  stream->Close();
  return m_iLoaded;
}

int VShaderFXLib::LoadOSFFile(const char* file, OsfLoadSaveFlags_e flags) {
  return LoadOSFFile(file, nullptr, nullptr, flags);
}

int VShaderFXLib::SaveOSFFile(const char* file, OsfLoadSaveFlags_e flags,
                              IVFileStreamManager* manager) {
  // Without a file name the library is saved under the name it was loaded with.
  if (!file) file = m_sName.AsChar();
  char converted[V_MAX_PATH];
  ConvertLibFilename(converted, file);
  if (!manager) manager = Ostbase_GetFileStreamManager();
  g_errorString.Reset();
  if (!manager) {
    g_errorString.Format("No file manager active for opening file '%s'", converted);
    return 0;
  }
  IVFileOutStream* out = converted[0] ? manager->Create(converted) : nullptr;
  if (!out) {
    g_errorString.Format("Couldn't create '%s'", converted);
    return 0;
  }
  const int written = WriteOSFFile(out, flags);
  // The stream is closed before the result is examined, so it is released after a failed write as
  // well.
  out->Close();
  if (!written) {
    g_errorString.Format("Couldn't write '%s'", converted);
    return 0;
  }
  return 1;
}

// Derives each effect's parameters from the shaders its fallbacks use.
void VShaderFXLib::PostProcessEffects() {
  // The types must be known before the effects are handled, since the second loop merges them. The
  // shader is passed along because the type of a fragment constant depends on it.
  for (int s = 0; s < m_Shaders.GetLength(); ++s) {
    VSingleShader* shader = m_Shaders.Get(s);
    for (int p = 0; p < shader->GetParameterCount(); ++p) {
      ShaderParameter_t* param = shader->GetParameter(p);
      param->dataType = ShaderParameter_t::GetDataTypeFromModifyEnum(param->modifier, shader);
    }
  }
  for (int e = 0; e < m_Effects.GetLength(); ++e) {
    VShaderEffect* effect = m_Effects.Get(e);
    for (int f = 0; f < effect->GetFallbackCount(); ++f) {
      int numIndices = 0;
      const int16_t* indices = effect->GetFallback(f)->GetShaderIndices(numIndices);
      for (int i = 0; i < numIndices; ++i) {
        VSingleShader* shader = GetShaderByIndex(indices[i]);
        // A fallback may name an index beyond the shader list; such an entry contributes nothing.
        if (!shader) continue;
        for (int p = 0; p < shader->GetParameterCount(); ++p) {
          const ShaderParameter_t* sp = shader->GetParameter(p);
          // Parameters with the same alias, in whichever shader of the effect, feed one effect
          // parameter. It is created at the first use and merged with each later one.
          VShaderEffectParam* ep = effect->GetEffectParamByName(sp->GetAlias());
          if (!ep) {
            ep = effect->CreateNewParam();
            ep->SetParamValues(sp->GetAlias(), "", "");
          }
          // The same merging as in CombineDataType: the first known type is taken over, later ones
          // are combined, and QUENTYPE_MIXED is final.
          if (!sp->isSwitch && ep->m_iType != QUENTYPE_MIXED) {
            if (sp->dataType == QUENTYPE_MIXED || ep->m_iType == QUENTYPE_UNKNOWN) {
              ep->m_iType = sp->dataType;
            } else {
              ep->m_iType = VShaderEffectParam::GetDataTypeGroup(sp->dataType, ep->m_iType);
            }
          }
          // A switch goes only with other switches. An alias that was a colour in one shader and
          // is a switch in the next becomes QUENTYPE_MIXED.
          if (sp->isSwitch && ep->m_iType != QUENTYPE_MIXED) {
            ep->m_iType = (ep->m_iType == QUENTYPE_UNKNOWN || ep->m_iType == QUENTYPE_SWITCH)
                              ? QUENTYPE_SWITCH
                              : QUENTYPE_MIXED;
          }
          if (sp->dataType == QUENTYPE_ENUM) {
            VShaderEnum* table = Shader_t::GetEnumFromModifier(sp->modifier);
            // An effect parameter can offer the names of one table only. If one shader uses the
            // alias for g_zfunction and another for g_blendmode, the first table stays and the
            // type becomes QUENTYPE_MIXED.
            if (!ep->m_pEnum || ep->m_pEnum == table) {
              ep->m_pEnum = table;
            } else {
              ep->m_iType = QUENTYPE_MIXED;
            }
          }
        }
      }
    }
  }
}

// ---- the global vertex-program constant table

void VShaderFXLib::AllocGlobalConstantTable() {
  // An existing table keeps its values and only the change bits are cleared; a new one starts with
  // zeros.
  if (!global_vp_table) {
    global_vp_table =
        static_cast<VProgParameter_t*>(std::calloc(kNumGlobalRegisters, sizeof(VProgParameter_t)));
  }
  changed_vpreg_mask = 0;
}

void VShaderFXLib::ClearGlobalConstantTable() {
  std::free(global_vp_table);
  global_vp_table = nullptr;
  changed_vpreg_mask = 0;
}

VProgParameter_t* VShaderFXLib::GetGlobalConstantTableEntry(int reg) {
  // Register 64 maps to entry 0 and register 95 to entry 31. Null also means that the table has
  // not been allocated yet.
  if (!global_vp_table || reg < kFirstGlobalRegister ||
      reg >= kFirstGlobalRegister + kNumGlobalRegisters) {
    return nullptr;
  }
  return &global_vp_table[reg - kFirstGlobalRegister];
}

int VShaderFXLib::SetGlobalConstantTableEntry(int reg, float x, float y, float z, float w) {
  if (reg < kFirstGlobalRegister || reg >= kFirstGlobalRegister + kNumGlobalRegisters) return 0;
  // The table is created on first use. The second test catches a failed allocation.
  if (!global_vp_table) AllocGlobalConstantTable();
  if (!global_vp_table) return 0;
  constexpr float kZero = 0.0001f;
  // A vector whose four components all lie within 0.0001 of zero is accepted but not stored: the
  // entry keeps its former value and no change bit is set.
  if (std::fabs(x) <= kZero && std::fabs(y) <= kZero && std::fabs(z) <= kZero &&
      std::fabs(w) <= kZero) {
    return 1;
  }
  VProgParameter_t& entry = global_vp_table[reg - kFirstGlobalRegister];
  // Compared before the entry is overwritten, so setting equal values marks nothing. A change to
  // register 70 sets bit 6, which is 0x40.
  const bool changed = entry.x != x || entry.y != y || entry.z != z || entry.w != w;
  entry = {x, y, z, w};
  if (changed) changed_vpreg_mask |= 1u << (reg - kFirstGlobalRegister);
  return 1;
}

unsigned VShaderProgramBaseClass::Helper_GetUniqueChecksum(const char* text, int length) {
  uint32_t sum = 0;
  for (int i = 0; i < length; ++i) {
    // Each byte is weighted by its position, so order matters, and the first byte has weight 0.
    // The unsigned char cast keeps bytes above 127 from counting as negative.
    sum += static_cast<uint32_t>(static_cast<unsigned char>(text[i])) * static_cast<uint32_t>(i) *
           255u;
  }
  // The length fills the top byte and the sum the lower three. For "ab" the sum is 98 * 1 * 255 =
  // 24990, or 0x619E, which gives 0x0200619E.
  return (static_cast<uint32_t>(length) << 24) | (sum & 0xFFFFFF);
}

// ---- the manager

VShaderFXLibManager::VShaderFXLibManager() : m_Libs(64) {}

VShaderFXLibManager::~VShaderFXLibManager() {
  ReleaseAllLibs();
}

// Null can also stand for a library that ReleaseLib took out, because its slot remains.
VShaderFXLib* VShaderFXLibManager::GetLibByIndex(int index) const {
  if (index < 0 || index >= m_Libs.GetLength()) return nullptr;
  return m_Libs.Get(index);
}

VShaderFXLib* VShaderFXLibManager::GetLibByName(const char* name) const {
  if (!name) return nullptr;
  char converted[V_MAX_PATH];
  // The name is converted before the comparison, so a name given without an extension is searched
  // with one.
  VShaderFXLib::ConvertLibFilename(converted, name);
  for (int i = 0; i < m_Libs.GetLength(); ++i) {
    VShaderFXLib* lib = m_Libs.Get(i);
    if (lib && lib->IsLoaded() && vstricmp(lib->GetLibName(), converted) == 0) return lib;
  }
  return nullptr;
}

// If several libraries have an effect of this name, the one with the lowest index wins.
VShaderEffect* VShaderFXLibManager::GetEffectByName(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < m_Libs.GetLength(); ++i) {
    VShaderFXLib* lib = m_Libs.Get(i);
    VShaderEffect* effect = lib ? lib->GetEffectByName(name) : nullptr;
    if (effect) return effect;
  }
  return nullptr;
}

VShaderFXLib* VShaderFXLibManager::LoadOSFFile(IVFileInStream* stream, const char* name,
                                               OsfLoadSaveFlags_e flags, int reload) {
  VShaderFXLib* lib = GetLibByName(name);
  if (lib) {
    // Without reload a loaded library is returned at once and the stream is not read.
    if (!reload) return lib;
    // A reload fills the same object, so pointers to the library stay valid while those to its
    // effects and shaders do not. After a failure it remains in the list but counts as not loaded,
    // and GetLibByName passes over it.
    return lib->LoadOSFFile(stream, name, flags) ? lib : nullptr;
  }
  lib = new VShaderFXLib;
  if (!lib->LoadOSFFile(stream, name, flags)) {
    // A new library enters the list only after a successful load, so a failed one can be deleted
    // here.
    delete lib;
    return nullptr;
  }
  m_Libs.Append(lib);
  return lib;
}

VShaderFXLib* VShaderFXLibManager::LoadOSFFile(const char* file, const char* name,
                                               IVFileStreamManager* manager,
                                               OsfLoadSaveFlags_e flags, int reload) {
  // The search uses the file, while name only labels a library that is actually loaded.
  VShaderFXLib* lib = GetLibByName(file);
  if (lib) {
    if (!reload) return lib;
    return lib->LoadOSFFile(file, name, manager, flags) ? lib : nullptr;
  }
  lib = new VShaderFXLib;
  if (!lib->LoadOSFFile(file, name, manager, flags)) {
    delete lib;
    return nullptr;
  }
  m_Libs.Append(lib);
  return lib;
}

int VShaderFXLibManager::ReleaseLib(const char* name) {
  if (!name) {
    // The count is taken before the list is emptied and includes slots whose library was released
    // earlier.
    const int count = m_Libs.GetLength();
    ReleaseAllLibs();
    return count;
  }
  char converted[V_MAX_PATH];
  VShaderFXLib::ConvertLibFilename(converted, name);
  int released = 0;
  for (int i = 0; i < m_Libs.GetLength(); ++i) {
    VShaderFXLib* lib = m_Libs.Get(i);
    if (!lib || vstricmp(lib->GetLibName(), converted) != 0) continue;
    // Only the contents are freed now. The object moves to m_Released, so a pointer to the library
    // held elsewhere stays valid until ReleaseAllLibs.
    lib->FreeLib();
    // The slot is emptied rather than removed, which keeps the indices of the other libraries
    // unchanged.
    m_Libs.Set(i, nullptr);
    m_Released.Append(lib);
    ++released;
  }
  return released;
}

// Deletes the libraries set aside by ReleaseLib as well; emptied slots are null, and deleting null
// does nothing. The constant table goes too, although it is static and not tied to this manager.
void VShaderFXLibManager::ReleaseAllLibs() {
  for (int i = 0; i < m_Libs.GetLength(); ++i) delete m_Libs.Get(i);
  for (int i = 0; i < m_Released.GetLength(); ++i) delete m_Released.Get(i);
  m_Libs.Reset();
  m_Released.Reset();
  VShaderFXLib::ClearGlobalConstantTable();
}
