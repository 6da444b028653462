// The fire object's map and save records, and its editing: the moves with
// their undo steps, the undo step's exchange, the steps recorded only while
// the fire-object dialog is shown, the editor's drawing and list.
#include "FireFixture.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "environment/fire/EFireEditorServices.h"
#include "environment/fire/EFireObjectUndo.h"
#include "gfx/particles/ParticleEffect.h"
#include "platform_test/ScratchDir.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fire_test {
namespace {

using RecordBytes = std::vector<uint8_t>;

// The little-endian bytes of a hand-written record.
class FireRecordBytes {
 public:
  // The value's memory is copied as it lies, so the bytes come out little-endian only on a
  // little-endian host.
  FireRecordBytes& I32(int32_t v) { return Raw(&v, 4); }
  FireRecordBytes& F32(float v) { return Raw(&v, 4); }
  // The length leaves out the closing zero but the bytes include it: "flame" is written as 5 and
  // then 6 bytes, and an empty string still takes 4 + 1 = 5 bytes.
  FireRecordBytes& Str(const std::string& s) {
    I32(static_cast<int32_t>(s.size()));
    return Raw(s.c_str(), s.size() + 1);
  }
  FireRecordBytes& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
  // The actor block of a fire object (version 258, id 7, bounds 0).
  FireRecordBytes& ActorBlock() {
    I32(258).I32(ACTOR_FIREOBJECT).I32(7).Str("fire");
    for (int i = 0; i < 6; ++i) F32(0.0f);
    return *this;
  }
  // Every other writer ends here, and the returned reference lets a record be written as one chain
  // in field order.
  FireRecordBytes& Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
  }
  RecordBytes bytes;
};

// The editor as the fire objects see it: present, its undo steps kept, its
// lines and ground height, its fire-object list, dialog and ground circles.
class FireEditor : public EEditorServices, public EFireEditorServices {
 public:
  struct Line {
    float from[3];
    float to[3];
    int r, g, b;
  };
  struct Circle {
    float radius;
    int segments;
    int r, g, b;
  };
  bool IsEditorPresent() const override { return true; }
  // The recorder takes ownership of the step and answers its index in steps, so the first step
  // recorded gets 0.
  int AddCommand(EUndoCommand* step, int) override {
    steps.emplace_back(step);
    return static_cast<int>(steps.size()) - 1;
  }
  void DrawLine3DCoords(float x1, float y1, float z1, float x2, float y2, float z2, uint8_t r,
                        uint8_t g, uint8_t b, float) override {
    lines.push_back({{x1, y1, z1}, {x2, y2, z2}, r, g, b});
  }
  float GetGroundHeight(float, float) override { return ground; }
  void AddToFireObjectList(EFireObject* fire) override { listed.push_back(fire); }
  bool IsFireObjectDialogShown() const override { return dialogShown; }
  void DrawGroundCircle(const OstVector_cl&, float radius, int segments, uint8_t r, uint8_t g,
                        uint8_t b, float) override {
    circles.push_back({radius, segments, r, g, b});
  }

  std::vector<std::unique_ptr<EUndoCommand>> steps;
  std::vector<Line> lines;
  // Plain pointers that own nothing; the tests compare them with the address of the fire they
  // read.
  std::vector<EFireObject*> listed;
  std::vector<Circle> circles;
  // The setters record a step only while this is true; Move, the floor moves and the default size
  // record one even while it is false.
  bool dialogShown = false;
  // The same height everywhere, so the floor tests can work out their results: a centre put on the
  // floor has z 5.
  float ground = 5.0f;
};

