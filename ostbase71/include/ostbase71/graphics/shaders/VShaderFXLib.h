// Shader-effect libraries: the in-memory form of one .osf/.xsf text file.
// A library owns its shaders (VSingleShader: one render-state description with
// programs, stages and parameters) and its effects (VShaderEffect: a named
// effect with user-visible parameters and an ordered list of fallbacks, each
// naming the shaders that render it on one class of hardware). The manager
// keeps the loaded libraries and finds effects by name across them.
//
// Ownership runs strictly downward; every object is made by its owner's
// CreateNew... operation and deleted by the owner. Text accessors return the
// shared empty text instead of null unless stated. The record layouts are
// read by the engine core, so member order and widths are part of the
// interface. Everything here belongs to the main thread.
//
// The parser needs the library start-up (OstbaseInit): before it, every load
// fails with "Ostbase not initialised!".
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/shaders/ShaderRecords.h"
#include "ostbase71/graphics/shaders/VShaderEnum.h"

#include <cstdint>

class IVFileInStream;
class IVFileOutStream;
class IVFileStreamManager;
class VShaderFXLib;
class VSingleShader;
struct VShaderFXStartup;
struct VShaderFileReader;

// Bit 0 on saving: write only the values that differ from the defaults.
// Loading ignores the flags.
enum OsfLoadSaveFlags_e : int32_t {
  OSF_LOADSAVE_DEFAULT = 0,
  OSF_SAVE_SKIP_DEFAULTS = 1,
};

// One vertex-program constant register: four floats.
struct OSTBASE_API VProgParameter_t {
  float x, y, z, w;
};

// Binds the effect parameter named by its alias to the shader member named by
// its modifier code; a switch parameter carries a switch value as well.
struct OSTBASE_API ShaderParameter_t {
  ShaderParameter_t() : modifier(0), dataType(QUENTYPE_UNKNOWN), isSwitch(0) {}

  unsigned GetModifyEnum() const { return modifier; }
  const char* GetAlias() const { return alias.AsChar(); }
  const char* GetSwitchValue() const { return switchValue.AsChar(); }
  int IsSwitch() const { return isSwitch; }

  // The low 8 bits of a per-stage code, else -1.
  static int GetShaderStageFromModifier(unsigned modifier);
  // (modifier without its stage bits) + stage for a per-stage code and a
  // stage >= 0; else the modifier unchanged.
  static unsigned GetPerStageModifierEnum(unsigned modifier, int stage);
  // "stage%d->keyword" for a per-stage code, else the whole-shader keyword.
  // out needs 64 bytes; 0 with an empty out when the code has no keyword.
  static int GetModifierString(char* out, unsigned modifier);
  // The code of a modifier name: a whole-shader keyword ("usefog", "c[60]"),
  // or "stageN->keyword" with N in 0..255. 0 for an unknown whole-shader name
  // or a stage name without "->"; N alone for an unknown stage keyword.
  static unsigned GetModifyEnumByName(const char* name);
  // The data type of the member a code names (QuenType_e).
  static int GetDataTypeFromModifyEnum(unsigned modifier);
  // As above, but fragmentconst0 .. 7 read as colours (259) when their bit of
  // the shader's fragmentscale_bitmask is set.
  static int GetDataTypeFromModifyEnum(unsigned modifier, const VSingleShader* shader);

  unsigned modifier;
  VString alias;
  VString switchValue;
  int32_t dataType;  // QuenType_e
  int32_t isSwitch;
};

class OSTBASE_API VShaderEffectParam {
 public:
  VShaderEffectParam() : m_iType(QUENTYPE_UNKNOWN), m_pEnum(nullptr) {}
  virtual ~VShaderEffectParam() {}

  const char* GetParamName() const { return m_sName.AsChar(); }
  const char* GetParamDescription() const { return m_sDescription.AsChar(); }
  const char* GetParamDefaultString() const { return m_sDefault.AsChar(); }
  int GetParamType() const { return m_iType; }
  // The keywords of the parameter's keyword table; 0 and null without one.
  int GetEnumEntryCount() const;
  char** GetEnumEntries() const;
  void SetParamValues(const char* name, const char* description, const char* defaultValue);

