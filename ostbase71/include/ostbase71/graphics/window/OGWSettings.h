// Settings of the window layer and the registration of an application, its
// program and its file extensions, kept in the per-user settings store
// (platform/SettingsStore.h).
//
// Every key is built from the base name (maker and product, "Quenvik\OstraSDK\"
// by default) and an application name (null: the layer's, set by
// OGWInitialize or OGWSetApplicationName):
//   settings           user root     "Software\" + base + application
//   program path       machine root  "SOFTWARE\" + base + application, default value
//   file extension     classes root  "." + extension: the default value names the
//                                    application ("OstraSDK." + application), the
//                                    value "Backup" what was there before
// Names compare without regard to case. Values longer than 255 bytes read as
// absent. Results: 0 success, VERR_ERROR failure; texts and buffers that the
// functions return come from malloc and are freed by the caller with free.
#pragma once

#include "ostbase71/graphics/window/OGW.h"

// Value types.
constexpr long OGWVALUE_STRING = 1;  // text without its NUL
constexpr long OGWVALUE_BINARY = 3;
constexpr long OGWVALUE_DWORD = 4;  // 32 bits, little-endian

// Sets the base name: at most 262 characters, '\' appended when missing,
// spaces replaced by '_'. 0.
OSTBASE_API long OGWSetBaseName(const char* name);
OSTBASE_API char* OGWGetBaseName();
// At most 255 characters, spaces replaced by '_'. 0.
OSTBASE_API long OGWSetApplicationName(const char* name);
OSTBASE_API char* OGWGetApplicationName();

// Creates the settings key and sets the value (size bytes of data, with the
// type given): 0 or VERR_ERROR.
OSTBASE_API long OGWSetValue(const char* name, const void* data, long size, long type,
                             const char* application = nullptr);
// The value's bytes and a NUL after them; null when the key or the value is
// missing (or the value is longer than 255 bytes).
OSTBASE_API void* OGWGetValue(const char* name, const char* application = nullptr);
// 1 when OGWGetValue would find the value, else 0.
OSTBASE_API long OGWIsValueSet(const char* name, const char* application = nullptr);
OSTBASE_API long OGWDeleteValue(const char* name, const char* application = nullptr);

OSTBASE_API long OGWSetInt(const char* name, int value, const char* application = nullptr);
OSTBASE_API long OGWSetFloat(const char* name, float value, const char* application = nullptr);
OSTBASE_API long OGWSetDouble(const char* name, const double& value,
                              const char* application = nullptr);
OSTBASE_API long OGWSetString(const char* name, const char* value,
                              const char* application = nullptr);
// 0 when the value is absent; a value shorter than the type reads as its
// bytes followed by zeros.
OSTBASE_API int OGWGetInt(const char* name, const char* application = nullptr);
OSTBASE_API float OGWGetFloat(const char* name, const char* application = nullptr);
OSTBASE_API double OGWGetDouble(const char* name, const char* application = nullptr);
// Null when absent.
OSTBASE_API char* OGWGetString(const char* name, const char* application = nullptr);

// Registers the program of a command line (null: the running program) as the
// application's program. A quoted path ends at its closing quote; an unquoted
// one at the first blank after which what comes before names a file (the
// whole line when none does), so arguments after it are dropped. 0, or
// VERR_ERROR when no such program exists, its path is longer than 255 bytes
// or the store cannot be written.
OSTBASE_API long OGWRegisterApplication(const char* application, const char* commandLine);
// The registered program path, or null.
OSTBASE_API char* OGWGetRegisteredApplication(const char* application);
OSTBASE_API long OGWIsApplicationRegistered(const char* application);
// The names of the registered applications (at most 255) in an array that
// ends with a null entry; null when none was ever registered under the base
// name. The caller frees each name and the array.
OSTBASE_API char** OGWFindRegisteredApplications();
// Starts the registered program with the arguments (split as a command line,
// never given to a shell; null for none). creationFlags are not used. 0 when
// it started, VERR_ERROR otherwise.
OSTBASE_API long OGWRunRegisteredApplication(const char* application, const char* arguments,
                                             unsigned long creationFlags);
// Removes the application's keys from the user and the machine root: 0, or
// VERR_ERROR when either had none.
OSTBASE_API long OGWUnregisterApplication(const char* application);
// Removes "Software\" + name (null: the base name) from both roots, as above.
// A name that names no key below "Software" is refused (VERR_ERROR).
OSTBASE_API long OGWDeleteBase(const char* name);

// extension with or without its leading '.'.
// Associates it with the application, keeping the association it had in
// "Backup" (the application's own identifier when it had none): 0, also when
// it was associated already; VERR_ERROR.
OSTBASE_API long OGWRegisterExtension(const char* extension, const char* application);
// Puts "Backup" back as the association: 0 or VERR_ERROR.
OSTBASE_API long OGWRestoreExtension(const char* extension, const char* application);
// 0 not associated with the application; 1 associated, with an earlier
// association in "Backup"; 2 associated, with nothing to restore.
OSTBASE_API long OGWIsExtensionRegistered(const char* extension, const char* application);

// The folders kept in the store: machine root, key
// "Software\Microsoft\Windows\CurrentVersion", value "ProgramFilesDir"; user
// root, its subkey "Explorer\Shell Folders", value "Programs". Null when not
// set.
OSTBASE_API char* OGWGetProgramsDir();
OSTBASE_API char* OGWGetStartDir();
