// The engine's one include for OpenGL. libepoxy declares every GL function
// and extension and resolves each on its first call through the context
// current at that time (GLX under the window layer), so nothing is loaded by
// hand and an entry point the driver lacks is never called through a null
// pointer unnoticed. <epoxy/gl.h> cannot be mixed with <GL/gl.h> or
// <GL/glext.h>, so engine code includes this header and no other GL header.
//
// Every GL call needs the engine's context current on the calling thread (the
// main thread); the window layer makes it current when it creates it.
#pragma once

#include <epoxy/gl.h>
