// The options menu tests' console variables: those of the subsystems the
// menu reaches by name, registered here with their owners' defaults when
// the owners are not linked into the tests, and a scope that puts the texts
// of the variables a test changes back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "baselib/console/BLConsoleVar.h"

namespace option_vars {

// The variable of that name, or a new one with the owner's default (int,
// float or bool).
template <class T>
BLConsoleVar& Var(const char* name, T value) {
  BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(name);
  return var != nullptr ? *var : *new BLConsoleVar(name, value, BLConsoleVar::kPersistent, nullptr);
}

inline BLConsoleVar& Difficulty() {
  return Var("tx_difficulty", 1);
}
inline BLConsoleVar& ScrollSpeed() {
  return Var("tx_scrollspeed", 1);
}
inline BLConsoleVar& MusicVolume() {
  return Var("a_musicvolume", 0.3f);
}
inline BLConsoleVar& Volume3d() {
  return Var("a_3dvolume", 1.0f);
}
inline BLConsoleVar& Volume2d() {
  return Var("a_2dvolume", 0.5f);
}
inline BLConsoleVar& DetailLevel() {
  return Var("tx_detaillevel", 2);
}
inline BLConsoleVar& FakeShadow() {
  return Var("tx_fakeshadow", false);
}

// The variables a test may change, their texts put back afterwards.
class VarTexts {
 public:
  explicit VarTexts(std::vector<BLConsoleVar*> vars) {
    for (BLConsoleVar* var : vars) m_saved.emplace_back(var, var->GetString());
  }
  ~VarTexts() {
    for (auto& [var, text] : m_saved) var->SetString(text.c_str());
  }
  VarTexts(const VarTexts&) = delete;
  VarTexts& operator=(const VarTexts&) = delete;

 private:
  std::vector<std::pair<BLConsoleVar*, std::string>> m_saved;
};

}  // namespace option_vars
