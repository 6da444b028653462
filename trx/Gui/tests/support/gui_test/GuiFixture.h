// The UI tests run on the engine core's headless back end at 1024 x 768
// (so UI units are pixels unless a test changes r_xres/r_yres), with an
// in-memory stream manager for pictures, a base data folder for the XML
// files ("base:" resolves there), the console's lines recorded, and the
// element services recording what the tree asks of its manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISensitiveArea.h"
#include "Gui/element/UIContainer.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIStyleSheet.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/services/UIAudioServices.h"
#include "Gui/services/UIGameServices.h"
#include "Gui/services/UIInputServices.h"
#include "Gui/widgets/UITrxButton.h"
#include "Gui/widgets/UITrxCreditsBox.h"
#include "Gui/widgets/UITrxMissionList.h"
#include "Gui/widgets/UITrxModList.h"
#include "Gui/widgets/UITrxSaveGameList.h"
#include "Gui/widgets/UITrxVehicleList.h"
#include "Gui/widgets/UITrxScrollText.h"
#include "Gui/widgets/UITrxWindowBG.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/BLClock.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/ClassRegistry.h"
#include "baselib/xml/StringTableManager.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/ConsoleVarScope.h"
#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/text/TextManager.h"
#include "gfx_test/BaseDataFolder.h"
#include "gfx_test/TestPictures.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "platform_test/ReadFile.h"

namespace gui_test {

// A leaf that accepts the sub-node "state" (as a button's state sub-nodes)
// and draws one mask and one text when given a bitmap.
class TestElement : public UIElement {
 public:
  ~TestElement() override {
    if (m_bitmap != nullptr) m_bitmap->Release();
  }
  const char* GetClassName() const override { return "UITestElement"; }
  bool CheckSubNode(NodePath& path) override {
    if (path.GetDepth() == 1 && BLWcsICmp(path.GetLast(), u"state") == 0) return true;
    return UIElement::CheckSubNode(path);
  }
  int Draw(const UIPlacement& parent, int order) override {
    ++draws;
    UIPlacement p = GetPlacement();
    p.Combine(parent);
    if (m_bitmap != nullptr) {
      m_bitmap->SetOrder(order);
      // The element's own rectangle, not the clipped one: the clip is the
      // placement's.
      const UIPlacement& own = GetPlacement();
      p.DrawMask(m_bitmap, own.GetLeft(), own.GetTop(), GetWidth(), GetHeight(),
                 BLColor(255, 255, 255, 255), false);
      p.DrawText(u"Ok", "base:Fonts/t", 16, 0, BLColor(255, 255, 255, 255), order, own.GetLeft(),
                 own.GetTop(), GetWidth(), GetHeight(), 1, 1);
    }
    last = p;
    return order + 1;
  }
  void SetBitmap(Bitmap* bitmap) {
    if (bitmap != nullptr) bitmap->AddRef();
    if (m_bitmap != nullptr) m_bitmap->Release();
    m_bitmap = bitmap;
  }
  Bitmap* GetBitmap() const { return m_bitmap; }

  int draws = 0;
  UIPlacement last;

 private:
  Bitmap* m_bitmap = nullptr;
};

class TestContainer : public UIContainer {
 public:
  const char* GetClassName() const override { return "UITestContainer"; }
};

// Creates through the registry as the default does, and records.
class RecordingServices : public UIElementServices {
 public:
  UIBase* CreateElement(const char* type, bool quiet) override {
    created.emplace_back(type);
    return UIElementServices::CreateElement(type, quiet);
  }
  void DestroyElement(UIBase* element) override {
    ++destroyed;
    UIElementServices::DestroyElement(element);
  }
  void ShowElement(UIElement* element) override { shown.push_back(element); }
  void RemoveElement(UIElement* element) override { removed.push_back(element); }
  bool SendEvent(const UIEvent& event) override {
    events.push_back(event.GetType());
    senders.push_back(event.GetSender());
    if (onEvent) onEvent(event);
    return false;
  }
  bool IsRestricted() override { return restricted; }
  double GetTime() override { return time; }
  float GetFrameSeconds() override { return frameSeconds; }

  void ClearFocus() override { ++focusCleared; }
  void CaptureKeyboard(UIElement* element) override { captured = element; }
  void ReleaseKeyboard(UIElement* element) override {
    if (captured == element) captured = nullptr;
  }
  UIElement* GetHovered() override { return hovered; }

