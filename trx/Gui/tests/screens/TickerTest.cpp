// The message ticker on the game's timer the test sets and the fixed test
// font (10 units a character at a text height of 20): the separator rules,
// splitting, stalls, removal, the cutscene wait and the save record.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Gui/controls/UIStaticText.h"
#include "Gui/screens/MessageTicker.h"
#include "gui_test/GuiFixture.h"
#include "world/serializer/ESerializer.h"

namespace {

class TimedGame : public gui_test::RecordingGame {
 public:
  double GameGetTime() override { return now; }
  bool EMissionIsCutsceneRunning() override { return cutscene; }
  double now = 100.0;
  bool cutscene = false;
};

std::u16string Text(const UIStaticText* text) {
  return text != nullptr ? std::u16string(text->GetText().GetText()) : std::u16string();
}

class Ticker : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    WriteBase("Fonts/t.def", gui_test::TestFontDef());
    pictures->files["base:Fonts/t.dds"] = gfx_test::Dds24(8, 4, 200);
    // The strip shows 200 units; the running text holds 400.
    WriteBase("UI/Game/MessageTicker/message.xml",
              "<dialog version='1' id='ticker'>"
              "<Box id='message' x='100' y='0' width='300' height='20'>"
              "<Box id='textarea' x='0' y='0' width='200' height='20'>"
              "<StaticText id='messagetext' x='0' y='0' width='400' height='20' "
              "font='base:Fonts/t' textHeight='20'/></Box>"
              "<Box id='messagebackground' width='300' height='20'/></Box></dialog>");
    UIGameServices::Set(&game);
    ticker = std::make_unique<MessageTicker>();
    ticker->Open();
  }
  void TearDown() override {
    ticker.reset();
    GuiTest::TearDown();
  }
  // Frames of step seconds until the time has passed.
  void Run(double seconds, double step = 0.25) {
    for (double t = 0; t < seconds - 1e-9; t += step) {
      game.now += step;
      ticker->Update();
    }
  }
  // Adds the message and slides the strip in until the text runs.
  void Start(const std::u16string& first) {
    ticker->AddMessage(first.c_str());
    Run(1.5);
    ASSERT_EQ(ticker->GetState(), 5);
  }
  float TextX() const { return ticker->GetRunningText()->GetPlacement().GetPivotX(); }
  const TickerMessage* Find(int id) const {
    for (const TickerMessage& m : ticker->GetMessages())
      if (m.id == id) return &m;
    return nullptr;
  }

  TimedGame game;
  std::unique_ptr<MessageTicker> ticker;
};

TEST_F(Ticker, TheLayoutHidesTheBoxAboveAndPlacesTheTextAtTheRightEdge) {
  ASSERT_NE(ticker->GetRunningText(), nullptr);
  EXPECT_EQ(ticker->GetState(), 4);
  EXPECT_FLOAT_EQ(ticker->GetBoxOffset(), -20.0f);
  EXPECT_FLOAT_EQ(ticker->GetBox()->GetPlacement().GetPivotY(), -20.0f);
  EXPECT_FLOAT_EQ(TextX(), 200.0f);
  EXPECT_TRUE(ticker->GetRunningText()->IsSingleLine());
  EXPECT_EQ(ticker->AddMessage(u""), -1);
  EXPECT_EQ(ticker->AddMessageKey(""), -1);
}

TEST_F(Ticker, TheFirstMessageShowsWithoutSeparatorAndLaterOnesWithIt) {
  Start(u"AB");
  EXPECT_EQ(Text(ticker->GetRunningText()), u"AB");
  ticker->AddMessage(u"CD");
  Run(1.0);
  EXPECT_EQ(Text(ticker->GetRunningText()), u"AB   +++   CD");
  // The box came down to 0 on the way.
  EXPECT_FLOAT_EQ(ticker->GetBoxOffset(), 0.0f);
}

