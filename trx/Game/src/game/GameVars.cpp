/*
 * Defines the game's console variables with their starting values and holds the pointer to the
 * mission budget in use. Two variables act when they change: tx_gamespeed passes its value to the
 * engine timer and the physics, and cheat_endlessmoney fills the current budget. The others have
 * no callback, so code that depends on them has to read their value itself.
 */
#include "Game/game/GameVars.h"

#include "Game/game/GameServices.h"
#include "Game/mission/EMissionBudget.h"
#include "ostra71/system/OstTimer.h"

namespace {

constexpr int kGameVarPersistent = BLConsoleVar::kPersistent;
constexpr int kGameVarReadOnly = BLConsoleVar::kReadOnly;

// The static inside the function is set up on first use, so the pointer is valid even during
// static initialization. It is returned by reference so that SetCurrent can assign through it.
EMissionBudget*& CurrentBudget() {
  static EMissionBudget* budget = nullptr;
  return budget;
}

// After the switch is turned on, the running mission's money becomes
// endless; turning it off changes nothing.
bool OnEndlessMoneyChanged(BLConsoleVar* var, int phase, const char*) {
  if (phase != BLConsoleVar::kAfterChange || !var->m_boolValue) return true;
  // Without a current budget the switch has no effect here, and a budget installed later is not
  // filled by this call.
  if (EMissionBudget* budget = CurrentBudget()) budget->SetMoney(EMissionBudget::kEndlessMoney);
  return true;
}

// After a change the engine's clock runs in slow motion at the new speed
// and the physics simulation at the same scale; no speed is refused.
bool OnGameSpeedChanged(BLConsoleVar* var, int phase, const char*) {
  if (phase != BLConsoleVar::kAfterChange) return true;
  // Slow motion stays on at normal speed too; the scale is then simply 1.0.
  Ostra::Timer.SetSlowMotion(true);
  Ostra::Timer.SetSlowMotionTimeScale(var->m_floatValue);
  GamePhysicsServices::Get()->SetTimeScale(var->m_floatValue);
  return true;
}

}  // namespace

EMissionBudget* EMissionBudget::GetCurrent() {
  return CurrentBudget();
}
// Stores the bare pointer without taking ownership. Pass null before the budget is destroyed,
// because OnEndlessMoneyChanged writes through it.
void EMissionBudget::SetCurrent(EMissionBudget* budget) {
  CurrentBudget() = budget;
}

BLConsoleVar tx_gamespeed("tx_gamespeed", 1.0f, 0, OnGameSpeedChanged);
BLConsoleVar tx_difficulty("tx_difficulty", 1, kGameVarPersistent, nullptr);
BLConsoleVar tx_autosave("tx_autosave", false, 0, nullptr);
BLConsoleVar tx_autosave_time("tx_autosave_time", 60.0f, 0, nullptr);
BLConsoleVar tx_autoplaygame("tx_autoplaygame", false, 0, nullptr);
BLConsoleVar tx_autoplaygame_time("tx_autoplaygame_time", 120.0f, 0, nullptr);
BLConsoleVar tx_blkey("tx_blkey", true, 0, nullptr);
BLConsoleVar tx_showactions("tx_showactions", false, 0, nullptr);
BLConsoleVar tx_showmousepos("tx_showmousepos", false, 0, nullptr);
BLConsoleVar tx_updobj("tx_updobj", true, 0, nullptr);
BLConsoleVar tx_maxvideotextures("tx_maxvideotextures", 4, kGameVarReadOnly | kGameVarPersistent,
                                 nullptr);
// Counted in virtual screen lines, which the cutscene code scales to the real resolution.
BLConsoleVar tx_blackbar_height("tx_blackbar_height", 128.0f, kGameVarPersistent, nullptr);
// Seconds, used when a bar call passes a duration of zero or less.
BLConsoleVar tx_blackbar_fadetime("tx_blackbar_fadetime", 3.0f, kGameVarPersistent, nullptr);
BLConsoleVar tx_musiclevel("tx_musiclevel", 0.0f, 0, nullptr);
BLConsoleVar tx_scrollspeed("tx_scrollspeed", 1, kGameVarPersistent, nullptr);

BLConsoleVar cheat_developerkeys("cheat_developerkeys", false, 0, nullptr);
BLConsoleVar cheat_mastermode("cheat_mastermode", false, 0, nullptr);
BLConsoleVar cheat_endlessmoney("cheat_endlessmoney", false, 0, OnEndlessMoneyChanged);
BLConsoleVar cheat_alwaysclassified("cheat_alwaysclassified", false, 0, nullptr);

BLConsoleVar tx_defaultbasepos_x("tx_defaultbasepos_x", 219.0f, kGameVarPersistent, nullptr);
BLConsoleVar tx_defaultbasepos_y("tx_defaultbasepos_y", 70.0f, kGameVarPersistent, nullptr);
BLConsoleVar tx_devmode("tx_devmode", false, kGameVarReadOnly, nullptr);
BLConsoleVar tx_tagmarker("tx_tagmarker", "Objects/Misc/3dcursor.txp", kGameVarPersistent, nullptr);
BLConsoleVar tx_undomemory("tx_undomemory", 32768, kGameVarPersistent, nullptr);
BLConsoleVar tx_xmlcheckpassed("tx_xmlcheckpassed", false, 0, nullptr);
