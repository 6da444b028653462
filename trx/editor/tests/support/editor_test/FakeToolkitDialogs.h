// The toolkit's message box and file requester as the editor's tests see
// them: each question and each opening noted, answered by the test.
#pragma once

#include <string>
#include <vector>

#include "baselib/text/BLString.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/dialogs/XMessageBox.h"

namespace editor_test {

// The message box as the test sees it: each question noted, answered by
// the test.
class FakeMessageBox : public XMessageBox {
 public:
  struct Shown {
    std::string title;
    std::string text;
    int type;
    XEventHandler* handler;
  };
  bool Show(XEventHandler* handler, const char* text, const char* title, int type,
            void* tag) override {
    shown.push_back({title, text, type, handler});
    (void)tag;
    return true;
  }
  std::vector<Shown> shown;
};

// The file requester as the test sees it: each opening noted; the path the
// test chooses.
class FakeRequester : public XFileRequester {
 public:
  struct Opened {
    std::string title;
    std::string extension;
    std::string filters;
    int flags;
    void* tag;
  };
  bool Open(XEventHandler* handler, const char* title, const char* defaultExtension,
            const char* filters, int flags, void* requestTag) override {
    opened.push_back({title, defaultExtension, filters, flags, requestTag});
    tag = requestTag;
    (void)handler;
    return true;
  }
  void SetPath(const char* path) override { preset = path; }
  const BLString& GetPath() const override { return chosen; }
  std::vector<Opened> opened;
  std::string preset;
  BLString chosen;
};

// Installed as the program's message box and file requester for the
// scope; the earlier ones back afterwards.
class FakeToolkitDialogs {
 public:
  FakeToolkitDialogs() : m_box(XGetMessageBox()), m_requester(XGetFileRequester()) {
    XSetMessageBox(&box);
    XSetFileRequester(&requester);
  }
  ~FakeToolkitDialogs() {
    XSetMessageBox(m_box);
    XSetFileRequester(m_requester);
  }
  FakeToolkitDialogs(const FakeToolkitDialogs&) = delete;
  FakeToolkitDialogs& operator=(const FakeToolkitDialogs&) = delete;

  FakeMessageBox box;
  FakeRequester requester;

 private:
  XMessageBox* m_box;
  XFileRequester* m_requester;
};

}  // namespace editor_test
