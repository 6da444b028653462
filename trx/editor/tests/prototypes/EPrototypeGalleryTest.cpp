// The prototype gallery headless, with the browser, the file requester, the
// message box and the editor's placement faked and the preview cache on a
// recorded render: the scroll range and the rows, selecting and placing by
// a press, the buttons' requests, creating, cloning, sorting, and which
// tiles ask the cache for a picture.
#include "editor/prototypes/EPrototypeGallery.h"

#include "editor/preview/EPreviewCache.h"
#include "environment/draw/EScreenQuad.h"
#include "xgui/draw/XColor.h"
#include "prototypes/GalleryFixture.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XScrollbar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using gallery_test::GalleryTest;

// Takes the place of the cache's render call and leaves the target untouched, so the tests see
// which tiles ask for a picture without one being made.
void NoRender(OstTextureManipulationData_t&, const OstVector_cl&, const OstMatrix3x3_cl&, float,
              int) {}

// Adds object prototypes that the test itself owns to the fixture's gallery. The gallery pointer
// is only usable after MakeGallery, so each test calls that before AddTiles.
class Gallery : public GalleryTest {
 protected:
  // count tiles of the box prototypes named "tile <i>".
  void AddTiles(int count) {
    for (int i = 0; i < count; ++i) {
      // The prototype's own name becomes the tile's caption, so "tile 1" can later be found both
      // by caption and as protos[1].
      protos.push_back(Object(("tile " + std::to_string(i)).c_str(), "mod:Models/box.o3o"));
      gallery->AddTile(protos.back()->name, protos.back().get());
    }
  }
  // The order matters: tiles hold counted references to the prototypes in protos, so the gallery
  // goes first, then the prototypes, then what the base fixture set up.
  void TearDown() override {
    gallery.reset();
    protos.clear();
    GalleryTest::TearDown();
  }
  // Owns what the tiles point at. Through unique_ptr the prototypes keep their addresses when the
  // vector grows, so tiles added earlier stay valid.
  std::vector<std::unique_ptr<EPrototype>> protos;
};

TEST_F(Gallery, TheControlsBesideTheTilesAndTheirHandler) {
  EPrototypeGallery& g = MakeGallery(300, 500);
  EXPECT_EQ(g.GetChild(0), g.GetScrollbar());
  // The gallery's corner is at (20, 10). Tiles are 196 wide, so the bar starts at 20 + 196 = 216,
  // and the buttons at 216 + 14 + 2 = 232.
  EXPECT_EQ(g.GetScrollbar()->GetRect(), XRect(216, 10, 14, 500));
  EXPECT_TRUE(g.GetScrollbar()->IsVertical());
  EXPECT_EQ(g.GetNewButton()->GetRect(), XRect(232, 10, 86, 25));
  EXPECT_EQ(g.GetEditButton()->GetRect(), XRect(232, 40, 86, 25));
  EXPECT_EQ(g.GetCloneButton()->GetRect(), XRect(232, 70, 86, 25));
  EXPECT_FLOAT_EQ(g.GetPreviewsBox()->GetRect().x, 232.0f);
  EXPECT_FLOAT_EQ(g.GetPreviewsBox()->GetRect().y, 100.0f);
  EXPECT_FALSE(g.GetPreviewsBox()->IsChecked());
  // The controls are children of the gallery just as the tiles are, so IsTile has to tell them
  // apart. The gallery must also be their handler, or no button press would reach it.
  for (XControl* c :
       {static_cast<XControl*>(g.GetScrollbar()), static_cast<XControl*>(g.GetNewButton()),
        static_cast<XControl*>(g.GetEditButton()), static_cast<XControl*>(g.GetCloneButton()),
        static_cast<XControl*>(g.GetPreviewsBox())}) {
    EXPECT_EQ(c->GetEventHandler(), &g);
    EXPECT_FALSE(g.IsTile(c));
  }
  EXPECT_EQ(g.GetTileCount(), 0);
}

