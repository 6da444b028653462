// The popup command menu drawn through the engine's OpenGL back end on a
// 512 x 384 window (UI units halved): three commands with their pictures
// (mod:UI/Game/Icons/, stand-ins from the built UI pictures), opened near
// the bottom right corner and kept on screen, compared with
// tests/golden/ui_popup.png.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxPopUpMenu.h"
#include "actions/commands/ECommandScript.h"
#include "baselib/files/BLFSDevices.h"
#include "gui_test/GuiPictureFixture.h"
#include "objects/core/EGenericObject.h"
#include "ostra71_test/GoldenImage.h"
#include "screens/CommandHooks.h"
#include "world/scene/EScene.h"

namespace {

constexpr int kPopupW = 512, kPopupH = 384;

// A command that takes every unit and target.
class AnyTarget : public ECommandScript {
 public:
  explicit AnyTarget(const char* name) : ECommandScript(name) {}
  bool CheckTarget(EGenericObject*, EActor*, int) override { return true; }
};

// Where a command's icon lies below the mod's folder.
std::string IconFile(const char* command) {
  std::string name(command);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "UI/Game/Icons/" + name + ".dds";
}

class PopupPicture : public gui_test::GuiPictureTest {
 protected:
  PopupPicture() : GuiPictureTest(kPopupW, kPopupH) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    UIRegisterControlTypes();
    UseGameData({"UI/Game/popupdialog.xml"});
    mod = std::make_unique<BLFSDeviceMod>();
    screens_test::InstallRegistryCommandHooks();
    UIGameServices::Set(&game);
    EScene::SetInstance(&scene);
    // The menu opens on the manager's root.
    manager = UIManager::GetInstance();
    manager->Init();
    // Three commands whose icons the mod device finds in the base folder.
    const struct {
      const char* name;
      const char* picture;
    } kCommands[] = {{"Extinguish", "UI/Game/toggle.dds"},
                     {"Enter", "UI/Game/cursor/cursor_ready01.dds"},
                     {"Stop", "UI/Game/cursor/context_missing01.dds"}};
    for (const auto& c : kCommands) {
      const std::string icon = IconFile(c.name);
      const image_test::Bytes& bytes = pictures->files.at(c.picture);
      WriteBase(icon, std::string(bytes.begin(), bytes.end()));
      pictures->files["mod:" + icon] = bytes;
      commands.push_back(std::make_unique<AnyTarget>(c.name));
      commands.back()->SetIcon(c.name);
    }
    ready = true;
  }
  void TearDown() override {
    menu.reset();
    if (ready) {
      manager->GetRoot().Clear();
      manager->Shutdown(nullptr);
      UIManager::DestroyInstance();
      scene.Clear();
      EScene::SetInstance(nullptr);
      commands.clear();
      mod.reset();
    }
    GuiPictureTest::TearDown();
  }

  bool ready = false;
  gui_test::RecordingGame game;
  EScene scene;
  std::unique_ptr<BLFSDeviceMod> mod;
  std::vector<std::unique_ptr<ECommandScript>> commands;
  UIManager* manager = nullptr;
  std::unique_ptr<CTrxPopUpMenu> menu;
};

TEST_F(PopupPicture, ThreeCommandsOpenedNearTheBottomRightCorner) {
  auto* unit = new EGenericObject(ACTOR_VEHICLE, nullptr);
  scene.AddActor(unit, false);
  unit->SetCommandable(true);
  for (const char* name : {"Extinguish", "Enter", "Stop"}) unit->AssignCommand(name, true);
  scene.Select(unit);
  menu = std::make_unique<CTrxPopUpMenu>();
  menu->BuildCommandList(256, 192);
  ASSERT_EQ(menu->GetCommandCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::string(menu->GetCommands()[i]->GetIconPath()),
              "mod:" + IconFile(commands[i]->GetName()));
  // Opened at (1010, 700) of the UI: one button to the left and the
  // excess beyond the right edge further, up by the excess below.
  menu->SetPos(1010, 700);
  menu->Open();
  ASSERT_TRUE(menu->IsOpen());
  EXPECT_FLOAT_EQ(menu->GetPlacement().GetPivotX(), 1010 - 40 - 26);
  EXPECT_FLOAT_EQ(menu->GetPlacement().GetPivotY(), 700 - 52);

  UIPlacement top;
  top.SetRect(-1000, -1000, 3024, 2768);
  menu->Draw(top, -30000);
  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(
      ostra_test::MatchesGolden("ui_popup", rgb.data(), kPopupW, kPopupH, TARVEX_GUI_GOLDEN_DIR));
}

}  // namespace
