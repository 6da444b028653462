// The actions' tuning console variables, created at static initialisation.
// None has a change handler. tx_footprints, tx_footprinttime and
// tx_smoothmovement, which the actions read as well, are the objects'
// (objects/core/EObjectVars.h). Some variables are read by nothing; they
// exist so that the console lists and sets them.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// Route finding (EActionFindPath; tx_rf_msd also the move and bridge
// crossing actions): float unless said otherwise, no flags.
extern BLConsoleVar tx_rf_hrrt;                   // 0.7
extern BLConsoleVar tx_rf_hrrtuc;                 // 2
extern BLConsoleVar tx_rf_hrrdf;                  // 3
extern BLConsoleVar tx_rf_hsrrdf;                 // 10
extern BLConsoleVar tx_rf_hsiadf;                 // 5
extern BLConsoleVar tx_rf_ppdf;                   // 2
extern BLConsoleVar tx_rf_msd;                    // 0
extern BLConsoleVar tx_rf_minstreetdist;          // 2500
extern BLConsoleVar tx_rf_groupstreettargetdist;  // 500
extern BLConsoleVar tx_rf_pof;                    // 80
extern BLConsoleVar tx_rf_pos;                    // 90
extern BLConsoleVar tx_rf_vof;                    // 350
extern BLConsoleVar tx_rf_vos;                    // 250
extern BLConsoleVar tx_rf_smoothsteps;            // int 5
extern BLConsoleVar tx_rf_stepsinadvance;         // int 5
// The flash grenade's cheat, also tested by free play (bool 0).
extern BLConsoleVar cheat_dorvan;
// Helicopter flight (float, no flags).
extern BLConsoleVar tx_rf_hsd;  // 5
extern BLConsoleVar tx_rf_hof;  // 500
extern BLConsoleVar tx_rf_hos;  // 400
// The move action's smoothing distance (float 150, persistent).
extern BLConsoleVar tx_smoothdistance;
// Shooting (the cheat bool 0, no flags; the others float, persistent).
extern BLConsoleVar cheat_sharpshooterphysic;
extern BLConsoleVar tx_sharpshooter_idletime;  // 2
extern BLConsoleVar tx_shooter_range;          // 750
extern BLConsoleVar tx_shooter_power;          // 200
extern BLConsoleVar tx_shooter_spread;         // 9
extern BLConsoleVar tx_shooter_idletime;       // 1
// Tree chopping (no flags): tx_chop_time is read by the chopped tree's
// action, the others by nothing.
extern BLConsoleVar tx_chop_two;   // bool 1
extern BLConsoleVar tx_chop_time;  // 3.5
extern BLConsoleVar tx_chop_t0;    // 1.3
extern BLConsoleVar tx_chop_h0;    // 0.96
extern BLConsoleVar tx_chop_t1;    // 1
extern BLConsoleVar tx_chop_h1;    // 0.99
// Route following on the street graph: vehicles far enough from their
// target ask for a street route first (bool 0, persistent).
extern BLConsoleVar tx_rf_usestreets;

// --- Path driving (EActionFindPath following a path; no flags) ---
// The acceleration per game step as a fraction of the base speed (float
// 0.05); a smoothing search's compute passes also run its single step
// (bool 0); the followed paths are drawn every step (bool 0).
extern BLConsoleVar tx_rf_acf;
extern BLConsoleVar tx_rf_step;
extern BLConsoleVar tx_rf_debug;
