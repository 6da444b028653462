/*
 * Keeps a list of effect assignments, shader library names, a world name and linear fog values,
 * filled from two text formats (.o3s and .osa) and written back as .o3s. The path overloads open a
 * stream, hand it to the stream overload and close it again. That overload reads the whole stream
 * into one heap buffer, which the parser cuts up in place by writing terminators, and frees it
 * once the parser returns. Parsed fields are therefore pointers into a short-lived buffer, and
 * whatever the Add methods keep must not depend on it.
 */
#include "ostbase71/graphics/shaders/VSurfaceFXConfig.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/core/VType.h"
#include "ostbase71/streams/IVFileStream.h"

#include "graphics/shaders/ShaderText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsBlank(char c) {
  return c == ' ';
}

// Works in place: the result points into the given text, whose tail is overwritten, so the text
// must be writable. Only the space character counts as blank; a tab stays.
char* TrimBlanks(char* text) {
  while (IsBlank(*text)) ++text;
  size_t n = std::strlen(text);
  while (n > 0 && IsBlank(text[n - 1])) --n;
  text[n] = '\0';
  return text;
}

// Cuts the text into lines at CR, LF and NUL, trimmed of blanks; empty lines
// are left out.
std::vector<char*> SplitLines(char* text, int length) {
  std::vector<char*> lines;
  char* start = text;
  // Runs one step past the last character so that a final line without a line break is also
  // collected. This writes to text[length], so the buffer needs length + 1 bytes. With "a\r\nb"
  // the LF closes an empty line, which is dropped, leaving "a" and "b".
  for (int i = 0; i <= length; ++i) {
    char& c = text[i];
    if (i == length || c == '\r' || c == '\n' || c == '\0') {
      c = '\0';
      char* line = TrimBlanks(start);
      if (*line) lines.push_back(line);
      start = text + i + 1;
    }
  }
  return lines;
}

// Splits at every separator outside double quotes; empty parts dropped.
std::vector<char*> SplitOutsideQuotes(char* text, const char* separators) {
  std::vector<char*> parts;
  bool quoted = false;
  char* start = text;
  for (char* p = text;; ++p) {
    const char c = *p;
    if (c == '"') quoted = !quoted;
    // The end of the text is tested first because strchr also finds the terminator of the
    // separator string. Quotes stay in the parts, and an unclosed quote keeps the rest of the text
    // in one part.
    if (c == '\0' || (!quoted && std::strchr(separators, c))) {
      *p = '\0';
      if (*start) parts.push_back(start);
      if (c == '\0') break;
      start = p + 1;
    }
  }
  return parts;
}

// Reads the whole stream into a NUL-terminated buffer; null when memory runs
// out.
char* ReadAll(IVFileInStream* stream, int& length) {
  // The caller frees the buffer with std::free. The size must not be negative; both callers turn
  // away sizes below 1 beforehand.
  const int size = stream->GetSize();
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
  length = 0;
  if (!buffer) return nullptr;
  while (length < size) {
    const int n = stream->Read(buffer + length, size - length);
    // A short read is not an error: the text simply ends at the bytes received, and length reports
    // that number rather than the stream size.
    if (n <= 0) break;
    length += n;
  }
  buffer[length] = '\0';
  return buffer;
}

}  // namespace

VSurfaceFXConfig::VSurfaceFXConfig()
    : m_iVersion{1, 1},
      m_Assignments(32),
      m_LibFiles(8),
      m_bFogSet(0),
      m_fFogStart(0.f),
      m_fFogEnd(0.f),
      m_FogColor{0, 0, 0, 0} {}

VSurfaceFXConfig::~VSurfaceFXConfig() {
  ReleaseAll();
}

// The config keeps ownership of the returned assignment; the pointer is dead after ReleaseAll.
SurfaceFXAssignment_t* VSurfaceFXConfig::GetAssignment(int index) const {
  if (index < 0 || index >= m_Assignments.GetLength()) return nullptr;
  return m_Assignments.Get(index);
}

const char* VSurfaceFXConfig::GetLibFilename(int index) const {
  if (index < 0 || index >= m_LibFiles.GetLength()) return nullptr;
  return m_LibFiles.Get(index);
}

