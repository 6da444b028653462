// Run-time class records, typed objects and module records.
//
// Every creatable or serializable engine class carries one static VType record
// and derives from VTypedObject. A static V_REGISTER_CLASS object links the
// record into its module's type list while the module's static objects are
// constructed. Records and modules are plain aggregates so that they are
// initialised before any constructor runs.
#pragma once

#include "ostbase71/core/Ostbase.h"

#include <cstdint>

class VArchive;
class VTypedObject;
class VParamDesc;
class VActionType;
class VCommandType;
class VBroadcaster;
struct VModule;

struct OSTBASE_API VType {
  const char* m_lpszClassName;           // null marks a bad record
  VTypedObject* (*m_pfnCreateObject)();  // null for abstract classes
  int32_t m_nObjectSize;
  uint16_t m_wSchema;        // 0xFFFF: not serializable
  VType* m_pBaseClass;       // null for a root
  VModule* m_pModule;        // null: never registered
  VParamDesc* m_pParamDesc;  // parameter descriptions, null when none
  void (*m_pfnInitDesc)();   // fills the descriptions once
  int32_t m_iDescReady;      // 0 until m_pfnInitDesc ran
  VType* m_pNextClass;       // next record in the module's list

  // 1 when the record has no class name.
  int IsBad() const { return m_lpszClassName == nullptr; }
  VType* GetParent() const { return m_pBaseClass; }
  // 1 when other is found following the base chain upwards from the base; a
  // record is not derived from itself.
  int IsDerivedFrom(const VType* other) const;
  // Creates an instance: runs the description init once, creates the object,
  // fills parameter defaults and calls Initialize. Null for abstract classes or
  // when creation fails.
  VTypedObject* CreateInstance();
};

// Reserved record that the root class names as its base in static data; module
// registration replaces it by null.
OSTBASE_API extern VType g_VNoBaseClassMarker;

class OSTBASE_API VTypedObject {
 public:
  static VType classVTypedObject;
  static VType* GetClassTypeId() { return &classVTypedObject; }
  virtual VType* GetTypeId() const { return &classVTypedObject; }
  virtual void Serialize(VArchive& ar);
  virtual void AssertValid();
  virtual void Initialize();
  virtual ~VTypedObject();

  // 1 when the object's record is t or derives from it.
  int IsOfType(const VType* t) const;
  int IsBusySerializing() const { return m_iBusySerializing; }
  void SetBusySerializing(int busy) { m_iBusySerializing = busy; }

 protected:
  VTypedObject() : m_iBusySerializing(0) {}
  VTypedObject(const VTypedObject& other) : m_iBusySerializing(other.m_iBusySerializing) {}
  VTypedObject& operator=(const VTypedObject& other) {
    m_iBusySerializing = other.m_iBusySerializing;
    return *this;
  }

 private:
  int32_t m_iBusySerializing;
};

// The module record: one static per library or program.
struct OSTBASE_API VModule {
  uint16_t m_wFirstNumber;
  uint16_t m_wSecondNumber;
  const char* m_lpszName;
  const char* m_lpszVendor;
  const char* m_lpszDescription;
  void* m_pReserved1;
  void* m_pReserved2;
  VType* m_pTypeList;
  VActionType* m_pActionTypes;
  VCommandType* m_pCommandTypes;
  VBroadcaster* m_pLogBroadcaster;
  VBroadcaster* m_pParamBroadcaster;

  // Links t at the head of the type list unless it is already there; replaces
  // the no-base marker by null.
  void RegisterKlass(VType* t);
  VType* GetTypeList() const { return m_pTypeList; }
  VActionType* GetActionTypeList() const { return m_pActionTypes; }
  VCommandType* GetCommandTypeList() const { return m_pCommandTypes; }
  // Link the record at the head of its list unless one of the same name,
  // compared without regard to ASCII case, is already there; a record without
  // name is refused. Defined with the action and command types.
  void RegisterScriptAction(VActionType* a);
  void RegisterCommandType(VCommandType* c);
  void DumpPlugin() {}

  // The module's message channels: created on first use, freed by the
  // module's VModuleCleanup. Null when they cannot be allocated.
  VBroadcaster* GetLogBroadcaster();
  VBroadcaster* GetParamBroadcaster();
  // Formats with VString::Format and sends message 0 (Print) or 1
  // (PrintWarning) with the text through the log broadcaster.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Fills the parameter defaults of an object whose class has parameter
// descriptions, through the hook the parameter containers install; nothing
// while none is installed (or after null).
OSTBASE_API void VTypeInitDefaultParams(VTypedObject* object);
using VInitDefaultParamsHook = void (*)(VTypedObject* object);
OSTBASE_API void VTypeSetInitDefaultParamsHook(VInitDefaultParamsHook hook);

// The library's own module record "Ostbase".
OSTBASE_API extern VModule g_OstbaseModule;

// Registers a class record into its module while static objects are built.
class OSTBASE_API V_REGISTER_CLASS {
 public:
  explicit V_REGISTER_CLASS(VType* t);
};

// Declaration helpers for classes with a record. Use inside the class body.
#define V_DECLARE_DYNAMIC(Cls)        \
 public:                              \
  static VType class##Cls;            \
  static VType* GetClassTypeId() {    \
    return &class##Cls;               \
  }                                   \
  VType* GetTypeId() const override { \
    return &class##Cls;               \
  }

#define V_DECLARE_DYNCREATE(Cls) \
  V_DECLARE_DYNAMIC(Cls)         \
  static VTypedObject* CreateObject();

#define V_DECLARE_SERIAL(Cls) V_DECLARE_DYNCREATE(Cls)

// Definitions in one source file. Abstract classes are not serializable.
#define V_IMPLEMENT_DYNAMIC(Cls, Base, Module)                \
  VType Cls::class##Cls = {#Cls,                              \
                           nullptr,                           \
                           static_cast<int32_t>(sizeof(Cls)), \
                           0xFFFF,                            \
                           &Base::class##Base,                \
                           Module,                            \
                           nullptr,                           \
                           nullptr,                           \
                           0,                                 \
                           nullptr};                          \
  static V_REGISTER_CLASS s_register##Cls(&Cls::class##Cls);

#define V_IMPLEMENT_SERIAL(Cls, Base, Schema, Module)         \
  VTypedObject* Cls::CreateObject() {                         \
    return new Cls;                                           \
  }                                                           \
  VType Cls::class##Cls = {#Cls,                              \
                           &Cls::CreateObject,                \
                           static_cast<int32_t>(sizeof(Cls)), \
                           Schema,                            \
                           &Base::class##Base,                \
                           Module,                            \
                           nullptr,                           \
                           nullptr,                           \
                           0,                                 \
                           nullptr};                          \
  static V_REGISTER_CLASS s_register##Cls(&Cls::class##Cls);

#define V_IMPLEMENT_DYNCREATE(Cls, Base, Module) V_IMPLEMENT_SERIAL(Cls, Base, 0xFFFF, Module)
