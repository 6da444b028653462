// Where the timers, threads and the class registry send their console lines
// and error records. Lines go to stderr until the console (which lies above
// this area) connects itself at static start-up; error records become
// BLError records. Tests install their own hooks to capture what is written.
//
// The hooks may be called from any thread (a worker's lock misuse is
// reported on the worker). Installing a hook is not synchronised with a call
// already running through the previous one.
#pragma once

// One console line, without a trailing newline; text is never null.
using BLSystemPrintFunction = void (*)(const char* text);
// An error record: message and source file are never null; code 1 is out of
// memory, 2 an invalid argument or state, 4 a failed thread creation.
using BLSystemErrorFunction = void (*)(const char* message, int code, const char* sourceFile,
                                       int line);

// Null restores the default (stderr). Returns the hook that was installed.
BLSystemPrintFunction BLSetSystemPrint(BLSystemPrintFunction print);
BLSystemErrorFunction BLSetSystemError(BLSystemErrorFunction report);

// A console line through the installed hook.
void BLSystemPrint(const char* text);
// Records an error through the installed hook; the caller then goes on with
// its failure result. Null texts become "UNKNOWN".
void BLSystemReportError(const char* message, int code, const char* sourceFile, int line);
// Writes the error record and throws it (a BLError); the one failure of this
// area that is thrown rather than returned. A hook installed in place of the
// default sees the error as well.
[[noreturn]] void BLSystemThrowError(const char* message, int code, const char* sourceFile,
                                     int line);