  // Merges a type into the parameter's type: 512 stays; with t 512 or no type
  // yet the type becomes t; else GetDataTypeGroup (t, current).
  void CombineDataType(int type);
  // The common type of two parameter types: equal special types stay, the
  // later of two scalar (0, 1) or two vector types (257, 260, 259, 5, 6, 256)
  // wins, a mix of groups gives 512, two unknown types -1.
  static int GetDataTypeGroup(int a, int b);
  // 1 when a equals b or their group is not 512.
  static int IsTypeCompatible(int a, int b);

 private:
  friend class VShaderFXLib;
  friend struct VShaderFileReader;
  // As SetParamValues; a name beginning with "/" makes a switch parameter
  // (type 264) and loses the "/".
  void Set(const char* name, const char* description, const char* defaultValue);

  VString m_sName;
  VString m_sDescription;
  VString m_sDefault;
  int32_t m_iType;       // QuenType_e
  VShaderEnum* m_pEnum;  // not owned
};

class OSTBASE_API VEffectFallback {
 public:
  VEffectFallback() : m_iNumShaders(0), m_pShaderIndices(nullptr) {}
  virtual ~VEffectFallback() { FreeFallback(); }
  VEffectFallback(const VEffectFallback&) = delete;
  VEffectFallback& operator=(const VEffectFallback&) = delete;

  const char* GetFallbackName() const { return m_sName.AsChar(); }
  void SetFallbackName(const char* name) { m_sName = name; }
  // Replaces the shader indices (positions in the library's shader list).
  // Indices are stored in 16 bits, so one outside 0 .. 32767 cannot be kept:
  // then nothing changes and the result is 0. 1 on success.
  int SetShaderIndices(const int* indices, int count);
  // The indices and their count; null when there are none.
  const int16_t* GetShaderIndices(int& count) const {
    count = m_iNumShaders;
    return m_pShaderIndices;
  }
  void FreeFallback();

 private:
  VString m_sName;
  int16_t m_iNumShaders;
  int16_t* m_pShaderIndices;  // malloc, owned
};

class OSTBASE_API VShaderEffect {
 public:
  explicit VShaderEffect(VShaderFXLib* owner = nullptr);
  virtual ~VShaderEffect() { FreeEffect(); }
  VShaderEffect(const VShaderEffect&) = delete;
  VShaderEffect& operator=(const VShaderEffect&) = delete;

  VShaderFXLib* GetFXLib() const { return m_pOwner; }
  // The owner's name, or null without owner.
  const char* GetFXLibName() const;
  const char* GetEffectName() const { return m_sName.AsChar(); }
  const char* GetEffectDescription() const { return m_sDescription.AsChar(); }
  int GetFallbackCount() const { return m_Fallbacks.GetLength(); }
  // The index must be in range.
  VEffectFallback* GetFallback(int index) const { return m_Fallbacks.Get(index); }
  int GetEffectParamCount() const { return m_Params.GetLength(); }
  // The index must be in range.
  VShaderEffectParam* GetEffectParam(int index) const { return m_Params.Get(index); }
  // First parameter of that name ignoring case; null for a null or empty name.
  VShaderEffectParam* GetEffectParamByName(const char* name) const;
  void SetNameAndDescr(const char* name, const char* description);
  VEffectFallback* CreateNewFallback();
  VShaderEffectParam* CreateNewParam();
  // Deletes all fallbacks and parameters.
  void FreeEffect();

 private:
  friend class VShaderFXLib;
  friend struct VShaderFileReader;
  VShaderFXLib* m_pOwner;
  VString m_sName;
  VString m_sDescription;
  VFallbackList m_Fallbacks;
  VFXParamList m_Params;
};

class OSTBASE_API VSingleShader {
 public:
  VSingleShader();
  virtual ~VSingleShader() { ReleaseShader(); }
  VSingleShader(const VSingleShader&) = delete;
  VSingleShader& operator=(const VSingleShader&) = delete;

