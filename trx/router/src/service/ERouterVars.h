// The route finder's tuning variables and debug switches, created at static
// initialisation, none persistent and none with a change handler. The
// searches read their cached values each time they need them. The route
// finder also reads four variables of the actions (actions/base/
// ActionVars.h): tx_rf_usestreets, tx_rf_step, tx_rf_debug and tx_rf_acf.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// Single steps (int): the steps ERouteFinder::Step grants every request (1);
// the step box display (-1), read by nothing.
extern BLConsoleVar tx_rf_stepcount;
extern BLConsoleVar tx_rf_stepboxdisplay;
// The local search (float unless said otherwise): persons may plan curves
// (bool 1); the step lengths of persons (30), of vehicles (250) and of
// the large fire engines (1000); the factor of the detour nodes' corner
// offset and merge distance (1.42); the weight of the target distance in an
// item's cost (1); the factor on reverse manoeuvres (1.6) and the cost of a
// change between forward and reverse (200); the most items taken (int
// 3500), the largest open list (int 3000) and node table (int 3500) of one
// search; tx_rf_sep (25), read by nothing.
extern BLConsoleVar tx_rf_personusecurve;
extern BLConsoleVar tx_rf_bop;
extern BLConsoleVar tx_rf_bov;
extern BLConsoleVar tx_rf_bos;
extern BLConsoleVar tx_rf_adf;
extern BLConsoleVar tx_rf_tef;
extern BLConsoleVar tx_rf_sep;
extern BLConsoleVar tx_rf_backfactor;
extern BLConsoleVar tx_rf_changepenalty;
extern BLConsoleVar tx_rf_mscl;
extern BLConsoleVar tx_rf_mqsl;
extern BLConsoleVar tx_rf_mtsl;
// Manoeuvre planning (float): the largest heading difference counted as
// aligned (radians, 3 degrees); the cost of a turn on the spot (50); the
// fraction of pi below which a heading change is driven as one curve (0.6).
extern BLConsoleVar tx_rf_mad;
extern BLConsoleVar tx_rf_htp;
extern BLConsoleVar tx_rf_tdtf;
// The street search (int 0): how street routes turn at junctions: 0 the
// intersection of the offset lanes, 1 the bisector, 2 the outgoing lane,
// other values no offset.
extern BLConsoleVar tx_rf_streetmode;