TEST_F(Ticker, AMessageTooWideForTheRoomIsSplitAndItsTailFollowsAsAContinuation) {
  Start(u"AB");
  Run(0.25);
  // 50 characters, 500 units, where 380 are left in the running text.
  const std::u16string wide(50, u'w');
  const int id = ticker->AddMessage(wide.c_str());
  Run(0.25);
  const TickerMessage* head = Find(id);
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(head->shown);
  EXPECT_EQ(std::u16string(head->text.GetText()), std::u16string(38, u'w'));
  ASSERT_EQ(ticker->GetMessages().size(), 3u);
  const TickerMessage& tail = ticker->GetMessages().back();
  EXPECT_TRUE(tail.continuation);
  EXPECT_FALSE(tail.shown);
  EXPECT_GT(tail.id, id);
  EXPECT_EQ(Text(ticker->GetRunningText()), u"AB" + std::u16string(38, u'w'));
  // Once the head has left, the tail runs on without separator; while it
  // waits its text does not grow.
  const int tailId = tail.id;
  Run(12.0);
  const TickerMessage* waiting = Find(tailId);
  ASSERT_NE(waiting, nullptr);
  EXPECT_LT(waiting->text.Length(), 40);
  Run(5.0);
  waiting = Find(tailId);
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(waiting->shown);
  const std::u16string running = Text(ticker->GetRunningText());
  EXPECT_EQ(running.find(u"+++"), std::u16string::npos);
  EXPECT_NE(running.find(std::u16string(12, u'w')), std::u16string::npos);
}

TEST_F(Ticker, TheFirstMessageWiderThanTheRunningTextIsCut) {
  const std::u16string wide(50, u'v');
  ticker->AddMessage(wide.c_str());
  Run(1.5);
  Run(0.25);
  ASSERT_EQ(ticker->GetMessages().size(), 2u);
  EXPECT_EQ(Text(ticker->GetRunningText()), std::u16string(40, u'v'));
  EXPECT_EQ(ticker->GetMessages().back().text.Length(), 10);
  EXPECT_TRUE(ticker->GetMessages().back().continuation);
}

TEST_F(Ticker, ALongStallDoesNotMakeTheTextJump) {
  Start(u"AB");
  Run(0.5);
  const float before = TextX();
  game.now += 3.0;
  ticker->Update();
  EXPECT_FLOAT_EQ(TextX(), before);
  Run(0.5);
  EXPECT_FLOAT_EQ(TextX(), before - 20.0f);
}

TEST_F(Ticker, OnlyAQueuedMessageCanBeRemovedAndItIsNeverShown) {
  Start(u"AB");
  Run(0.25);
  const int running = ticker->GetMessages().front().id;
  const int queued = ticker->AddMessage(u"QQ");
  EXPECT_TRUE(ticker->IsMessageShown(running));
  EXPECT_FALSE(ticker->RemoveMessage(running));
  EXPECT_TRUE(ticker->RemoveMessage(queued));
  EXPECT_FALSE(ticker->RemoveMessage(queued));
  Run(10.0);
  EXPECT_EQ(Text(ticker->GetRunningText()).find(u"QQ"), std::u16string::npos);
  EXPECT_FALSE(ticker->IsMessageShown(queued));
  EXPECT_FALSE(ticker->IsMessageShown(-1));
  EXPECT_FALSE(ticker->IsMessageShown(MessageTicker::GetMessageCounter() + 1));
}

TEST_F(Ticker, OpeningWaitsWhileACutsceneRuns) {
  game.cutscene = true;
  ticker->AddMessage(u"AB");
  EXPECT_EQ(ticker->GetState(), 2);
  Run(2.0);
  EXPECT_EQ(ticker->GetState(), 2);
  EXPECT_FLOAT_EQ(ticker->GetBoxOffset(), -20.0f);
  game.cutscene = false;
  Run(0.25);
  EXPECT_EQ(ticker->GetState(), 3);
  EXPECT_FALSE(ticker->IsPaused());
}