void VSurfaceFXConfig::AddLibFilename(const char* name) {
  m_LibFiles.AddString(name);
}

int VSurfaceFXConfig::FindLibFilename(const char* name) const {
  return m_LibFiles.FindString(name);
}

// Null, empty and already listed names are ignored. The parsers call AddLibFilename directly, so a
// name repeated in a file is listed twice.
void VSurfaceFXConfig::AddLibFilenameUnique(const char* name) {
  if (name && *name && FindLibFilename(name) < 0) AddLibFilename(name);
}

// Cuts the text at its first colon, in place. Since commas separate the fields of an .o3s line,
// parameters carry '|' instead, turned back here outside quotes: "Fx:a=1|b=2" gives effect "Fx"
// and params "a=1,b=2". Without a colon, or with nothing after it, params is null.
void VSurfaceFXConfig::SplitEffectAndParam(char* text, char** effect, char** params) {
  *effect = text;
  *params = nullptr;
  char* colon = std::strchr(text, ':');
  if (!colon) return;
  *colon = '\0';
  if (!colon[1]) return;
  *params = colon + 1;
  bool quoted = false;
  for (char* p = *params; *p; ++p) {
    if (*p == '"') quoted = !quoted;
    if (*p == '|' && !quoted) *p = ',';
  }
}

void VSurfaceFXConfig::AddSurfaceEffect(const char* surface, const char* effect, const char* params,
                                        int polygonKey) {
  auto* a = new SurfaceFXAssignment_t;
  a->surfaceName = surface;
  a->effectName = effect;
  if (params) a->effectParams = params;  // null stays null: no parameter text
  a->polygonKey = polygonKey;
  m_Assignments.Append(a);
}

void VSurfaceFXConfig::AddModelFileEffect(const char* model, const char* surface,
                                          const char* effect, const char* params) {
  auto* a = new SurfaceFXAssignment_t;
  a->modelFile = model;
  a->surfaceName = surface;
  a->effectName = effect;
  if (params) a->effectParams = params;  // null stays null: no parameter text
  m_Assignments.Append(a);
}

// Identifies the surface by number, leaving the names empty. WriteO3SFile takes a number of -1 to
// mean that none was set.
void VSurfaceFXConfig::AddSurfaceEffect(int number, const char* effect, const char* params) {
  auto* a = new SurfaceFXAssignment_t;
  a->surfaceNumber = number;
  a->surfaceName = "";
  a->modelFile = "";
  a->effectName = effect;
  if (params) a->effectParams = params;  // null stays null: no parameter text
  m_Assignments.Append(a);
}

int VSurfaceFXConfig::GetLinearDepthFogSetup(float& start, float& end, unsigned char& r,
                                             unsigned char& g, unsigned char& b) const {
  // Without fog the output arguments are left untouched, so callers must check the result before
  // using them.
  if (!m_bFogSet) return 0;
  start = m_fFogStart;
  end = m_fFogEnd;
  r = m_FogColor[0];
  g = m_FogColor[1];
  b = m_FogColor[2];
  return 1;
}

void VSurfaceFXConfig::ReleaseAll() {
  // The array holds plain pointers, so the assignments have to be deleted before Reset forgets
  // them.
  for (int i = 0; i < m_Assignments.GetLength(); ++i) delete m_Assignments.Get(i);
  m_Assignments.Reset();
  m_LibFiles.Reset();
  m_sWorldName.Reset();
  // Clearing the flag is enough: the old fog values stay but are no longer handed out.
  m_bFogSet = 0;
}

// ---- .o3s

