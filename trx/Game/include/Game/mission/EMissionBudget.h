// The current mission's budget as the game core's switches see it. The
// mission installs itself as the current budget while it runs; without one
// the switches change no money.
// Main thread only.
#pragma once

class EMissionBudget {
 public:
  // The budget a mission gets from the endless-money cheat.
  static constexpr int kEndlessMoney = 999999;

  virtual ~EMissionBudget() = default;
  virtual int GetMoneyLeft() const = 0;
  virtual void SetMoney(int money) = 0;

  // Null while no mission runs.
  static EMissionBudget* GetCurrent();
  static void SetCurrent(EMissionBudget* budget);
};
