// The program's backend: the desktop's keyboard and mouse through the
// platform layer, opened on the main window at their first acquiring.
#pragma once

#include <memory>

#include "input/backend/InputBackend.h"

// Null when there is no display to read.
std::unique_ptr<inputbackend::Backend> CreatePlatformInputBackend();
