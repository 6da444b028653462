// VParamContainer: the base of the engine's parameterised classes. Each
// object holds one block of its class's full description (its base classes'
// parameters followed by its own), is told after every change of one of its
// values, and stores its values with the description they were written with,
// so that an archive written before the class gained, lost or reordered
// parameters reads into it by name.
//
// A parameterised class declares (see V_DECLARE_PARAM_CONTAINER below) its
// own description as a static VParamDesc built from a declaration list, and
// its class record points to it, so that creating the first instance through
// the record builds the full description and every instance the record
// creates starts with the declared defaults.
//
// Descriptions read from an archive belong to the archive's entry in a
// process-wide list and are freed when the archive closes. After a read that
// threw, close the archive as well (a reading archive may be closed after an
// exception) to free what was read so far. One thread reads containers at a
// time.
#pragma once

#include "ostbase71/Oadt/VPList.h"  // VParamContainerList, the typed list of containers
#include "ostbase71/params/VParamBlock.h"
#include "ostbase71/params/VParamContainerBase.h"

class VArchive;
class VString;

enum SerializeEvent : int32_t {
  SERIALIZE_BEFORE = 0,  // before the values are written or copied in
  SERIALIZE_AFTER = 1,   // after
};

class OSTBASE_API VParamContainer : public VParamContainerBase {
  V_DECLARE_SERIAL(VParamContainer)
 public:
  // Deletes the block.
  ~VParamContainer() override;
  VParamContainer(const VParamContainer&) = delete;
  VParamContainer& operator=(const VParamContainer&) = delete;

  // The block, laid out with the defaults on first demand; null when the
  // class has no full description.
  VParamBlock* GetParamBlock();
  // Replaces the block by a new one holding the declared defaults.
  void InitDefaultParams();
  int GetParamUpdateFlags() override { return m_iParamUpdateFlags; }
  // Returns the old flags.
  int SetParamUpdateFlags(int flags) override;
  // Sends message 0 with p as data to the container's receivers; p is null
  // once after the container was read from an archive.
  void OnParamChange(VParam* p) override;

  virtual VParamDesc* GetFullParamDesc() { return GetClassFullParamDesc(); }
  virtual VParamDesc* GetParamDesc() { return GetClassParamDesc(); }
  static VParamDesc* GetClassParamDesc() { return &VParamContainer_desc; }
  // Built on the first call.
  static VParamDesc* GetClassFullParamDesc();

  // Forwarders to the block; without a block they do nothing and give 0.
  int GetBool(int index);
  int GetInt(int index);
  float GetFloat(int index);
  int GetColor(int index);
  int GetEnum(int index);
  int GetFlag(int index);
  int GetFlag(int index, int mask);
  int GetFlag(int index, const char* name);
  void GetFloatVector(int index, float* xyz);
  float GetFloatVector(int index, const char* component);
  void GetFloatVec2(int index, float* values);
  void GetFloatVec4(int index, float* values);
  void GetString(int index, VString& text, const char* component);
  VParamContainer* GetPCObject(int index);
  int GetParamFlags(int index);
  void SetBool(int index, int value);
  void SetInt(int index, int value);
  void SetFloat(int index, float value);
  void SetColor(int index, int value);
  void SetFloatVector(int index, const float* xyz);
  void SetFloatVector(int index, float x, float y, float z);
  void SetFloatVector(int index, float value, const char* component);
  void SetFloatVec2(int index, float a, float b);
  void SetFloatVec2(int index, float value, const char* component);
  void SetFloatVec4(int index, float a, float b, float c, float d);
  void SetFloatVec4(int index, float value, const char* component);
  int SetString(int index, const char* text, const char* component);
  void SetEnum(int index, int value);
  void SetFlag(int index, int value);
  void SetFlag(int index, int bits, int state);
  void SetFlag(int index, const char* name, int state);
  void SetPCObject(int index, VParamContainer* object);
  void SetParamFlags(int index, int value);
  int FindParam(const char* name);

  // This container's values become a copy of source's (no block when source
  // has none).
  void FillIn(VParamContainer& source);
  // A new plain VParamContainer (whatever this one's class) with a copy of
  // the values.
  VParamContainer* Clone();
  void AssertValid() override;

  static VParamDesc VParamContainer_desc;  // empty
  static VParamDesc VParamContainer_fullDesc;

 protected:
  VParamContainer();
  // Writing: the full description as an object, then the values. Reading:
  // the stored description and values, copied in by name (CopyValues).
  void Serialize(VArchive& ar) override;
  // Called before and after the values are written or copied in, with the
  // block written or the temporary block read.
  virtual void ParamSerializeCallback(SerializeEvent, VArchive&, VParamBlock*) {}
  // Frees the descriptions read from ar (its close callback).
  static void CleanupAfterSerialize(VArchive& ar);

 private:
  static void InitClassParamDesc();

  VParamBlock* m_pParamBlock;  // owned; null until first needed
  int32_t m_iParamUpdateFlags;
  bool m_bCheckingValid;  // inside AssertValid
};

OSTBASE_API VArchive& operator>>(VArchive& ar, VParamContainer*& container);

// A parameterised class derived from VParamContainer (or from another such
// class) writes V_DECLARE_PARAM_CONTAINER(Cls) in its body and, in one
// source file, its own description and V_IMPLEMENT_PARAM_CONTAINER:
//   VParamDesc Cls::Cls_desc(V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "Speed",
//                            V_PARAM_END);
//   V_IMPLEMENT_PARAM_CONTAINER(Cls, Base, 1, &g_MyModule)
#define V_DECLARE_PARAM_CONTAINER(Cls)        \
  V_DECLARE_SERIAL(Cls)                       \
 public:                                      \
  static VParamDesc Cls##_desc;               \
  static VParamDesc Cls##_fullDesc;           \
  static VParamDesc* GetClassParamDesc() {    \
    return &Cls##_desc;                       \
  }                                           \
  static VParamDesc* GetClassFullParamDesc(); \
  VParamDesc* GetParamDesc() override {       \
    return &Cls##_desc;                       \
  }                                           \
  VParamDesc* GetFullParamDesc() override {   \
    return GetClassFullParamDesc();           \
  }                                           \
  static void InitClass##Cls##ParamDesc() {   \
    GetClassFullParamDesc();                  \
  }

#define V_IMPLEMENT_PARAM_CONTAINER(Cls, Base, Schema, Module)                                   \
  VTypedObject* Cls::CreateObject() {                                                            \
    return new Cls;                                                                              \
  }                                                                                              \
  VType Cls::class##Cls = {                                                                      \
      #Cls,   &Cls::CreateObject, static_cast<int32_t>(sizeof(Cls)), Schema, &Base::class##Base, \
      Module, &Cls::Cls##_desc,   &Cls::InitClass##Cls##ParamDesc,   0,      nullptr};           \
  static V_REGISTER_CLASS s_register##Cls(&Cls::class##Cls);                                     \
  VParamDesc Cls::Cls##_fullDesc;                                                                \
  VParamDesc* Cls::GetClassFullParamDesc() {                                                     \
    static bool merged = false;                                                                  \
    if (!merged) {                                                                               \
      merged = true;                                                                             \
      Cls##_fullDesc.Merge(Base::GetClassFullParamDesc(), &Cls##_desc);                          \
    }                                                                                            \
    return &Cls##_fullDesc;                                                                      \
  }
