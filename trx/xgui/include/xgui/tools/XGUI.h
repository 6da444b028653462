// The toolkit's start-up, frame and shut-down, called by the program: the
// input state, the renderer, the skin and the desktop (each made unless one
// is already installed, so tests bring their own), the front end with its
// tools, the frame callback in the update chain, the file requester and the
// message box. Main thread only.
#pragma once

// Prints and logs "Init XGUI..."; always true.
bool XGUIInit();
// Prints and logs "Destroy XGUI..." and takes down what XGUIInit made, in
// the reverse order of its dependencies.
void XGUIDestroy();
// While the desktop is visible: 2D drawing (the screen filled black when no
// world is loaded), the desktop, the end of 2D drawing.
void XGUIDraw();
// The update chain's callback: a console view made stale elsewhere is
// refreshed, then the desktop takes its input while visible and active.
// Returns 0.
int XGUIFrameCallback();
