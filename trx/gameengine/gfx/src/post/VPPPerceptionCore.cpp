/*
 * Draws one bitmap over the whole screen with an adjustable opacity. OnLoad fetches the bitmap and
 * takes a reference, OnActivate places and shows it, and PreRender applies m_alpha again for each
 * frame.
 */
#include "gfx/post/VPPPerceptionCore.h"

#include "baselib/console/BLConsole.h"
#include "gfx/draw/Bitmap.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstScreenMask.h"

VPPPerceptionCore::VPPPerceptionCore()
    : PostProcessor("PerceptionCore", "base:PostProcessors/PerceptionCore/pcore.xml") {}

VPPPerceptionCore::~VPPPerceptionCore() {
  VPPPerceptionCore::OnUnload();
}

void VPPPerceptionCore::DefineVariables() {
  SetVariable("texture1", "");
  SetVariable("alpha", "1");
}

void VPPPerceptionCore::OnVariableChanged(const char* name) {
  // Only the cached copy changes here; the next PreRender passes it to the bitmap. A new texture1
  // waits for the next activation, as only OnLoad reads it.
  if (BLString(name) == "alpha") m_alpha = GetFloat("alpha");
}

bool VPPPerceptionCore::OnLoad() {
  const BLString file = GetVariable("texture1");
  m_bitmap =
      BitmapManager::GetInstance()->GetBitmap(file.GetText(), Bitmap::kKindPlain, OST_MASK_ALPHA);
  if (m_bitmap == nullptr) {
    BLGetConsole()->PrintLog("?VPPPerceptionCore::OnLoad(): failed to load bitmap '%s'",
                             file.GetText());
    return false;
  }
  // Taken only once the bitmap is known to exist, and matched by the Release in OnUnload.
  m_bitmap->AddRef();
  return true;
}

void VPPPerceptionCore::ForgetBitmapIfGone() {
  // Bitmaps live only as long as the bitmap manager, which may go first at
  // shut-down.
  if (BitmapManager::Existing() == nullptr) m_bitmap = nullptr;
}

void VPPPerceptionCore::OnUnload() {
  ForgetBitmapIfGone();
  // The last reference hands the bitmap back to the bitmap manager.
  if (m_bitmap) m_bitmap->Release();
  m_bitmap = nullptr;
}

void VPPPerceptionCore::OnActivate() {
  m_alpha = GetFloat("alpha");
  if (m_bitmap == nullptr) return;
  m_bitmap->SetOrder(kOrder);
  m_bitmap->SetPos(0, 0);
  // The screen size is read only on activation, so the bitmap keeps this size for as long as the
  // processor stays active.
  m_bitmap->SetTargetSize(static_cast<float>(Ostra::Renderer.GetScreenWidth()),
                          static_cast<float>(Ostra::Renderer.GetScreenHeight()));
  m_bitmap->SetTransparency(OST_MASK_ALPHA, m_alpha);
  m_bitmap->SetVis(true);
}

void VPPPerceptionCore::OnDeactivate() {
  // The manager may already be gone at shut-down, and the pointer must then be dropped before the
  // test below.
  ForgetBitmapIfGone();
  if (m_bitmap) m_bitmap->SetVis(false);
}

void VPPPerceptionCore::PreRender() {
  if (m_bitmap) m_bitmap->SetTransparency(OST_MASK_ALPHA, m_alpha);
}