// Fixture for the records and the editing. Files live in a scratch directory: records go out and
// in through the engine's file system, while the raw bytes are loaded and planted beside it, so a
// test can compare, shorten or hand-write them. No editor is installed until a test calls
// UseEditor, because being present changes what a fire does when it is read, moved or edited.
class FireRecords : public FireTest {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    AddMaterial("Standard", 10000.0f, 200.0f, 120.0f, 50.0f);
    AddMaterial("Wood", 1000.0f, 400.0f, 60.0f, 30.0f);
    BLResetFileSettings();
    m_local = std::make_unique<FSDeviceLocal>();
  }
  // The editor is a member of this fixture, so both seams let go of it before anything else is
  // torn down; otherwise their pointers would outlive it. The file device and the file system go
  // last, after the base has cleaned up.
  void TearDown() override {
    EEditorServices::Set(nullptr);
    EFireEditorServices::Set(nullptr);
    FireTest::TearDown();
    m_local.reset();
    BLFileSystem::DestroyInstance();
  }
  // One object answers both seams. A test that wants the default fire-editor answers sets only the
  // first seam itself.
  void UseEditor() {
    EEditorServices::Set(&editor);
    EFireEditorServices::Set(&editor);
  }

  std::string Url(const std::string& name) const { return "local:" + dir.Host(name); }
  // Reads straight from the host path, past the engine's file system. A file that can't be opened
  // gives an empty vector, not an error.
  RecordBytes Load(const std::string& name) const {
    std::ifstream in(dir.Host(name), std::ios::binary);
    return RecordBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Every call writes the same file again, but the bytes are returned as a copy, so two records
  // can be held and compared. The file is closed before it is loaded, so that the loaded bytes are
  // complete.
  RecordBytes WriteMap(EFireObject& fire) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url("map.bin").c_str(), BLFM_WRITE);
    // An ASSERT macro returns no value and so can't be used in a function that returns one; hence
    // the EXPECT followed by a return by hand.
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return {};
    EXPECT_TRUE(fire.Write(out));
    BLFileSystem::GetInstance()->Close(out);
    return Load("map.bin");
  }
  // Answers what Read answered, and closes the file on failure too, so a test can go on to read
  // its next damaged record.
  bool ReadMap(const RecordBytes& bytes, EFireObject& fire) {
    dir.Write("in.bin", std::string(bytes.begin(), bytes.end()));
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("in.bin").c_str(), BLFM_READ);
    EXPECT_NE(in, nullptr);
    if (in == nullptr) return false;
    const bool read = fire.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return read;
  }
  RecordBytes Save(EFireObject& fire) {
    {
      // The inner scope ends the serializer before the file is loaded below; loading while it is
      // still open could miss bytes not yet written out.
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(Url("save.bin").c_str(), nullptr, 0));
      out.SetVersion(static_cast<int>(kSceneStreamVersion));
      EXPECT_TRUE(fire.SerializeTo(out));
    }
    return Load("save.bin");
  }
  bool Restore(const RecordBytes& bytes, EFireObject& fire) {
    dir.Write("restore.bin", std::string(bytes.begin(), bytes.end()));
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("restore.bin").c_str(), &header, &headerSize)) return false;
    // The header block is the caller's to free. Save writes none, and deleting a null pointer does
    // nothing.
    delete[] header;
    // Must be the version Save sets, and must be set before the fire is read, since the version is
    // not taken from the file here.
    in.SetVersion(static_cast<int>(kSceneStreamVersion));
    return fire.SerializeFrom(in);
  }
  // A fire object with both lists, soot, a turned frame, burning.
  EFireObject* Furnished() {
    EFireObject* fire = MakeFire(OstVector_cl(10.0f, 20.0f, 30.0f), 15.0f, 120.0f, "Wood");
    // A quarter turn about z. Its second element, -1, is what the save test looks for to see that
    // the rotation came back.
    const OstMatrix3x3_cl quarter(0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    fire->SetPosition(OstVector_cl(10.0f, 20.0f, 30.0f), quarter);
    // One small flame against two large ones, each with its own offset, so lists that were swapped
    // or reordered would show in ExpectSameLists.
    fire->AddSmallFireChild("flame", OstVector_cl(1.0f, 2.0f, 3.0f), OstVector_cl());
    fire->AddLargeFireChild("flame", OstVector_cl(4.0f, 5.0f, 6.0f), OstVector_cl(90.0f, 0, 0));
    fire->AddLargeFireChild("big", OstVector_cl(7.0f, 8.0f, 9.0f), OstVector_cl(0, 45.0f, 0));
    fire->SetSmutIntensity(0.5f);
    fire->Burn();
    return fire;
  }
  static void ExpectSameLists(const EFireObject& a, const EFireObject& b) {
    for (int list = 0; list < 2; ++list) {
      const auto& x = list == 0 ? a.GetSmallEffects() : a.GetLargeEffects();
      const auto& y = list == 0 ? b.GetSmallEffects() : b.GetLargeEffects();
      // Stops before a shorter list is indexed past its end. It leaves only this helper; the
      // calling test carries on.
      ASSERT_EQ(x.size(), y.size());
      for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_STREQ(x[i]->name.GetText(), y[i]->name.GetText());
        EXPECT_FLOAT_EQ(x[i]->offset.z, y[i]->offset.z);
        EXPECT_FLOAT_EQ(x[i]->angles.x, y[i]->angles.x);
        EXPECT_FLOAT_EQ(x[i]->angles.y, y[i]->angles.y);
      }
    }
  }

  test_support::ScratchDir dir;
  FireEditor editor;

 private:
  std::unique_ptr<FSDeviceLocal> m_local;
};

