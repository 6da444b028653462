/*
 * Gives the view code its ground heights, cursor and lens drawing through objects that can be
 * swapped. Get returns the installed object, and Set with null goes back to the default, which for
 * the ground depends on there being a scene. The default canvas forwards to the engine's renderer,
 * texture manager and 2D drawing. Textured drawing is a sequence: BeginTextured sets the texture
 * and colour, the draw calls follow, and EndTextured switches texturing off.
 */
#include "world/view/EViewServices.h"

#include "gfx/draw/GFX2D.h"
#include "gfx/draw/VTexture.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/scene/EScene.h"

#include <vector>

namespace {

ECameraGround* g_ground = nullptr;

// The current scene's grid.
class SceneGround : public ECameraGround {
 public:
  float GetTopHeight(const OstVector_cl& point) override {
    // Needs a current scene. ECameraGround::Get hands this object out only when one exists, so
    // fetch it again rather than keep it beyond the scene's life.
    return EScene::GetInstance()->GetGrid().GetTopHeight(point);
  }
};
SceneGround g_sceneGround;

EUICursor g_defaultCursor;
EUICursor* g_cursor = &g_defaultCursor;

ELensCanvas g_defaultCanvas;
ELensCanvas* g_canvas = &g_defaultCanvas;

// The colour of the triangles between BeginTextured and EndTextured.
uint32_t g_colour = 0xFFFFFFFFu;

// Flattens the vertices to four floats each in the order u, v, x, y, so 2 vertices give 8 floats.
// Null vertices or a count of zero or less give an empty vector.
std::vector<float> Packed(const ELensVertex* vertices, int count) {
  std::vector<float> packed;
  if (vertices == nullptr || count <= 0) return packed;
  packed.reserve(static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    packed.insert(packed.end(), {vertices[i].u, vertices[i].v, vertices[i].x, vertices[i].y});
  }
  return packed;
}

}  // namespace

ECameraGround* ECameraGround::Get() {
  // An installed ground wins over the scene's grid. With neither, the result is null and callers
  // have to check for it.
  if (g_ground) return g_ground;
  return EScene::GetInstance() ? &g_sceneGround : nullptr;
}

void ECameraGround::Set(ECameraGround* ground) {
  // Just the pointer is kept, so the caller must keep the object alive until it is replaced.
  g_ground = ground;
}

EUICursor* EUICursor::Get() {
  return g_cursor;
}

void EUICursor::Set(EUICursor* cursor) {
  // Null selects the default, so Get does not return null.
  g_cursor = cursor != nullptr ? cursor : &g_defaultCursor;
}

ELensCanvas* ELensCanvas::Get() {
  return g_canvas;
}

void ELensCanvas::Set(ELensCanvas* canvas) {
  g_canvas = canvas != nullptr ? canvas : &g_defaultCanvas;
}

int ELensCanvas::GetScreenHeight() const {
  return Ostra::Renderer.GetScreenHeight();
}

bool ELensCanvas::GetTextureDescription(const char* name, OstTextureManipulationData_t& record) {
  return Ostra::TextureManager.GetColorMapDataByTextureName(name, record);
}

void ELensCanvas::RenderScene() {
  Ostra::RenderScene();
}

void ELensCanvas::CopyToTexture(OstTextureManipulationData_t& record, int x, int y) {
  Ostra::Renderer.CopyToTexture(record, x, y, 0);
}

void ELensCanvas::BeginTextured(VTexture* texture, uint32_t colour) {
  // The fan and the strip take this colour from here; DrawTexturedRect uses the one passed to it.
  g_colour = colour;
  Ostra::TextureManager.BindTextureObject(texture ? texture->GetTextureObject() : nullptr, 0);
  Ostra::TextureManager.Enable2DTexturing(0, true);
}

void ELensCanvas::DrawTriangleFan(const ELensVertex* vertices, int count) {
  const std::vector<float> packed = Packed(vertices, count);
  GFX2D::GetInstance()->DrawTexturedFan(packed.data(), count, g_colour);
}

void ELensCanvas::DrawTriangleStrip(const ELensVertex* vertices, int count) {
  const std::vector<float> packed = Packed(vertices, count);
  GFX2D::GetInstance()->DrawTexturedStrip(packed.data(), count, g_colour);
}

void ELensCanvas::DrawTexturedRect(float x1, float y1, float x2, float y2, float tu1, float tv1,
                                   float tu2, float tv2, uint32_t colour) {
  GFX2D::GetInstance()->DrawTexturedRect(x1, y1, x2, y2, tu1, tv1, tu2, tv2, colour);
}

void ELensCanvas::EndTextured() {
  // The texture binding and g_colour stay as they were.
  Ostra::TextureManager.Enable2DTexturing(0, false);
}
