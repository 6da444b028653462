// RefCounted: a reference-counted object base. The count starts at 0;
// OnLastRelease decides what becomes of the object when the last reference
// goes (by default nothing: a subclass that lives on the heap deletes itself
// there).
#pragma once

class RefCounted {
 public:
  virtual ~RefCounted() = default;
  // Count + 1; answers the new count.
  virtual int AddRef();
  // Count - 1. When the count was 1 or less before, answers OnLastRelease's
  // result (the object may be gone then); otherwise the new count.
  virtual int Release();
  virtual int OnLastRelease() { return 0; }

  int GetRefCount() const { return m_refCount; }

 private:
  int m_refCount = 0;
};
