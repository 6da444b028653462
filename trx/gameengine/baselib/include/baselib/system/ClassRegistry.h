// The class registry: classes that are made from their name (in saved data,
// layouts and scripts) register a class descriptor, a factory, under their
// class name; code looks the name up and asks the descriptor for an
// instance. Names compare without regard to ASCII letter case. The registry
// also owns a table of named objects. Main thread only (and static
// construction).
#pragma once

#include "baselib/system/BLSystemOutput.h"
#include "baselib/text/BLString.h"

#include <map>
#include <new>

template <class T>
class BLSingletonOf;

// The base of the classes the registry makes; it carries the name of the
// type it was made as (empty after construction) and registers nothing.
class RegisteredObject {
 public:
  RegisteredObject() = default;
  virtual ~RegisteredObject();

  const BLString& GetTypeName() const { return m_typeName; }
  void SetTypeName(const char* name) { m_typeName = name; }

 private:
  BLString m_typeName;
};

// The factory of one class, registered under the class name.
class ClassDescriptor {
 public:
  explicit ClassDescriptor(const char* name);
  // Unregisters this descriptor while the registry still exists; a
  // descriptor destroyed after the registry does nothing.
  virtual ~ClassDescriptor();
  ClassDescriptor(const ClassDescriptor&) = delete;
  ClassDescriptor& operator=(const ClassDescriptor&) = delete;

  // A new instance of the class, owned by the caller; null when it cannot be
  // made.
  virtual RegisteredObject* Create() = 0;

  const BLString& GetName() const { return m_name; }

 private:
  BLString m_name;
};

class ClassRegistry {
 public:
  // The registry, made on first use (also during static construction, by
  // the first registration).
  static ClassRegistry* GetInstance();
  // Deletes the registry with every named object (program exit; tests).
  static void DestroyInstance();

  // Deletes every named object with its entry. Descriptors are not owned.
  virtual ~ClassRegistry();
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;

  // Registers the descriptor under its name. The first registration of a
  // name stays: a later descriptor of the same name, in whatever letter
  // case, is not registered (false). Registering the registered descriptor
  // again changes nothing (true).
  bool RegisterClass(ClassDescriptor* descriptor);
  // Removes the descriptor's entry. An entry that holds another descriptor
  // of the same name stays: unregistering a refused duplicate must not take
  // the first class away.
  void UnregisterClass(ClassDescriptor* descriptor);
  // The descriptor registered under name, or null.
  ClassDescriptor* FindClass(const char* name) const;

  // Takes object into the table under name, with a second text shown beside
  // it by ListObjects (for example its kind). The registry owns the object
  // from then on. A name that is taken keeps its object: false, and the
  // caller keeps its own.
  bool RegisterObject(const char* name, const char* info, RegisteredObject* object);
  // Deletes the object of that name with its entry; false when the name is
  // absent.
  bool UnregisterObject(const char* name);
  // The same for the entry that holds object.
  bool UnregisterObject(RegisteredObject* object);
  // The name of object's entry, or the empty text when it has none.
  BLString GetObjectName(const RegisteredObject* object) const;

  // The console listings: every registered class name ("%s") in name order,
  // and every object entry as "%s %s;" (name and second text), each line
  // through print (null: BLSystemPrint). Nothing for an empty registry.
  void ListClasses(BLSystemPrintFunction print = nullptr) const;
  void ListObjects(BLSystemPrintFunction print = nullptr) const;

 private:
  template <class T>
  friend class BLSingletonOf;
  ClassRegistry() = default;

  struct ObjectEntry {
    BLString name;
    BLString info;
    RegisteredObject* object;
  };

  std::map<BLString, ClassDescriptor*, BLNameLess> m_classes;
  std::map<BLString, ObjectEntry, BLNameLess> m_objects;
};

// The descriptor of class T: Create makes a T with its default constructor
// and gives it the registered name.
template <class T>
class BLClassDescriptorOf : public ClassDescriptor {
 public:
  explicit BLClassDescriptorOf(const char* name) : ClassDescriptor(name) {}
  RegisteredObject* Create() override {
    T* object = new (std::nothrow) T();
    if (object != nullptr) object->SetTypeName(GetName());
    return object;
  }
};

// The registration function of class T under name: the first call makes T's
// descriptor, which unregisters itself at program exit; every call registers
// it (again after the registry was made anew), which costs a lookup once
// registered. Returns the descriptor.
template <class T>
ClassDescriptor* BLRegisterClass(const char* name) {
  static BLClassDescriptorOf<T> s_descriptor(name);
  ClassRegistry::GetInstance()->RegisterClass(&s_descriptor);
  return &s_descriptor;
}
