// The lifetime of the program's singletons (the base library's registries and
// managers, and the program's managers above them):
//   - a getter makes the instance on first use, and again after an explicit
//     destruction, which then yields a new instance;
//   - an explicit create at start-up makes it when absent;
//   - an explicit destroy at shut-down deletes it and marks it destroyed;
//   - a guard object, one static per singleton, destroys what is left at
//     program exit unless the instance was destroyed explicitly.
// The guard stays away once shut-down has run because the order of static
// destruction across files is unknown: an instance made again after the
// shut-down (by a late caller) lives until the process ends rather than being
// torn down while other statics may still use it.
//
// A singleton class derives from BLSingleton, keeps its constructor private
// and befriends BLSingletonOf<T>:
//
//   class Manager : public BLSingleton {
//    public:
//     static Manager* GetInstance() { return BLSingletonOf<Manager>::Get(); }
//    private:
//     template <class T> friend class BLSingletonOf;
//     Manager() = default;
//   };
//   BLSingletonGuard<Manager> g_managerGuard;  // in the manager's .cpp
//
// Main thread only (and static construction and destruction).
#pragma once

#include <utility>

// The base of the singletons: destroyable through this type.
class BLSingleton {
 public:
  BLSingleton() = default;
  virtual ~BLSingleton() = default;
  BLSingleton(const BLSingleton&) = delete;
  BLSingleton& operator=(const BLSingleton&) = delete;
};

// The global pointer and the destroyed flag of singleton T.
template <class T>
class BLSingletonOf {
 public:
  // The instance, made with args when there is none (also after Destroy).
  template <class... Args>
  static T* Get(Args&&... args) {
    if (s_instance == nullptr) s_instance = new T(std::forward<Args>(args)...);
    return s_instance;
  }
  // Makes the instance with args when there is none (start-up).
  template <class... Args>
  static void Create(Args&&... args) {
    Get(std::forward<Args>(args)...);
  }
  // The instance without making one; null when there is none.
  static T* Peek() { return s_instance; }
  // Marks the singleton destroyed, then deletes the instance (shut-down).
  // The pointer is cleared before the delete, so that what the destructor
  // tears down finds the singleton gone instead of half destroyed.
  static void Destroy() {
    s_destroyed = true;
    delete std::exchange(s_instance, nullptr);
  }
  // Whether Destroy ran; the guard then leaves the singleton alone.
  static bool WasDestroyed() { return s_destroyed; }

 private:
  template <class U>
  friend struct BLSingletonGuard;

  // At program exit: deletes what is left unless Destroy ran.
  static void DestroyAtExit() {
    if (!s_destroyed) delete std::exchange(s_instance, nullptr);
  }

  static inline T* s_instance = nullptr;
  static inline bool s_destroyed = false;
};

// One static object per singleton, in the singleton's .cpp.
template <class T>
struct BLSingletonGuard {
  BLSingletonGuard() = default;
  ~BLSingletonGuard() { BLSingletonOf<T>::DestroyAtExit(); }
  BLSingletonGuard(const BLSingletonGuard&) = delete;
  BLSingletonGuard& operator=(const BLSingletonGuard&) = delete;
};
