// The graphics card: the probe of the driver's strings before the engine
// starts, and the GPU tags after each successful mode change.
#include "engine/EngineSeams.h"
#include "gfx/engine/QuenvikWrapper.h"

#include "baselib/console/BLConsole.h"

#include "platform/GLContext.h"
#include "platform/Window.h"

#include <cctype>
#include <initializer_list>
#include <string>

namespace {

constexpr unsigned int kGLVendor = 0x1F00;
constexpr unsigned int kGLRenderer = 0x1F01;
constexpr unsigned int kGLExtensions = 0x1F03;

// The window is hidden and one pixel in size, as it only has to carry a GL context while the
// strings are read.
platform::Window* CreateProbeWindow() {
  platform::WindowDesc desc;
  desc.title = "dummyWindow";
  desc.className = "EDIT";
  desc.x = 0;
  desc.y = 0;
  desc.width = 1;
  desc.height = 1;
  desc.frame = platform::WindowFrame::None;
  desc.visible = false;
  return platform::CreateWindow(desc);
}

// Looks the function up at run time and gives null when it cannot be found, which ProbeGL treats
// as no text.
const char* GetGLString(unsigned int name) {
  using GetStringFn = const unsigned char* (*)(unsigned int);
  auto fn = reinterpret_cast<GetStringFn>(platform::GetGLProcAddress("glGetString"));
  return fn ? reinterpret_cast<const char*>(fn(name)) : nullptr;
}

ProbeGLCalls& ProbeCalls() {
  // Built on first use and kept, so entries changed through GetProbeGLCalls stay changed for later
  // probes.
  static ProbeGLCalls calls = DefaultProbeGLCalls();
  return calls;
}

std::string Lower(const char* text) {
  std::string out(text);
  // The cast matters because tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The search is case-sensitive, so the text must have gone through Lower and the parts must be
// written in lower case.
bool ContainsAny(const std::string& text, std::initializer_list<const char*> parts) {
  for (const char* part : parts) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

// The generation tags of NVIDIA renderers, first match wins: the second
// generation's "geforce4 mx" comes before the fourth's "geforce4 ti".
const char* NvidiaTags(const std::string& r) {
  if (ContainsAny(r, {"riva 128"})) return ";R128";
  // Matches any name containing the part, so "riva tnt2" gets this tag as well.
  if (ContainsAny(r, {"riva tnt"})) return ";TNT";
  if (ContainsAny(r, {"geforce 256", "quadro/", "quadro dcc", "quadro nvs"})) return ";GF;GF1";
  if (ContainsAny(r, {"geforce2", "quadro2", "geforce4 mx", "geforce4 420", "geforce4 440",
                      "geforce4 460"}))
    return ";GF;GF2";
  if (ContainsAny(r, {"geforce3"})) return ";GF;GF3";
  if (ContainsAny(r, {"geforce4 ti", "quadro4"})) return ";GF;GF4";
  if (ContainsAny(r, {"geforce fx", "quadro fx"})) return ";GF;GF5";
  if (ContainsAny(r, {"geforce 6800"})) return ";GF;GF6";
  // The fallback for every other renderer text, so a "geforce 7800" ends up here.
  return ";GF;GFN";
}

// The tests run in order and the first match wins, as for NVIDIA: "radeon 9700 pro" passes the
// earlier ones and gets ";RD;RD9". A text that matches none gets ";RD;RDN".
const char* AtiTags(const std::string& r) {
  if (ContainsAny(r, {"rage"})) return ";RAGE";
  if (ContainsAny(r, {"radeon ddr", "radeon ve ddr"})) return ";RD;RD6";
  if (ContainsAny(r, {"radeon 7000", "radeon 7200", "radeon 7500"})) return ";RD;RD7";
  if (ContainsAny(r, {"radeon 8500", "8800", "8x00"})) return ";RD;RD8";
  if (ContainsAny(r, {"radeon 9000", "radeon 9100", "radeon 9200", "radeon 9500", "radeon 9600",
                      "radeon 9700", "radeon 9800"}))
    return ";RD;RD9";
  if (ContainsAny(r, {"radeon x300", "radeon x600", "radeon x800"})) return ";RD;RDX";
  return ";RD;RDN";
}

}  // namespace

ProbeGLCalls DefaultProbeGLCalls() {
  ProbeGLCalls calls;
  calls.createWindow = CreateProbeWindow;
  calls.setPixelFormat = platform::SetPixelFormat;
  calls.createContext = platform::CreateGLContext;
  calls.makeCurrent = platform::MakeGLContextCurrent;
  calls.deleteContext = platform::DeleteGLContext;
  calls.destroyWindow = platform::DestroyWindow;
  calls.getString = GetGLString;
  return calls;
}

ProbeGLCalls& GetProbeGLCalls() {
  return ProbeCalls();
}

// Returns false only when a context was created but could not be made current. Having no window,
// pixel format or context still counts as success, so callers must look at the texts to learn
// whether the driver answered.
bool QuenvikWrapper::ProbeGL(BLString* vendor, BLString* renderer, BLString* extensions) {
  const ProbeGLCalls& gl = ProbeCalls();
  platform::Window* window = gl.createWindow();
  platform::GLContext* context = nullptr;
  bool result = true;
  if (window) {
    platform::PixelFormatRequest request;
    request.colorBits = 32;
    request.depthBits = 16;
    request.stencilBits = 0;
    request.doubleBuffer = true;
    // The pixel format has to be set first, because the context is created for the window's
    // format.
    if (gl.setPixelFormat(window, request)) context = gl.createContext(window);
    if (context && !gl.makeCurrent(window, context)) result = false;
  }
  if (result) {
    // Without a context (no window, pixel format or context) the driver
    // gives nothing, and the texts stay as they were.
    if (const char* text = gl.getString(kGLVendor)) *vendor = text;
    if (const char* text = gl.getString(kGLRenderer)) *renderer = text;
    if (const char* text = gl.getString(kGLExtensions)) *extensions = text;
  }
  if (context) {
    // Cleanup runs in reverse order of creation: the context is released from the thread, then
    // deleted, and the window it was made for goes last. This also runs when making it current
    // failed.
    gl.makeCurrent(nullptr, nullptr);
    gl.deleteContext(context);
  }
  if (window) gl.destroyWindow(window);
  return result;
}

void QuenvikWrapper::ClassifyGPU() {
  const OstGLScreenInfo_t info = GetEngineVideoCalls().screenInfo();
  ClassifyGPU(info.vendor, info.renderer);
}

// Builds a tag list separated by semicolons: "NVIDIA Corporation" with "GeForce3 Ti 200" gives
// "NVIDIA;GF;GF3". If either text is null, the tags are emptied and nothing is logged.
void QuenvikWrapper::ClassifyGPU(const char* vendorText, const char* rendererText) {
  if (!vendorText || !rendererText) {
    m_gpuTags = "";
    return;
  }
  BLConsole* console = BLGetConsole();
  console->PrintLog("OpenGL vendor: %s", vendorText);
  console->PrintLog("OpenGL renderer: %s", rendererText);
  // Lowering both texts makes the comparisons independent of case. Vendor names must match as a
  // whole, except for Matrox, which is found anywhere in the text.
  const std::string vendor = Lower(vendorText);
  const std::string renderer = Lower(rendererText);
  if (vendor == "ati" || vendor == "ati technologies inc.") {
    m_gpuTags = BLString("ATI%s", AtiTags(renderer));
  } else if (vendor == "nvidia corporation") {
    m_gpuTags = BLString("NVIDIA%s", NvidiaTags(renderer));
  } else if (vendor == "sis") {
    m_gpuTags = "SIS";
  } else if (vendor == "intel") {
    m_gpuTags = "INTEL";
  } else if (vendor == "3dlabs") {
    m_gpuTags = "3DLABS";
  } else if (vendor.find("matrox graphics inc.") != std::string::npos) {
    m_gpuTags = "MATROX";
  }
  console->PrintLog("renderer-string: %s", m_gpuTags.GetText());
}
