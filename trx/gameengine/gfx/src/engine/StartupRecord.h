// The engine's start-up record as the renderer variables make it, and the
// folder the engine base library's file system starts at.
#pragma once

#include "ostra71/render/OstraConfig.h"

#include <string>

// The engine's defaults with the values of the renderer variables.
OstraConfig_t BuildStartupRecord();
// The program's absolute folder on the host, with its final '/': fs_execdir
// when it is absolute, else the folder of the running program's file (never
// the working folder).
std::string ProgramRootFolder();
// ProgramRootFolder() followed by fs_basepath, as a path of the engine base
// library's file system (the host drive, '\' separators).
std::string EngineFileSystemRoot();
