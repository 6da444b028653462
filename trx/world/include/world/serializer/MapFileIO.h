// The byte layout of strings, wide strings, vectors and 3x3 matrices in map
// files, shared by every versioned map-file record.
//
//   string       int32 n, then the n characters and a zero (4 + n + 1 bytes)
//   wide string  int32 n, then n 16-bit characters and a zero one (2n + 6)
//   vector       x, y, z as float32 (12 bytes; w is not stored)
//   3x3 matrix   m0..m8 as float32 (36 bytes)
//
// Each answers false for a null file and otherwise true exactly when every
// byte moved. A stored length that is negative or larger than the bytes left
// in the file is refused before anything is allocated or read, and the
// target keeps its content.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class BLFile;

bool WriteString(BLFile* file, const BLString& text);
bool ReadString(BLFile* file, BLString& text);
bool WriteFileWString(BLFile* file, const BLWString& text);
bool ReadFileWString(BLFile* file, BLWString& text);
bool WriteFileVector(BLFile* file, const OstVector_cl& v);
bool ReadFileVector(BLFile* file, OstVector_cl& v);
bool WriteFileMatrix3(BLFile* file, const OstMatrix3x3_cl& m);
bool ReadFileMatrix3(BLFile* file, OstMatrix3x3_cl& m);