// The scroll range is rows times row pitch minus the gallery's height, and 0 when the rows fit.
// The pitch is 26 without pictures and 122 with them, which is the tile's height plus a gap of 2.
TEST_F(Gallery, TenTilesInAGalleryFiveHundredHighScrollBy720WithPicturesAndNotWithout) {
  MakeGallery(300, 500);
  AddTiles(10);
  EXPECT_EQ(gallery->GetScrollbar()->GetMax(), 0);  // 10 x 26 = 260 < 500
  EXPECT_FLOAT_EQ(gallery->GetTile(9)->GetRect().h, 24.0f);
  ASSERT_TRUE(PressPreviews());
  EXPECT_TRUE(gallery->HasPreviews());
  EXPECT_EQ(gallery->GetScrollbar()->GetMax(), 720);  // 10 x 122 - 500
  // A second press on the check box must bring the small rows back, and with them the range of 0.
  ASSERT_TRUE(PressPreviews());
  EXPECT_EQ(gallery->GetScrollbar()->GetMax(), 0);
}

TEST_F(Gallery, SwitchingPreviewsOnLaysTheTiles122ApartAndScrollsToTheTop) {
  // At a height of 100 the small rows already overflow, 10 x 26 - 100 = 160, so the bar can stand
  // at 50 before the switch.
  MakeGallery(300, 100);
  AddTiles(10);
  ASSERT_EQ(gallery->GetScrollbar()->GetMax(), 160);
  // The scroll bar's change moves the rows.
  gallery->GetScrollbar()->SetValue(50);
  EXPECT_FLOAT_EQ(gallery->GetTile(0)->GetRect().y, 10.0f - 50.0f);
  EXPECT_FLOAT_EQ(gallery->GetTile(3)->GetRect().y, 10.0f + 3 * 26.0f - 50.0f);
  ASSERT_TRUE(PressPreviews());
  // The offset of 50 belonged to rows 26 apart. It is dropped on the switch, so tile 0 is back at
  // y = 10 and the rows below are checked without an offset.
  EXPECT_EQ(gallery->GetScrollbar()->GetValue(), 0);
  EXPECT_EQ(gallery->GetScrollbar()->GetMax(), 10 * 122 - 100);
  for (int i = 0; i < 10; ++i) {
    const XRect r = gallery->GetTile(i)->GetRect();
    EXPECT_EQ(r, XRect(20, 10 + 122.0f * static_cast<float>(i), 196, 120)) << i;
    EXPECT_TRUE(gallery->GetTile(i)->HasPicture());
  }
}

TEST_F(Gallery, TheWheelOverATileScrollsTheGalleryFourTimesAsFar) {
  MakeGallery(300, 100);
  AddTiles(10);
  // The scroll bar moves by an eighth of the wheel amount, down for a
  // negative one.
  EXPECT_TRUE(gallery->GetTile(1)->HandleEvent(XEvent(XE_WHEEL, desktop, 0, -16)));
  EXPECT_EQ(gallery->GetScrollbar()->GetValue(), 8);
  EXPECT_TRUE(gallery->HandleEvent(XEvent(XE_WHEEL, desktop, 0, -16)));
  EXPECT_EQ(gallery->GetScrollbar()->GetValue(), 10);
  // A press on the gallery's own area is not consumed; pressing is the tiles' and controls'
  // business.
  EXPECT_FALSE(gallery->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 30.0f, 20.0f)));
}

TEST_F(Gallery, APressOnTheNameRowSelectsWithoutPlacingAndOneOnThePictureDoesBoth) {
  MakeGallery(300, 500);
  AddTiles(3);
  ASSERT_TRUE(PressPreviews());
  EPrototypeTile* tile = gallery->GetTile(1);
  const XRect r = tile->GetRect();
  // Five below the tile's top is still in the name row, as the picture frame starts 18 down.
  EXPECT_TRUE(Press(*tile, r.x + 100, r.y + 5));
  EXPECT_TRUE(tile->IsSelected());
  EXPECT_EQ(gallery->GetSelected(), protos[1].get());
  EXPECT_TRUE(placement.placed.empty());
  // r is the rectangle of tile 1, so 122 more leads to tile 2. The frame starts at (2, 18) in the
  // tile and measures 128 x 96, so adding 64 and 48 hits its middle.
  EXPECT_TRUE(Press(*gallery->GetTile(2), r.x + 2 + 64, r.y + 122 + 18 + 48));
  EXPECT_FALSE(tile->IsSelected());
  EXPECT_EQ(gallery->GetSelected(), protos[2].get());
  EXPECT_EQ(placement.placed, std::vector<EPrototype*>{protos[2].get()});
  // Without pictures the whole row places.
  ASSERT_TRUE(PressPreviews());
  const XRect row = gallery->GetTile(0)->GetRect();
  // With previews off there is no frame to aim at, so a point that would lie in the name row
  // places as well as selects.
  EXPECT_TRUE(Press(*gallery->GetTile(0), row.x + 150, row.y + 3));
  EXPECT_EQ(placement.placed.back(), protos[0].get());
  EXPECT_EQ(gallery->GetSelected(), protos[0].get());
  // The gallery's answer to a tile's click lets the event go on.
  EXPECT_FALSE(Click(*gallery, gallery->GetTile(1)));
  EXPECT_EQ(gallery->GetSelected(), protos[1].get());
}

