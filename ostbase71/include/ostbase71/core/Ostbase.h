// Common definitions of the engine base library: the export macro and the
// basic fixed-width types that stored formats rely on.
#pragma once

#include <cstddef>
#include <cstdint>

// Everything a client of libostbase71.so may call is marked OSTBASE_API; the
// library is built with hidden visibility, so unmarked symbols stay private.
#define OSTBASE_API __attribute__((visibility("default")))

// Largest path the engine's fixed path buffers hold, terminator included.
constexpr int V_MAX_PATH = 260;
