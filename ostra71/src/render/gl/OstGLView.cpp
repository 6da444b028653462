/*
 * Turns a render view into the column-major matrices for GL drawing. OstGLMakeView builds the view
 * and projection matrices from the camera, joins them with OstGLMultiply, and adds a separate
 * matrix for drawing in pixel coordinates.
 */
#include <cstring>

#include "render/gl/OstGLCommon.h"

// Gives a * b, so b acts on a vector first. The output must not overlap either input, as both are
// still read while it is written.
void OstGLMultiply(const float* a, const float* b, float* out) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = sum;
    }
}

void OstGLMakeView(const OstRenderView_t& view, OstGLView_t& out) {
  // Only the pointer is kept, so the view must outlive out.
  out.view = &view;
  out.width = view.viewport[2];
  out.height = view.viewport[3];
  const float w = static_cast<float>(out.width > 0 ? out.width : 1);
  const float h = static_cast<float>(out.height > 0 ? out.height : 1);

  // Eye space: x right (the camera's -left), y up, looking down -z (the
  // camera's forward).
  const OstVector_cl forward = view.rotation.GetColumn(0);
  const OstVector_cl left = view.rotation.GetColumn(1);
  const OstVector_cl up = view.rotation.GetColumn(2);
  const OstVector_cl rows[3] = {left * -1.0f, up, forward * -1.0f};
  float* v = out.viewMatrix;
  std::memset(v, 0, sizeof out.viewMatrix);
  for (int r = 0; r < 3; ++r) {
    v[0 * 4 + r] = rows[r].x;
    v[1 * 4 + r] = rows[r].y;
    v[2 * 4 + r] = rows[r].z;
    // Moves the eye to the origin of eye space.
    v[3 * 4 + r] = -rows[r].Dot(view.eye);
  }
  v[15] = 1.0f;

  // The lens rule: a focal length of width * lens / 320 pixels.
  const float focal = w * view.lens / 320.0f;
  const float n = view.nearPlane > 0.0f ? view.nearPlane : 0.5f;
  // Keeps f above n, so the divisions by f - n stay finite.
  const float f = view.farPlane > n ? view.farPlane : n * 2.0f;
  float* p = out.projection;
  std::memset(p, 0, sizeof out.projection);
  // With w 640 and lens 160 the focal length is 320 and p[0] is 1, which is 90 degrees across.
  p[0] = 2.0f * focal / w;
  p[5] = view.lensAspect > 0.0f ? 2.0f * focal / w * view.lensAspect : 2.0f * focal / h;
  p[10] = -(f + n) / (f - n);
  p[11] = -1.0f;
  p[14] = -2.0f * f * n / (f - n);
  OstGLMultiply(out.projection, out.viewMatrix, out.viewProjection);

  // Pixel (0, 0) goes to (-1, 1) and (w, h) to (1, -1), so y runs down the screen.
  float* s = out.screen;
  std::memset(s, 0, sizeof out.screen);
  s[0] = 2.0f / w;
  s[5] = -2.0f / h;
  s[10] = 1.0f;
  s[12] = -1.0f;
  s[13] = 1.0f;
  s[15] = 1.0f;
}
