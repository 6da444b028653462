/*
 * Defines the scene's console switches and the autosave path. Those that keep their value carry
 * the persistent flag; tx_showpathes and tx_showoccluder pass 0 instead. RunOcclusionTest's
 * per-object check reads tx_showoccluder to draw a line from a hidden object to its occluder.
 */
#include "world/scene/ESceneVars.h"

BLConsoleVar tx_showobjnames("tx_showobjnames", false, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_autosave_filepath("tx_autosave_filepath", "mod:/Maps/autosave.txm",
                                  BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_ambientsound("tx_ambientsound", true, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_showcampos("tx_showcampos", false, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_showpathes("tx_showpathes", false, 0, nullptr);
BLConsoleVar tx_showoccluder("tx_showoccluder", false, 0, nullptr);
BLConsoleVar tx_doocclusion("tx_doocclusion", true, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_shadow("tx_shadow", true, BLConsoleVar::kPersistent, nullptr);