int VSurfaceFXConfig::ParseO3SFile(char* text, int length) {
  // Adds to what the config already holds, unlike ParseOSAFile. A return of 0 partway keeps the
  // entries added by earlier lines.
  for (char* line : SplitLines(text, length)) {
    int major = 0, minor = 0;
    if (std::sscanf(line, "[VNUM=%d.%d]", &major, &minor) == 2) {
      SetO3SVersion(major, minor);
      continue;
    }
    std::vector<char*> parts;
    {
      // Every part counts here, empty ones included: the count field must
      // match the effects that follow it.
      bool quoted = false;
      char* start = line;
      for (char* p = line;; ++p) {
        if (*p == '"') quoted = !quoted;
        if (*p == '\0' || (*p == ',' && !quoted)) {
          // Remembered before the terminator is written, since afterwards a comma and the end of
          // the line look the same.
          const bool last = *p == '\0';
          *p = '\0';
          parts.push_back(shadertext::InsideQuotes(TrimBlanks(start)));
          if (last) break;
          start = p + 1;
        }
      }
    }
    if (parts.size() == 1 && !*parts[0]) continue;
    if (vstricmp(parts[0], "FXLIB") == 0) {
      if (parts.size() >= 2) AddLibFilename(parts[1]);
    } else if (vstricmp(parts[0], "SRFFX") == 0) {
      const long long count = parts.size() >= 3 ? shadertext::ReadInt(parts[2]) : 0;
      // The three leading fields are keyword, surface and count, so "SRFFX, wall, 2, A:x, B" has 5
      // parts and passes with 2 + 3. A line too short to hold a count is taken as count 0 and
      // fails as well, which keeps parts[1] below within range.
      if (static_cast<long long>(parts.size()) != count + 3) return 0;
      for (size_t i = 3; i < parts.size(); ++i) {
        char* effect = nullptr;
        char* params = nullptr;
        SplitEffectAndParam(parts[i], &effect, &params);
        AddSurfaceEffect(parts[1], effect, params, 0);
      }
    }
  }
  return 1;
}

int VSurfaceFXConfig::LoadO3SFile(IVFileInStream* stream) {
  if (!stream) return 0;
  // An empty stream counts as a successful load and changes nothing.
  if (stream->GetSize() < 1) return 1;
  int length = 0;
  char* text = ReadAll(stream, length);
  if (!text) return 0;
  const int result = ParseO3SFile(text, length);
  std::free(text);
  return result;
}

int VSurfaceFXConfig::LoadO3SFile(const char* file, IVFileStreamManager* manager) {
  if (!manager) manager = Ostbase_GetFileStreamManager();
  if (!manager || !file) return 0;
  IVFileInStream* stream = manager->Open(file);
  if (!stream) return 0;
  const int result = LoadO3SFile(stream);
  stream->Close();
  return result;
}

int VSurfaceFXConfig::WriteO3SFile(IVFileOutStream* stream) {
  if (!stream) return 0;
  shadertext::LineWriter out(stream);
  // The minor number is padded to two digits, so version 1, 1 is written as 1.01; the parser's %d
  // reads 01 back as 1.
  out.Printf("[VNUM=%d.%02d]\r\n", m_iVersion[0], m_iVersion[1]);
  for (int i = 0; i < m_LibFiles.GetLength(); ++i) out.Printf("FXLIB, %s\r\n", m_LibFiles.Get(i));
  bool lost = false;
  for (int i = 0; i < m_Assignments.GetLength(); ++i) {
    SurfaceFXAssignment_t* a = m_Assignments.Get(i);
    // Works on a copy so that the stored parameters keep their commas. The swap to '|' outside
    // quotes is what SplitEffectAndParam undoes on reading.
    std::string params = a->effectParams.AsChar();
    bool quoted = false;
    for (char& c : params) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) c = '|';
    }
    // Every assignment gets its own line with count 1, so a line that listed several effects for a
    // surface comes back as several lines.
    out.Printf("SRFFX, %s, 1, %s:%s\r\n", a->GetSurfaceName(), a->GetEffectName(), params.c_str());
    // The format has no field for these: say so instead of writing an
    // assignment that reads back as another one.
    if (!a->modelFile.IsEmpty()) {
      g_OstbaseModule.PrintWarning(
          "Surface effect '%s' on '%s' loses its model file '%s' in '%s'\n", a->GetEffectName(),
          a->GetSurfaceName(), a->modelFile.AsChar(), stream->GetFileName());
      lost = true;
    }
    if (a->surfaceNumber != -1) {
      g_OstbaseModule.PrintWarning("Surface effect '%s' loses its surface number %d in '%s'\n",
                                   a->GetEffectName(), a->surfaceNumber, stream->GetFileName());
      lost = true;
    }
    if (a->polygonKey) {
      g_OstbaseModule.PrintWarning(
          "Surface effect '%s' on polygon key '%s' is written as a surface in '%s'\n",
          a->GetEffectName(), a->GetSurfaceName(), stream->GetFileName());
      lost = true;
    }
  }
  // Finish stands first so that it runs even when something was lost. A result of 0 can thus also
  // mean that the file was written but is missing details.
  return (out.Finish() && !lost) ? 1 : 0;
}

