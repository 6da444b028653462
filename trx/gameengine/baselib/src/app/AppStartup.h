// The pieces of the base library's start-up and shut-down (BLApp.h) that live
// in files of their own, and the two things a test of the whole start-up
// must set in place of the real ones: the program file (which decides the
// folder, the names and the lock) and the descriptors of the terminal
// console. Private to the app area and its tests.
#pragma once

namespace bl_app {

// Makes the files area's settings (BLFileHost.h) follow the console
// variables that hold them: copies their values now and, from then on,
// after every change (the devices read the settings at every call). The
// binding takes the change callbacks of fs_execdir, fs_basepath,
// fs_langpath, fs_savepath, fs_modpath, tx_mod, fs_nomissingmsg, s_language
// and s_debug, and stays after the shut-down. Binding again copies the values anew.
void BindFileSettings();

// The host path the start-up takes the program folder and name from; null
// or empty: the running program's file. Tests only.
void SetProgramPathForTesting(const char* path);
// The descriptors the terminal console reads command lines from and writes
// its lines to (standard input and output unless set). Tests only.
void SetConsoleDescriptorsForTesting(int inputFd, int outputFd);

}  // namespace bl_app
