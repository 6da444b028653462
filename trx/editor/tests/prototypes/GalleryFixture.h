// What the prototype gallery tests share, over the preview set fixture
// (the headless engine and toolkit, the build tree's base data): the
// browser as a fake owner that makes its prototypes in a temporary folder,
// the file requester and the message box as recording fakes, the editor's
// placement as a recorder, and the game's tx_devmode for the scope.
#pragma once

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsoleVar.h"
#include "editor/prototypes/EPrototypeGallery.h"
#include "editor/prototypes/EPrototypePlacement.h"
#include "editor/prototypes/EPrototypeTile.h"
#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/dialogs/XMessageBox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gallery_test {

// The browser: a prototype per chosen path, named by the file's title, in
// the temporary folder, with its tile in the gallery; null while refuse is
// set.
class FakeOwner : public EPrototypeGalleryOwner {
 public:
  EPrototype* CreatePrototypeInGroup(const char* path) override {
    created.emplace_back(path);
    if (refuse) return nullptr;
    std::string file = path;
    file = file.substr(file.rfind('/') + 1);
    const std::string title = file.substr(0, file.rfind('.'));
    const std::string at = "local:" + folder + "/" + file;
    if (vehicles) {
      made.push_back(std::make_unique<EVehiclePrototype>("Vehicles", title.c_str(), at.c_str()));
    } else {
      made.push_back(std::make_unique<EPrototype>(0, "Objects", title.c_str(), at.c_str()));
    }
    made.back()->particle = particle;
    if (gallery != nullptr) gallery->AddTile(title.c_str(), made.back().get());
    return made.back().get();
  }
  void OpenInObjectEditor(EPrototype* prototype) override { opened.push_back(prototype); }

  std::string folder;
  EPrototypeGallery* gallery = nullptr;
  bool refuse = false;
  // Vehicle prototypes instead of objects.
  bool vehicles = false;
  // The particle flag the made prototypes start with.
  bool particle = false;
  std::vector<std::string> created;
  std::vector<EPrototype*> opened;
  std::vector<std::unique_ptr<EPrototype>> made;
};

struct RequestRecord {
  std::string title, extension, filters;
  int flags;
  void* tag;
};

// Records the requests and keeps the path; shows nothing.
class FakeRequester : public XFileRequester {
 public:
  FakeRequester() { XSetFileRequester(this); }
  ~FakeRequester() override { XSetFileRequester(nullptr); }
  FakeRequester(const FakeRequester&) = delete;
  FakeRequester& operator=(const FakeRequester&) = delete;
  bool Open(XEventHandler* handler, const char* title, const char* defaultExtension,
            const char* filters, int flags, void* requestTag) override {
    requests.push_back({title, defaultExtension, filters, flags, requestTag});
    owner = handler;
    tag = requestTag;
    return true;
  }
  void SetPath(const char* path) override {
    presets.emplace_back(path);
    chosen = path;
  }
  const BLString& GetPath() const override { return chosen; }
  // The user confirms name: the answer to the handler.
  bool Confirm(const char* name) {
    chosen = name;
    return owner->OnEvent(XEvent(XN_FILEOK, nullptr));
  }

  std::vector<RequestRecord> requests;
  std::vector<std::string> presets;
  XEventHandler* owner = nullptr;
  BLString chosen;
};

class FakeMessageBox : public XMessageBox {
 public:
  FakeMessageBox() { XSetMessageBox(this); }
  ~FakeMessageBox() override { XSetMessageBox(nullptr); }
  FakeMessageBox(const FakeMessageBox&) = delete;
  FakeMessageBox& operator=(const FakeMessageBox&) = delete;
  bool Show(XEventHandler* handler, const char* text, const char* title, int type,
            void* tag) override {
    shown.push_back({text, title});
    lastHandler = handler;
    lastType = type;
    lastTag = tag;
    return true;
  }
  std::vector<std::pair<std::string, std::string>> shown;
  XEventHandler* lastHandler = nullptr;
  int lastType = -1;
  void* lastTag = nullptr;
};

class FakePlacement : public EPrototypePlacement {
 public:
  FakePlacement() { EPrototypePlacement::Set(this); }
  ~FakePlacement() override { EPrototypePlacement::Set(nullptr); }
  FakePlacement(const FakePlacement&) = delete;
  FakePlacement& operator=(const FakePlacement&) = delete;
  void SetPlacementPrototype(EPrototype* prototype) override { placed.push_back(prototype); }
  std::vector<EPrototype*> placed;
};

// The game's tx_devmode at a value for the scope: the program's variable
// when one is registered, else one of the scope's own.
class DevModeScope {
 public:
  explicit DevModeScope(bool on) {
    BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find("tx_devmode");
    if (var == nullptr) {
      m_own = std::make_unique<BLConsoleVar>("tx_devmode", false, 0, nullptr);
      var = m_own.get();
    }
    m_var = var;
    m_old = *var == true;
    var->SetRawBool(on);
  }
  ~DevModeScope() { m_var->SetRawBool(m_old); }
  DevModeScope(const DevModeScope&) = delete;
  DevModeScope& operator=(const DevModeScope&) = delete;

 private:
  std::unique_ptr<BLConsoleVar> m_own;
  BLConsoleVar* m_var = nullptr;
  bool m_old = false;
};

class GalleryTest : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    if (HasFatalFailure()) return;
    std::string pattern = testing::TempDir() + "tarvex_gallery_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    owner.folder = pattern;
    requester = std::make_unique<FakeRequester>();
    messages = std::make_unique<FakeMessageBox>();
    oldMod = tx_mod.GetString();
    tx_mod.SetString("");
  }
  void TearDown() override {
    owner.gallery = nullptr;
    gallery.reset();
    tx_mod.SetString(oldMod.c_str());
    messages.reset();
    requester.reset();
    owner.made.clear();
    if (!owner.folder.empty()) std::filesystem::remove_all(owner.folder);
    PreviewSetTest::TearDown();
  }

  // A gallery of the folder at (20, 10), w x h.
  EPrototypeGallery& MakeGallery(float w, float h,
                                 const char* folder = "mod:Prototypes/Objects/Trees") {
    gallery = std::make_unique<EPrototypeGallery>(XRect(20, 10, w, h), "gallery", folder, &owner);
    owner.gallery = gallery.get();
    return *gallery;
  }
  // A press of the left button at (x, y) on the control.
  bool Press(XControl& control, float x, float y) {
    return control.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, x, y));
  }
  bool PressPreviews() {
    const XRect r = gallery->GetPreviewsBox()->GetRect();
    return Press(*gallery->GetPreviewsBox(), r.x + 1, r.y + 1);
  }

  FakeOwner owner;
  FakePlacement placement;
  std::unique_ptr<FakeRequester> requester;
  std::unique_ptr<FakeMessageBox> messages;
  std::unique_ptr<EPrototypeGallery> gallery;
  std::string oldMod;
};

}  // namespace gallery_test