int VSurfaceFXConfig::WriteO3SFile(const char* file, IVFileStreamManager* manager) {
  if (!manager) manager = Ostbase_GetFileStreamManager();
  if (!manager || !file) return 0;
  IVFileOutStream* stream = manager->Create(file);
  if (!stream) return 0;
  const int result = WriteO3SFile(stream);
  stream->Close();
  return result;
}

// ---- .osa

int VSurfaceFXConfig::ParseOSAFile(char* text, int length) {
  ReleaseAll();
  for (char* line : SplitLines(text, length)) {
    if (line[0] == '/' && line[1] == '/') continue;
    std::vector<char*> parts = SplitOutsideQuotes(line, "();, ");
    if (parts.empty()) continue;
    // Quotes are stripped only after splitting. An argument written as "" survives the split
    // because its quotes make it non-empty, so it still counts and becomes an empty string here.
    for (char*& part : parts) {
      while (*part == ' ' || *part == '"') ++part;
      size_t n = std::strlen(part);
      while (n > 0 && (part[n - 1] == ' ' || part[n - 1] == '"')) --n;
      part[n] = '\0';
    }
    const char* command = parts[0];
    // The command itself is not counted: AssignEffectToSurface("wall", "Fx", "a=1"); gives 4 parts
    // and 3 args. Surplus arguments are ignored, and unknown commands or ones with too few
    // arguments are skipped without failing the load.
    const size_t args = parts.size() - 1;
    if (vstricmp(command, "LoadWorld") == 0 && args >= 1) {
      m_sWorldName = parts[1];
    } else if (vstricmp(command, "LoadShaderFile") == 0 && args >= 1) {
      AddLibFilename(parts[1]);
    } else if (vstricmp(command, "AssignEffectToPolygonKey") == 0 && args >= 3) {
      AddSurfaceEffect(parts[1], parts[2], parts[3], 1);
    } else if (vstricmp(command, "AssignEffectToSurface") == 0 && args >= 3) {
      AddSurfaceEffect(parts[1], parts[2], parts[3], 0);
    } else if (vstricmp(command, "AssignEffectToModelSurface") == 0 && args >= 4) {
      AddModelFileEffect(parts[1], parts[2], parts[3], parts[4]);
    } else if (vstricmp(command, "SetLinearDepthFog") == 0 && args >= 5) {
      m_bFogSet = 1;
      m_fFogStart = shadertext::ReadFloat(parts[1]);
      m_fFogEnd = shadertext::ReadFloat(parts[2]);
      for (int c = 0; c < 3; ++c) {
        // Only the low 8 bits of each colour value are kept, so 300 becomes 44.
        m_FogColor[c] =
            static_cast<uint8_t>(static_cast<unsigned>(shadertext::ReadInt(parts[3 + c])) & 0xFF);
      }
    }
  }
  return 1;
}

int VSurfaceFXConfig::LoadOSAFile(IVFileInStream* stream) {
  if (!stream) return 0;
  if (stream->GetSize() < 1) return 1;
  int length = 0;
  char* text = ReadAll(stream, length);
  if (!text) return 0;
  const int result = ParseOSAFile(text, length);
  std::free(text);
  return result;
}

int VSurfaceFXConfig::LoadOSAFile(const char* file, IVFileStreamManager* manager) {
  if (!manager) manager = Ostbase_GetFileStreamManager();
  if (!manager || !file) return 0;
  IVFileInStream* stream = manager->Open(file);
  if (!stream) return 0;
  const int result = LoadOSAFile(stream);
  stream->Close();
  return result;
}