  const char* GetShaderName() const { return m_sName.AsChar(); }
  const char* GetShaderDescr() const { return m_sDescription.AsChar(); }
  // The model vertex program when model != 0, else the vertex program.
  const char* GetVPSource(int model) const {
    return model ? m_sModelVertexProgram.AsChar() : m_sVertexProgram.AsChar();
  }
  const char* GetFSSource() const { return m_sFragmentShader.AsChar(); }
  const char* GetLightsource() const { return m_sLightSourceKey.AsChar(); }
  const char* GetExclusionString() const { return m_sExclusion.AsChar(); }
  const char* GetCallbackPF() const { return m_sPerFrameCallback.AsChar(); }
  const char* GetCallbackPP() const { return m_sPerPolygonCallback.AsChar(); }
  // stage 0..7; the caller keeps it in range.
  const char* GetTextureString(int stage) const { return m_sTextureStrings[stage].AsChar(); }
  int GetParameterCount() const { return m_Params.GetLength(); }
  ShaderParameter_t* GetParameter(int index) const;
  // An empty parameter (data type -1, not a switch), appended.
  ShaderParameter_t* CreateNewParameter();
  // A filled parameter, appended: a non-empty switch text makes it a switch.
  ShaderParameter_t* CreateNewParameter(unsigned modifier, const char* alias,
                                        const char* switchValue);
  // The same with the modifier read by ShaderParameter_t::GetModifyEnumByName.
  ShaderParameter_t* CreateNewParameter(const char* modifierName, const char* alias,
                                        const char* switchValue);
  // Empties the texts and deletes the parameters; flags, setups and render
  // state stay.
  void ReleaseShader();

  VString m_sName;
  VString m_sDescription;
  VString m_sVertexProgram;
  VString m_sModelVertexProgram;
  VString m_sPerFrameCallback;
  VString m_sPerPolygonCallback;
  VString m_sFragmentShader;
  VString m_sLightSourceKey;
  VString m_sTextureStrings[V_SHADER_MAX_STAGES];
  VString m_sExclusion;
  uint8_t m_bUseCombiners;
  uint8_t m_bUsePixelShader;
  CombinerSetup_t m_CombinerSetup;
  GF3PixelShaderSetup_t m_PixelShaderSetup;
  uint8_t m_bUseFragmentShader;
  uint8_t m_iFragmentSyntax;       // g_fs_syntax [7 "ext"]
  uint8_t m_iVertexProgramSyntax;  // g_vp_syntax [1 "nvidia"]
  uint8_t m_bUseVertexProgram;
  uint8_t m_bUseWorldVertexProgram;  // [1]
  VShaderParamList m_Params;
  Shader_t m_Shader;
};

class OSTBASE_API VShaderFXLib {
 public:
  VShaderFXLib();
  virtual ~VShaderFXLib();
  VShaderFXLib(const VShaderFXLib&) = delete;
  VShaderFXLib& operator=(const VShaderFXLib&) = delete;

  const char* GetLibName() const { return m_sName.AsChar(); }
  int IsLoaded() const { return m_iLoaded; }
  int GetNumOfEffects() const { return m_Effects.GetLength(); }
  VShaderEffect* GetEffectByIndex(int index) const;
  // First effect of that name ignoring case; null for a null name or none.
  VShaderEffect* GetEffectByName(const char* name) const;
  int GetNumOfSingleShaders() const { return m_Shaders.GetLength(); }
  VSingleShader* GetShaderByIndex(int index) const;
  // The shader's raw name, null outside the range.
  const char* GetShaderNameByIndex(int index) const;
  // First index >= start whose shader is called name ignoring case; -1.
  int GetShaderIndexByName(const char* name, int start = 0) const;

  void SetFileVersion(int major, int minor, int sub, int build);
  void SetFileVersion(int packed);
  void GetFileVersion(int& major, int& minor, int& sub, int& build) const;
  int GetPackedFileVersion() const { return m_iPackedFileVersion; }
  void SetLibVersion(int major, int minor, int sub, int build);
  void GetLibVersion(int& major, int& minor, int& sub, int& build) const;
  void SetPlatform(char platform) { m_iPlatform = static_cast<uint8_t>(platform); }
  char GetPlatform() const { return static_cast<char>(m_iPlatform); }

