// The lifetime of the area's singletons: made on first use by the getter
// (again after an explicit destruction, which then yields a new instance),
// destroyed explicitly at shut-down, and otherwise by a guard at program exit.
#pragma once

#include <utility>

namespace bl_system {

template <class T>
class Singleton {
 public:
  template <class... Args>
  static T* Get(Args&&... args) {
    if (s_instance == nullptr) s_instance = new T(std::forward<Args>(args)...);
    return s_instance;
  }
  // The instance without making one; null when there is none.
  static T* Peek() { return s_instance; }
  // The pointer is cleared before the instance is deleted, so that what the
  // destructor tears down finds the singleton gone instead of half destroyed.
  static void Destroy() { delete std::exchange(s_instance, nullptr); }

 private:
  static inline T* s_instance = nullptr;
};

// One static object per singleton destroys what is left at program exit.
template <class T>
struct SingletonGuard {
  ~SingletonGuard() { Singleton<T>::Destroy(); }
};

}  // namespace bl_system
