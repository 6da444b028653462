// Reads arbitrary bytes as an editor toolkit dialog file through
// XDialog::Create, on a headless desktop (recording renderer, no GL). Every
// control entered under a name must be a child of the dialog's window, and
// deleting the dialog must leave the desktop's children as they were.
// Nesting is bounded by the XML reader's depth limit. The file comes from
// memory through the XML file access; nothing on the host is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFuzz.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlFileAccess.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/draw/XSkin.h"
#include "xgui_test/RecordingRenderer.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class MemoryXml : public XmlFileAccess {
 public:
  ReadResult ReadFile(const char* path, size_t maxBytes,
                      std::vector<unsigned char>* bytes) override {
    if (path == nullptr || std::string(path) != "fuzz.xml") return ReadResult::kCannotOpen;
    if (input.size() > maxBytes) return ReadResult::kTooLarge;
    bytes->assign(input.begin(), input.end());
    return ReadResult::kRead;
  }
  bool WriteFile(const char*, const void*, size_t) override { return false; }
  std::string input;
};

std::vector<XControl*> Children(const XContainer& c) {
  std::vector<XControl*> out;
  for (int i = 0; i < c.GetChildCount(); ++i) {
    if (c.GetChild(i) != nullptr) out.push_back(c.GetChild(i));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryXml* xml = [] {
    BLLogFile::SetPathSource(nullptr);
    static fuzz_files::QuietConsole console;
    BLSetConsole(&console);
    engine_fuzz::Files();
    static xgui_test::RecordingRenderer renderer;
    XSetRenderer(&renderer);
    XSetSkin(new XSkin);
    static xgui_test::RecordingFontTextures textures;
    new XDesktop(&textures);
    auto* access = new MemoryXml;
    XmlSetFileAccess(access);
    return access;
  }();
  xml->input.assign(reinterpret_cast<const char*>(data), size);
  XDesktop* desktop = XGetDesktop();
  const std::vector<XControl*> before = Children(*desktop);

  auto* dialog = new XDialog;
  dialog->Create("fuzz.xml", "Fuzz", nullptr, SDT_DEFAULT, -1, -1);
  XWindow* window = dialog->GetWindow();
  Check(window != nullptr && window->GetParent() == desktop);
  const auto& controls = dialog->GetControls();
  for (auto* n = controls.GetFirst(); n != nullptr; n = controls.GetNext(n)) {
    XControl* control = n->GetValue();
    Check(control != nullptr && control->GetParent() == window);
    Check(dialog->GetControl(n->GetKey().GetText()) != nullptr);
  }
  window->SetVisible(true);
  window->Draw();
  (void)window->HitTest(100, 100);
  delete dialog;
  Check(Children(*desktop) == before);
  return 0;
}
