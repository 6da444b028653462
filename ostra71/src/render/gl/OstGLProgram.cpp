/*
 * Turns a pair of GLSL sources into a linked program and wraps the result in an owner that deletes
 * it. A build compiles both shaders, binds the attribute locations and links, and each stage adds
 * its text to one log under its own prefix. A failure at any stage deletes the GL objects made so
 * far and gives 0. The owner passes its id on when moved and drops its cached uniform locations
 * together with the id, because a location holds for one linked program.
 */
#include "render/gl/OstGLProgram.h"

#include <utility>
#include <vector>

namespace {

// GL counts the terminating null in the length, so a length of 1 is an empty log and a buffer of
// that length has room for the terminator.
std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return {};
  std::vector<char> text(static_cast<size_t>(length));
  glGetShaderInfoLog(shader, length, nullptr, text.data());
  return std::string(text.data());
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return {};
  std::vector<char> text(static_cast<size_t>(length));
  glGetProgramInfoLog(program, length, nullptr, text.data());
  return std::string(text.data());
}

void AppendLog(std::string& log, const char* stage, const std::string& text) {
  if (text.empty()) return;
  log += stage;
  log += ": ";
  log += text;
  // The driver's text may or may not end in a newline; this keeps the next stage's entry on a line
  // of its own.
  if (log.back() != '\n') log += '\n';
}

// 0 when the shader does not compile, with its log appended.
GLuint Compile(GLenum kind, const char* source, const char* stage, std::string& log) {
  GLuint shader = glCreateShader(kind);
  if (shader == 0) {
    AppendLog(log, stage, "cannot create a shader object");
    return 0;
  }
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  std::string text = ShaderLog(shader);
  if (ok != GL_TRUE && text.empty()) text = "does not compile (no log)";
  AppendLog(log, stage, text);
  if (ok != GL_TRUE) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint OstGLBuildProgram(const char* vertexSource, const char* fragmentSource, std::string& log,
                         std::initializer_list<OstGLAttribLocation> attribs) {
  log.clear();
  if (!vertexSource || !fragmentSource) {
    log = "link: a shader source is missing\n";
    return 0;
  }
  // Both shaders compile before either result is tested, so one build reports the errors of both
  // stages.
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, "vertex shader", log);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, "fragment shader", log);
  if (vs == 0 || fs == 0) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  if (program == 0) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    AppendLog(log, "link", "cannot create a program object");
    return 0;
  }
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // A bound location takes effect at the next link, so this has to come before glLinkProgram.
  for (const OstGLAttribLocation& a : attribs) glBindAttribLocation(program, a.location, a.name);
  glLinkProgram(program);
  // The program keeps what it linked; the shader objects are not needed.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  // A shader that is still attached is only flagged for deletion; detached first, it goes at once.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  std::string text = ProgramLog(program);
  if (ok != GL_TRUE && text.empty()) text = "does not link (no log)";
  AppendLog(log, "link", text);
  if (ok != GL_TRUE) {
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

OstGLProgram::OstGLProgram(OstGLProgram&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)),
      m_log(std::move(other.m_log)),
      m_uniforms(std::move(other.m_uniforms)) {
  // A moved-from map is valid but its contents are unspecified; clearing it keeps stale locations
  // away from a later program.
  other.m_uniforms.clear();
}

OstGLProgram& OstGLProgram::operator=(OstGLProgram&& other) noexcept {
  // Without this test a self-assignment would delete the program it is meant to keep.
  if (this != &other) {
    Reset();
    m_id = std::exchange(other.m_id, 0);
    m_log = std::move(other.m_log);
    m_uniforms = std::move(other.m_uniforms);
    other.m_uniforms.clear();
  }
  return *this;
}

bool OstGLProgram::Build(const char* vertexSource, const char* fragmentSource,
                         std::initializer_list<OstGLAttribLocation> attribs) {
  Reset();
  m_id = OstGLBuildProgram(vertexSource, fragmentSource, m_log, attribs);
  return m_id != 0;
}

void OstGLProgram::Reset() {
  if (m_id != 0) glDeleteProgram(m_id);
  m_id = 0;
  m_uniforms.clear();
}

GLint OstGLProgram::Uniform(std::string_view name) {
  if (m_id == 0) return -1;
  auto it = m_uniforms.find(name);
  if (it != m_uniforms.end()) return it->second;
  // A string_view need not end in a null, so GL gets a copy that does. A result of -1 is cached as
  // well, and a missing name is asked for once per program.
  std::string key(name);
  const GLint location = glGetUniformLocation(m_id, key.c_str());
  m_uniforms.emplace(std::move(key), location);
  return location;
}
