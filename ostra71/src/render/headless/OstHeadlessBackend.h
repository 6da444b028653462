// The back end without a display: it records instead of drawing.
#pragma once

#include <memory>
#include <vector>

#include "render/backend/OstBackend.h"

std::unique_ptr<OstBackend_i> OstCreateHeadlessBackend();

// The renders the headless back end recorded since Init, oldest first (at
// most the last 256); null for any other back end. For the engine's tests.
const std::vector<OstFrameRecord_t>* OstGetHeadlessFrameRecords(const OstBackend_i* backend);
