// The program-wide game objects of the subsystems that come later (the mod
// list, the campaign, the command manager, ...), reached through narrow
// interfaces. Each interface T names the program's object with a static
// T* MakeDefault(); tests install a maker of their own.
//
// GameMaker<T> makes the object: with the installed maker, else with T's
// default. GameSingletonOf<T> keeps the objects that are singletons with
// the lifetime of BLSingleton.h: a getter that makes the instance on first
// use (also after a destruction), a create-if-missing for the start-up, a
// destroyer that marks the singleton destroyed and deletes the instance, and
// a guard, one static per singleton, that deletes what is left at program
// exit unless the destroyer ran.
//
// Main thread only (and static construction and destruction).
#pragma once

#include <utility>

template <class T>
class GameMaker {
 public:
  using Maker = T* (*)();
  // Null when the maker gives none (out of memory).
  static T* Make() { return s_maker != nullptr ? s_maker() : T::MakeDefault(); }
  // Null puts the default back.
  static void SetMaker(Maker maker) { s_maker = maker; }

 private:
  static inline Maker s_maker = nullptr;
};

template <class T>
class GameSingletonOf {
 public:
  static T* Get() {
    if (s_instance == nullptr) s_instance = GameMaker<T>::Make();
    return s_instance;
  }
  static void Create() { Get(); }
  // The instance without making one.
  static T* Peek() { return s_instance; }
  // The pointer is cleared before the delete, so that what the destructor
  // tears down finds the singleton gone instead of half destroyed.
  static void Destroy() {
    s_destroyed = true;
    delete std::exchange(s_instance, nullptr);
  }
  static bool WasDestroyed() { return s_destroyed; }

 private:
  template <class U>
  friend struct GameSingletonGuard;

  static void DestroyAtExit() {
    if (!s_destroyed) delete std::exchange(s_instance, nullptr);
  }

  static inline T* s_instance = nullptr;
  static inline bool s_destroyed = false;
};

// One static object per singleton, in the file that defines the interface.
template <class T>
struct GameSingletonGuard {
  GameSingletonGuard() = default;
  ~GameSingletonGuard() { GameSingletonOf<T>::DestroyAtExit(); }
  GameSingletonGuard(const GameSingletonGuard&) = delete;
  GameSingletonGuard& operator=(const GameSingletonGuard&) = delete;
};
