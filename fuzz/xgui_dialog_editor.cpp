// Reads arbitrary bytes as a dialog file through the dialog editor's own
// reader (DlgEdit::LoadDialog), then saves what it holds and reads the
// saved file back, both with XDialog and with the editor. Nothing may crash
// or recurse without bound (nesting is bounded by the XML reader's depth
// limit), the saved file must parse, and deleting the editor must leave the
// desktop's children as they were. Files live in memory through the XML
// file access; nothing on the host is read or written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "EngineFuzz.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "xgui/controls/XMenu.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/draw/XSkin.h"
#include "xgui/tools/DlgEdit.h"
#include "xgui_test/RecordingRenderer.h"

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
  xml->files.clear();
  xml->files["fuzz.xml"].assign(reinterpret_cast<const char*>(data), size);
  XDesktop* desktop = XGetDesktop();
  const std::vector<XControl*> before = Children(*desktop);
  {
    XMenu menu("&Tools");
    auto* editor = new DlgEdit(&menu);
    editor->LoadDialog("fuzz.xml");
    Check(editor->SaveDialog("saved.xml"));
    XmlDocument doc;
    Check(doc.LoadFile("saved.xml"));
    auto* dialog = new XDialog;
    dialog->Create("saved.xml", "", nullptr, 3, 0, 0);
    delete dialog;
    Check(editor->LoadDialog("saved.xml"));
    delete editor;
  }
  Check(Children(*desktop) == before);
  return 0;
}
