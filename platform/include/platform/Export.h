// The export macro of libtarvex_platform.so. The library is built with hidden
// visibility; what its callers may use is marked PLATFORM_API.
#pragma once

#define PLATFORM_API __attribute__((visibility("default")))
