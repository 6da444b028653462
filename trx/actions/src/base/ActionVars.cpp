/*
 * Defines the console variables that tune the actions, as global objects built during static
 * initialisation. Each definition gives the console name, which matches the C++ identifier, then
 * the default value, the flags and a null last argument. Static initialisers in other source files
 * must not rely on these objects being constructed already.
 */
#include "actions/base/ActionVars.h"

namespace {
// A compile-time constant, so the definitions below can use it whatever the initialisation order.
constexpr int kPersistent = BLConsoleVar::kPersistent;
}  // namespace

BLConsoleVar tx_rf_hrrt("tx_rf_hrrt", 0.7f, 0, nullptr);
BLConsoleVar tx_rf_hrrtuc("tx_rf_hrrtuc", 2.0f, 0, nullptr);
BLConsoleVar tx_rf_hrrdf("tx_rf_hrrdf", 3.0f, 0, nullptr);
BLConsoleVar tx_rf_hsrrdf("tx_rf_hsrrdf", 10.0f, 0, nullptr);
BLConsoleVar tx_rf_hsiadf("tx_rf_hsiadf", 5.0f, 0, nullptr);
BLConsoleVar tx_rf_ppdf("tx_rf_ppdf", 2.0f, 0, nullptr);
BLConsoleVar tx_rf_msd("tx_rf_msd", 0.0f, 0, nullptr);
BLConsoleVar tx_rf_minstreetdist("tx_rf_minstreetdist", 2500.0f, 0, nullptr);
BLConsoleVar tx_rf_groupstreettargetdist("tx_rf_groupstreettargetdist", 500.0f, 0, nullptr);
BLConsoleVar tx_rf_pof("tx_rf_pof", 80.0f, 0, nullptr);
BLConsoleVar tx_rf_pos("tx_rf_pos", 90.0f, 0, nullptr);
BLConsoleVar tx_rf_vof("tx_rf_vof", 350.0f, 0, nullptr);
BLConsoleVar tx_rf_vos("tx_rf_vos", 250.0f, 0, nullptr);
// The default is an int literal, unlike the 5.0f of tx_rf_hsiadf. The literal's type takes part in
// choosing the constructor, so adding or dropping the suffix can change the kind of variable.
BLConsoleVar tx_rf_smoothsteps("tx_rf_smoothsteps", 5, 0, nullptr);
BLConsoleVar tx_rf_stepsinadvance("tx_rf_stepsinadvance", 5, 0, nullptr);
BLConsoleVar cheat_dorvan("cheat_dorvan", false, 0, nullptr);
BLConsoleVar tx_rf_hsd("tx_rf_hsd", 5.0f, 0, nullptr);
BLConsoleVar tx_rf_hof("tx_rf_hof", 500.0f, 0, nullptr);
BLConsoleVar tx_rf_hos("tx_rf_hos", 400.0f, 0, nullptr);
// Persistence is set per variable: this one carries the flag, while its tx_rf_ neighbours above
// pass 0.
BLConsoleVar tx_smoothdistance("tx_smoothdistance", 150.0f, kPersistent, nullptr);
BLConsoleVar cheat_sharpshooterphysic("cheat_sharpshooterphysic", false, 0, nullptr);
BLConsoleVar tx_sharpshooter_idletime("tx_sharpshooter_idletime", 2.0f, kPersistent, nullptr);
BLConsoleVar tx_shooter_range("tx_shooter_range", 750.0f, kPersistent, nullptr);
BLConsoleVar tx_shooter_power("tx_shooter_power", 200.0f, kPersistent, nullptr);
BLConsoleVar tx_shooter_spread("tx_shooter_spread", 9.0f, kPersistent, nullptr);
BLConsoleVar tx_shooter_idletime("tx_shooter_idletime", 1.0f, kPersistent, nullptr);
BLConsoleVar tx_chop_two("tx_chop_two", true, 0, nullptr);
BLConsoleVar tx_chop_time("tx_chop_time", 3.5f, 0, nullptr);
BLConsoleVar tx_chop_t0("tx_chop_t0", 1.3f, 0, nullptr);
BLConsoleVar tx_chop_h0("tx_chop_h0", 0.96f, 0, nullptr);
BLConsoleVar tx_chop_t1("tx_chop_t1", 1.0f, 0, nullptr);
BLConsoleVar tx_chop_h1("tx_chop_h1", 0.99f, 0, nullptr);
BLConsoleVar tx_rf_usestreets("tx_rf_usestreets", false, kPersistent, nullptr);

// --- Path driving ---
BLConsoleVar tx_rf_acf("tx_rf_acf", 0.05f, 0, nullptr);
BLConsoleVar tx_rf_step("tx_rf_step", false, 0, nullptr);
BLConsoleVar tx_rf_debug("tx_rf_debug", false, 0, nullptr);