// Selection goes by prototype and not by tile or caption: tiles 0 and 2 share protos[0] under
// different captions and are marked together.
TEST_F(Gallery, SelectMarksEveryTileOfThePrototypeAndNullClears) {
  MakeGallery(300, 500);
  AddTiles(2);
  gallery->AddTile("again", protos[0].get());
  gallery->Select(protos[0].get());
  EXPECT_TRUE(gallery->GetTile(0)->IsSelected());
  EXPECT_FALSE(gallery->GetTile(1)->IsSelected());
  EXPECT_TRUE(gallery->GetTile(2)->IsSelected());
  gallery->Select(nullptr);
  EXPECT_EQ(gallery->GetSelected(), nullptr);
}

TEST_F(Gallery, RemoveTileTakesTheFirstOfTheNameInAnyCaseAndUpdatesTheRange) {
  MakeGallery(300, 30);
  AddTiles(3);
  // A second match that differs only in case, placed after the first, shows that one call removes
  // one tile and that it is the earlier one.
  gallery->AddTile("Tile 1", nullptr);
  ASSERT_EQ(gallery->GetScrollbar()->GetMax(), 4 * 26 - 30);
  EXPECT_EQ(protos[1]->GetRefCount(), 1);
  gallery->RemoveTile("TILE 1");
  EXPECT_EQ(gallery->GetTileCount(), 3);
  // The tile held the only counted reference, so removing it brings the count from 1 to 0. The
  // prototype itself lives on in protos.
  EXPECT_EQ(protos[1]->GetRefCount(), 0);
  EXPECT_EQ(gallery->GetTile(1)->GetPrototype(), protos[2].get());
  EXPECT_EQ(gallery->GetTile(2)->GetCaption(), "Tile 1");
  EXPECT_EQ(gallery->GetScrollbar()->GetMax(), 3 * 26 - 30);
  // A name that no tile has is ignored and leaves the count as it was.
  gallery->RemoveTile("none");
  EXPECT_EQ(gallery->GetTileCount(), 3);
}

// Both buttons go through the same file requester. The button is passed along as the tag, which is
// how the gallery later knows whether the chosen file is for a new prototype or a clone.
TEST_F(Gallery, NewAsksForAFileInTheFolderAndCloneForOneBesideTheSelected) {
  MakeGallery(300, 500);
  AddTiles(1);
  EXPECT_TRUE(Click(*gallery, gallery->GetNewButton()));
  ASSERT_EQ(requester->requests.size(), 1u);
  const gallery_test::RequestRecord& r = requester->requests[0];
  EXPECT_EQ(r.title, "Create prototype");
  EXPECT_EQ(r.extension, ".txp");
  EXPECT_EQ(r.filters, "*.txp");
  EXPECT_EQ(r.flags, 0x22);
  EXPECT_EQ(r.tag, gallery->GetNewButton());
  EXPECT_EQ(requester->owner, gallery.get());
  // A new prototype starts from the folder being shown, whereas a clone starts from the selected
  // prototype's own file, as the last check shows.
  EXPECT_EQ(requester->presets, std::vector<std::string>{"mod:Prototypes/Objects/Trees"});
  // Clone without a selection asks nothing.
  EXPECT_TRUE(Click(*gallery, gallery->GetCloneButton()));
  EXPECT_EQ(requester->requests.size(), 1u);
  gallery->Select(protos[0].get());
  EXPECT_TRUE(Click(*gallery, gallery->GetCloneButton()));
  ASSERT_EQ(requester->requests.size(), 2u);
  EXPECT_EQ(requester->requests[1].title, "Clone prototype");
  EXPECT_EQ(requester->requests[1].flags, 0x22);
  EXPECT_EQ(requester->requests[1].tag, gallery->GetCloneButton());
  EXPECT_EQ(requester->presets.back(), "mod:Prototypes/Objects/x.txp");
}

