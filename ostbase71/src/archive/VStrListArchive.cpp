// The archive forms of the lists: object references read into list and
// typed-object pointers, and the stored form of VStrList.
#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VStrList.h"
#include "ostbase71/archive/VArchive.h"

VArchive& operator>>(VArchive& ar, VTypedObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}

VArchive& operator>>(VArchive& ar, const VTypedObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}

VArchive& operator>>(VArchive& ar, VPList*& list) {
  // VPList itself is not serializable, so it cannot be asked for by class;
  // the object is read without an expected class and its class checked here,
  // so that a stream cannot pass another class off as a list.
  VTypedObject* object = ar.ReadObject(nullptr);
  if (object && !object->IsOfType(VPList::GetClassTypeId())) {
    list = nullptr;
    VThrowArchiveException(VArchiveException::BadClass, nullptr);
  }
  list = static_cast<VPList*>(object);
  return ar;
}

void VStrList::SerializeX(VArchive& ar) {
  if (ar.IsLoading()) {
    long count = 0;
    ar >> count;
    // Strings are appended as they are read, so a stream that claims more
    // than it holds ends in the archive's end-of-file exception, not in an
    // allocation sized by the claim.
    for (long i = 0; i < count; ++i) {
      char* text = nullptr;
      ar >> text;
      VPList::Append(text);
    }
  } else {
    ar << static_cast<long>(m_iCount);
    for (int i = 0; i < m_iCount; ++i) ar << Get(i);
  }
}

VArchive& operator<<(VArchive& ar, VStrList& list) {
  list.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, VStrList* list) {
  list->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VStrList& list) {
  list.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VStrList* list) {
  list->SerializeX(ar);
  return ar;
}
