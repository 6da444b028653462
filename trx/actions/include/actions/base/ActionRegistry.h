// Action classes by name: every action class registers a class descriptor
// under its class name with the base library's class registry during static
// initialisation; a saved queue re-creates its actions by those names.
//
// A class file registers its class with one static object:
//   const ActionClassRegistration<EActionWait> kRegistration("EActionWait");
// Its descriptor's Create makes the action with the default constructor and
// gives it the registered name (no owner yet; SerializeFrom or the
// initialisation supplies it).
//
// Main thread only (and static construction).
#pragma once

#include "baselib/system/ClassRegistry.h"

class EAction;

// The class names of all action classes, in their order of registration.
constexpr int kActionClassCount = 106;
extern const char* const kActionClassNames[kActionClassCount];

// Whether name is one of the table's names (exact case).
bool IsActionClassName(const char* name);

// A new action of the class registered under className, owned by the
// caller; null when no class of that name is registered, when it is not an
// action class, or when it cannot be made.
EAction* CreateAction(const char* className);

// Registers T under name when constructed (static objects of the class
// files).
template <class T>
class ActionClassRegistration {
 public:
  explicit ActionClassRegistration(const char* name) : m_descriptor(BLRegisterClass<T>(name)) {}
  ClassDescriptor* GetDescriptor() const { return m_descriptor; }

 private:
  ClassDescriptor* m_descriptor;
};