// Editing needs a selection, and then either developer mode or a mod package. Without a selection
// the click is still consumed, but neither the box nor the editor comes up.
TEST_F(Gallery, EditOutsideDeveloperModeWithoutAModShowsTheBoxAndOtherwiseOpens) {
  MakeGallery(300, 500);
  AddTiles(1);
  {
    gallery_test::DevModeScope dev(false);
    // Nothing selected: nothing at all.
    EXPECT_TRUE(Click(*gallery, gallery->GetEditButton()));
    EXPECT_TRUE(messages->shown.empty());
    gallery->Select(protos[0].get());
    EXPECT_TRUE(Click(*gallery, gallery->GetEditButton()));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].first, "Please select a modification package first.");
    EXPECT_EQ(messages->shown[0].second, "Not editing a mod package");
    EXPECT_EQ(messages->lastType, 0);
    EXPECT_EQ(messages->lastTag, gallery->GetEditButton());
    EXPECT_EQ(messages->lastHandler, gallery.get());
    EXPECT_TRUE(owner.opened.empty());
    // Naming a mod is enough to open the prototype with developer mode still off.
    tx_mod.SetString("mymod");
    EXPECT_TRUE(Click(*gallery, gallery->GetEditButton()));
    EXPECT_EQ(owner.opened, std::vector<EPrototype*>{protos[0].get()});
    tx_mod.SetString("");
  }
  gallery_test::DevModeScope dev(true);
  EXPECT_TRUE(Click(*gallery, gallery->GetEditButton()));
  // One more opened and still the single message from before: developer mode goes past the box.
  EXPECT_EQ(owner.opened.size(), 2u);
  EXPECT_EQ(messages->shown.size(), 1u);
}

TEST_F(Gallery, AFileChosenInTheParticleFolderGetsTheParticleFlagAndElsewhereKeepsIt) {
  MakeGallery(300, 500);
  EXPECT_TRUE(Click(*gallery, gallery->GetNewButton()));
  // The folder is compared without regard to case, so "prototypes/OBJECTS" still counts as the
  // particle folder.
  EXPECT_TRUE(requester->Confirm("mod:prototypes/OBJECTS/Particles/spark.txp"));
  ASSERT_EQ(owner.made.size(), 1u);
  EXPECT_TRUE(owner.made[0]->particle);
  EXPECT_EQ(owner.created[0], "mod:prototypes/OBJECTS/Particles/spark.txp");
  EXPECT_TRUE(Click(*gallery, gallery->GetNewButton()));
  EXPECT_TRUE(requester->Confirm("mod:Prototypes/Objects/Particles/Big/fire.txp"));
  // Only files directly in the particle folder get the flag; one in its subfolder Big does not.
  EXPECT_FALSE(owner.made[1]->particle);
  // From here the faked browser hands out prototypes that already carry the flag. A file outside
  // the particle folder must leave it set, so the gallery only ever sets the flag here and does
  // not clear it.
  owner.particle = true;
  EXPECT_TRUE(Click(*gallery, gallery->GetNewButton()));
  EXPECT_TRUE(requester->Confirm("mod:Prototypes/Objects/Trees/oak.txp"));
  EXPECT_TRUE(owner.made[2]->particle);
  // The browser added the new tiles, the last one selected; a name it
  // refuses clears the selection.
  EXPECT_EQ(gallery->GetTileCount(), 3);
  EXPECT_EQ(gallery->GetSelected(), owner.made[2].get());
  owner.refuse = true;
  EXPECT_TRUE(Click(*gallery, gallery->GetNewButton()));
  EXPECT_TRUE(requester->Confirm("mod:Prototypes/Objects/Particles/oak.txp"));
  EXPECT_EQ(gallery->GetSelected(), nullptr);
  // Another request's answer is not the gallery's.
  requester->tag = nullptr;
  // The tag no longer names one of the gallery's buttons, so the notification is passed on as not
  // handled.
  EXPECT_FALSE(gallery->OnEvent(XEvent(XN_FILEOK, nullptr)));
}

