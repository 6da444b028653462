/*
 * Keeps two tables by name: class descriptors, which it only refers to, and objects, which it owns
 * and deletes. A descriptor takes itself out when destroyed, while an object goes through
 * UnregisterObject or with the registry itself. The listing functions fall back to BLSystemPrint
 * when given no print function.
 */
#include "baselib/system/ClassRegistry.h"

#include "baselib/system/BLSingleton.h"

namespace {

using RegistrySingleton = BLSingletonOf<ClassRegistry>;
BLSingletonGuard<ClassRegistry> g_classRegistryGuard;

BLSystemPrintFunction OrSystemPrint(BLSystemPrintFunction print) {
  return print != nullptr ? print : BLSystemPrint;
}

}  // namespace

RegisteredObject::~RegisteredObject() = default;

ClassDescriptor::ClassDescriptor(const char* name) : m_name(name) {}

ClassDescriptor::~ClassDescriptor() {
  // Peek returns null once the registry is gone, so a descriptor that outlives it has nothing to
  // undo.
  if (ClassRegistry* registry = RegistrySingleton::Peek()) registry->UnregisterClass(this);
}

ClassRegistry* ClassRegistry::GetInstance() {
  return RegistrySingleton::Get();
}

void ClassRegistry::DestroyInstance() {
  RegistrySingleton::Destroy();
}

ClassRegistry::~ClassRegistry() {
  // Taken out of the table first: an object's destructor may look the
  // table up.
  std::map<BLString, ObjectEntry, BLNameLess> objects;
  objects.swap(m_objects);
  for (auto& [name, entry] : objects) delete entry.object;
}

bool ClassRegistry::RegisterClass(ClassDescriptor* descriptor) {
  if (descriptor == nullptr) return false;
  // The first descriptor under a name stays. Registering the same one again succeeds, while a
  // different one with that name is refused.
  const auto [at, inserted] = m_classes.emplace(descriptor->GetName(), descriptor);
  return inserted || at->second == descriptor;
}

void ClassRegistry::UnregisterClass(ClassDescriptor* descriptor) {
  if (descriptor == nullptr) return;
  const auto found = m_classes.find(descriptor->GetName());
  // The pointer is compared too, so that a descriptor refused as a duplicate does not remove the
  // one that holds the name.
  if (found != m_classes.end() && found->second == descriptor) m_classes.erase(found);
}

ClassDescriptor* ClassRegistry::FindClass(const char* name) const {
  const auto found = m_classes.find(BLString(name));
  return found != m_classes.end() ? found->second : nullptr;
}

bool ClassRegistry::RegisterObject(const char* name, const char* info, RegisteredObject* object) {
  if (object == nullptr) return false;
  const BLString key(name);
  // A name already taken returns false and leaves the object with the caller; ownership passes
  // only on success.
  return m_objects.emplace(key, ObjectEntry{key, BLString(info), object}).second;
}

bool ClassRegistry::UnregisterObject(const char* name) {
  const auto found = m_objects.find(BLString(name));
  if (found == m_objects.end()) return false;
  RegisteredObject* object = found->second.object;
  // The entry goes before the object, so a destructor that searches the table no longer finds the
  // dying object.
  m_objects.erase(found);
  delete object;
  return true;
}

bool ClassRegistry::UnregisterObject(RegisteredObject* object) {
  if (object == nullptr) return false;
  // The table is ordered by name, so finding an object by pointer takes a walk through it.
  for (auto at = m_objects.begin(); at != m_objects.end(); ++at) {
    if (at->second.object != object) continue;
    m_objects.erase(at);
    delete object;
    return true;
  }
  return false;
}

BLString ClassRegistry::GetObjectName(const RegisteredObject* object) const {
  if (object != nullptr) {
    for (const auto& [name, entry] : m_objects) {
      if (entry.object == object) return entry.name;
    }
  }
  // Null and unregistered objects both yield an empty string.
  return BLString();
}

void ClassRegistry::ListClasses(BLSystemPrintFunction print) const {
  print = OrSystemPrint(print);
  for (const auto& [name, descriptor] : m_classes) print(BLString("%s", name).GetText());
}

void ClassRegistry::ListObjects(BLSystemPrintFunction print) const {
  print = OrSystemPrint(print);
  for (const auto& [name, entry] : m_objects) {
    print(BLString("%s %s;", entry.name, entry.info).GetText());
  }
}
