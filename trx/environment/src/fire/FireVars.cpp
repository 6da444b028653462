/*
 * Defines three fire settings as console variables, two of them persistent; a new tx_firesteps
 * value must pass a callback before it takes effect.
 */
#include "environment/fire/FireVars.h"

#include "baselib/console/BLConsole.h"

#include <cstdlib>

namespace {

constexpr int kFireVarPersistent = BLConsoleVar::kPersistent;

// Vetoes a fire step count below 1; the old value stays.
bool CheckFireSteps(BLConsoleVar* var, int phase, const char* valueText) {
  if (phase != BLConsoleVar::kBeforeChange) return true;
  // atoi yields 0 for text without a leading number, so "abc" is refused just like "0".
  if (valueText != nullptr && std::atoi(valueText) >= 1) return true;
  BLGetConsole()->PrintLog("?%s must be 1 or more (keeping %s)", var->GetName().GetText(),
                           var->GetString());
  return false;
}

}  // namespace

BLConsoleVar tx_firesteps("tx_firesteps", 5, kFireVarPersistent, CheckFireSteps);
BLConsoleVar tx_showfiredata("tx_showfiredata", false, 0, nullptr);
BLConsoleVar tx_minfiretemp("tx_minfiretemp", -30000.0f, kFireVarPersistent, nullptr);
