/*
 * Follows messages from their numbers to the finished output. AddEntry collects raw messages,
 * AddEntriesToVReport has FillInReportMessage turn each number into one entry of the report, and
 * SaveReport or ShowReport then gives the entries out. Files go to an in-memory stream manager and
 * boxes to a hook, so the exact text can be compared. The SavedReport tests put entries straight
 * into the report, which leaves the catalogue out.
 */
#include "ostbase71/system/VReport.h"

#include "ostbase71_test/ImageTestStreams.h"
#include "platform_test/MessageBoxAnswer.h"
#include "platform_test/NoDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using image_test::MemoryStreamManager;

// A catalogue that records what it was asked and gives message n the type
// n % 3 (1 a warning, 2 an error, 3 information), title "T<n>", description
// "D<n>" and the data as detail.
class RecordingMessages : public VReportMessage {
 public:
  struct Call {
    int number;
    std::string data;
  };
  // Number 5, for example, gives "T5", "D5" and type 5 % 3 = 2, an error. Multiples of 3 give 0,
  // the value of VReportType_Info.
  void FillInReportMessage(int number, VString& data, VString& info, VString& detail,
                           VString& description, VReportType& type) override {
    calls.push_back({number, data.AsChar()});
    info = ("T" + std::to_string(number)).c_str();
    description = ("D" + std::to_string(number)).c_str();
    detail = data;
    type = static_cast<VReportType>(number % 3);
  }
  // Opens the base class's report to the tests, both to read entries and to add them without the
  // catalogue.
  VReport& Report() { return m_Report; }

  std::vector<Call> calls;
};

TEST(VReport, EachMessageNumberGivesOneEntryWithTheDataOfAllItsMessages) {
  RecordingMessages m;
  m.AddEntry(3, "A");
  m.AddEntry(1, nullptr);
  m.AddEntry(3, "B");
  m.AddEntriesToVReport(VReportType_Info);
  // Three messages but two numbers, so two calls. They come in ascending order, although 3 was
  // added first.
  ASSERT_EQ(m.calls.size(), 2u);
  EXPECT_EQ(m.calls[0].number, 1);
  // Null data adds nothing, not even the line end that "A" and "B" get below.
  EXPECT_EQ(m.calls[0].data, "");
  EXPECT_EQ(m.calls[1].number, 3);
  // The order of messages of one number is not kept.
  EXPECT_TRUE(m.calls[1].data == "A\r\nB\r\n" || m.calls[1].data == "B\r\nA\r\n")
      << m.calls[1].data;
  ASSERT_EQ(m.Report().GetReportCount(), 2);
  EXPECT_STREQ(m.Report().GetReport(0)->GetInfoStr(), "T1");
  EXPECT_EQ(m.Report().GetReport(0)->GetReportType(), VReportType_Warning);
  EXPECT_STREQ(m.Report().GetReport(1)->GetDecrStr(), "D3");
  EXPECT_EQ(m.Report().GetReport(1)->GetReportType(), VReportType_Info);

  // The raw messages stay: converting again adds the entries again.
  m.AddEntriesToVReport(VReportType_Info);
  EXPECT_EQ(m.Report().GetReportCount(), 4);
}

TEST(VReport, EntriesBelowTheMinimumTypeAreDropped) {
  RecordingMessages m;
  for (int n : {1, 2, 3, 5, 6}) m.AddEntry(n, "x");
  m.AddEntriesToVReport(VReportType_Error);
  // The types are 1, 2, 0, 2 and 0 for the numbers added; only 2 and 5 reach VReportType_Error,
  // which is 2.
  ASSERT_EQ(m.Report().GetReportCount(), 2);
  EXPECT_STREQ(m.Report().GetReport(0)->GetInfoStr(), "T2");
  EXPECT_STREQ(m.Report().GetReport(1)->GetInfoStr(), "T5");
}

TEST(VReport, TheDefaultCatalogueNamesTheMissingOverride) {
  VReportMessage m;
  m.AddEntry(7, "data");
  m.AddEntriesToVReport(VReportType_Info);
  MemoryStreamManager* files = new MemoryStreamManager;
  files->AddRef();
  ASSERT_EQ(m.SaveReport("r.txt", nullptr, 0, files), 1);
  const image_test::Bytes& b = files->files["r.txt"];
  // Three line ends follow "data": one added when the message was collected, one closing the
  // detail line and one for the blank line after the entry. b refers into the manager, so it is
  // compared before Release.
  EXPECT_EQ(std::string(b.begin(), b.end()),
            "Error:\r\nNo errors or warnings defined\r\n"
            "No error messages or warnings were defined. Please, override "
            "VReportMessage::FillInReportMessage to define your own messages.\r\n"
            "The message data was:\r\ndata\r\n\r\n\r\n");
  files->Release();
}