// --- The map record ---

TEST_F(FireRecords, AMapRecordKeepsPlaceRadiiMaterialSmutAndFlamesButNotRotationOrBurning) {
  EFireObject* fire = Furnished();
  const RecordBytes bytes = WriteMap(*fire);
  EFireObject back;
  ASSERT_TRUE(ReadMap(bytes, back));
  EXPECT_FLOAT_EQ(back.GetFirePosition().x, 10.0f);
  EXPECT_FLOAT_EQ(back.GetFirePosition().z, 30.0f);
  EXPECT_FLOAT_EQ(back.GetInnerRadius(), 15.0f);
  EXPECT_FLOAT_EQ(back.GetOuterRadius(), 120.0f);
  EXPECT_STREQ(back.GetMaterialName().GetText(), "Wood");
  EXPECT_FLOAT_EQ(back.GetSmutIntensity(), 0.5f);
  ExpectSameLists(*fire, back);
  // The record holds no rotation, so the fire keeps the all-zero matrix it was constructed with,
  // not an identity.
  for (float m : back.GetRotation().m) EXPECT_EQ(m, 0.0f);
  EXPECT_FALSE(back.IsBurning());
  EXPECT_FLOAT_EQ(back.GetFuel(), 1.0f);
  EXPECT_EQ(back.GetSmallState(), EFireObject::kEffectsOff);
  // The bounds follow the read place: the grid finds it there.
  EXPECT_FLOAT_EQ(back.GetPosition().y, 20.0f);
  EXPECT_TRUE(scene.GetGrid().ContainsActor(&back));
  // Written again, the same bytes.
  EXPECT_EQ(WriteMap(back), bytes);
}

