// Surface-effect configuration of a world: the shader-effect library files to
// load and the assignments of effects (with a parameter text) to surfaces,
// polygon keys, surfaces of model files or surface numbers. Read from the
// configuration file (.o3s: a version line, FXLIB and SRFFX lines) or from a
// world script (.osa: LoadShaderFile(...), AssignEffectToSurface(...), ...,
// which also carry the world name and a linear depth fog); written only as
// .o3s. Effect names are not resolved here.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VStrList.h"
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/Ostbase.h"

#include <cstdint>

class IVFileInStream;
class IVFileOutStream;
class IVFileStreamManager;

struct OSTBASE_API SurfaceFXAssignment_t {
  SurfaceFXAssignment_t() : surfaceNumber(-1), polygonKey(0) {}

  int GetSurfaceNumber() const { return surfaceNumber; }
  const char* GetSurfaceName() const { return surfaceName.AsChar(); }
  const char* GetEffectName() const { return effectName.AsChar(); }
  // Raw texts: null when never set.
  const char* GetEffectParams() { return effectParams.GetChar(); }
  const char* GetModelFile() { return modelFile.GetChar(); }
  int IsPolygonKey() const { return polygonKey; }

  int32_t surfaceNumber;  // -1 when the assignment names its surface
  VString surfaceName;    // surface name, or the polygon key
  VString effectName;
  VString effectParams;
  VString modelFile;   // empty for world surfaces
  int32_t polygonKey;  // 1 when surfaceName is a polygon key
};

class OSTBASE_API VSurfaceFXConfig {
 public:
  VSurfaceFXConfig();
  virtual ~VSurfaceFXConfig();
  VSurfaceFXConfig(const VSurfaceFXConfig&) = delete;
  VSurfaceFXConfig& operator=(const VSurfaceFXConfig&) = delete;

  int GetNumAssignments() const { return m_Assignments.GetLength(); }
  SurfaceFXAssignment_t* GetAssignment(int index) const;
  int GetNumLibFiles() const { return m_LibFiles.GetLength(); }
  const char* GetLibFilename(int index) const;
  // Null and empty names are ignored.
  void AddLibFilename(const char* name);
  // Index of the first name equal ignoring case; -1 for none, null or empty.
  int FindLibFilename(const char* name) const;
  void AddLibFilenameUnique(const char* name);

  // Cuts "effect:params" in place: effect is the whole text up to a ':',
  // params the rest (null when nothing follows), with every '|' outside
  // double quotes turned into ','.
  static void SplitEffectAndParam(char* text, char** effect, char** params);

  void AddSurfaceEffect(const char* surface, const char* effect, const char* params,
                        int polygonKey);
  void AddModelFileEffect(const char* model, const char* surface, const char* effect,
                          const char* params);
  void AddSurfaceEffect(int number, const char* effect, const char* params);

  // 0 when no fog was set; else all five filled and 1.
  int GetLinearDepthFogSetup(float& start, float& end, unsigned char& r, unsigned char& g,
                             unsigned char& b) const;
  // Raw text, null when never set.
  const char* GetWorldName() { return m_sWorldName.GetChar(); }
  void SetO3SVersion(int major, int minor) {
    m_iVersion[0] = static_cast<int16_t>(major);
    m_iVersion[1] = static_cast<int16_t>(minor);
  }
  void GetO3SVersion(int& major, int& minor) const {
    major = m_iVersion[0];
    minor = m_iVersion[1];
  }

  // Appends what an .o3s text holds. An empty stream succeeds without
  // change. 0 when an SRFFX line's count does not match its effects (the
  // entries before it stay), or when the file cannot be opened.
  int LoadO3SFile(IVFileInStream* stream);
  int LoadO3SFile(const char* file, IVFileStreamManager* manager);
  // Replaces the configuration by what a world script holds; an empty stream
  // succeeds without change.
  int LoadOSAFile(IVFileInStream* stream);
  int LoadOSAFile(const char* file, IVFileStreamManager* manager);
  // Writes the .o3s form. The format has no place for a model file, a
  // surface number or the polygon-key flag: such an assignment is written as
  // a plain surface assignment, a warning names what was lost and the result
  // is 0. Also 0 when a byte could not be written (the stream is flushed and
  // its failed-write flag read) or the file not created.
  int WriteO3SFile(IVFileOutStream* out);
  int WriteO3SFile(const char* file, IVFileStreamManager* manager);

  // Deletes every assignment, empties the lists and the world name and
  // clears the fog; the version stays.
  void ReleaseAll();

 private:
  int ParseO3SFile(char* text, int length);
  int ParseOSAFile(char* text, int length);

  int16_t m_iVersion[2];
  VSurfaceAssignmentList m_Assignments;
  VStrList m_LibFiles;
  int32_t m_bFogSet;
  float m_fFogStart, m_fFogEnd;
  uint8_t m_FogColor[4];
  VString m_sWorldName;
};
