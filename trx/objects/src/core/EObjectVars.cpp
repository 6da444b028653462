/*
 * Defines the tx_ console variables with their starting values and flags. The other flags decide
 * nothing here; they are handed to BLConsoleVar.
 */
#include "objects/core/EObjectVars.h"

namespace {
constexpr int kP = BLConsoleVar::kPersistent;
}  // namespace

// Combines two flags: read-only and persistent.
BLConsoleVar tx_tickspersecond("tx_tickspersecond", 20, BLConsoleVar::kReadOnly | kP, nullptr);
BLConsoleVar tx_updactions("tx_updactions", true, 0, nullptr);
BLConsoleVar tx_smoothmovement("tx_smoothmovement", true, kP, nullptr);
BLConsoleVar tx_rf_use("tx_rf_use", false, kP, nullptr);
BLConsoleVar tx_rf_useforcivil("tx_rf_useforcivil", false, 0, nullptr);
BLConsoleVar tx_footprints("tx_footprints", false, kP, nullptr);
BLConsoleVar tx_footprinttime("tx_footprinttime", 10.0f, kP, nullptr);