TEST_F(FireRecords, AFireReadFromAMapShowsItsFlamesAtItsPlaceUntilItIsTurned) {
  EFireObject* fire = Furnished();
  EFireObject back;
  ASSERT_TRUE(ReadMap(WriteMap(*fire), back));
  back.StartSmall();
  const ParticleEffect* flame = back.GetSmallEffects()[0]->instance;
  ASSERT_NE(flame, nullptr);
  // With the all-zero matrix the flame's offset (1, 2, 3) is multiplied away, so the flame stands
  // exactly at the fire's place.
  EXPECT_FLOAT_EQ(flame->GetPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(flame->GetPosition().y, 20.0f);
  EXPECT_FLOAT_EQ(flame->GetPosition().z, 30.0f);
  // The place is the same and only the matrix changes, to the default identity. The offset now
  // counts, 10 + 1 = 11 and 30 + 3 = 33, and the running flame follows without being started
  // again.
  back.SetPosition(OstVector_cl(10.0f, 20.0f, 30.0f), OstMatrix3x3_cl());
  EXPECT_FLOAT_EQ(flame->GetPosition().x, 11.0f);
  EXPECT_FLOAT_EQ(flame->GetPosition().z, 33.0f);
}

TEST_F(FireRecords, SingleFlameRecordsAddOnlyNamedFlames) {
  FireRecordBytes v258;
  v258.ActorBlock().I32(258).Vec(1, 2, 3).F32(20).F32(80).Str("Wood").F32(0.25f);
  // A version 258 flame is a name and an offset, without angles. The unnamed small flame still has
  // its offset in the record, which must be read past or the large flame's name would be looked
  // for in the wrong place.
  v258.Str("").Vec(1, 1, 1).Str("flame").Vec(2, 2, 2);
  EFireObject fire;
  ASSERT_TRUE(ReadMap(v258.bytes, fire));
  EXPECT_TRUE(fire.GetSmallEffects().empty());
  ASSERT_EQ(fire.GetLargeEffects().size(), 1u);
  EXPECT_FLOAT_EQ(fire.GetLargeEffects()[0]->offset.x, 2.0f);
  EXPECT_FLOAT_EQ(fire.GetLargeEffects()[0]->angles.x, 0.0f);
  EXPECT_FLOAT_EQ(fire.GetSmutIntensity(), 0.25f);

  FireRecordBytes v259;
  v259.ActorBlock().I32(259).Vec(1, 2, 3).F32(20).F32(80).Str("Wood").F32(0.0f);
  // Version 259 puts the angles after both flames, the small one's three first and then the large
  // one's: the small z is 30 and the large x is 40.
  v259.Str("small").Vec(1, 1, 1).Str("large").Vec(2, 2, 2).Vec(10, 20, 30).Vec(40, 50, 60);
  EFireObject angled;
  ASSERT_TRUE(ReadMap(v259.bytes, angled));
  ASSERT_EQ(angled.GetSmallEffects().size(), 1u);
  EXPECT_FLOAT_EQ(angled.GetSmallEffects()[0]->angles.z, 30.0f);
  EXPECT_FLOAT_EQ(angled.GetLargeEffects()[0]->angles.x, 40.0f);

  // Older records carry neither smut nor flames; below 256 reads as 256.
  FireRecordBytes v200;
  // The record ends after the material name, so a reader that asked for smut or flames here would
  // run past the end.
  v200.ActorBlock().I32(200).Vec(1, 2, 3).F32(20).F32(80).Str("Wood");
  EFireObject old;
  ASSERT_TRUE(ReadMap(v200.bytes, old));
  EXPECT_FLOAT_EQ(old.GetOuterRadius(), 80.0f);
}

TEST_F(FireRecords, ANewerVersionIsRefusedWithItsMessage) {
  FireRecordBytes v261;
  // Apart from its number this is a complete version 260 record with two empty lists, so only the
  // version can be the reason for the refusal.
  v261.ActorBlock().I32(261).Vec(1, 2, 3).F32(20).F32(80).Str("Wood").F32(0.0f).I32(0).I32(0);
  EFireObject fire;
  EXPECT_FALSE(ReadMap(v261.bytes, fire));
  EXPECT_EQ(console.Count("Invalid fire-object version"), 1);
}

TEST_F(FireRecords, ADamagedMapRecordFailsAndAddsNothing) {
  FireRecordBytes huge;
  huge.ActorBlock().I32(260).Vec(1, 2, 3).F32(20).F32(80).Str("Wood").F32(0.0f);
  // The small list is whole and the damage comes only in the large list's count, with no bytes
  // behind it. The small flame must still not appear, so nothing may be added before both lists
  // have been read.
  huge.I32(1).Str("flame").Vec(0, 0, 0).Vec(0, 0, 0).I32(0x7fffffff);
  EFireObject fire;
  EXPECT_FALSE(ReadMap(huge.bytes, fire));
  EXPECT_TRUE(fire.GetSmallEffects().empty());
  EXPECT_TRUE(fire.GetLargeEffects().empty());

  FireRecordBytes overLimit;
  overLimit.ActorBlock().I32(260).Vec(1, 2, 3).F32(20).F32(80).Str("Wood").F32(0.0f);
  overLimit.I32(EFireObject::kMaxEffectsPerList + 1);
  // The loop runs to the limit inclusive and so writes limit + 1 entries. The count is backed by
  // real bytes, and only the limit itself can refuse it.
  for (int i = 0; i <= EFireObject::kMaxEffectsPerList; ++i)
    overLimit.Str("").Vec(0, 0, 0).Vec(0, 0, 0);
  overLimit.I32(0);
  EXPECT_FALSE(ReadMap(overLimit.bytes, fire));
  EXPECT_TRUE(fire.GetSmallEffects().empty());

  const RecordBytes whole = WriteMap(*Furnished());
  // The cuts fall in different parts of the record. In the version 260 layout the last flame,
  // "big", takes 8 + 12 + 12 = 32 bytes, so dropping 30 ends inside its name's length. An actor
  // block laid out as above takes at least 41 bytes, so 40 end inside it.
  for (size_t cut : {whole.size() - 1, whole.size() - 30, size_t{40}}) {
    SCOPED_TRACE(cut);
    EFireObject shortened;
    EXPECT_FALSE(ReadMap(RecordBytes(whole.begin(), whole.begin() + cut), shortened));
    EXPECT_TRUE(shortened.GetSmallEffects().empty());
  }
  // A position that is not a number is damage too.
  FireRecordBytes nan;
  nan.ActorBlock().I32(260).F32(std::nanf("")).F32(0).F32(0).F32(20).F32(80).Str("Wood");
  // The rest of the record is complete, which leaves the position as the only thing to refuse.
  nan.F32(0.0f).I32(0).I32(0);
  EXPECT_FALSE(ReadMap(nan.bytes, fire));
}

// --- The save record ---

TEST_F(FireRecords, ASaveOfAFadingSmallListComesBackFading) {
  EFireObject* fire = Furnished();
  fire->SetTemperature(123.0f);
  fire->SetFuel(0.75f);
  // Gives the flames live particles. With none alive, FadeSmall would turn the list off instead of
  // leaving it fading, as the end of this test shows.
  RunParticles(0.3f);
  fire->FadeSmall();
  ASSERT_EQ(fire->GetSmallState(), EFireObject::kEffectsFading);
  ASSERT_GT(fire->GetLiveParticleCount(), 0);
  const RecordBytes bytes = Save(*fire);

  EFireObject back;
  ASSERT_TRUE(Restore(bytes, back));
  EXPECT_EQ(back.GetSmallState(), EFireObject::kEffectsFading);
  EXPECT_EQ(back.GetLargeState(), EFireObject::kEffectsOff);
  ExpectSameLists(*fire, back);
  const ParticleEffect* flame = back.GetSmallEffects()[0]->instance;
  ASSERT_NE(flame, nullptr);
  // A fading list comes back with its effect already stopped but its particles still alive, so it
  // dies out instead of flaring up again.
  EXPECT_TRUE(flame->IsStopped());
  EXPECT_EQ(back.GetLiveParticleCount(), fire->GetLiveParticleCount());
  // Unlike the map record, the save keeps burning, temperature, fuel and rotation.
  EXPECT_TRUE(back.IsBurning());
  EXPECT_FLOAT_EQ(back.GetTemperature(), 123.0f);
  EXPECT_FLOAT_EQ(back.GetFuel(), 0.75f);
  EXPECT_FLOAT_EQ(back.GetRotation().m[1], -1.0f);
  EXPECT_FLOAT_EQ(back.GetSmutIntensity(), 0.5f);
  EXPECT_STREQ(back.GetMaterialName().GetText(), "Wood");
  EXPECT_EQ(Save(back), bytes);
  // Its flames run out and the list goes off.
  RunParticles(1.5f);
  back.FadeSmall();
  EXPECT_EQ(back.GetSmallState(), EFireObject::kEffectsOff);
}

TEST_F(FireRecords, ADamagedSaveRecordFailsAndAddsNothing) {
  EFireObject* fire = Furnished();
  const RecordBytes whole = Save(*fire);
  EFireObject shortened;
  EXPECT_FALSE(Restore(RecordBytes(whole.begin(), whole.end() - 3), shortened));
  EXPECT_TRUE(shortened.GetSmallEffects().empty());

  // A small list count far beyond the bytes left.
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("save.bin").c_str(), nullptr, 0));
    out.SetVersion(static_cast<int>(kSceneStreamVersion));
    EFireObject plain;
    // The qualified call writes only the actor's part. The writes after it spell out the fire's
    // own fields in the order SerializeFrom reads them, so a change to the record has to be made
    // here too, or the count would no longer stand where the reader expects it.
    plain.EActor::SerializeTo(out);
    out.WriteVector(OstVector_cl());
    out.WriteMatrix3(OstMatrix3x3_cl());
    out.WriteFloat(10.0f);
    out.WriteFloat(100.0f);
    out.WriteString("Wood");
    out.WriteBool(false);
    out.WriteBool(false);
    for (int i = 0; i < 3; ++i) out.WriteFloat(0.0f);
    out.WriteBool(false);
    out.WriteFloat(0.0f);
    out.WriteBool(false);
    out.WriteBool(false);
    out.WriteInt(EFireObject::kEffectsRunning);
    // Promises 1048576 flames and then the record ends, so the count has to be checked against the
    // bytes left.
    out.WriteInt(1 << 20);
  }
  EFireObject huge;
  EXPECT_FALSE(Restore(Load("save.bin"), huge));
  EXPECT_TRUE(huge.GetSmallEffects().empty());
}

