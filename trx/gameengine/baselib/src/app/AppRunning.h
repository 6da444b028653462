// The running flag that BLInit sets and BLQuit, a close request or a quit
// message clear; private to the app area (and its tests, which start the
// pieces of the start-up one by one).
#pragma once

namespace bl_app {

bool IsRunning();
void SetRunning(bool running);

}  // namespace bl_app