  VShaderEffect* CreateNewEffect();
  VSingleShader* CreateNewShader();
  // Deletes every effect and shader; versions, name and loaded flag stay.
  void FreeLib();

  // Loads the library text from the stream (not closed here); name becomes
  // the library name on success. A failed load leaves what was read before
  // the error, not marked loaded, with the reason in GetLastError.
  int LoadOSFFile(IVFileInStream* stream, const char* name, OsfLoadSaveFlags_e flags);
  // Opens the converted file name (ConvertLibFilename) through manager, or
  // the current stream manager when it is null. A null name stores the file
  // name as passed.
  int LoadOSFFile(const char* file, const char* name, IVFileStreamManager* manager,
                  OsfLoadSaveFlags_e flags);
  int LoadOSFFile(const char* file, OsfLoadSaveFlags_e flags);
  // Writes the library to the converted name (the library's name for null);
  // 1 when the whole file was written.
  int SaveOSFFile(const char* file, OsfLoadSaveFlags_e flags, IVFileStreamManager* manager);
  // Writes the library text to a stream and flushes it; 1 when every byte
  // was written and the stream's failed-write flag is clear.
  int WriteOSFFile(IVFileOutStream* out, OsfLoadSaveFlags_e flags);

  // The last load or save error, or null when there is none (line then
  // untouched). The parser counts no lines, so line reads 0.
  static const char* GetLastError(int& line);
  // A name ending in ".xsf" stays; any other gets the extension "osf" with
  // '\' separators. out needs V_MAX_PATH bytes; a longer name gives "".
  static void ConvertLibFilename(char* out, const char* in);
  // Splits text in place: every separator outside double quotes ends a part,
  // the separators other than blank are collected in order into shape (which
  // needs strlen(text) + 1 bytes), empty parts are dropped. Up to maxParts
  // parts are stored; the result is the number of parts found.
  static int Helper_GetSplitString(char* text, const char* separators, char* shape, char** parts,
                                   int maxParts);

  // The vertex-program constant table of registers 64 .. 95.
  static void ClearGlobalConstantTable();
  static VProgParameter_t* GetGlobalConstantTableEntry(int reg);
  // 0 for a register outside 64 .. 95. Four values within +-0.0001 store
  // nothing; a value that changes an entry sets its bit in the changed mask.
  static int SetGlobalConstantTableEntry(int reg, float x, float y, float z, float w);
  static unsigned GetGlobalTableRegisterChangedMask() { return changed_vpreg_mask; }

  // The keyword tables, in their order of registration.
  static VShaderEnum g_platform, g_bool, g_blendmode, g_texgenmode, g_texenvmode, g_zfunction,
      g_texturetype, g_passtype, g_lighttracking, g_shadingmodel, g_faceculling, g_depthcomparison,
      g_shader_operation, g_shader_input, g_shader_dotproduct, g_shader_cullmode, g_combiner_stage,
      g_combiner_portion, g_combiner_input, g_combiner_variable, g_combiner_mapping,
      g_combiner_component_usage, g_combiner_scale, g_combiner_bias, g_combiner_output,
      g_combiner_operation, g_combiner_final_input, g_combiner_final_variable,
      g_combiner_final_mapping, g_vp_matrixtracking, g_vp_syntax, g_fs_syntax, g_shader_modifier,
      g_stage_modifier;
  // Their shared storage: every keyword in one text block, per entry a
  // pointer into it and a value.
  static char* g_EnumText;
  static char** g_EnumEntry;
  static unsigned* g_EnumValue;
  static int g_NumEntries;
  static int g_TextMemSize;

  static Shader_t g_defaultShader;
  static VString g_errorString;
  static int g_errorLine;
  static VProgParameter_t* global_vp_table;
  static unsigned changed_vpreg_mask;