// --- Editing ---

TEST_F(FireRecords, MoveUndoAndRedoExchangeThePlaceAndLeaveTheFlamesAlone) {
  UseEditor();
  EFireObject* fire = MakeFire(OstVector_cl(100.0f, 0.0f, 0.0f), 10.0f, 100.0f, "Wood");
  EXPECT_TRUE(editor.steps.empty());  // no dialog shown: placing recorded nothing
  fire->AddSmallFireChild("flame", OstVector_cl(), OstVector_cl());
  fire->StartSmall();
  const ParticleEffect* flame = fire->GetSmallEffects()[0]->instance;
  ASSERT_NE(flame, nullptr);

  // Move takes a distance, not a place: 100 + 50 = 150. It records its step although the dialog is
  // not shown.
  fire->Move(OstVector_cl(50.0f, 0.0f, 0.0f));
  ASSERT_EQ(editor.steps.size(), 1u);
  EUndoCommand& step = *editor.steps[0];
  EXPECT_STREQ(step.GetName().GetText(), "Edit Fire-Object : Move");
  EXPECT_EQ(step.GetMemorySize(), 92);
  EXPECT_FLOAT_EQ(fire->GetFirePosition().x, 150.0f);
  EXPECT_FLOAT_EQ(flame->GetPosition().x, 100.0f);  // the move leaves the flames

  // The step swaps the place it holds with the fire's, so Undo leaves 150 in the step for Redo to
  // bring back. Neither records a further step.
  EXPECT_TRUE(step.Undo());
  EXPECT_FLOAT_EQ(fire->GetFirePosition().x, 100.0f);
  EXPECT_TRUE(step.Redo());
  EXPECT_FLOAT_EQ(fire->GetFirePosition().x, 150.0f);
  EXPECT_FLOAT_EQ(fire->GetPosition().x, 150.0f);
  EXPECT_EQ(editor.steps.size(), 1u);
  ASSERT_EQ(fire->GetSmallEffects().size(), 1u);
  // The same effect instance as before, so the exchange did not rebuild or restart the flames.
  EXPECT_EQ(fire->GetSmallEffects()[0]->instance, flame);
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsRunning);
}

