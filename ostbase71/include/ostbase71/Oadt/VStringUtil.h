// Free functions on 8-bit C strings: duplication, suffix tests, ASCII
// case-insensitive compare and search, bounded copy, path joining, bracket
// extraction, name numbering, and the '@' form of parameter paths
// ("Color[2].x" -> "Color@2@x") that the parameter system walks.
//
// Functions that return a new buffer allocate it with malloc; the caller
// releases it with free (OstbaseDealloc is the same heap).
#pragma once

#include "ostbase71/core/Ostbase.h"

class VString;

// Null for null; else a new copy of the text.
OSTBASE_API char* OstbaseStrDup(const char* text);

// False for a null or empty text; else whether the last character is c.
OSTBASE_API bool EndsWith(const char* text, char c);
// Whether text ends with suffix exactly (case-sensitive). Neither may be null.
OSTBASE_API bool EndsWith(const char* text, const char* suffix);
// As EndsWith, compared with vstricmp. Neither may be null.
OSTBASE_API bool EndsWithI(const char* text, const char* suffix);

// Compares with 'a'..'z' mapped to 'A'..'Z' (nothing else mapped); always
// returns -1, 0 or 1. Bytes compare as unsigned.
OSTBASE_API int vstricmp(const char* a, const char* b);
// First place where pattern occurs in text ignoring the case of ASCII letters
// (the C run-time's toupper in the "C" locale); null when there is none or
// when either text is empty or null.
OSTBASE_API char* vstristr(const char* text, const char* pattern);
// Copies at most size - 1 characters and terminates dest (when size >= 1). A
// null or empty source, or a size of 0 or 1, gives an empty dest (nothing is
// written for size 0). Returns dest.
OSTBASE_API char* vstrncpy(char* dest, const char* source, unsigned size);

// Appends relative to path with one backslash between them: adds '\' when the
// path is not empty and ends in neither '/' nor '\', then skips one leading
// '/' or '\' of relative. Nothing for a null relative path.
OSTBASE_API void AppendRelativePath(VString& path, const char* relative);

// New copy of the text between the first open character and its matching close
// character ("f(a(b)c)" -> "a(b)c"); null when there is none, when a close
// comes before any open, or when open equals close.
OSTBASE_API char* GetBracketString(const char* text, char open, char close);
// New copy of the part before the first c (the whole text when c does not
// occur); null for a null text.
OSTBASE_API char* GetStringBefore(const char* text, char c);
// Pointer into text just after the first c; null when c does not occur or the
// text is null.
OSTBASE_API const char* GetStringAfter(const char* text, char c);
// Pointer past all leading occurrences of c; null stays null.
OSTBASE_API const char* IgnoreLeadingChar(const char* text, char c);

// Gives a name a numeric suffix with the given number of digits or increases
// it: with 3 digits "Box" -> "Box_001", "Box_001" -> "Box_002", "" -> "_001".
OSTBASE_API void IncrementNumbering(VString& name, int digits);

// Longest parameter path (without terminator) that ParseParameterString
// converts.
constexpr int V_MAX_PARAMETER_PATH = 2047;

// Converts a parameter path into its '@' form: '[' '.' ',' become '@', ']' is
// dropped. Returns 1 on success. Returns 0 and leaves result empty for a null
// or empty path, unbalanced brackets, a converted form that begins or ends
// with '@', and a converted form longer than V_MAX_PARAMETER_PATH characters.
// Uses a process-wide scratch buffer: main thread only.
OSTBASE_API int ParseParameterString(const char* path, VString& result);
// Splits at the first '@': first gets the part before it, rest the part after
// it. Without '@' first gets the whole path and rest is empty (without
// buffer); a null path gives an empty first.
OSTBASE_API void SplitParameterString(const char* path, VString& first, VString& rest);
// For "<number>@<rest>": rest becomes the text after the first '@' and the
// number is returned (0 for an empty number). -1 for a null or empty path, a
// path without '@', or a number part holding anything but 0-9.
OSTBASE_API int SplitArrayString(const char* path, VString& rest);
// 1 when the text is a non-empty run of ASCII letters, '_' and (not first)
// digits; else 0.
OSTBASE_API int IsValidVariableName(const char* text);
