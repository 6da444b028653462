// Reads arbitrary bytes as the editor's desktop layout file over three
// windows (one that can be resized, one of fixed size, one more) on a
// 640 x 480 desktop. Nothing may crash; every window keeps a size of at
// least one pixel and its title bar on the screen, the fixed one keeps its
// size; what is then written reads back to the same rectangles. Files live
// in memory through the XML file access; nothing on the host is read or
// written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ToolkitFuzz.h"
#include "baselib/xml/XmlFileAccess.h"
#include "editor/core/EEditor.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class MemoryXml : public XmlFileAccess {
 public:
  ReadResult ReadFile(const char* path, size_t maxBytes,
                      std::vector<unsigned char>* bytes) override {
    const auto found = files.find(path != nullptr ? path : "");
    if (found == files.end()) return ReadResult::kCannotOpen;
    if (found->second.size() > maxBytes) return ReadResult::kTooLarge;
    bytes->assign(found->second.begin(), found->second.end());
    return ReadResult::kRead;
  }
  bool WriteFile(const char* path, const void* data, size_t size) override {
    files[path] = std::string(static_cast<const char*>(data), size);
    return true;
  }
  std::map<std::string, std::string> files;
};

struct Fixture {
  MemoryXml* xml = nullptr;
  XWindow* windows[3] = {nullptr, nullptr, nullptr};
};

const XRect kStart[3] = {XRect(10, 10, 200, 100), XRect(20, 20, 150, 80), XRect(30, 30, 120, 90)};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture = [] {
    XDesktop* desktop = toolkit_fuzz::Start();
    Fixture f;
    f.xml = new MemoryXml;
    XmlSetFileAccess(f.xml);
    const char* captions[3] = {"Tool", "Fixed", "Other"};
    const int flags[3] = {SDT_DEFAULT | SDT_RESIZE, SDT_DEFAULT, SDT_DEFAULT | SDT_RESIZE};
    for (int i = 0; i < 3; ++i) {
      f.windows[i] = new XWindow(kStart[i], captions[i], flags[i]);
      desktop->AddChild(f.windows[i]);
    }
    return f;
  }();
  XDesktop* desktop = XGetDesktop();
  for (int i = 0; i < 3; ++i) {
    fixture.windows[i]->MoveTo(kStart[i].x, kStart[i].y);
    if (!fixture.windows[i]->IsFixedSize()) fixture.windows[i]->ResizeTo(kStart[i].w, kStart[i].h);
  }
  fixture.xml->files.clear();
  fixture.xml->files["desktop.xml"].assign(reinterpret_cast<const char*>(data), size);
  ReadDesktopLayoutFile(*desktop, "desktop.xml");
  XRect read[3];
  for (int i = 0; i < 3; ++i) {
    const XRect r = fixture.windows[i]->GetRect();
    read[i] = r;
    Check(r.w >= 1.0f && r.h >= 1.0f);
    Check(r.x + r.w >= 32.0f && r.x <= 640.0f - 32.0f);
    Check(r.y >= 0.0f && r.y <= 480.0f - 32.0f);
  }
  const XRect fixed = fixture.windows[1]->GetRect();
  Check(fixed.w == kStart[1].w && fixed.h == kStart[1].h);

  Check(WriteDesktopLayoutFile(*desktop, "saved.xml"));
  for (int i = 0; i < 3; ++i) fixture.windows[i]->MoveTo(0, 0);
  Check(ReadDesktopLayoutFile(*desktop, "saved.xml"));
  for (int i = 0; i < 3; ++i) {
    const XRect r = fixture.windows[i]->GetRect();
    // Whole pixels are written; the file's own values are whole numbers.
    Check(r.x == static_cast<float>(static_cast<int>(read[i].x)));
    Check(r.y == static_cast<float>(static_cast<int>(read[i].y)));
    Check(r.w == read[i].w && r.h == read[i].h);
  }
  return 0;
}
