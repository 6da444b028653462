/*
 * Shows a round lens with a crosshair at the cursor, textured with a copy of the scene around it.
 * Capture renders the scene and copies the part under the lens into the texture; Draw then maps
 * that texture onto a disc and a surrounding ring. Draw takes its size from the description
 * Capture read, so Capture has to come first. Both do nothing while the lens is inactive, a state
 * the console command toggles and saves keep.
 */
#include "world/view/ESceneLens.h"

#include "baselib/console/BLCommand.h"
#include "gfx/draw/VTexture.h"

#include <cmath>

BLConsoleVar tx_lens_scale("tx_lens_scale", 0.5f, 0, nullptr);
BLConsoleVar tx_lens_inner("tx_lens_inner", 0.52f, 0, nullptr);
BLConsoleVar tx_lens_outer("tx_lens_outer", 0.7f, 0, nullptr);

namespace {

constexpr float kLensPi = 3.14159265358979f;

ESceneLens* g_sceneLens = nullptr;

bool ToggleLens(const BLString&) {
  if (g_sceneLens) g_sceneLens->SetActive(!g_sceneLens->IsActive());
  return true;
}

BLCommand g_lensCommand("lens", ToggleLens);

}  // namespace

ESceneLens::ESceneLens() {
  ETextureCache* cache = ETextureCache::GetInstance();
  m_lensTexture = cache->GetTexture(kLensTextureName);
  m_crosshairTexture = cache->GetTexture(kCrosshairTextureName);
  // The first lens becomes the one the console command and GetSceneLens use. A later one does not
  // replace it, nor does it take over when the first is destroyed.
  if (g_sceneLens == nullptr) g_sceneLens = this;
}

ESceneLens::~ESceneLens() {
  if (g_sceneLens == this) g_sceneLens = nullptr;
}

ESceneLens* ESceneLens::GetSceneLens() {
  return g_sceneLens;
}

bool ESceneLens::SerializeTo(ESerializer& serializer) {
  serializer.WriteBool(m_active);
  return !serializer.Failed();
}

bool ESceneLens::SerializeFrom(ESerializer& serializer) {
  // Reading into a local keeps m_active unchanged when the read fails.
  bool active = false;
  serializer.ReadBool(&active);
  if (serializer.Failed()) return false;
  m_active = active;
  return true;
}

bool ESceneLens::ReadDescription() {
  OstTextureManipulationData_t record;
  if (!ELensCanvas::Get()->GetTextureDescription(kLensTextureName, record)) {
    // A failed lookup clears the old description, and Capture then stops before it touches the
    // cursor or the canvas.
    m_description = OstTextureManipulationData_t();
    return false;
  }
  m_description = record;
  // The copy fills the whole texture from the frame buffer.
  m_description.rect = {0, 0, record.width, record.height};
  return true;
}

void ESceneLens::Capture() {
  if (!m_active) return;
  if (!ReadDescription()) return;
  const int w = m_description.width;
  const int h = m_description.height;
  float x = 0.0f;
  float y = 0.0f;
  EUICursor* cursor = EUICursor::Get();
  cursor->GetPosition(x, y);
  ELensCanvas* canvas = ELensCanvas::Get();
  // The cursor is hidden before the scene is rendered so that it does not end up in the lens
  // picture. No return lies between Hide and Show.
  cursor->Hide();
  canvas->RenderScene();
  // The frame buffer's rows run from the bottom, the cursor's from the top.
  const int left = static_cast<int>(std::floor(x - static_cast<float>(w) * 0.5f));
  // On a screen 600 high, with a texture 256 high and the cursor at y 200, bottom is 600 - 128 -
  // 200 = 272. The copy then covers rows 272 to 528, centred on 400, which is the cursor's height
  // from the bottom.
  const int bottom = static_cast<int>(
      std::floor(static_cast<float>(canvas->GetScreenHeight()) - static_cast<float>(h) * 0.5f - y));
  canvas->CopyToTexture(m_description, left, bottom);
  cursor->Show();
}

void ESceneLens::Draw() {
  if (!m_active) return;
  float x = 0.0f;
  float y = 0.0f;
  EUICursor::Get()->GetPosition(x, y);
  // A texture 256 wide at the default scale of 0.5 gives a radius of 128 pixels.
  const float radius = static_cast<float>(m_description.width) * tx_lens_scale.m_floatValue;
  const float inner = kInnerRadius * radius;
  // The variables are fractions of half the texture, measured from its centre at 0.5: the defaults
  // 0.7 and 0.52 become 0.35 and 0.26.
  const float texOuter = tx_lens_outer.m_floatValue * 0.5f;
  const float texInner = tx_lens_inner.m_floatValue * 0.5f;

  ELensCanvas* canvas = ELensCanvas::Get();
  canvas->BeginTextured(m_lensTexture, 0xFFFFFFFFu);
  ELensVertex fan[kRimVertices + 1];
  ELensVertex ring[kRimVertices * 2];
  fan[0] = ELensVertex{0.5f, 0.5f, x, y};
  for (int k = 0; k < kRimVertices; ++k) {
    // 29 steps round the circle: the last point is the first, exactly, so
    // that the fan and the ring close without a crack.
    const float a = k == kRimVertices - 1 ? 0.0f
                                          : static_cast<float>(k) * 2.0f * kLensPi /
                                                static_cast<float>(kRimVertices - 1);
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The sine is subtracted in v but added in y, because the copied rows run from the bottom and
    // screen y runs down.
    const ELensVertex innerVertex{0.5f + c * texInner, 0.5f - s * texInner, x + c * inner,
                                  y + s * inner};
    fan[k + 1] = innerVertex;
    // Outer and inner points alternate, as a triangle strip needs. The inner point is the same
    // vertex the fan uses, so the two parts meet without a seam.
    ring[2 * k] =
        ELensVertex{0.5f + c * texOuter, 0.5f - s * texOuter, x + c * radius, y + s * radius};
    ring[2 * k + 1] = innerVertex;
  }
  canvas->DrawTriangleFan(fan, kRimVertices + 1);
  canvas->DrawTriangleStrip(ring, kRimVertices * 2);

  canvas->BeginTextured(m_crosshairTexture, 0xFFFFFFFFu);
  const float half = kCrosshairHalf * radius;
  canvas->DrawTexturedRect(x - half, y - half, x + half, y + half, 0.0f, 1.0f, 1.0f, 0.0f,
                           0xFFFFFFFFu);
  canvas->EndTextured();
}
