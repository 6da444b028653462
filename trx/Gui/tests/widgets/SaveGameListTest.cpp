// The save-game list: the files of the save folder newest first with their
// dates, the free slot, the new entry of save mode (none with all 20 slots
// taken), the typed name kept through a scroll, and a thumbnail that does
// not fit the header's pixel block left uncopied.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UITextEdit.h"
#include "Gui/widgets/UITrxSaveGameList.h"
#include "baselib/files/BLFSDevices.h"
#include "gui_test/GuiFixture.h"
#include "world/scene/ESaveGame.h"

namespace {

// Fakes the game side of a save: SaveGame gets its clock and its picture from here, and the scene
// counts as written without a byte of it. That lets a save be made with no scene loaded and gives
// it a date the tests can spell out.
class ClockServices : public ESaveGameServices {
 public:
  ESaveGameTime GetLocalTime() override { return time; }
  // Pure red, as the header holds pixels: B, G, R.
  bool GetMenuScreenshot(uint8_t* pixels) override {
    // The default answer is false with the block untouched, so a save has no picture unless a test
    // sets redScreen first.
    if (!redScreen) return false;
    // Three bytes are written a step, so kSaveGamePixelBytes has to be a multiple of 3, or the
    // last step would write past the block.
    for (int i = 0; i < kSaveGamePixelBytes; i += 3) {
      pixels[i] = 0;
      pixels[i + 1] = 0;
      pixels[i + 2] = 255;
    }
    return true;
  }
  bool redScreen = false;
  bool SerializeScene(ESerializer& /*serializer*/) override { return true; }
  ESaveGameTime time{2005, 3, 3, 14, 5, 0, 0};
};

// Builds the row template the list needs: the select button, the picture, name and date each in a
// normal and a selected version, and the edit field for a new name. The list finds the parts by
// these ids, and the height of 20 is what makes four rows fit in Load's list of 80.
std::string SaveRow() {
  std::string row =
      "<element id='row' height='20'><Button id='btnSelect' width='300' height='20'/>"
      "<StaticBitmap id='bmpScreenshot' width='16' height='12'/>";
  for (const char* id :
       {"textNameNormal", "textNameSelected", "textDateNormal", "textDateSelected"})
    row += std::string("<StaticText id='") + id + "' font='base:Fonts/t' width='80' height='20'/>";
  return row +
         "<StaticBitmap id='bmpSelectedBG' width='300' height='20'/>"
         "<TextEdit id='editName' width='200' height='20' font='base:Fonts/t' textHeight='20' "
         "cursorimage='UI/caret.dds'/>"
         "</element>";
}

class SaveGameList : public gui_test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    save = std::make_unique<BLFSDeviceSave>();
    // The services keep a pointer to a member of this fixture, so TearDown sets it back to null
    // before the fixture is destroyed.
    ESaveGameServices::Set(&clock);
    pictures->files["UI/caret.dds"] = gfx_test::Dds24(2, 4, 255);
    // One 64 x 64 picture for each of the four visible rows, savegame00.dds to savegame03.dds. The
    // number is that of the row's buffer, not of a save slot.
    for (int n = 0; n < 4; ++n)
      pictures->files[BLString("base:Textures/Buffer/savegame%02d.dds", n).GetText()] =
          gfx_test::Dds24(64, 64, 10);
  }
  void TearDown() override {
    // The list goes first, while the services and the save device it was used with still exist;
    // the base fixture is taken down last.
    kept.reset();
    ESaveGameServices::Set(nullptr);
    save.reset();
    WidgetTest::TearDown();
  }
  // Four rows of 20.
  UITrxSaveGameList* Load() {
    auto* list = LoadKept<UITrxSaveGameList>(
        "<TrxSaveGameList id='l' width='300' height='80' canselect='1'>"
        "<slider id='s' width='300' height='10' knobWidth='20'/>" +
        SaveRow() + "</TrxSaveGameList>");
    // A failed load reports the logged lines as test failures but still returns null, so the tests
    // check the pointer before they use it.
    if (list == nullptr)
      for (const std::string& line : TakeLines()) ADD_FAILURE() << line;
    return list;
  }
  // Sets the shared clock and leaves it there, so a later save or commit in the same test gets
  // this day unless the time is set again. The ASSERT only leaves this helper; the calling test
  // runs on.
  void Save(int slot, int day, const char16_t* comment) {
    clock.time = ESaveGameTime{2005, 3, day, 14, 5, 0, 0};
    ASSERT_TRUE(SaveGame(UITrxSaveGameList::SlotFile(slot), comment));
  }
  std::unique_ptr<BLFSDeviceSave> save;
  ClockServices clock;
};

