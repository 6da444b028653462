// TRXSCRIPT_API marks what implements the script API (the classes and
// functions that trxscript declares): the program builds with hidden
// symbols, and only what it exports (the program links with ENABLE_EXPORTS)
// can be resolved for a script. The interpreter still takes only the names
// the API header declares, and only from the program itself.
#pragma once

#define TRXSCRIPT_API __attribute__((visibility("default")))