 private:
  friend struct VShaderFXStartup;
  friend struct VShaderFileReader;
  static void Init();
  static void DeInit();
  static void AllocGlobalConstantTable();
  static void RegisterAllEnums();
  int ParseOSFFile(char* text, int length, OsfLoadSaveFlags_e flags);
  void PostProcessEffects();

  int16_t m_iFileVersion[4];
  int32_t m_iPackedFileVersion;
  int16_t m_iLibVersion[4];
  uint8_t m_iPlatform;
  VString m_sName;
  VEffectList m_Effects;
  VShaderList m_Shaders;
  int32_t m_iLoaded;
};

class OSTBASE_API VShaderFXLibManager {
 public:
  VShaderFXLibManager();
  virtual ~VShaderFXLibManager();
  VShaderFXLibManager(const VShaderFXLibManager&) = delete;
  VShaderFXLibManager& operator=(const VShaderFXLibManager&) = delete;

  void Init() {}
  // Deletes every library and frees the global constant table.
  void DeInit() { ReleaseAllLibs(); }
  // Number of entries, released (null) ones included.
  int GetNumOfLibs() const { return m_Libs.GetLength(); }
  VShaderFXLib* GetLibByIndex(int index) const;
  // The first loaded library whose name equals the converted name ignoring
  // case; null for a null name.
  VShaderFXLib* GetLibByName(const char* name) const;
  VShaderEffect* GetEffectByName(const char* name) const;
  // A library already loaded under the name is returned as it is, or with
  // reload loaded again (null on failure; it stays in the list, emptied). A
  // new one is appended on success and deleted on failure.
  VShaderFXLib* LoadOSFFile(IVFileInStream* stream, const char* name, OsfLoadSaveFlags_e flags,
                            int reload);
  VShaderFXLib* LoadOSFFile(const char* file, const char* name, IVFileStreamManager* manager,
                            OsfLoadSaveFlags_e flags, int reload);
  // Empties every library of that name and leaves a null entry in its place;
  // returns the number released. Null releases all libraries and returns
  // their former count. The emptied objects stay alive until ReleaseAllLibs,
  // DeInit or the destructor, since the engine core may still point at them.
  int ReleaseLib(const char* name);
  void ReleaseAllLibs();

 private:
  VFXLibList m_Libs;
  VFXLibList m_Released;
};

struct VSingleProgramSourceDesc_t {
  const char* source;
  int32_t length;
  int32_t syntax;
};

// Base of the shader-program compilers that the engine core supplies. The
// engine core gives the pure slots their meaning; this base fixes their
// places and the defaults of the others.
class OSTBASE_API VShaderProgramBaseClass {
 public:
  using SetConstFunc = void (*)(int reg, const float* values);
  using PerFrameFunc = void (*)();

  VShaderProgramBaseClass() : m_iSyntax(0) {}

  virtual int CompilerSlot0(void* data) = 0;
  virtual int CompilerSlot1(void* data) = 0;
  virtual int CompilerSlot2(void* data) = 0;
  virtual const char* GetLastCompilingError() { return nullptr; }
  virtual int CompilerSlot4(void* data) = 0;
  virtual int CompilerSlot5(void* data) = 0;
  virtual int CompilerSlot6(void* data) = 0;
  virtual int CompilerSlot7(void* data) = 0;
  virtual int GetRequiredSyntaxMask() { return 1 << m_iSyntax; }
  virtual int PreCompileMultiple(int, VSingleProgramSourceDesc_t*) { return 0; }
  virtual int CompileMultiple(int, VSingleProgramSourceDesc_t*) { return 0; }
  virtual void GetSetConstFunctionPointers(SetConstFunc&, SetConstFunc&) {}
  virtual void GetPerFrameUpdateFunc(PerFrameFunc&) {}
  virtual ~VShaderProgramBaseClass() {}

  int GetSyntax() const { return m_iSyntax; }
  // Length in the top 8 bits, below them the low 24 bits of the sum of
  // byte[i] * i * 255.
  static unsigned Helper_GetUniqueChecksum(const char* text, int length);

 protected:
  int32_t m_iSyntax;
};
