// Internal to the platform library: the one place that starts SDL's video
// subsystem. Windows, GL contexts, display modes and events all need it, and
// SDL must be started once per process with the same hints.
#pragma once

namespace platform::detail {

// Starts SDL's video subsystem on first use (once it has started, later
// calls return at once). False when no display can be reached (no DISPLAY,
// or the X server refused us); SDL's error text then says why, and the next
// call tries again. Call from the thread that owns the windows.
bool EnsureSdlVideo();

}  // namespace platform::detail
