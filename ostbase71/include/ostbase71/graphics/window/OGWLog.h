// The connection of the window layer to an external log viewer: trace text
// and a few command words go to the viewer that listens on the local socket
// named "RIvaRuveda" (platform/LocalSocket.h); the viewer can send its whole
// text back. Every text travels as a frame with the identifier 4711 and the
// text with its NUL; the viewer's answer has the identifier 4712. When no
// viewer runs, every call does nothing.
//
// Only the window's thread uses these functions.
#pragma once

#include "ostbase71/graphics/window/OGW.h"

// Connects to the viewer: 0; VERR_NOWINDOW when no viewer of this user
// listens; OGWERR_NOMEMORY when the print buffer cannot be had.
OSTBASE_API long OGWLogInit();
// Sends the text to a connected viewer, cut at 32767 characters. A viewer
// that is gone is forgotten.
OSTBASE_API void OGWLogMessage(const char* text);
// printf-style; the result is cut at 32767 characters.
OSTBASE_API void OGWLogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
OSTBASE_API void OGWLogDeleteLine();
// Tells the viewer to close and forgets it until the next OGWLogInit.
OSTBASE_API void OGWLogQuit();
OSTBASE_API void OGWLogReset();
OSTBASE_API void OGWLogHide();
OSTBASE_API void OGWLogShow();
OSTBASE_API void OGWLogOnTop(bool onTop);
OSTBASE_API void OGWLogDisableQuit(bool disable);
// Asks the viewer for its whole text and waits up to timeoutMs milliseconds
// of the layer's timer, pumping the layer's messages meanwhile. The text in a
// block from malloc (the caller frees it with free), or null at the time-out.
OSTBASE_API char* OGWLogDump(unsigned long timeoutMs);