TEST_F(SaveGameList, TheSavesComeNewestFirstWithTheirDates) {
  Save(0, 3, u"old");
  // Slot 1 has the later day and must become entry 0, so a list simply in slot order would fail
  // here.
  Save(1, 5, u"new");
  UITrxSaveGameList* list = Load();
  ASSERT_NE(list, nullptr);
  list->Rescan();
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(BLWString(list->GetEntry(0)->header.comment), BLWString(u"new"));
  EXPECT_EQ(list->GetEntry(1)->date, BLWString(u"3.3.2005 - 14:05 h"));
  EXPECT_EQ(UITrxSaveGameList::SaveFolder(), BLString("save:"));
}

TEST_F(SaveGameList, TheFreeSlotIsTheFirstWithoutAFile) {
  // The hole at 2 tells the first free slot apart from the number of files (3) and from the
  // highest slot plus one (4).
  for (int slot : {0, 1, 3}) Save(slot, 3, u"s");
  UITrxSaveGameList* list = Load();
  ASSERT_NE(list, nullptr);
  list->Rescan();
  EXPECT_EQ(list->GetFreeSlot(), 2);
  // Slot 2 written: still 2 without a rescan, then 4.
  Save(2, 3, u"s");
  EXPECT_EQ(list->GetFreeSlot(), 2);
  list->Rescan();
  EXPECT_EQ(list->GetItemCount(), 4);
  EXPECT_EQ(list->GetFreeSlot(), 4);
  // Three files are left with slot 2 free again. Save mode puts the new entry in front, which
  // makes four, and leaving it gives the three back.
  std::filesystem::remove(folder.Root() + "/save/savegame02.txs");
  list->Rescan();
  list->EnterSaveMode();
  ASSERT_EQ(list->GetItemCount(), 4);
  EXPECT_TRUE(list->GetEntry(0)->isNew);
  // The new entry already carries the path of the free slot, though no file exists there yet.
  EXPECT_EQ(list->GetEntry(0)->path, BLString("save:savegame02.txs"));
  EXPECT_EQ(list->GetSelected(), 0);
  list->LeaveSaveMode();
  EXPECT_EQ(list->GetItemCount(), 3);
}

TEST_F(SaveGameList, WithAModItsSaveFolderIsReadAndWritten) {
  Save(0, 3, u"base");  // on "save:", not the mod's
  BLGetFileSettings().mod = "m";
  // The device is made once the mod's name is set. From here on SaveFolder and SlotFile answer
  // with the mod's folder, so the base save made above must not be counted.
  BLFSDeviceMod mod;
  EXPECT_EQ(UITrxSaveGameList::SaveFolder(),
            BLString("local:%s/mods/m/Save", folder.Root().c_str()));
  EXPECT_EQ(UITrxSaveGameList::SlotFile(3), BLString("mod:Save/savegame03.txs"));
  UITrxSaveGameList* list = Load();
  ASSERT_NE(list, nullptr);
  list->Rescan();
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetFreeSlot(), 0);
  Save(0, 4, u"modded");
  EXPECT_TRUE(std::filesystem::exists(folder.Root() + "/mods/m/Save/savegame00.txs"));
  list->Rescan();
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(BLWString(list->GetEntry(0)->header.comment), BLWString(u"modded"));
  EXPECT_EQ(list->GetFreeSlot(), 1);
  // The mod device is a local and is gone before TearDown runs, so the list is released here while
  // the device still exists. The mod's name is a global setting and is emptied for the tests that
  // follow.
  kept.reset();
  BLGetFileSettings().mod = "";
}

TEST_F(SaveGameList, AllSlotsTakenGiveNoNewEntry) {
  for (int slot = 0; slot < UITrxSaveGameList::kSlots; ++slot) Save(slot, 3, u"s");
  UITrxSaveGameList* list = Load();
  ASSERT_NE(list, nullptr);
  list->Rescan();
  list->EnterSaveMode();
  EXPECT_EQ(list->GetItemCount(), UITrxSaveGameList::kSlots);
  EXPECT_TRUE(list->IsSaving());
  // Save mode is on, but without a new entry there is nothing to select, hence -1 where a free
  // slot would give 0.
  EXPECT_EQ(list->GetSelected(), -1);
}

