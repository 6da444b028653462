// GLSL programs: compiling and linking one from a vertex and a fragment
// shader, and a small owner that deletes it and caches its uniform
// locations. All calls need the engine's context current.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/gl/OstGL.h"

// An attribute bound to a fixed location before linking, so that vertex
// layouts can be set up once for every program.
struct OstGLAttribLocation {
  GLuint location;
  const char* name;
};

// Compiles both shaders and links them into a program, binding the given
// attributes first. The sources are whole GLSL texts starting with
// "#version 330". Gives the program, or 0 with the compiler's or linker's
// log in log ("vertex shader: ...", "fragment shader: ..." or "link: ...");
// nothing is left behind on failure. On success log holds the driver's
// warnings, often empty.
GLuint OstGLBuildProgram(const char* vertexSource, const char* fragmentSource, std::string& log,
                         std::initializer_list<OstGLAttribLocation> attribs = {});

// Owns one program. The destructor deletes it, so it must run while the
// context that made it is current; an owner that outlives its context calls
// Reset while the context still exists. Move-only.
class OstGLProgram {
 public:
  OstGLProgram() = default;
  ~OstGLProgram() { Reset(); }
  OstGLProgram(OstGLProgram&& other) noexcept;
  OstGLProgram& operator=(OstGLProgram&& other) noexcept;
  OstGLProgram(const OstGLProgram&) = delete;
  OstGLProgram& operator=(const OstGLProgram&) = delete;

  // Replaces the program with a new one built by OstGLBuildProgram; false
  // when building failed, which leaves no program (Id() 0). Log() has the
  // log either way.
  bool Build(const char* vertexSource, const char* fragmentSource,
             std::initializer_list<OstGLAttribLocation> attribs = {});
  // Deletes the program (if any) and forgets the cached locations.
  void Reset();

  GLuint Id() const { return m_id; }
  const std::string& Log() const { return m_log; }

  // The location of a uniform by name, looked up once and cached; -1 for a
  // name the program has not got (or that the linker dropped as unused), and
  // for every name while there is no program.
  GLint Uniform(std::string_view name);

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  GLuint m_id = 0;
  std::string m_log;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> m_uniforms;
};
