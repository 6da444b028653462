// Common definitions of the engine core library: the export macro and the
// result codes the engine shares with the window layer.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/window/OGW.h"

// Everything a client of libostra71.so may call is marked OSTRA_API; the
// library is built with hidden visibility, so unmarked symbols stay private.
#define OSTRA_API __attribute__((visibility("default")))
