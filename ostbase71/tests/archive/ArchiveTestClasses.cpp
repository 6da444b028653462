/*
 * Moves test objects through an archive, with one Serialize serving both directions, so its two
 * branches must keep the same field order. The class records hang on a single module, which a type
 * manager has to register before it can find them. References between objects carry no ownership.
 */
#include "archive/ArchiveTestClasses.h"

#include <vector>

namespace archtest {

VModule g_archiveTestModule = {1,       1,       "ArchiveTests", "Tests", "archive test classes",
                               nullptr, nullptr, nullptr,        nullptr, nullptr,
                               nullptr, nullptr};

std::set<Tracked*>& Tracked::Live() {
  static std::set<Tracked*> live;
  return live;
}

void Tracked::DeleteAll() {
  // Works on a copy, because each delete runs ~Tracked, which erases the object from Live() and
  // would invalidate an iterator walking that set.
  std::vector<Tracked*> all(Live().begin(), Live().end());
  for (Tracked* t : all) delete t;
}

V_IMPLEMENT_SERIAL(ArchLeaf, VTypedObject, 2, &g_archiveTestModule)
V_IMPLEMENT_SERIAL(ArchDerivedLeaf, ArchLeaf, 1, &g_archiveTestModule)
V_IMPLEMENT_SERIAL(ArchOther, VTypedObject, 1, &g_archiveTestModule)
V_IMPLEMENT_SERIAL(ArchNode, VTypedObject, 1, &g_archiveTestModule)
V_IMPLEMENT_DYNCREATE(ArchUnserializable, VTypedObject, &g_archiveTestModule)

VType g_archNotCreatableType = {
    "ArchNotCreatable",   nullptr, 8,       1, &VTypedObject::classVTypedObject,
    &g_archiveTestModule, nullptr, nullptr, 0, nullptr};
static V_REGISTER_CLASS s_registerNotCreatable(&g_archNotCreatableType);

void ArchLeaf::Serialize(VArchive& ar) {
  if (ar.IsLoading()) {
    ar >> value;
  } else {
    ar << value;
  }
}

void ArchDerivedLeaf::Serialize(VArchive& ar) {
  // The base part goes first in both directions, so the extra byte follows the value in the
  // stream.
  ArchLeaf::Serialize(ar);
  if (ar.IsLoading()) {
    ar >> extra;
  } else {
    ar << extra;
  }
}

void ArchNode::Serialize(VArchive& ar) {
  if (ar.IsLoading()) {
    ar >> value >> name;
    first = ar.ReadObject(nullptr);
    second = ar.ReadObject(nullptr);
  } else {
    ar << value << name << first << second;
  }
}

}  // namespace archtest
