// The environment's picture tests draw in the engine's shared picture window.
#pragma once

#include "ostra71_test/PictureWindow.h"

namespace environment_test {

using ostra_test::PictureWindow;

}  // namespace environment_test
