// ESceneLens: the magnifying-glass overlay that follows the mouse cursor.
// While it is active the scene is rendered once more each frame after the
// world, the screen area around the cursor is copied into the lens texture,
// and in the 2D phase that texture is drawn as a circular magnifier: an
// evenly magnified inner disc, a ring into which the texture's band out to
// tx_lens_outer is squeezed, and a crosshair on top. Nothing is done while it
// is inactive. The scene owns one; the console command "lens" switches the
// scene's lens. Main thread only.
#pragma once

#include "baselib/console/BLConsoleVar.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/serializer/ESerializer.h"
#include "world/view/EViewServices.h"

class VTexture;

// Lens radius in screen pixels per pixel of lens texture width (0.5).
extern BLConsoleVar tx_lens_scale;
// Texture-space diameter of the inner, evenly magnified disc (0.52).
extern BLConsoleVar tx_lens_inner;
// Texture-space diameter of the outer edge of the ring (0.7).
extern BLConsoleVar tx_lens_outer;

class ESceneLens : public ESerializable {
 public:
  // Inactive; takes both textures from the program's texture cache. The
  // first lens made is the one "lens" switches until it is destroyed.
  ESceneLens();
  ~ESceneLens() override;
  ESceneLens(const ESceneLens&) = delete;
  ESceneLens& operator=(const ESceneLens&) = delete;

  void SetActive(bool active) { m_active = active; }
  bool IsActive() const { return m_active; }

  // The active flag as one bool; both answer true unless the stream failed.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // After the world is rendered: with the cursor hidden, renders the scene
  // again and copies the w x h rectangle whose lower left corner is
  // (x - w/2, screen height - h/2 - y) into the lens texture (w, h its size,
  // x, y the cursor). Nothing when the lens texture is not loaded.
  void Capture();
  // In the 2D phase, before the user interface.
  void Draw();

  VTexture* GetLensTexture() const { return m_lensTexture; }
  VTexture* GetCrosshairTexture() const { return m_crosshairTexture; }
  const OstTextureManipulationData_t& GetTextureDescription() const { return m_description; }

  // The lens the command switches; null when there is none.
  static ESceneLens* GetSceneLens();

  static constexpr const char* kLensTextureName = "base:Textures\\Buffer\\SceneLens.dds";
  static constexpr const char* kCrosshairTextureName = "mod:Textures\\crosshair.dds";
  // Points on the rim; the last one repeats the first.
  static constexpr int kRimVertices = 30;
  // The inner disc's radius as a share of the lens radius.
  static constexpr float kInnerRadius = 0.85f;
  // Half the crosshair square's side as a share of the lens radius.
  static constexpr float kCrosshairHalf = 1.15f;

 private:
  // Fills the texture description from the lens texture; false when it is
  // not loaded.
  bool ReadDescription();

  bool m_active = false;
  OstTextureManipulationData_t m_description;
  VTexture* m_lensTexture = nullptr;
  VTexture* m_crosshairTexture = nullptr;
};