TEST_F(Ticker, TheLastMessageLeavingClosesTheStripAndPutsItToSleep) {
  Start(u"AB");
  // 200 + 20 units at 40 a second, then a second of closing.
  Run(8.0);
  EXPECT_EQ(ticker->GetState(), 4);
  EXPECT_TRUE(ticker->IsSleeping());
  EXPECT_FLOAT_EQ(ticker->GetBoxOffset(), -20.0f);
  // A new message opens it again.
  ticker->AddMessage(u"CD");
  EXPECT_EQ(ticker->GetState(), 2);
}

class TickerRecord : public Ticker {
 protected:
  std::string Url() const { return "local:" + folder.Root() + "/ticker.bin"; }
  std::string Read() const {
    std::ifstream in(folder.Root() + "/ticker.bin", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string Save() {
    {
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(Url().c_str(), nullptr, 0));
      EXPECT_TRUE(ticker->SaveState(out));
    }
    return Read();
  }
  bool Load(const std::string& bytes) {
    std::ofstream(folder.Root() + "/ticker.bin", std::ios::binary) << bytes;
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    if (!in.OpenRead(Url().c_str(), &header, &size)) return false;
    delete[] header;
    return ticker->LoadState(in);
  }
};

TEST_F(TickerRecord, ARoundTripContinuesAtTheSavedPositionWithTheSavedQueue) {
  Start(u"AB");
  Run(0.5);
  ticker->AddMessage(u"CD");
  ticker->AddMessage(u"EF");
  Run(1.0);
  const std::string saved = Save();
  const float x = TextX();
  const std::u16string running = Text(ticker->GetRunningText());

  // Another ticker state in between: cleared, moved on.
  ticker->ClearMessages();
  ticker->AddMessage(u"ZZ");
  Run(3.0);
  game.now += 50.0;
  ASSERT_TRUE(Load(saved));
  EXPECT_FLOAT_EQ(TextX(), x);
  EXPECT_EQ(Text(ticker->GetRunningText()), running);
  ASSERT_EQ(ticker->GetMessages().size(), 3u);
  EXPECT_EQ(ticker->GetState(), 5);
  EXPECT_EQ(Save(), saved);
  // The text time is the load's: the text goes on from the saved place.
  Run(0.25);
  EXPECT_FLOAT_EQ(TextX(), x - 10.0f);
}

TEST_F(TickerRecord, DamagedRecordsFailAndLeaveTheTickerCleared) {
  Start(u"AB");
  ticker->AddMessage(u"CD");
  const std::string saved = Save();
  // Byte offsets after the file's 5-byte header (flag, header size): the
  // state after paused, counter, running, speed and start x; the count after
  // the four fields behind the state; the first text's length after the
  // count and its shown byte.
  const size_t countAt = 5 + 1 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 4;
  auto withInt = [&saved](size_t at, uint32_t value) {
    std::string bytes = saved;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a count beyond the bytes", withInt(countAt, 200)},
      {"a count beyond the limit", withInt(countAt, 100000)},
      {"a text length beyond the bytes", withInt(countAt + 4 + 1, 0x40000000)},
      {"a state the ticker does not know", withInt(5 + 1 + 4 + 1 + 4 + 4, 9)},
      {"a record cut short", saved.substr(0, saved.size() - 6)},
  };
  for (const auto& c : cases) {
    ticker->AddMessage(u"XY");
    EXPECT_FALSE(Load(c.bytes)) << c.what;
    EXPECT_TRUE(ticker->GetMessages().empty()) << c.what;
    EXPECT_EQ(ticker->GetState(), 4) << c.what;
  }
  // A text of more than 4096 units fails too.
  ticker->ClearMessages();
  ticker->AddMessage(std::u16string(4097, u'x').c_str());
  EXPECT_FALSE(Load(Save()));
  EXPECT_TRUE(ticker->GetMessages().empty());
}

}  // namespace