// Sorting first takes each tile's caption from its prototype's name, which is why "unnamed"
// disappears, and a tile without a prototype keeps its own. Case is ignored: comparing bytes would
// put "B2" before "b".
TEST_F(Gallery, BAandCSortAsAbAndC) {
  MakeGallery(300, 500);
  for (const char* name : {"b", "A", "c"}) {
    protos.push_back(Object(name, "mod:Models/box.o3o"));
    gallery->AddTile("unnamed", protos.back().get());
  }
  gallery->AddTile("B2", nullptr);
  gallery->Sort(true);
  std::vector<std::string> order;
  for (int i = 0; i < gallery->GetTileCount(); ++i)
    order.emplace_back(gallery->GetTile(i)->GetCaption().GetText());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "b", "B2", "c"}));
  // The five controls keep their places; the rows follow at the next layout.
  EXPECT_EQ(gallery->GetChild(0), gallery->GetScrollbar());
  // The controls come first among the children and tiles are counted after them, so a sort that
  // moved them would break the child order that the lookups rely on.
  EXPECT_EQ(gallery->GetChild(4), gallery->GetPreviewsBox());
  gallery->Sort(false);
  EXPECT_EQ(gallery->GetTile(0)->GetCaption(), "c");
  EXPECT_EQ(gallery->GetTile(3)->GetCaption(), "A");
}

// Cloning asks for a file, lets the browser create the prototype, copies the source's contents
// into it, then saves and opens it. The copy takes over the name, model, placement and commands,
// but the clone must keep its own file, or saving would write over the source.
TEST_F(Gallery, ACloneKeepsTheSourcesNameAndItsOwnFileAndIsSavedAndOpened) {
  MakeGallery(300, 500);
  protos.push_back(Object("Oak tree", "mod:Models/wreck01.o3o"));
  protos.back()->placement = 5;
  protos.back()->AddCommand("Extinguish");
  gallery->AddTile("Oak tree", protos.back().get());
  gallery->Select(protos.back().get());
  EXPECT_TRUE(Click(*gallery, gallery->GetCloneButton()));
  EXPECT_TRUE(requester->Confirm("mod:Prototypes/Objects/Trees/oak2.txp"));
  ASSERT_EQ(owner.made.size(), 1u);
  EPrototype& clone = *owner.made[0];
  EXPECT_EQ(clone.name, "Oak tree");
  EXPECT_EQ(clone.modelName, "mod:Models/wreck01.o3o");
  EXPECT_EQ(clone.placement, 5);
  EXPECT_TRUE(clone.HasCommand("Extinguish"));
  const std::string file = "local:" + owner.folder + "/oak2.txp";
  EXPECT_EQ(clone.file, file.c_str());
  EXPECT_EQ(gallery->GetSelected(), &clone);
  EXPECT_EQ(owner.opened, std::vector<EPrototype*>{&clone});
  // Reads the saved file into a fresh prototype, which proves that the copied values were written
  // out and not just held in memory.
  const EPrototype saved(0, "Objects", file.c_str(), true);
  EXPECT_EQ(saved.name, "Oak tree");
  EXPECT_EQ(saved.placement, 5);
  // The browser's tile of the clone shows the name after the next sort.
  ASSERT_EQ(gallery->GetTile(1)->GetCaption(), "oak2");
  // Both tiles are now captioned "Oak tree", so the check on tile 1 holds whichever of the two
  // comes first.
  gallery->Sort(true);
  EXPECT_EQ(gallery->GetTile(1)->GetCaption(), "Oak tree");
}

// The source is a vehicle but the browser makes a plain object, so nothing is copied and the name
// stays "car2", from the file. Saving and opening go ahead all the same.
TEST_F(Gallery, ACloneOfAnotherKindIsSavedAndOpenedEmptyAndARefusedOneStops) {
  MakeGallery(300, 500);
  gallery->AddTile("Patrol car", car.get());
  gallery->Select(car.get());
  EXPECT_TRUE(Click(*gallery, gallery->GetCloneButton()));
  EXPECT_TRUE(requester->Confirm("mod:Prototypes/Objects/Trees/car2.txp"));
  ASSERT_EQ(owner.made.size(), 1u);
  EXPECT_EQ(owner.made[0]->name, "car2");
  EXPECT_EQ(owner.opened.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(owner.folder + "/car2.txp"));
  owner.refuse = true;
  gallery->Select(car.get());
  EXPECT_TRUE(Click(*gallery, gallery->GetCloneButton()));
  EXPECT_TRUE(requester->Confirm("mod:Prototypes/Objects/Trees/car3.txp"));
  EXPECT_EQ(owner.opened.size(), 1u);
  // A refused clone leaves the source selected, whereas a refused new prototype clears the
  // selection.
  EXPECT_EQ(gallery->GetSelected(), car.get());
}

