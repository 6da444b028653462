// The editor's map autosave and the check of its target path.
#pragma once

// Whether a virtual path names a file inside one of the writable roots:
// its device is "save", "mod" or "base" (compared without case) and the
// path after the device's colon is relative, holds no further colon and
// never climbs with "..". The device itself keeps the file inside its
// folder when it opens it (symbolic links included).
bool IsWritableVirtualPath(const char* url);

// Saves the map through the editor's map writer to url, and logs "Autosave
// map to %s done! (%.0f)" with url and the timer value. A path outside the
// writable roots is not written: "?Autosave refused: %s is outside the
// writable folders" instead; a failed write prints "?Autosave map to %s
// failed". True when the map was written.
bool SceneAutosave(const char* url, double timerSec);