  std::vector<std::string> created;
  int destroyed = 0;
  int focusCleared = 0;
  UIElement* captured = nullptr;
  UIElement* hovered = nullptr;
  std::vector<UIElement*> shown;
  std::vector<UIElement*> removed;
  std::vector<int> events;
  std::vector<UIElement*> senders;
  std::function<void(const UIEvent&)> onEvent;
  bool restricted = false;
  double time = 0;
  float frameSeconds = 0;
};

// The game's answers recorded: each call as "<operation>(<args>)".
class RecordingGame : public UIGameServices {
 public:
  void EMissionOnClickedElement(const char* dialogId, const char* elementId) override {
    calls.push_back(std::string("OnClickedElement(") + dialogId + "," + elementId + ")");
  }
  void EMissionOnTextEditFinished(const char* dialogId, const char* elementId) override {
    calls.push_back(std::string("OnTextEditFinished(") + dialogId + "," + elementId + ")");
  }
  bool GameExists() override { return exists; }
  int EMissionGetState() override { return missionState; }
  bool EMissionIsTutorial() override { return tutorial; }
  bool EFreeplayIsRunning() override { return freeplay; }
  void GamePause() override { calls.emplace_back("Pause()"); }
  void GamePauseByPlayer() override { calls.emplace_back("Pause(player)"); }
  void GameResume() override { calls.emplace_back("Resume()"); }
  void GameSetPendingCampaignMission(int index, bool highlight) override {
    calls.push_back("SetPendingCampaignMission(" + std::to_string(index) + "," +
                    (highlight ? "1" : "0") + ")");
  }
  int ECampaignGetMissionCount() override { return static_cast<int>(missions.size()); }
  bool ECampaignGetMission(int position, UICampaignMission& mission) override {
    if (position < 0 || position >= static_cast<int>(missions.size())) return false;
    mission = missions[position];
    return true;
  }
  int ECampaignGetResult(int position) override {
    return position >= 0 && position < static_cast<int>(results.size()) ? results[position] : -1;
  }
  bool ECampaignHasProgress() override { return progress; }
  void ECampaignResetProgress() override {
    calls.emplace_back("ResetProgress()");
    progress = false;
  }
  bool ECampaignHasMedal(int type) override {
    return type >= 0 && type < 7 && medals[static_cast<size_t>(type)];
  }
  void ECampaignSetMedal(int type) override {
    calls.push_back("SetMedal(" + std::to_string(type) + ")");
  }
  void ECampaignSaveProgress() override { calls.emplace_back("SaveProgress()"); }
  int ECampaignGetNextMissionIndex() override { return nextMission; }
  void ECampaignStartMissionByIndex(int index, bool highlight) override {
    calls.push_back("StartMissionByIndex(" + std::to_string(index) + "," + (highlight ? "1" : "0") +
                    ")");
  }
  void ECampaignPlayOutro() override { calls.emplace_back("PlayOutro()"); }
  bool EAwardManagerFindAwardOfType(int type, UIAwardRecord& award) override {
    for (const UIAwardRecord& a : awards)
      if (a.type == type) return award = a, true;
    return false;
  }
  bool ESquadVehicleCatalogueGetCategory(const char16_t* category,
                                         std::vector<UIVehicleRecord>& vehicles) override {
    vehicles =
        BLWString(category) == BLWString(u"fire") ? catalogue : std::vector<UIVehicleRecord>{};
    return !vehicles.empty();
  }
  int ESceneCountIntactVehiclesOfPrototype(const char* prototype) override {
    return onMap.count(prototype) ? onMap[prototype] : 0;
  }
  int ESquadArrivalsCountOrdered(const char* prototype) override {
    return ordered.count(prototype) ? ordered[prototype] : 0;
  }
  int EFreeplayGetBaseCount(const char* prototype) override {
    return base.count(prototype) ? base[prototype] : -1;
  }
  int EModManagerGetModCount() override { return static_cast<int>(mods.size()); }
  bool EModManagerGetMod(int position, UIModRecord& mod) override {
    if (position < 0 || position >= static_cast<int>(mods.size())) return false;
    mod = mods[position];
    return true;
  }
  void GameStartFreeplay(bool challenge) override {
    calls.push_back(std::string("StartFreeplay(") + (challenge ? "1" : "0") + ")");
  }
  int EMissionGetMoney() override { return missionMoney; }
  void EMissionSetMoney(int money) override { missionMoney = money; }
  FreeplayPrices EFreeplayGetPrices() override { return prices; }
  std::vector<std::string> calls;
  bool exists = false;
  int missionState = -1;
  int missionMoney = 0;
  FreeplayPrices prices;
  bool tutorial = false, freeplay = false;
  // The campaign: its missions and their results (-1 ahead).
  std::vector<UICampaignMission> missions;
  std::vector<int> results;
  bool progress = false;
  bool medals[7] = {};
  int nextMission = -1;
  std::vector<UIAwardRecord> awards;
  std::vector<UIModRecord> mods;
  // The catalogue's category "fire"; the vehicles by prototype on the map,
  // ordered, and in free play's base.
  std::vector<UIVehicleRecord> catalogue;
  std::map<std::string, int> onMap, ordered, base;
};

// The game's widget types under their class names, as the GUI manager
// registers them.
inline void RegisterGameWidgetTypes() {
  BLRegisterClass<UITrxButton>(UITrxButton::kClassName);
  BLRegisterClass<UITrxSimpleButton>(UITrxSimpleButton::kClassName);
  BLRegisterClass<UITrxScrollText>(UITrxScrollText::kClassName);
  BLRegisterClass<UITrxCreditsBox>(UITrxCreditsBox::kClassName);
  BLRegisterClass<UITrxWindowBG>(UITrxWindowBG::kClassName);
  BLRegisterClass<UITrxWindowBgBitmap>(UITrxWindowBgBitmap::kClassName);
  BLRegisterClass<UITrxWindowBgCenterBitmap>(UITrxWindowBgCenterBitmap::kClassName);
  BLRegisterClass<UITrxWindowBgContents>(UITrxWindowBgContents::kClassName);
  BLRegisterClass<UITrxModList>(UITrxModList::kClassName);
  BLRegisterClass<UITrxModListElement>(UITrxModListElement::kClassName);
  BLRegisterClass<UITrxMissionList>(UITrxMissionList::kClassName);
  BLRegisterClass<UITrxMissionListElement>(UITrxMissionListElement::kClassName);
  BLRegisterClass<UITrxVehicleList>(UITrxVehicleList::kClassName);
  BLRegisterClass<UITrxVehicleListElement>(UITrxVehicleListElement::kClassName);
  BLRegisterClass<UITrxSaveGameList>(UITrxSaveGameList::kClassName);
  BLRegisterClass<UITrxSaveGameListElement>(UITrxSaveGameListElement::kClassName);
}

class RecordingAudio : public UIAudioServices {
 public:
  void PlaySample(const char* file) override { played.emplace_back(file); }
  int AManagerCreateStream(const char* file, int flags) override {
    calls.push_back("CreateStream " + std::string(file) + " " + std::to_string(flags));
    return streamsOpen ? ++lastStream : 0;
  }
  void AManagerReleaseStream(int stream) override {
    calls.push_back("ReleaseStream " + std::to_string(stream));
  }
  void AStreamPlay(int stream, bool looping) override {
    calls.push_back("Play " + std::to_string(stream) + (looping ? " looping" : ""));
  }
  void AStreamSetVolume(int stream, int volume) override {
    calls.push_back("SetVolume " + std::to_string(stream) + " " + std::to_string(volume));
  }
  float AHelperGetMusicVolume() override { return 0.5f; }
  int AHelperVolumeToDecibel(float volume) override {
    return static_cast<int>(-2000 * (1 - volume));
  }
  void ASoundtrackPlayerPause() override { calls.emplace_back("SoundtrackPause"); }
  void ASoundtrackPlayerResume() override { calls.emplace_back("SoundtrackResume"); }
  void ASoundtrackPlayerStop() override { calls.emplace_back("SoundtrackStop"); }