TEST_F(SaveGameList, TheTypedNameSurvivesAScrollAndIsCommitted) {
  // Five saves and the new entry make six entries for four rows, so the list can scroll by exactly
  // 2, the value used below.
  for (int slot : {0, 1, 2, 3, 4}) Save(slot, 3 + slot, u"s");
  UITrxSaveGameList* list = Load();
  ASSERT_NE(list, nullptr);
  list->Rescan();
  list->EnterSaveMode();
  auto* edit = dynamic_cast<UITextEdit*>(list->GetRow(0)->FindById("editName"));
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->IsSleeping());
  EXPECT_TRUE(
      dynamic_cast<UIElement*>(list->GetRow(0)->FindById("textNameSelected"))->IsSleeping());
  UITextEdit::EditState typed = edit->GetEditState();
  typed.text = u"mine";
  typed.cursor = 4;
  edit->SetEditState(typed);
  // One update of the row lies between typing and scrolling, so the name is expected to survive
  // once the row has seen it for a frame.
  list->GetRow(0)->Update();
  // Scrolled away from the new entry and back.
  list->SetFirstVisible(2);
  // The row elements stay and the entries move through them: row 0 now shows entry 2, an existing
  // save, so the same edit field sleeps.
  EXPECT_TRUE(edit->IsSleeping());
  list->SetFirstVisible(0);
  ASSERT_FALSE(edit->IsSleeping());
  EXPECT_EQ(edit->GetEditState().text, BLWString(u"mine"));
  EXPECT_EQ(edit->GetEditState().cursor, 4);
  // The last Save left the clock on day 7. The committed entry gets day 3, as old as the oldest
  // save, and is still expected at index 0: committing does not sort the list again.
  clock.time = ESaveGameTime{2005, 3, 3, 14, 5, 0, 0};
  list->CommitName();
  EXPECT_EQ(BLWString(list->GetEntry(0)->header.comment), BLWString(u"mine"));
  EXPECT_EQ(list->GetEntry(0)->date, BLWString(u"3.3.2005 - 14:05 h"));
  EXPECT_FALSE(list->GetEntry(0)->isNew);
}

TEST_F(SaveGameList, AThumbnailOverThePixelBlockIsNotCopied) {
  Save(0, 3, u"s");
  UITrxSaveGameList* list = Load();
  ASSERT_NE(list, nullptr);
  list->Rescan();  // row 0 shows its buffer texture
  UITrxSaveGameTexture texture(0);
  // Large enough for the biggest size claimed below, so a refusal is about the claimed size and
  // not about a short source.
  std::vector<uint8_t> pixels(128 * 128 * 3, 7);
  EXPECT_EQ(texture.Update(pixels.data(), 128, 128, 3), 0);  // not loaded either
  ASSERT_TRUE(texture.Load()) << ::testing::PrintToString(TakeLines());
  // The same call as before Load, so this time the 0 comes from the size. The next one differs
  // from the accepted call only in its 4 bytes per pixel: 64 x 48 x 4 is 12288 bytes instead of
  // 9216.
  EXPECT_EQ(texture.Update(pixels.data(), 128, 128, 3), 0);
  EXPECT_EQ(texture.Update(pixels.data(), 64, 48, 4), 0);
  EXPECT_NE(texture.Update(pixels.data(), 64, 48, 3), 0);
}

}  // namespace

namespace {

TEST_F(SaveGameList, ASaveFromAPureRedScreenGivesARedRowPicture) {
  // The switch is global, so its old value is put back right after the save, ahead of the first
  // ASSERT that could leave the test.
  const bool previous = tx_make_screenshot == true;
  tx_make_screenshot.SetBool(true);
  clock.redScreen = true;
  Save(0, 3, u"red");
  tx_make_screenshot.SetBool(previous);
  auto entry = std::make_unique<UITrxSaveEntry>();
  ASSERT_TRUE(UITrxSaveGameList::ReadEntry("save:savegame00.txs", entry.get()));
  EXPECT_EQ(entry->date, BLWString(u"3.3.2005 - 14:05 h"));
  // Describes a 64 x 64 texture of 24 bits, so Take can prepare the buffer without a device
  // texture being loaded.
  OstTextureManipulationData_t record;
  record.width = 64;
  record.height = 64;
  record.bpp = 24;
  UITrxSaveGameTexture texture(0);
  ASSERT_TRUE(texture.Take(record));
  const SaveGameHeader& h = entry->header;
  ASSERT_TRUE(
      texture.Copy(h.pixels, h.screenshotWidth, h.screenshotHeight, h.screenshotBytesPerPixel));
  const std::vector<uint8_t>& rgb = texture.GetBuffer();
  // The first pixel and the last one of the 64 x 48 thumbnail: (47 x 64 + 63) x 3 = 9213. The
  // header holds B, G, R and the buffer R, G, B, so 255 must have moved from the third byte to the
  // first.
  for (size_t at : {size_t{0}, size_t{(47 * 64 + 63) * 3}}) {
    EXPECT_EQ(rgb[at], 255);
    EXPECT_EQ(rgb[at + 1], 0);
    EXPECT_EQ(rgb[at + 2], 0);
  }
  EXPECT_EQ(rgb[48 * 64 * 3], 0xFF);  // below the thumbnail: still white
  // A claimed 128 x 128 leaves the buffer white.
  UITrxSaveGameTexture other(1);
  ASSERT_TRUE(other.Take(record));
  EXPECT_FALSE(other.Copy(h.pixels, 128, 128, 3));
  EXPECT_EQ(other.GetBuffer()[0], 0xFF);
}

}  // namespace