// Holds a reference to a fresh stream manager for the length of each test.
class SavedReport : public testing::Test {
 protected:
  void SetUp() override { files_->AddRef(); }
  void TearDown() override { files_->Release(); }
  std::string Saved(const char* name) {
    // Indexing adds an empty entry for an unknown name, so a file never written reads as empty
    // text.
    const image_test::Bytes& b = files_->files[name];
    return std::string(b.begin(), b.end());
  }
  // A report with the entries given, as the catalogue would make them.
  static void Add(RecordingMessages& m, VReportType type, const char* info, const char* descr,
                  const char* detail) {
    VReportEntry* e = VReportEntry::CreateNewEntry(type);
    e->SetInfoStr(info);
    e->SetDescrStr(descr);
    e->SetDetailStr(detail);
    m.Report().AddEntry(e);
  }
  MemoryStreamManager* files_ = new MemoryStreamManager;
};

TEST_F(SavedReport, AWarningIsItsTypeLineAndThreeTextLines) {
  RecordingMessages m;
  Add(m, VReportType_Warning, "T", "D", "X");
  ASSERT_EQ(m.SaveReport("w.txt", nullptr, 0, files_), 1);
  EXPECT_EQ(Saved("w.txt"), "Warning:\r\nT\r\nD\r\nX\r\n\r\n");
}

TEST_F(SavedReport, HeaderTypesAndEmptyTexts) {
  RecordingMessages m;
  // A null and an empty text both become an empty line, so "i" is followed by its own line end and
  // three more.
  Add(m, VReportType_Info, "i", nullptr, "");
  Add(m, VReportType_Error, "e", "d", "x");
  // 9 lies outside the three known types and brings out the fallback type line.
  Add(m, static_cast<VReportType>(9), "u", "", "");
  ASSERT_EQ(m.SaveReport("h.txt", "Export of level 3", 0, files_), 1);
  EXPECT_EQ(Saved("h.txt"),
            "Export of level 3\r\n\r\n"
            "Information:\r\ni\r\n\r\n\r\n\r\n"
            "Error:\r\ne\r\nd\r\nx\r\n\r\n"
            "*** UNKNOWN TYPE ***:\r\nu\r\n\r\n\r\n\r\n");
}

TEST_F(SavedReport, AnEmptyReportWritesNoFile) {
  RecordingMessages m;
  EXPECT_EQ(m.SaveReport("none.txt", "header", 0, files_), 1);
  // Looks at the created files rather than at Saved, which could not tell a missing file from an
  // empty one.
  EXPECT_TRUE(files_->created.empty());
  // A null name fails even though the report has nothing to write.
  EXPECT_EQ(m.SaveReport(nullptr, nullptr, 0, files_), 0);
}

TEST_F(SavedReport, FailuresToCreateOrWriteAreReported) {
  RecordingMessages m;
  Add(m, VReportType_Error, "title", "description", "detail");
  files_->refuseCreate = true;
  EXPECT_EQ(m.SaveReport("r.txt", nullptr, 0, files_), 0);
  files_->refuseCreate = false;
  // The disk fills up in the middle of the entry.
  files_->writeLimit = 12;
  // "Error:" and its line end take 8 bytes, so the limit of 12 falls after "titl". The cut-off
  // file keeps those 12 bytes.
  EXPECT_EQ(m.SaveReport("r.txt", nullptr, 0, files_), 0);
  EXPECT_EQ(Saved("r.txt").size(), 12u);
}

TEST(VReportDialog, ListsEveryEntryWithItsTexts) {
  RecordingMessages m;
  m.AddEntry(2, "bad mesh");
  m.AddEntry(4, nullptr);
  m.AddEntriesToVReport(VReportType_Info);
  test_support::MessageBoxAnswer seen;
  platform::SetMessageBoxHook(&test_support::AnswerMessageBox, &seen);
  m.ShowReport("Scene check");
  // The hook points at the local seen, so it is removed before an ASSERT can leave the test.
  platform::SetMessageBoxHook(nullptr);
  ASSERT_EQ(seen.numCalls, 1);
  EXPECT_EQ(seen.caption, "Scene check");
  // The error decides the icon even though a warning comes after it.
  EXPECT_EQ(seen.icon, platform::MessageBoxIcon::Error);
  // The box text uses bare \n, although the collected detail ends in \r\n.
  EXPECT_EQ(seen.text,
            "Error: T2\nDescription:\nD2\nDetail:\nbad mesh\n"
            "\nWarning: T4\nDescription:\nD4\nDetail:\n");
}

TEST(VReportDialog, AnEmptyReportShowsNothingAndHeadlessListingsRun) {
  RecordingMessages m;
  test_support::MessageBoxAnswer seen;
  platform::SetMessageBoxHook(&test_support::AnswerMessageBox, &seen);
  m.ShowReport("nothing");
  platform::SetMessageBoxHook(nullptr);
  // The hook was in place during the call, so a box would have been counted.
  EXPECT_EQ(seen.numCalls, 0);

  // Without display nor hook the listing goes to the console and the call
  // counts as shown.
  m.AddEntry(5, "x");
  m.AddEntriesToVReport(VReportType_Info);
  test_support::NoDisplay noDisplay;
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Report().ShowDialog("Headless", 0), 1);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("Headless"), std::string::npos);
  // 5 % 3 = 2 makes the entry an error.
  EXPECT_NE(printed.find("Error: T5"), std::string::npos);
}

}  // namespace