  std::vector<std::string> played;
  std::vector<std::string> calls;
  bool streamsOpen = true;
  int lastStream = 0;
};

// A mouse and keyboard in the foreground whose left button and event ring
// the test sets.
class ScriptedMouse : public UIInputServices {
 public:
  bool HasSystemMouse() override { return true; }
  bool IsMouseButtonPressed(int button) override { return button == 0 && left; }
  bool HasSystemKeyboard() override { return true; }
  bool HasKeyboardEvents() override { return !ring.empty(); }
  bool IsCharacterNext() override { return !ring.empty() && ring.front() < 0x10000u; }
  char16_t PopCharacter() override {
    if (ring.empty() || ring.front() >= 0x10000u) return 0;
    char16_t c = static_cast<char16_t>(ring.front());
    ring.erase(ring.begin());
    return c;
  }
  uint32_t PopInputEvent() override {
    if (ring.empty()) return 0;
    uint32_t e = ring.front() >= 0x10000u ? ring.front() - 0x10000u : 0;
    ring.erase(ring.begin());
    return e;
  }
  void SetInputMode(int m) override { mode = m; }
  bool IsForeground() override { return foreground; }

  bool left = false;
  bool foreground = true;
  int mode = 0;
  // Characters below 0x10000; key events as 0x10000 + the event.
  std::vector<uint32_t> ring;
};

// A console variable's text for the scope of a test.
class TextVarScope {
 public:
  TextVarScope(BLConsoleVar& var, const std::string& text) : m_var(var), m_old(var.GetString()) {
    var.SetString(text.c_str());
  }
  ~TextVarScope() { m_var.SetString(m_old.c_str()); }
  TextVarScope(const TextVarScope&) = delete;
  TextVarScope& operator=(const TextVarScope&) = delete;

