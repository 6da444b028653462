/*
 * Defines the console variables that tune the route finder, each registered under its own name
 * with a start value. The literal's type matters: 30.0f makes a float variable, 3500 an int and
 * true a bool, and readers use the matching cached value.
 */
#include "service/ERouterVars.h"

BLConsoleVar tx_rf_stepcount("tx_rf_stepcount", 1, 0, nullptr);
BLConsoleVar tx_rf_stepboxdisplay("tx_rf_stepboxdisplay", -1, 0, nullptr);
BLConsoleVar tx_rf_personusecurve("tx_rf_personusecurve", true, 0, nullptr);
BLConsoleVar tx_rf_bop("tx_rf_bop", 30.0f, 0, nullptr);
BLConsoleVar tx_rf_bov("tx_rf_bov", 250.0f, 0, nullptr);
BLConsoleVar tx_rf_bos("tx_rf_bos", 1000.0f, 0, nullptr);
BLConsoleVar tx_rf_mad("tx_rf_mad", 0.05235988f, 0, nullptr);
BLConsoleVar tx_rf_adf("tx_rf_adf", 1.42f, 0, nullptr);
BLConsoleVar tx_rf_htp("tx_rf_htp", 50.0f, 0, nullptr);
BLConsoleVar tx_rf_tef("tx_rf_tef", 1.0f, 0, nullptr);
BLConsoleVar tx_rf_sep("tx_rf_sep", 25.0f, 0, nullptr);
// 0.6 of pi is about 1.885 radians, or 108 degrees.
BLConsoleVar tx_rf_tdtf("tx_rf_tdtf", 0.6f, 0, nullptr);
BLConsoleVar tx_rf_backfactor("tx_rf_backfactor", 1.6f, 0, nullptr);
BLConsoleVar tx_rf_changepenalty("tx_rf_changepenalty", 200.0f, 0, nullptr);
BLConsoleVar tx_rf_mscl("tx_rf_mscl", 3500, 0, nullptr);
BLConsoleVar tx_rf_mqsl("tx_rf_mqsl", 3000, 0, nullptr);
BLConsoleVar tx_rf_mtsl("tx_rf_mtsl", 3500, 0, nullptr);
BLConsoleVar tx_rf_streetmode("tx_rf_streetmode", 0, 0, nullptr);
