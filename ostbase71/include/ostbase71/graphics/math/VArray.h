// VArray: a growable array of values. New slots are value-initialised
// (zero for numbers, pointers and vertices); elements are copied on growth.
//
// When a resize needs more than the capacity, the capacity becomes the larger
// of (capacity + step) and the requested size, where step is the grow-by
// count or, when that is 0, size / 8 clamped to 4 .. 1024. Resizing to 0
// frees the storage.
#pragma once

template <class T>
class VArray {
 public:
  explicit VArray(int growBy = 0)
      : m_pData(nullptr), m_iSize(0), m_iCapacity(0), m_iGrowBy(growBy) {}
  VArray(const VArray&) = delete;
  VArray& operator=(const VArray&) = delete;
  ~VArray() { delete[] m_pData; }

  int GetSize() const { return m_iSize; }
  // No range test.
  T& operator[](int i) { return m_pData[i]; }
  const T& operator[](int i) const { return m_pData[i]; }
  T* GetData() { return m_pData; }
  const T* GetData() const { return m_pData; }

  // Sizes below 0 count as 0.
  void SetSize(int newSize) {
    if (newSize <= 0) {
      delete[] m_pData;
      m_pData = nullptr;
      m_iSize = 0;
      m_iCapacity = 0;
      return;
    }
    if (newSize > m_iCapacity) {
      int step = m_iGrowBy;
      if (step == 0) {
        step = m_iSize / 8;
        if (step < 4) step = 4;
        if (step > 1024) step = 1024;
      }
      int capacity = m_iCapacity + step;
      if (capacity < newSize) capacity = newSize;
      T* data = new T[capacity]();
      for (int i = 0; i < m_iSize; ++i) data[i] = m_pData[i];
      delete[] m_pData;
      m_pData = data;
      m_iCapacity = capacity;
    } else {
      for (int i = m_iSize; i < newSize; ++i) m_pData[i] = T();
    }
    m_iSize = newSize;
  }

  // Returns the new element's index.
  int Add(const T& value) {
    const int index = m_iSize;
    SetSize(m_iSize + 1);
    m_pData[index] = value;
    return index;
  }

 private:
  T* m_pData;
  int m_iSize;
  int m_iCapacity;
  int m_iGrowBy;
};