 private:
  BLConsoleVar& m_var;
  std::string m_old;
};

// Glyph records of the font "base:Fonts/t": codes 32..126, 16 x 32 each.
inline std::string TestFontDef() {
  std::string bytes;
  for (int c = 32; c <= 126; ++c)
    for (int v : {c, 16 * (c - 32), 0, 16 * (c - 32) + 16, 32}) {
      bytes += static_cast<char>(v & 0xFF);
      bytes += static_cast<char>((v >> 8) & 0xFF);
    }
  return bytes;
}

// A cursor at the pixel the test sets, always shown.
class PointCursor : public UICursor {
 public:
  bool DoShow() override { return true; }
  bool DoHide() override { return true; }
  void GetPosition(int& px, int& py) override { px = x, py = y; }
  int x = 0, y = 0;
};

// A sensitive area that counts its hover calls; clicks go through it.
class HoverArea : public UISensitiveArea {
 public:
  int Draw(const UIPlacement&, int order) override { return order; }
  bool IgnoresClicks() const override { return true; }
  void OnMouseEnter(float, float) override { ++enters; }
  void OnMouseLeave() override { ++leaves; }
  int enters = 0, leaves = 0;
};

// While it lives, the timer manager runs on a clock that moves only when a
// frame is run, so the UI timer's frame seconds are exact. Make it before the
// UI system starts and let it go after the system has stopped.
class SteppedTimers : public BLClock {
 public:
  SteppedTimers() {
    BLTimerManager::DestroyInstance();
    BLTimerManager::CreateInstance(this);
  }
  ~SteppedTimers() override { BLTimerManager::DestroyInstance(); }
  SteppedTimers(const SteppedTimers&) = delete;
  SteppedTimers& operator=(const SteppedTimers&) = delete;
  uint64_t GetCounter() const override { return m_counter; }
  uint64_t GetFrequency() const override { return 1000000u; }
  // Moves the clock by seconds (whole microseconds), advances the timers and
  // runs the UI system's frame.
  void Frame(double seconds) {
    m_counter += static_cast<uint64_t>(seconds * 1e6 + 0.5);
    BLTimerManager::GetInstance()->Update();
    UIManager::FrameCallback();
  }