TEST_F(Gallery, AVehicleCloneTakesTheVehiclesOwnPartsByItsOwnCopy) {
  // Makes the browser create vehicle prototypes, matching the kind of the source. The unchecked
  // static_cast below depends on it.
  owner.vehicles = true;
  MakeGallery(300, 500, "mod:Prototypes/Vehicles/Police");
  gallery->AddTile("Patrol car", car.get());
  gallery->Select(car.get());
  EXPECT_TRUE(Click(*gallery, gallery->GetCloneButton()));
  EXPECT_TRUE(requester->Confirm("mod:Prototypes/Vehicles/Police/car2.txp"));
  ASSERT_EQ(owner.made.size(), 1u);
  auto& clone = static_cast<EVehiclePrototype&>(*owner.made[0]);
  EXPECT_EQ(clone.name, "Patrol car");
  EXPECT_EQ(clone.wheels.size(), 2u);
  EXPECT_EQ(clone.file, ("local:" + owner.folder + "/car2.txp").c_str());
  EXPECT_EQ(gallery->GetSelected(), &clone);
}

// A picture is asked for only while a tile's frame is in view, so a long gallery does not fill the
// cache at once. The render call is shared by all caches, so the earlier one is put back at the
// end.
TEST_F(Gallery, ATileScrolledOutOfViewAsksNoPicture) {
  EPreviewCache::RenderCall previous = EPreviewCache::SetRenderCall(&NoRender);
  {
    EPreviewCache cache;
    // The view runs from y = 10 to 140. Tile 1 starts at 132 and so shows part of its name row,
    // but its frame starts at 132 + 18 = 150, below the view.
    MakeGallery(300, 130);
    AddTiles(3);
    ASSERT_TRUE(PressPreviews());
    // Tile 0 in view, tile 1's frame from 142 below the gallery's top of
    // 10 ends beyond its bottom of 140, tile 2 lies wholly below.
    gallery->Draw();
    EXPECT_NE(gallery->GetTile(0)->GetEntry(), nullptr);
    EXPECT_EQ(gallery->GetTile(1)->GetEntry(), nullptr);
    EXPECT_EQ(gallery->GetTile(2)->GetEntry(), nullptr);
    EXPECT_EQ(cache.GetNumEntries(), 1);
    EXPECT_TRUE(gallery->GetTile(0)->GetEntry()->WantsRender());
    // Scrolled by 122 tile 0 lies above and tile 1 in view.
    gallery->GetScrollbar()->SetValue(122);
    gallery->Draw();
    EXPECT_NE(gallery->GetTile(1)->GetEntry(), nullptr);
    EXPECT_EQ(gallery->GetTile(2)->GetEntry(), nullptr);
    EXPECT_EQ(cache.GetNumEntries(), 2);
    // Without pictures no tile asks.
    ASSERT_TRUE(PressPreviews());
    // Drawn directly and in view, since 3 x 26 = 78 fits into 130. The missing entry is therefore
    // due to the previews being off, not to the tile's position.
    gallery->GetTile(2)->Draw();
    EXPECT_EQ(gallery->GetTile(2)->GetEntry(), nullptr);
    // The tiles give back their entries when destroyed, so the gallery has to go while the cache
    // still exists.
    gallery.reset();
    EXPECT_EQ(cache.GetNumEntries(), 0);
  }
  EPreviewCache::SetRenderCall(previous);
}

