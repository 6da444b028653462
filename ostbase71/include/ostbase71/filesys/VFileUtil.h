// Path and file utilities: taking Windows paths apart, a simple wildcard
// match, splitting a command line into words, relative paths, and whole-file
// and whole-folder work on disk.
//
// Both '\' and '/' separate everywhere. The const char* forms return a new
// string from the library heap (free it with OstbaseDealloc); the char* forms
// rewrite the caller's buffer with a result that is never longer than the
// input. Disk paths go through the platform file layer: names resolve without
// regard to case, "C:" is the host's root, and the working folder never
// changes.
#pragma once

#include "ostbase71/core/Ostbase.h"

// Up to and including the last separator; "" when there is none and for null
// or empty input.
OSTBASE_API char* ExtractDir(const char* path);
// Cuts after the last separator; a text without separator stays as it is.
OSTBASE_API void ExtractDir(char* path);

// Up to and including the second separator from the right (a trailing one
// counts): "c:\a\b\c.txt" and "c:\a\b\" give "c:\a\". "" with fewer than two;
// null for null or empty input.
OSTBASE_API char* ExtractParentDir(const char* path);
// The same cut in place; fewer than two separators give "".
OSTBASE_API void ExtractParentDir(char* path);

// The name between the last two separators ("c:\a\b\c.txt" gives "b"); "" with
// fewer than two separators or when they are adjacent; null for null or empty.
OSTBASE_API char* ExtractLastDir(const char* path);
OSTBASE_API void ExtractLastDir(char* path);

// The file name without extension: "" when the path ends with a separator,
// else the part after the last separator cut at its last dot. A dot in the
// last position does not count here ("abc." stays "abc.").
OSTBASE_API char* ExtractFile(const char* path);
// In place, a dot in the last position does count ("abc." becomes "abc").
OSTBASE_API void ExtractFile(char* path);

// The text after the last dot when no separator follows it; "" otherwise.
OSTBASE_API char* ExtractExt(const char* path);
OSTBASE_API void ExtractExt(char* path);

// The name with extension after the last separator; "" when the path ends with
// a separator, has no separator, or is null or empty.
OSTBASE_API char* ExtractFileExt(const char* path);
// In place: a text without separator stays as it is.
OSTBASE_API void ExtractFileExt(char* path);

// 1 when file matches pattern: equal folder parts (with case), the file's
// extension begins with the pattern's (a trailing '*' dropped; case-sensitive),
// and the bases are equal or, with a trailing '*' on the pattern's base, the
// file's begins with it. '?' and inner stars are plain characters. 0 for null.
// Texts of any length are compared.
OSTBASE_API int CompareFileToSpec(const char* file, const char* pattern);

// Splits text into words at spaces; '"' switches quoting on and off and is
// dropped; empty words are skipped. Up to maxWords words are stored in words,
// each a new buffer from the global operator new[] that the caller deletes
// with delete[]. Returns the number of words stored; words beyond maxWords are
// dropped. Texts and words of any length are accepted.
OSTBASE_API long SplitString(const char* text, char** words, int maxWords);

// path relative to base ("c:\data\a.txt" against "c:\data\sub\" gives
// "..\a.txt"; a base without trailing separator counts its last component as
// a file name); compared without regard to ASCII case. A copy of path when
// nothing is common. Null only when memory is exhausted.
OSTBASE_API char* GetRelativePath(const char* path, const char* base);

// 1 when path is a folder that could become the working folder; 0 for an
// empty path.
OSTBASE_API long ExistsDir(const char* path);
// Creates the folder with its missing parents; 0 on success, -1 on failure. A
// folder that already exists gives -1.
OSTBASE_API long RecursiveMakeDir(const char* path);
// Copies a whole file with its access and modification times. When the
// destination has the same length and modification time (whole seconds) it is
// left alone and the result is 0. -201 the source cannot be opened, -202 the
// destination cannot be written; an existing destination stays as it was
// when the copy fails.
OSTBASE_API long FileCopy(const char* source, const char* destination);
// Makes linkFile a symbolic link to target (this platform has no shell links;
// the description is not stored). 0 on success, -1 on failure (also when
// linkFile exists).
OSTBASE_API long CreateLink(const char* target, const char* linkFile, const char* description);
// Copies the folder tree sourceDir into destDir: sub-folders first (created
// with RecursiveMakeDir, then copied likewise), then the files (failIfExists
// as given); every destination file loses its read-only attribute. report, if
// given, receives a line for every folder created and every file copied, and
// "*** ERROR! *** The following file did not copy:\r\n" before a file that
// failed. 0 when every file of the top folder copied, -1 when one failed,
// -206 when sourceDir is not a folder that can be entered.
OSTBASE_API long CopyAll(const char* sourceDir, const char* destDir, bool failIfExists,
                         void (*report)(const char* line));
