// VPList: the engine's growable array of untyped pointers. It never owns what
// its elements point to. Capacity starts at 4 and doubles (4, 8, 16, ...);
// null elements are allowed and also mark elements flagged for removal while
// a list is walked (FlagForRemoval, then RemoveFlagged).
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/core/VType.h"

class VArchive;

class OSTBASE_API VPList : public VTypedObject {
  V_DECLARE_DYNAMIC(VPList)

 public:
  // Empty list with 4 slots.
  VPList();
  // Empty list whose capacity is 4 doubled until it reaches initialSize.
  explicit VPList(int initialSize);
  VPList(const VPList& other);
  ~VPList() override;

  VPList& operator=(const VPList& other);
  // Replaces the elements by the other's (always in a fresh array).
  void Copy(const VPList& other);

  // No range check: the index must lie in 0 .. capacity-1.
  void*& Get(int index) const { return m_pArray[index]; }
  void*& operator[](int index) const { return m_pArray[index]; }
  void** GetPtrs() { return m_pArray; }
  int GetLength() const { return m_iCount; }
  int IsEmpty() const { return m_iCount == 0 ? 1 : 0; }

  void Append(void* element);
  void Push(void* element) { Append(element); }
  // Appends the other's elements in order; the other is unchanged.
  void Append(VPList& other);
  // Appends the other's elements, then empties the other and releases its array.
  void Attach(VPList& other);
  // The index must lie in 0 .. count.
  void Insert(void* element, int index);
  // 0 when the element is already present; else appends it and returns 1.
  int AddUnique(void* element);
  // Keeps the list sorted by address; returns the element's position whether
  // or not it was added.
  int AddUniqueSorted(void* element);
  // Index of the first equal element, or -1.
  int Find(const void* element) const;
  // Binary search in a list sorted by address; -1 when absent.
  int FindSorted(void* element);
  // 1 when the addresses ascend (equal neighbours allowed).
  int IsSorted();
  // qsort with compare receiving pointers to two slots.
  void Sort(int (*compare)(const void*, const void*));

  // Ignores an index outside 0 .. count-1.
  void RemoveAt(int index);
  // Removes the first equal element; ignores null.
  void Remove(const void* element);
  // Sets the element to null; compacted later by RemoveFlagged.
  void FlagForRemovalAt(int index);
  void FlagForRemoval(const void* element);
  // Removes every null element, keeping the others' order.
  void RemoveFlagged();
  // Null when empty; else removes and returns the last element.
  void* Pop();
  // Drops the last element, if any.
  void Trim();
  // newCount >= 1 (at most the count) becomes the count; 0 or less releases the
  // array like Reset.
  void Truncate(int newCount);
  // Releases the array; count and capacity become 0.
  void Reset();
  void Reverse();

  // Same count and the same elements in the same order.
  int operator==(const VPList& other) const;
  int operator!=(const VPList& other) const { return (*this == other) ? 0 : 1; }

 protected:
  // Reallocates to a capacity of at least wantedSize (4 doubled); always
  // allocates a fresh array.
  void Expand(int wantedSize);

  void** m_pArray;
  int32_t m_iCount;
  int32_t m_iCapacity;
};

// Reads one object reference (any class) with VArchive::ReadObject.
OSTBASE_API VArchive& operator>>(VArchive& ar, VTypedObject*& object);
OSTBASE_API VArchive& operator>>(VArchive& ar, const VTypedObject*& object);
OSTBASE_API VArchive& operator>>(VArchive& ar, VPList*& list);

// A VPList whose operations take and give T*. It owns nothing; its
// destructor only runs ~VPList.
template <class T>
class VTypedPList : public VPList {
 public:
  VTypedPList() {}
  explicit VTypedPList(int initialSize) : VPList(initialSize) {}
  VTypedPList(const VTypedPList& other) : VPList(other) {}
  ~VTypedPList() override {}

  VTypedPList& operator=(const VTypedPList& other) {
    VPList::Copy(other);
    return *this;
  }
  void Copy(const VTypedPList& other) { VPList::Copy(other); }

  void Append(T* element) { VPList::Append(static_cast<void*>(element)); }
  void Push(T* element) { VPList::Append(static_cast<void*>(element)); }
  void Insert(T* element, int index) { VPList::Insert(static_cast<void*>(element), index); }
  void Remove(T* element) { VPList::Remove(static_cast<const void*>(element)); }
  T*& Get(int index) const { return reinterpret_cast<T*&>(m_pArray[index]); }
  void Set(int index, T* element) { m_pArray[index] = static_cast<void*>(element); }
  T* Pop() { return static_cast<T*>(VPList::Pop()); }
};

class VAction;
class VShaderEffect;
class VShaderFXLib;
class VShaderEffectParam;
class VEffectFallback;
class VFile;
class VParamContainer;
class VSenderReceiver;
class VSingleShader;
class VString;
struct ShaderParameter_t;
struct SurfaceFXAssignment_t;

#define V_DECLARE_TYPED_PLIST(ListName, T)                              \
  class OSTBASE_API ListName : public VTypedPList<T> {                  \
   public:                                                              \
    ListName() {}                                                       \
    explicit ListName(int initialSize) : VTypedPList<T>(initialSize) {} \
    ListName(const ListName& other) : VTypedPList<T>(other) {}          \
    ~ListName() override {}                                             \
    ListName& operator=(const ListName& other) {                        \
      VPList::Copy(other);                                              \
      return *this;                                                     \
    }                                                                   \
    void Copy(const ListName& other) { VPList::Copy(other); }           \
  };

V_DECLARE_TYPED_PLIST(VActionList, VAction)
V_DECLARE_TYPED_PLIST(VEffectList, VShaderEffect)
V_DECLARE_TYPED_PLIST(VFXLibList, VShaderFXLib)
V_DECLARE_TYPED_PLIST(VFXParamList, VShaderEffectParam)
V_DECLARE_TYPED_PLIST(VFallbackList, VEffectFallback)
V_DECLARE_TYPED_PLIST(VFileList, VFile)
V_DECLARE_TYPED_PLIST(VModuleList, VModule)
V_DECLARE_TYPED_PLIST(VParamContainerList, VParamContainer)
V_DECLARE_TYPED_PLIST(VSenderReceiverList, VSenderReceiver)
V_DECLARE_TYPED_PLIST(VShaderList, VSingleShader)
V_DECLARE_TYPED_PLIST(VShaderParamList, ShaderParameter_t)
V_DECLARE_TYPED_PLIST(VSurfaceAssignmentList, SurfaceFXAssignment_t)

// A typed list of VString pointers; it does not own the strings.
class OSTBASE_API VStringList : public VTypedPList<VString> {
 public:
  VStringList() {}
  explicit VStringList(int initialSize) : VTypedPList<VString>(initialSize) {}
  VStringList(const VStringList& other) : VTypedPList<VString>(other) {}
  ~VStringList() override {}
  VStringList& operator=(const VStringList& other) {
    VPList::Copy(other);
    return *this;
  }
  void Copy(const VStringList& other) { VPList::Copy(other); }
  VString* operator[](int index) const { return Get(index); }
};