TEST_F(Gallery, ATileHoldsItsPrototypeAndTheEntryFollowsAnother) {
  EPreviewCache::RenderCall previous = EPreviewCache::SetRenderCall(&NoRender);
  {
    EPreviewCache cache;
    MakeGallery(300, 500);
    ASSERT_TRUE(PressPreviews());
    EPrototypeTile* tile = gallery->AddTile("box", box.get());
    EXPECT_EQ(box->GetRefCount(), 1);
    tile->Draw();
    ASSERT_NE(tile->GetEntry(), nullptr);
    EXPECT_EQ(tile->GetEntry()->GetPrototype(), box.get());
    tile->SetPrototype(wreck.get());
    // Changing the prototype does not touch the entry; the next Draw swaps it. Until then the
    // entry still shows the old prototype.
    EXPECT_EQ(tile->GetEntry()->GetPrototype(), box.get());
    tile->Draw();
    EXPECT_EQ(tile->GetEntry()->GetPrototype(), wreck.get());
    // The old entry was given up for the new one, so the count stays at one, and box has lost its
    // last reference.
    EXPECT_EQ(cache.GetNumEntries(), 1);
    EXPECT_EQ(box->GetRefCount(), 0);
    // Null takes effect at once, without a Draw: the entry and the reference to wreck are both
    // released.
    tile->SetPrototype(nullptr);
    EXPECT_EQ(tile->GetEntry(), nullptr);
    EXPECT_EQ(cache.GetNumEntries(), 0);
    EXPECT_EQ(wreck->GetRefCount(), 0);
  }
  EPreviewCache::SetRenderCall(previous);
}

TEST_F(Gallery, TheTileDrawsItsFaceNameFrameAndPlaceholder) {
  MakeGallery(300, 500);
  const uint32_t face = EPrototypeTile::kFaceColor;
  EPrototypeTile* bare = gallery->AddTile("bare", nullptr);
  // The renderer records every call, so the list is emptied before each draw to count the
  // operations of one tile alone.
  renderer.ops.clear();
  bare->Draw();
  // Only the face of a tile without a prototype: the diagonal gradient,
  // the black frame, no text.
  std::vector<xgui_test::DrawOp> gradients = renderer.Of("gradient");
  ASSERT_EQ(gradients.size(), 1u);
  EXPECT_EQ(gradients[0].c[0], BrightenColor(face, 32));
  EXPECT_EQ(gradients[0].c[2], AdjustColorBrightness(face, 32));
  EXPECT_EQ(renderer.Of("line").size(), 4u);
  EXPECT_TRUE(renderer.Of("quad").empty());

  EPrototypeTile* tile = gallery->AddTile("box", box.get());
  renderer.ops.clear();
  tile->Draw();
  // The name "Box" in black glyphs, no picture frame.
  std::vector<xgui_test::DrawOp> glyphs = renderer.Of("quad");
  ASSERT_EQ(glyphs.size(), 3u);
  // The text starts 2 in from the tile's corner. This is the second tile, so its top is at 10 +
  // 26.
  EXPECT_FLOAT_EQ(glyphs[0].x0, 22.0f);
  EXPECT_FLOAT_EQ(glyphs[0].y0, 10.0f + 26.0f + 2.0f);
  for (const auto& g : glyphs) EXPECT_EQ(g.c[0], 0xff000000u);
  EXPECT_EQ(renderer.Of("line").size(), 4u);

  ASSERT_TRUE(PressPreviews());
  gallery->Select(box.get());
  renderer.ops.clear();
  tile->Draw();
  // Selected: the darker face and white text; the picture frame and the
  // placeholder (3 + 7 glyphs).
  gradients = renderer.Of("gradient");
  ASSERT_EQ(gradients.size(), 1u);
  EXPECT_EQ(gradients[0].c[0], AdjustColorBrightness(face, 64));
  EXPECT_EQ(gradients[0].c[2], AdjustColorBrightness(face, 128));
  glyphs = renderer.Of("quad");
  ASSERT_EQ(glyphs.size(), 10u);
  for (const auto& g : glyphs) EXPECT_EQ(g.c[0], 0xffffffffu);
  // Glyphs 0 to 2 are the name, so number 3 is the first of the placeholder. It sits 2 inside the
  // frame's corner at (22, 150), which gives (24, 152).
  EXPECT_FLOAT_EQ(glyphs[3].x0, 24.0f);
  EXPECT_FLOAT_EQ(glyphs[3].y0, 10.0f + 122.0f + 20.0f);
  // Four lines for the tile's border and four for the picture frame.
  EXPECT_EQ(renderer.Of("line").size(), 8u);
  EXPECT_EQ(tile->GetFrame(), XRect(22, 10 + 122 + 18, 128, 96));
}

}  // namespace