 private:
  uint64_t m_counter = 1000;
};

#if defined(TARVEX_BUILD_BASE_DIR)
// Every file the build writes into the folder below the base data (a
// screen's own pictures, e.g. "UI/Game/radar") put into the picture
// streams under the names the layouts give it: bare, "base:" and "base:/".
inline void PutBuiltPictures(const std::string& folder, image_test::MemoryStreamManager& pictures) {
  const std::filesystem::path built(TARVEX_BUILD_BASE_DIR);
  for (const auto& entry : std::filesystem::directory_iterator(built / folder)) {
    const image_test::Bytes bytes = test_support::ReadFile<image_test::Bytes>(entry.path());
    const std::string name = folder + "/" + entry.path().filename().string();
    for (const char* prefix : {"", "base:", "base:/"})
      pictures.files[std::string(prefix) + name] = bytes;
  }
}
#endif

class GuiTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    s_debug.SetBool(false);
    EngineTest::SetUp();
    folder.Make("gui");
    UIRegisterBaseElementTypes();
    BLRegisterClass<TestElement>("UITestElement");
    BLRegisterClass<TestContainer>("UITestContainer");
    UIElementServices::Set(&services);
    UIAudioServices::Set(&audio);
    previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    console.lines.clear();
  }
  void TearDown() override {
    kept.reset();
    UIElementServices::Set(nullptr);
    UIAudioServices::Set(nullptr);
    UIGameServices::Set(nullptr);
    StringTableManager::DestroyInstance();
    XmlSetFileAccess(previousAccess);
    TextManager::DestroyInstance();
    BitmapManager::DestroyInstance();
    folder.Remove();
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }

  // The test font "base:Fonts/t" (16 x 32 glyphs, TestFontDef) and its
  // picture.
  void UseTestFont() {
    WriteBase("Fonts/t.def", TestFontDef());
    pictures->files["base:Fonts/t.dds"] = gfx_test::Dds24(8, 4, 200);
  }

  // Writes a file under the base data folder ("base:<name>").
  void WriteBase(const std::string& name, const std::string& text) {
    std::string path = folder.Root() + "/base/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

#if defined(TARVEX_SOURCE_DATA_DIR) && defined(TARVEX_BUILD_BASE_DIR)
  // The game's data a screen reads: the files of the source data (names
  // below data/base) copied into the base folder, the pictures the build
  // writes below UI/Game put into the picture streams (also under "base:"), the built main font
  // (under both spellings the layouts use) and the program's string table.
  void UseGameData(const std::vector<std::string>& sourceFiles) {
    auto read = [](const std::string& path) {
      bool ok = false;
      std::string bytes = test_support::ReadFile(path, &ok);
      EXPECT_TRUE(ok) << path;
      return bytes;
    };
    // The pictures are read straight into the streams' bytes, and the second
    // name takes the bytes read: each large block is made once less, and
    // the sanitized tree pays for every fresh block page by page.
    auto readBytes = [](const std::string& path) {
      bool ok = false;
      image_test::Bytes bytes = test_support::ReadFile<image_test::Bytes>(path, &ok);
      EXPECT_TRUE(ok) << path;
      return bytes;
    };
    auto putTwice = [this](const std::string& first, const std::string& second,
                           image_test::Bytes bytes) {
      pictures->files[first] = bytes;
      pictures->files[second] = std::move(bytes);
    };
    for (const std::string& name : sourceFiles)
      WriteBase(name, read(std::string(TARVEX_SOURCE_DATA_DIR "/base/") + name));
    WriteBase("Specs/strings.xml", read(TARVEX_SOURCE_DATA_DIR "/base/Specs/strings.xml"));
    StringTableManager::GetInstance().LoadFile("base:Specs/strings.xml");
    const std::filesystem::path built(TARVEX_BUILD_BASE_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(built / "UI" / "Game")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".dds") continue;
      const std::string name = std::filesystem::relative(entry.path(), built).generic_string();
      // As layouts name them, and as the cursor does.
      putTwice(name, "base:" + name, readBytes(entry.path().string()));
    }
    WriteBase("Fonts/mainfont.def", read(TARVEX_BUILD_BASE_DIR "/Fonts/mainfont.def"));
    putTwice("base:Fonts/mainfont.dds", "base:/Fonts/mainfont.dds",
             readBytes(TARVEX_BUILD_BASE_DIR "/Fonts/mainfont.dds"));
  }
