/*
 * Tints the view by laying additive bright layers and a scrolling scan-line picture over the
 * screen, together with a fading copy of earlier frames. OnLoad makes all of these hidden,
 * OnActivate shows them, and PreRender refreshes their size, colour and opacity before each frame.
 * The processor holds a reference on each bitmap, but the bitmap manager may disappear first, so
 * the unload and deactivate paths check for that before touching a bitmap.
 */
#include "gfx/post/VPPNightvision.h"

#include "baselib/console/BLConsole.h"
#include "gfx/draw/Bitmap.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstScreenMask.h"

namespace {

// The scan-line picture's texture range runs from (0, scroll phase) to these
// texels.
constexpr float kInterlaceWidth = 512.0f;
constexpr float kInterlaceHeight = 384.0f;
constexpr uint8_t kTrailGrey = 128;

Bitmap* LoadBitmap(const BLString& file) {
  Bitmap* bitmap =
      BitmapManager::GetInstance()->GetBitmap(file.GetText(), Bitmap::kKindPlain, OST_MASK_ALPHA);
  // This reference belongs to the processor and is given back by the Release in OnUnload.
  if (bitmap) bitmap->AddRef();
  return bitmap;
}

uint8_t ColourByte(int value) {
  // Keeps the low 8 bits, so values outside 0 to 255 wrap: 300 becomes 44 and -1 becomes 255.
  return static_cast<uint8_t>(value);
}

}  // namespace

VPPNightvision::VPPNightvision()
    : PostProcessor("Nightvision", "base:PostProcessors/Nightvision/nvision.xml") {}

VPPNightvision::~VPPNightvision() {
  // Frees what is still held when the processor is destroyed while loaded; after an earlier
  // OnUnload there is nothing left to do. The class is named because a virtual call from a
  // destructor goes no further down than this class.
  VPPNightvision::OnUnload();
}

void VPPNightvision::DefineVariables() {
  SetVariable("brightmask", "bright.dds");
  SetVariable("interlacemask", "interlace.dds");
  SetVariable("lightsteps", "2");
  SetVariable("colorred", "0");
  SetVariable("colorgreen", "128");
  SetVariable("colorblue", "0");
}

void VPPNightvision::ReadTint() {
  m_tint[0] = ColourByte(GetInt("colorred"));
  m_tint[1] = ColourByte(GetInt("colorgreen"));
  m_tint[2] = ColourByte(GetInt("colorblue"));
}

void VPPNightvision::OnVariableChanged(const char* name) {
  const BLString variable(name);
  // Only the tint reacts at once. The two masks and lightsteps are read in OnLoad and wait for the
  // next activation.
  if (variable == "colorred" || variable == "colorgreen" || variable == "colorblue") ReadTint();
}

bool VPPNightvision::OnLoad() {
  if (!m_capture.Create()) return false;
  m_capture.SetLimit(0.95f);
  OstScreenMask_cl* mask = m_capture.GetMask();
  mask->SetPos(-1, 1);
  mask->SetOrder(kCaptureOrder);
  mask->SetVis(false);
  mask->SetTransparency(OST_MASK_ALPHA, 0.5f);
  mask->SetFiltering(false);

  BLConsole* console = BLGetConsole();
  const BLString interlace = GetVariable("interlacemask");
  m_interlace = LoadBitmap(interlace);
  if (m_interlace == nullptr) {
    console->PrintLog("?VPPNightvision::OnLoad(): failed to load interlacemask '%s'",
                      interlace.GetText());
    return false;
  }
  m_interlace->SetOrder(kInterlaceOrder);
  m_interlace->SetTransparency(OST_MASK_ALPHA, 0.5f);
  m_interlace->SetVis(false);

  const BLString bright = GetVariable("brightmask");
  const int steps = GetInt("lightsteps");
  // With 2 steps the layers get the orders kBrightOrder and kBrightOrder + 1. Zero or a negative
  // number gives no bright layer, and loading still succeeds.
  for (int i = 0; i < steps; ++i) {
    Bitmap* bitmap = LoadBitmap(bright);
    if (bitmap == nullptr) {
      console->PrintLog("?VPPNightvision::OnLoad(): failed to load brightmask(%d) '%s'", i,
                        bright.GetText());
      return false;
    }
    // Stored as soon as it is loaded, so if a later step fails, the OnUnload called by Activate
    // releases this one too.
    m_bright.push_back(bitmap);
    bitmap->SetOrder(kBrightOrder + i);
    bitmap->SetTransparency(OST_MASK_ADDITIVE, 1.0f);
    bitmap->SetVis(false);
  }
  return true;
}