TEST_F(FireRecords, UndoExchangesRadiiAndMaterialToo) {
  UseEditor();
  editor.dialogShown = true;
  EFireObject* fire = MakeFire(OstVector_cl(), 10.0f, 100.0f, "Wood");
  // With the dialog shown, placing the fire may record steps of its own; they are dropped so that
  // the four edits below start at index 0.
  editor.steps.clear();
  fire->SetOuterRadius(300.0f);
  fire->SetInnerRadius(40.0f);
  fire->SetMaterial("Standard");
  fire->SetPosition(OstVector_cl(1.0f, 2.0f, 3.0f), OstMatrix3x3_cl());
  ASSERT_EQ(editor.steps.size(), 4u);
  const char* names[] = {"Edit Fire-Object : Outer-Radius", "Edit Fire-Object : Inner-Radius",
                         "Edit Fire-Object : Material", "Edit Fire-Object : Position"};
  for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(editor.steps[i]->GetName().GetText(), names[i]);
  // Undoing the oldest step first shows that a step holds the whole state and not just the value
  // it is named after: inner radius, material and place also return to what they were before the
  // first edit.
  editor.steps[0]->Undo();
  EXPECT_FLOAT_EQ(fire->GetOuterRadius(), 100.0f);
  EXPECT_FLOAT_EQ(fire->GetInnerRadius(), 10.0f);
  EXPECT_STREQ(fire->GetMaterialName().GetText(), "Wood");
  EXPECT_FLOAT_EQ(fire->GetFirePosition().x, 0.0f);
  // Redo brings back what the fire had when Undo ran, so the material is "Standard" although it
  // was changed after this step was recorded.
  editor.steps[0]->Redo();
  EXPECT_FLOAT_EQ(fire->GetOuterRadius(), 300.0f);
  EXPECT_STREQ(fire->GetMaterialName().GetText(), "Standard");
  EXPECT_STREQ(EFireObjectUndo::MakeName(nullptr).GetText(), "Edit Fire-Object ");
  // An object's fire follows its owner and records nothing of its own.
  RecordingOwner owner;
  fire->SetOwner(&owner);
  // The dialog is still shown, so the owner alone is what keeps these two edits from being
  // recorded.
  fire->SetInnerRadius(20.0f);
  fire->Move(OstVector_cl(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(editor.steps.size(), 4u);
}

TEST_F(FireRecords, TheFloorMovesAndTheDefaultSize) {
  UseEditor();
  EFireObject* fire = MakeFire(OstVector_cl(0.0f, 0.0f, 100.0f), 10.0f, 100.0f, "Wood");
  fire->MoveToFloor();
  // The inner radius rests on the ground: 5 + 10 = 15. Moving the centre to the floor ignores the
  // radius and gives 5.
  EXPECT_FLOAT_EQ(fire->GetFirePosition().z, 15.0f);
  fire->MoveCenterToFloor();
  EXPECT_FLOAT_EQ(fire->GetFirePosition().z, 5.0f);
  fire->SetDefaultSize();
  EXPECT_FLOAT_EQ(fire->GetOuterRadius(), 20.0f);
  ASSERT_EQ(editor.steps.size(), 3u);
  EXPECT_STREQ(editor.steps[0]->GetName().GetText(), "Edit Fire-Object : Move To Floor");
  EXPECT_STREQ(editor.steps[1]->GetName().GetText(), "Edit Fire-Object : Move Center To Floor");
  EXPECT_STREQ(editor.steps[2]->GetName().GetText(), "Edit Fire-Object : Default Size");
  // The radius marker follows.
  ASSERT_NE(fire->GetRadiusMarker(), nullptr);
  fire->ShowRadii(true);
  ASSERT_NE(fire->GetRadiusMarker()->GetMeshBufferObject(), nullptr);
  EXPECT_FLOAT_EQ(fire->GetRadiusMarker()->GetMeshBufferObject()->GetCenter().z, 5.0f);
  fire->ShowRadii(false);
  EXPECT_EQ(fire->GetRadiusMarker(), nullptr);
}

TEST_F(FireRecords, DebugDrawingIsTwoCrossesAndTwoGroundCircles) {
  UseEditor();
  EFireObject* fire = MakeFire(OstVector_cl(0.0f, 0.0f, 100.0f), 10.0f, 60.0f, "Wood");
  fire->DebugDraw();
  ASSERT_EQ(editor.lines.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(editor.lines[i].b, 255);
    // Line i runs along axis i and starts 30 before the centre, so the third one starts at z 70
    // for a fire at 100. The first three lines cross at the fire itself, the other three on the
    // ground below it.
    EXPECT_FLOAT_EQ(editor.lines[i].from[i] + 30.0f, i == 2 ? 100.0f : 0.0f);
    EXPECT_EQ(editor.lines[i + 3].b, 0);
    EXPECT_EQ(editor.lines[i + 3].g, 255);
  }
  EXPECT_FLOAT_EQ(editor.lines[3].from[2], 5.0f);  // on the ground
  ASSERT_EQ(editor.circles.size(), 2u);
  EXPECT_FLOAT_EQ(editor.circles[0].radius, 10.0f);
  EXPECT_FLOAT_EQ(editor.circles[1].radius, 60.0f);
  EXPECT_EQ(editor.circles[1].segments, 20);
}

TEST_F(FireRecords, TheDefaultGroundCircleLiesOnTheGround) {
  // Only the geometry seam is set. The fire-editor seam then answers with its default, which draws
  // the circle as lines through the geometry seam.
  EEditorServices::Set(&editor);
  EFireEditorServices::Get()->DrawGroundCircle(OstVector_cl(0.0f, 0.0f, 50.0f), 10.0f, 20, 255, 255,
                                               0, 1.0f);
  ASSERT_EQ(editor.lines.size(), 20u);
  for (const auto& line : editor.lines) {
    // The centre's height of 50 is not used; each point takes the ground height instead.
    EXPECT_FLOAT_EQ(line.from[2], 5.0f);
    // Each end lies at the radius, 10 * 10 = 100, with a tolerance for rounding in the float
    // arithmetic.
    EXPECT_NEAR(line.to[0] * line.to[0] + line.to[1] * line.to[1], 100.0f, 1e-3f);
  }
}

TEST_F(FireRecords, AFireReadWhileTheEditorRunsJoinsItsList) {
  EFireObject* fire = Furnished();
  // The record is made before the editor is installed, so the fire it comes from can't be in the
  // list and the one entry must come from the read.
  const RecordBytes bytes = WriteMap(*fire);
  UseEditor();
  EFireObject back;
  ASSERT_TRUE(ReadMap(bytes, back));
  ASSERT_EQ(editor.listed.size(), 1u);
  EXPECT_EQ(editor.listed[0], &back);
}

}  // namespace
}  // namespace fire_test