#endif

  // Loads the layout text into a new element of its root's tag; null when
  // its Load fails (the element is destroyed then).
  std::unique_ptr<UIBase> LoadLayout(const std::string& xml) {
    XmlDocument document;
    if (!document.LoadBytes(xml.data(), xml.size())) {
      ADD_FAILURE() << "layout does not parse: " << xml;
      return nullptr;
    }
    return LoadElement(document.FirstChildElement());
  }
  std::unique_ptr<UIBase> LoadElement(const XmlElement* root) {
    BLString type("UI");
    type += BLWString(root->Value().C_Str()).ToNarrow();
    std::unique_ptr<UIBase> element(UIElementServices::Get()->CreateElement(type, false));
    if (element == nullptr || !element->Load(root)) return nullptr;
    return element;
  }

  // LoadLayout's element kept until the next call or the test's end; null
  // when it does not load or is not a T.
  template <class T>
  T* LoadKept(const std::string& xml) {
    kept = LoadLayout(xml);
    return kept != nullptr ? dynamic_cast<T*>(kept.get()) : nullptr;
  }

  // The lines printed so far, then forgotten.
  std::vector<std::string> TakeLines() {
    std::vector<std::string> lines;
    lines.swap(console.lines);
    return lines;
  }

  std::unique_ptr<UIBase> kept;
  XmlFileAccess* previousAccess = nullptr;
  test_support::RecordingConsole console;
  gfx_test::BaseDataFolder folder;
  image_test::ScopedMemoryManager pictures;
  RecordingServices services;
  RecordingAudio audio;
  baselib_test::ConsoleVarScope xres{r_xres, 1024};
  baselib_test::ConsoleVarScope yres{r_yres, 768};
};

// The game's widgets' tests: the control and widget types registered and the
// test font in place.
class WidgetTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    RegisterGameWidgetTypes();
    UseTestFont();
  }
};

// The real UI manager started over the mouse and keyboard, with a point
// cursor (returned in cursor).
inline UIManager* StartManager(ScriptedMouse& input, PointCursor*& cursor) {
  UIInputServices::Set(&input);
  UIManager* manager = UIManager::GetInstance();
  manager->Init();
  auto pointer = std::make_unique<PointCursor>();
  cursor = pointer.get();
  manager->SetCursor(std::move(pointer));
  return manager;
}
// What is still shown goes with the root (Shutdown alone hides it without
// deleting it), then the manager goes.
inline void StopManager(UIManager* manager) {
  manager->GetRoot().Clear();
  manager->Shutdown(nullptr);
  UIManager::DestroyInstance();
  UIInputServices::Set(nullptr);
}

// The real UI manager over the scripted mouse and keyboard, with the point
// cursor; what the test shows belongs to the root and goes with it.
class GuiManagerTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    manager = StartManager(input, cursor);
  }
  void TearDown() override {
    StopManager(manager);
    GuiTest::TearDown();
  }
  // The mouse to the pixel, then one manager frame.
  void MoveTo(int x, int y) {
    cursor->x = x, cursor->y = y;
    manager->Update();
  }
  // A click at the pixel: the button down in one frame, up in the next.
  void ClickAt(int x, int y) {
    input.left = true;
    MoveTo(x, y);
    input.left = false;
    manager->Update();
  }
  // A click at the element's middle.
  void ClickOn(const UIElement* element) {
    ASSERT_NE(element, nullptr);
    float x = element->GetWidth() / 2, y = element->GetHeight() / 2;
    element->GetScreenPlacement().TransformPoint(x, y);
    ClickAt(static_cast<int>(x), static_cast<int>(y));
  }
  // A click at the middle of the screen's element of the id.
  void ClickOn(UIBase& screen, const char* id) {
    const UIElement* element = FindElement<UIElement>(screen, id);
    ASSERT_NE(element, nullptr) << id;
    ClickOn(element);
  }
  // Typed characters and pressed keys (virtual-key codes) for the next frame.
  void Type(const std::u16string& text) {
    for (char16_t c : text) input.ring.push_back(c);
  }
  void PressKey(int virtualKey) {
    input.ring.push_back(0x10000u + (0x80000000u | static_cast<uint32_t>(virtualKey)));
  }

  ScriptedMouse input;
  UIManager* manager = nullptr;
  PointCursor* cursor = nullptr;
};

// An uncompressed 24-bit TGA, top row first, whose pixels' red is given.
template <class RedFn>
image_test::Bytes RedTga(int w, int h, RedFn red) {
  image_test::Bytes b = image_test::TgaHeader(static_cast<unsigned>(w), static_cast<unsigned>(h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) b.insert(b.end(), {0, 0, static_cast<unsigned char>(red(i, j))});
  return b;
}

}  // namespace gui_test