void VPPNightvision::ForgetBitmapsIfGone() {
  // Bitmaps live only as long as the bitmap manager, which may go first at
  // shut-down.
  if (BitmapManager::Existing() != nullptr) return;
  // Dropped without Release, since the objects went with their manager.
  m_bright.clear();
  m_interlace = nullptr;
}

void VPPNightvision::OnUnload() {
  // Must come before the releases, which would otherwise go through stale pointers.
  ForgetBitmapsIfGone();
  // The last reference hands each bitmap back to the bitmap manager.
  for (Bitmap* bitmap : m_bright) bitmap->Release();
  m_bright.clear();
  if (m_interlace) m_interlace->Release();
  m_interlace = nullptr;
  m_capture.Unload();
}

void VPPNightvision::OnActivate() {
  // With the counter at 0, the first capture follows the second frame after activation.
  m_updateFreq = 2;
  m_frameCount = 0;
  m_halfLifeSec = kHalfLifeSec;
  m_phase = 0;
  ReadTint();
  // The layers are the ones OnLoad made, whatever lightsteps says now.
  for (Bitmap* bitmap : m_bright) bitmap->SetVis(true);
  if (m_interlace) m_interlace->SetVis(true);
  if (OstScreenMask_cl* mask = m_capture.GetMask()) mask->SetVis(true);
}

void VPPNightvision::OnDeactivate() {
  ForgetBitmapsIfGone();
  for (Bitmap* bitmap : m_bright) bitmap->SetVis(false);
  if (m_interlace) m_interlace->SetVis(false);
  if (OstScreenMask_cl* mask = m_capture.GetMask()) mask->SetVis(false);
}

void VPPNightvision::PreRender() {
  // Read anew for each frame, so the bitmaps follow a change of screen size; the capture keeps the
  // size it got in OnLoad.
  const float w = static_cast<float>(Ostra::Renderer.GetScreenWidth());
  const float h = static_cast<float>(Ostra::Renderer.GetScreenHeight());
  for (Bitmap* bitmap : m_bright) {
    bitmap->SetPos(0, 0);
    bitmap->SetTargetSize(w, h);
    bitmap->SetModulationColor(m_tint[0], m_tint[1], m_tint[2]);
  }
  // Steps once per frame whatever the frame time, and returns to 0 after kNumPhases - 1.
  m_phase = (m_phase + 1) % kNumPhases;
  if (m_interlace) {
    m_interlace->SetPos(0, 0);
    m_interlace->SetTargetSize(w, h);
    m_interlace->SetModulationColor(m_tint[0], m_tint[1], m_tint[2]);
    m_interlace->SetTextureRange(0, static_cast<float>(m_phase), kInterlaceWidth, kInterlaceHeight);
  }
  if (OstScreenMask_cl* mask = m_capture.GetMask()) {
    // Replaces the mode and the 0.5 set in OnLoad, so those hold only until the first frame is
    // prepared.
    mask->SetTransparency(OST_MASK_TRAIL, m_capture.Opacity(m_halfLifeSec));
    mask->SetModulationColor(kTrailGrey, kTrailGrey, kTrailGrey);
  }
}

void VPPNightvision::PostRender() {
  if (++m_frameCount < m_updateFreq) return;
  m_capture.Capture();
  m_frameCount = 0;
}
