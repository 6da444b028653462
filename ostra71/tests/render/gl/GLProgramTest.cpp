// Building GLSL 330 programs, their logs, ownership and uniform locations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostra71_test/GLWindow.h"
#include "render/gl/OstGLProgram.h"

namespace {

using ostra_test::GLWindowTest;

// Builds small shader pairs in a real OpenGL context, both through the free function
// OstGLBuildProgram and through the owning OstGLProgram. The sound pair here feeds the drawing and
// ownership tests, and its halves stand beside the broken sources in the table, so each case has
// one flaw. The fixture turns debug messages from outside the shader compiler into test failures.
constexpr const char* kVertex = R"(#version 330
in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";
constexpr const char* kFragment = R"(#version 330
uniform vec3 colour;
out vec4 fragColour;
void main() { fragColour = vec4(colour, 1.0); }
)";

// Shader compiler messages may arrive as debug errors as well; those are
// what the test provokes, anything else still fails it.
class ProgramTest : public GLWindowTest {
 protected:
  void SetUp() override {
    GLWindowTest::SetUp();
    // A fatal failure or skip in the base SetUp only returns from that call, so it is checked
    // before the callback is installed.
    if (HasFatalFailure() || IsSkipped()) return;
    OstGLEnableDebugOutput([](const OstGLDebugMessage& m) {
      if (m.source != GL_DEBUG_SOURCE_SHADER_COMPILER) ADD_FAILURE() << "GL error: " << m.text;
    });
  }
};

struct BadProgramCase {
  const char* what;
  const char* vertex;
  const char* fragment;
  const char* stage;  // the log's prefix
  const char* named;  // what the log must name
};
// The first two sources fail to compile. The third compiles, since GLSL accepts a call to a
// declared function, and fails only at link time.
const BadProgramCase kBadPrograms[] = {
    {"undeclared name in the fragment shader", kVertex,
     "#version 330\nout vec4 c;\nvoid main() { c = vec4(undeclared_tint, 1.0); }\n",
     "fragment shader: ", "undeclared_tint"},
    {"syntax error in the vertex shader",
     "#version 330\nin vec2 position;\nvoid main() { gl_Position = vec4(position 0.0, 1.0); }\n",
     kFragment, "vertex shader: ", "syntax error"},
    {"function declared but never defined",
     "#version 330\nvec4 missing_helper();\nvoid main() { gl_Position = missing_helper(); }\n",
     kFragment, "link: ", "missing_helper"},
};

TEST_F(ProgramTest, FailureGivesZeroAndALogThatNamesTheError) {
  for (const BadProgramCase& c : kBadPrograms) {
    SCOPED_TRACE(c.what);
    // A build that left the log untouched would fail the searches below, as "stale" holds none of
    // the texts.
    std::string log = "stale";
    EXPECT_EQ(OstGLBuildProgram(c.vertex, c.fragment, log), 0u);
    EXPECT_NE(log.find(c.stage), std::string::npos) << log;
    EXPECT_NE(log.find(c.named), std::string::npos) << log;

    OstGLProgram program;
    EXPECT_FALSE(program.Build(c.vertex, c.fragment));
    EXPECT_EQ(program.Id(), 0u);
    EXPECT_NE(program.Log().find(c.named), std::string::npos) << program.Log();
    // In the last two cases the fragment shader does declare colour, so -1 comes from having no
    // linked program.
    EXPECT_EQ(program.Uniform("colour"), -1);
  }
}

TEST_F(ProgramTest, BoundAttributeAndCachedUniformDraw) {
  OstGLProgram program;
  ASSERT_TRUE(program.Build(kVertex, kFragment, {{3, "position"}})) << program.Log();
  EXPECT_EQ(glGetAttribLocation(program.Id(), "position"), 3);
  const GLint colour = program.Uniform("colour");
  ASSERT_GE(colour, 0);
  EXPECT_EQ(colour, glGetUniformLocation(program.Id(), "colour"));
  EXPECT_EQ(program.Uniform(std::string("colour")), colour);
  EXPECT_EQ(program.Uniform("absent"), -1);

  // One triangle over the whole viewport in the uniform's colour.
  const float corners[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  // The call records the buffer bound just before it; at two packed floats a vertex, the six
  // floats make three corners.
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(3);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program.Id());
  glUniform3f(colour, 0.2f, 0.4f, 0.6f);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glUseProgram(0);
  glBindVertexArray(0);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);

  const std::vector<unsigned char> rgb = ReadPixels();
  // size / 2 / 3 * 3 rounds down to a pixel's first byte: 230400 bytes give 115200, pixel 38400.
  // The colour is 0.2, 0.4 and 0.6 times 255, so 51, 102 and 153.
  for (size_t at : {size_t{0}, rgb.size() / 2 / 3 * 3, rgb.size() - 3}) {
    SCOPED_TRACE(at / 3);
    EXPECT_NEAR(rgb[at], 51, 1);
    EXPECT_NEAR(rgb[at + 1], 102, 1);
    EXPECT_NEAR(rgb[at + 2], 153, 1);
  }
}

TEST_F(ProgramTest, OwnerDeletesItsProgramAndAMoveHandsItOver) {
  OstGLProgram first;
  ASSERT_TRUE(first.Build(kVertex, kFragment)) << first.Log();
  const GLuint id = first.Id();
  ASSERT_GE(first.Uniform("colour"), 0);

  OstGLProgram second(std::move(first));
  EXPECT_EQ(first.Id(), 0u);
  EXPECT_EQ(second.Id(), id);
  EXPECT_EQ(glIsProgram(id), GL_TRUE);

  // Rebuilding deletes the old program; its cached locations go with it.
  ASSERT_TRUE(second.Build(kVertex, kFragment)) << second.Log();
  // The old program was never made current, so GL deletes it at once; GL_FALSE also needs the new
  // program to have a different name.
  EXPECT_EQ(glIsProgram(id), GL_FALSE);
  const GLuint rebuilt = second.Id();
  {
    // The inner scope destroys the new owner before the check, while the moved-from second is
    // still alive.
    OstGLProgram third;
    third = std::move(second);
    EXPECT_EQ(third.Id(), rebuilt);
  }
  EXPECT_EQ(glIsProgram(rebuilt), GL_FALSE);
}

}  // namespace
