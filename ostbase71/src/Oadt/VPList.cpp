/*
 * Keeps an ordered, growable array of untyped pointers and frees just the array, not what the
 * elements point to. Expand is the one place that allocates; the adding methods call it before
 * they write, also after Reset has dropped the array. AddUniqueSorted and FindSorted rely on
 * ascending address order, which the other adding methods and Reverse do not maintain. Removal is
 * either immediate, closing the gap, or in two steps: flagging nulls a slot and RemoveFlagged
 * later compacts the list.
 */
#include "ostbase71/Oadt/VPList.h"

#include "ostbase71/core/OstbaseMemory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

V_IMPLEMENT_DYNAMIC(VPList, VTypedObject, &g_OstbaseModule)

namespace {

// Integers give unrelated pointers a total order, which the built-in < on pointers does not
// promise.
uintptr_t Address(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

VPList::VPList() : m_pArray(nullptr), m_iCount(0), m_iCapacity(0) {
  Expand(0);
}

VPList::VPList(int initialSize) : m_pArray(nullptr), m_iCount(0), m_iCapacity(0) {
  Expand(initialSize);
}

VPList::VPList(const VPList& other)
    : VTypedObject(other), m_pArray(nullptr), m_iCount(0), m_iCapacity(0) {
  Expand(other.m_iCount);
  if (other.m_iCount > 0) {
    memcpy(m_pArray, other.m_pArray, sizeof(void*) * other.m_iCount);
    m_iCount = other.m_iCount;
  }
}

VPList::~VPList() {
  delete[] m_pArray;
}

VPList& VPList::operator=(const VPList& other) {
  Copy(other);
  return *this;
}

void VPList::Copy(const VPList& other) {
  const int n = other.m_iCount;
  if (n < 0) return;
  Expand(n);
  // After Expand, other.m_pArray is the fresh array when other is this list.
  if (n > 0) memmove(m_pArray, other.m_pArray, sizeof(void*) * n);
  for (int i = n; i < m_iCount; ++i) m_pArray[i] = nullptr;
  m_iCount = n;
}

// Doubles from the current capacity, or from 4, until wantedSize fits: 9 wanted with capacity 4
// gives 16. It reallocates even when the capacity already suffices, so pointers into the old array
// do not survive a call.
void VPList::Expand(int wantedSize) {
  int capacity = m_iCapacity > 0 ? m_iCapacity : 4;
  while (capacity < wantedSize) {
    // Another doubling would overflow int, so the exact size is taken.
    if (capacity > INT_MAX / 2) {
      capacity = wantedSize;
      break;
    }
    capacity *= 2;
  }
  void** fresh = new void*[capacity];
  V_ASSERT(fresh != nullptr && capacity >= wantedSize);
  int kept = 0;
  if (m_pArray) {
    kept = std::min(m_iCount, capacity);
    if (kept > 0) memcpy(fresh, m_pArray, sizeof(void*) * kept);
    delete[] m_pArray;
  }
  for (int i = kept; i < capacity; ++i) fresh[i] = nullptr;
  m_pArray = fresh;
  m_iCapacity = capacity;
}

void VPList::Append(void* element) {
  if (m_iCount >= m_iCapacity) Expand(m_iCount + 1);
  m_pArray[m_iCount++] = element;
}

void VPList::Append(VPList& other) {
  const int n = other.m_iCount;
  if (n <= 0) return;
  Expand(m_iCount + n);
  // Reads through other.m_pArray after Expand, which also covers other == this.
  memmove(m_pArray + m_iCount, other.m_pArray, sizeof(void*) * n);
  m_iCount += n;
}

void VPList::Attach(VPList& other) {
  // Attaching a list to itself would append and then drop everything.
  if (&other == this) return;
  Append(other);
  other.Reset();
}

// The index must lie in 0 to m_iCount; m_iCount itself appends without shifting.
void VPList::Insert(void* element, int index) {
  if (m_iCount >= m_iCapacity) Expand(m_iCount + 1);
  if (index < m_iCount) {
    memmove(m_pArray + index + 1, m_pArray + index, sizeof(void*) * (m_iCount - index));
  }
  m_pArray[index] = element;
  ++m_iCount;
}

int VPList::AddUnique(void* element) {
  if (Find(element) >= 0) return 0;
  Append(element);
  return 1;
}

// Returns the element's index whether it was added or already there, unlike AddUnique, whose
// result tells the two apart.
int VPList::AddUniqueSorted(void* element) {
  if (m_iCount <= 0) {
    if (!m_pArray) Expand(4);
    Append(element);
    return 0;
  }
  const uintptr_t key = Address(element);
  int low = 0;
  int high = m_iCount - 1;
  // The range low to high is never empty, so the loop ends on a match or an insertion. With
  // addresses 10, 20, 30, 40 and key 25, middle 1 moves low to 2; middle 2 then holds 30 and
  // equals low, so 25 goes in at index 2.
  for (;;) {
    const int middle = (low + high) / 2;
    const uintptr_t here = Address(m_pArray[middle]);
    if (key == here) return middle;
    if (key < here) {
      if (low == middle) {
        Insert(element, low);
        return low;
      }
      high = middle - 1;
    } else {
      if (high == low) {
        Insert(element, low + 1);
        return low + 1;
      }
      low = middle + 1;
    }
  }
}

int VPList::Find(const void* element) const {
  for (int i = 0; i < m_iCount; ++i) {
    if (m_pArray[i] == element) return i;
  }
  return -1;
}

int VPList::FindSorted(void* element) {
  const uintptr_t key = Address(element);
  int low = 0;
  int high = m_iCount - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const uintptr_t here = Address(m_pArray[middle]);
    if (key == here) return middle;
    if (key < here) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return -1;
}

int VPList::IsSorted() {
  for (int i = 0; i + 1 < m_iCount; ++i) {
    if (Address(m_pArray[i]) > Address(m_pArray[i + 1])) return 0;
  }
  return 1;
}

// qsort passes the addresses of two slots, so compare must dereference once to reach the elements.
// FindSorted works afterwards only if compare orders by ascending address.
void VPList::Sort(int (*compare)(const void*, const void*)) {
  if (m_iCount > 1) qsort(m_pArray, static_cast<size_t>(m_iCount), sizeof(void*), compare);
}

void VPList::RemoveAt(int index) {
  if (m_iCount <= 0 || !m_pArray) return;
  if (index < 0 || index >= m_iCount) return;
  memmove(m_pArray + index, m_pArray + index + 1, sizeof(void*) * (m_iCount - index - 1));
  m_pArray[--m_iCount] = nullptr;
}

void VPList::Remove(const void* element) {
  // Null is refused because Find would match a flagged slot; an absent element gives -1, which
  // RemoveAt ignores.
  if (!element || !m_pArray) return;
  RemoveAt(Find(element));
}

// The other elements keep their indices, so a loop over the list can flag entries as it goes.
void VPList::FlagForRemovalAt(int index) {
  if (index >= 0 && index < m_iCount) m_pArray[index] = nullptr;
}

void VPList::FlagForRemoval(const void* element) {
  const int index = Find(element);
  if (index >= 0) m_pArray[index] = nullptr;
}

void VPList::RemoveFlagged() {
  // Compacts in place and in order, as kept never passes i: A, null, B becomes A, B.
  int kept = 0;
  for (int i = 0; i < m_iCount; ++i) {
    if (m_pArray[i]) m_pArray[kept++] = m_pArray[i];
  }
  for (int i = kept; i < m_iCount; ++i) m_pArray[i] = nullptr;
  m_iCount = kept;
}

void* VPList::Pop() {
  if (m_iCount <= 0) return nullptr;
  void* last = m_pArray[--m_iCount];
  m_pArray[m_iCount] = nullptr;
  return last;
}

void VPList::Trim() {
  if (m_iCount > 0) m_pArray[--m_iCount] = nullptr;
}

void VPList::Truncate(int newCount) {
  if (newCount <= 0) {
    Reset();
    return;
  }
  // Growing through Truncate would expose slots that were never filled.
  if (newCount < m_iCount) m_iCount = newCount;
}

void VPList::Reset() {
  delete[] m_pArray;
  m_pArray = nullptr;
  m_iCount = 0;
  m_iCapacity = 0;
}

void VPList::Reverse() {
  if (m_iCount > 1) std::reverse(m_pArray, m_pArray + m_iCount);
}

int VPList::operator==(const VPList& other) const {
  if (m_iCount != other.m_iCount) return 0;
  // Makes empty lists equal even when one has no array after Reset.
  if (m_iCount == 0) return 1;
  if (!m_pArray || !other.m_pArray) return 0;
  for (int i = 0; i < m_iCount; ++i) {
    if (m_pArray[i] != other.m_pArray[i]) return 0;
  }
  return 1;
}
