// The output channels, the HTML and XML reports, the statistics and showing
// the finished report.
#include "ostbase71/testunit/VTestUnit.h"
#include "platform/MessageBox.h"
#include "platform_test/NoDisplay.h"
#include "platform_test/RequireEnvironment.h"
#include "testunit/TestUnitSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::ScratchDir;
using testunit_test::OpenUnit;
using testunit_test::ScriptedTest;

// Checks what a unit prints and writes: the plain and coloured text channels, the HTML and XML
// reports, the closing statistics, and handing the finished HTML file to a viewer. Most cases
// point a unit at a scratch folder, choose channels with SetOutput or SetXMLOutput, print or run
// tests, and then read the files back. A report has to be ended before it is read, by
// FinishOutputDocuments, by the destructor or by switching its channel. The viewer and its list of
// shown reports are shared between cases, so they are reset around their use.
constexpr const char* kHtmlHead =
    "<HTML>\n<HEAD>\n<TITLE>Automated Test Report</TITLE>\n</HEAD>\n"
    "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" VLINK=\"#800080\" "
    "ALINK=\"#000080\">\n";

TEST(TestReportHtml, StyledLinesAndTheDocumentFrame) {
  ScratchDir tmp;
  {
    OpenUnit unit(tmp.Host().c_str());
    unit.SetOutput(VTESTOUTPUT_HTML, "r.htm");
    ASSERT_EQ(unit.GetOutputFlags(), VTESTOUTPUT_HTML);
    // Each level indents by two fixed blanks, so level 2 gives four of them; at level 0 the
    // Courier prefix is left out.
    unit.Printf(2, PRINTF_ERROR, "x");
    unit.Printf(0, PRINTF_HEADING, "H");
    unit.Printf(1, PRINTF_SUCCESS, "%d ok", 3);
    // A style outside the known ones writes nothing: the expected text goes straight from "3 ok"
    // to "plain".
    unit.Printf(0, static_cast<ePRINTFSTYLE>(9), "unknown style");
    unit.Printf("plain");
  }  // the destructor ends the document
  EXPECT_EQ(tmp.Read("r.htm"),
            std::string(kHtmlHead) +
                "<FONT FACE=\"Courier\">&nbsp;&nbsp;&nbsp;&nbsp;</FONT><FONT COLOR=\"9f0000\">x"
                "</FONT><BR>\n"
                "<H1>H</H1>\n"
                "<FONT FACE=\"Courier\">&nbsp;&nbsp;</FONT><FONT COLOR=\"00af00\">3 ok</FONT><BR>\n"
                "plain<BR>\n"
                "</BODY>\n</HTML>\n");
}

TEST(TestReportHtml, MessageTextIsEscaped) {
  ScratchDir tmp;
  OpenUnit unit(tmp.Host().c_str());
  unit.SetOutput(VTESTOUTPUT_HTML, "r.htm");
  unit.Printf(0, PRINTF_BOLD, "a<b & \"c\">");
  // Unescaped, this message would close the page early.
  unit.Printf("</BODY>");
  // Switching the channel off ends the file, so it can be read while the unit still exists.
  unit.SetOutput(0, nullptr);
  const std::string html = tmp.Read("r.htm");
  EXPECT_NE(html.find("<B>a&lt;b &amp; &quot;c&quot;&gt;</B><BR>\n"), std::string::npos) << html;
  EXPECT_NE(html.find("&lt;/BODY&gt;<BR>\n"), std::string::npos);
}

TEST(TestReportHtml, AReportThatCannotBeCreatedSwitchesTheChannelOff) {
  ScratchDir tmp;
  OpenUnit unit(tmp.Host("missing/folder").c_str());
  // The parent folder does not exist, so creating the file fails; only the HTML flag is dropped
  // and the other channel stays on.
  unit.SetOutput(VTESTOUTPUT_HTML | VTESTOUTPUT_STDOUT, "r.htm");
  EXPECT_EQ(unit.GetOutputFlags(), VTESTOUTPUT_STDOUT);
  // Each call replaces the whole set of flags. HTML without a name cannot be opened, so nothing
  // remains, and the file name reads as an empty string, not null.
  unit.SetOutput(VTESTOUTPUT_HTML, nullptr);
  EXPECT_EQ(unit.GetOutputFlags(), 0);
  EXPECT_STREQ(unit.GetHTMLFileName(), "");
}

TEST(TestReportText, PlainAndConsoleChannels) {
  OpenUnit unit("dir");
  unit.SetOutput(VTESTOUTPUT_STDOUT, nullptr);
  testing::internal::CaptureStdout();
  // The plain channel indents by two blanks per level and puts an extra empty line after a
  // heading.
  unit.Printf(2, PRINTF_ERROR, "e");
  unit.Printf(0, PRINTF_HEADING, "H");
  unit.Printf("p");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "    e\nH\n\np\n");

  // On the console the colour code comes after the indent, and the reset comes after the line
  // break. Normal text gets no colour but is still followed by the reset.
  unit.SetOutput(VTESTOUTPUT_CONSOLE, nullptr);
  testing::internal::CaptureStdout();
  unit.Printf(1, PRINTF_SUCCESS, "s");
  unit.Printf(0, PRINTF_HEADING, "H");
  unit.Printf(0, PRINTF_NORMAL, "n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  \033[92ms\n\033[0m\033[94mH\n\033[0m\nn\n\033[0m");
}

// Runs xmllint over the file; its complaints go to the test's output.
void ExpectWellFormedXml(const std::string& path) {
  // With --noout xmllint prints no copy of the document; it exits with 0 only if the file could be
  // parsed.
  EXPECT_EQ(testunit_test::RunProgram({"xmllint", "--noout", path}), 0) << path;
}

// Report names also come from the settings file: one that climbs out of
// the test directory opens nothing there or anywhere else.
TEST(TestReportFiles, ANameLeavingTheTestDirectoryOpensNoFile) {
  ScratchDir tmp;
  // The folder sub has to exist, so that names passing through it are turned down for climbing and
  // not for a missing folder.
  tmp.MakeDirs("tests/sub");
  // Lies one level above the unit's folder, just where a name like "sub/../../victim.htm" leads; a
  // report opened there would replace its text.
  tmp.Write("victim.htm", "keep");
  for (const char* name : {"../victim.htm", "..\\victim.htm", "sub/../../victim.htm", "..",
                           "sub\\..\\..\\victim.xml"}) {
    SCOPED_TRACE(name);
    OpenUnit unit(tmp.Host("tests").c_str());
    unit.SetOutput(VTESTOUTPUT_HTML | VTESTOUTPUT_STDOUT, name);
    EXPECT_EQ(unit.GetOutputFlags(), VTESTOUTPUT_STDOUT);
    EXPECT_STREQ(unit.GetHTMLFileName(), "");
    unit.SetXMLOutput(1, name);
    EXPECT_STREQ(unit.GetXMLFileName(), "");
    // Ending the documents when none was opened must not create a file either.
    unit.FinishOutputDocuments();
  }
  EXPECT_EQ(tmp.Read("victim.htm"), "keep");
  EXPECT_FALSE(tmp.Exists("victim.xml"));
  // Names with dots that do not climb stay where they were asked for.
  OpenUnit unit(tmp.Host("tests").c_str());
  // Two dots climb only when they are a whole path component, so looking for ".." anywhere in the
  // name would wrongly refuse this one.
  unit.SetOutput(VTESTOUTPUT_HTML, "sub/..report..htm");
  EXPECT_STREQ(unit.GetHTMLFileName(), "sub/..report..htm");
  unit.SetOutput(0, nullptr);
  EXPECT_TRUE(tmp.Exists("tests/sub/..report..htm"));
}

TEST(TestReportXml, MarkupInMessagesAndNamesStaysWellFormed) {
  REQUIRE_ENVIRONMENT(testunit_test::HaveProgram("xmllint"),
                      "xmllint is missing (package libxml2-utils)");
  ScratchDir tmp;
  OpenUnit unit(tmp.Host().c_str());
  // The file name is also written as the name of the test suite, so its ampersand has to be
  // escaped there.
  unit.SetXMLOutput(1, "a&b.xml");
  ScriptedTest* test = unit.Add({"T"}, {"s"})[0];
  test->AddSubTest("late <&\"> name");  // not cleaned: added after registration
  test->onFrame = [test](int, int) {
    // Besides markup, the message holds the single byte e9, which must come out as the UTF-8 pair
    // c3 a9, and a control character that XML 1.0 does not allow, which becomes a question mark.
    // The exclamation mark after it is added by the report.
    test->AssertTest(0, "dir/<file>.cpp", 3, "expected <&\"> and caf\xe9 \x01");
  };
  unit.RunAll();
  unit.FinishOutputDocuments();

  const std::string xml = tmp.Read("a&b.xml");
  EXPECT_NE(xml.find("<testsuite name=\"a&amp;b.xml\">"), std::string::npos);
  EXPECT_NE(xml.find("<failure message=\"expected &lt;&amp;&quot;&gt; and caf\xc3\xa9 ?!\" "
                     "type=\"Error\">\n      dir/&lt;file&gt;.cpp (3) : Assertion failed"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<testcase name=\"T - Subtest: late &lt;&amp;&quot;&gt; name\">"),
            std::string::npos);
  EXPECT_EQ(xml.substr(xml.size() - 13), "</testsuite>\n");
  ExpectWellFormedXml(tmp.Host("a&b.xml"));
}

TEST(TestReportXml, OpeningASecondReportEndsTheFirst) {
  REQUIRE_ENVIRONMENT(testunit_test::HaveProgram("xmllint"),
                      "xmllint is missing (package libxml2-utils)");
  ScratchDir tmp;
  {
    OpenUnit unit(tmp.Host().c_str());
    unit.SetXMLOutput(1, "one.xml");
    // The first report is still open here and must get its closing tag before the second one
    // starts. The second is ended by the destructor, so both files are checked after the block.
    unit.SetXMLOutput(1, "two.xml");
    EXPECT_STREQ(unit.GetXMLFileName(), "two.xml");
  }
  EXPECT_EQ(tmp.Read("one.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<testsuite name=\"one.xml\">\n\n"
            "</testsuite>\n");
  ExpectWellFormedXml(tmp.Host("one.xml"));
  ExpectWellFormedXml(tmp.Host("two.xml"));
}

TEST(TestReportStatistics, TimeTakenAndTheClosingOfBothReports) {
  ScratchDir tmp;
  OpenUnit unit(tmp.Host().c_str());
  // Finishing shows the HTML report by default; this keeps the viewer out of the case.
  unit.ShowHTMLFile(0);
  unit.Add({"a", "b"})[1]->SetDisabled(1);
  unit.SetOutput(VTESTOUTPUT_STDOUT | VTESTOUTPUT_HTML, "r.htm");
  unit.SetXMLOutput(1, "r.xml");
  // 3725 seconds are 3600 + 2 * 60 + 5, hence the expected 1h:2m:5s.
  unit.SetElapsedMilliseconds(3725000);
  testing::internal::CaptureStdout();
  unit.FinishOutputDocuments();
  const std::string out = testing::internal::GetCapturedStdout();
  // The date changes from run to run, so the text is checked in pieces around it.
  EXPECT_EQ(out.substr(0, 20), "Statistics\n\n  Date: ");
  EXPECT_NE(out.find("\n  Used TestDirectory: " + tmp.Host() + "\n"), std::string::npos);
  EXPECT_NE(out.find("\n  Total enabled tests: 1 (of 2)\n  And all passed!\n"
                     "  Exception handling was: disabled\n  Break on assert was: disabled\n"
                     "  Time taken: 1h:2m:5s\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(unit.GetElapsedTime(), 3725u);
  EXPECT_STREQ(unit.GetXMLFileName(), "");
  const std::string html = tmp.Read("r.htm");
  EXPECT_EQ(html.substr(html.size() - 16), "</BODY>\n</HTML>\n");
  const std::string xml = tmp.Read("r.xml");
  EXPECT_EQ(xml.substr(xml.size() - 13), "</testsuite>\n");
}

class TestReportViewer : public testing::Test {
 protected:
  // The list outlives a single case, so entries left by an earlier one would be counted here.
  void SetUp() override { testunit_test::ViewedReports().clear(); }
  ScratchDir tmp_;
};

TEST_F(TestReportViewer, OnlyAnExistingHtmlReportIsShown) {
  REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
  tmp_.MakeDirs("folder.htm");
  struct Case {
    const char* name;
    bool keepFile;
    bool shown;
  };
  // The ending is compared without regard to case, so r.HTML is shown. The other three each miss
  // one condition: the ending, an existing file, or being a file and not a folder.
  const Case cases[] = {
      {"r.htm", true, true},         {"r.HTML", true, true},      {"r.txt", true, false},
      {"missing.htm", false, false}, {"folder.htm", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testunit_test::ViewedReports().clear();
    OpenUnit unit(tmp_.Host().c_str());
    unit.SetOutput(VTESTOUTPUT_HTML, c.name);
    unit.SetOutput(0, nullptr);
    // Removed only after the report was closed, so the unit knows the name of a file that is gone.
    if (!c.keepFile) std::filesystem::remove(tmp_.Host(c.name));
    unit.HTMLShowDoc();
    ASSERT_EQ(testunit_test::ViewedReports().size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(testunit_test::ViewedReports()[0], tmp_.Host(c.name));
    }
  }
}

TEST_F(TestReportViewer, NothingIsShownWithoutADisplay) {
  tmp_.Write("r.htm", "x");
  // Stays in force to the end of the case, so it covers the finishing call below.
  test_support::NoDisplay noDisplay;
  OpenUnit unit(tmp_.Host().c_str());
  unit.SetOutput(VTESTOUTPUT_HTML, "r.htm");
  unit.FinishOutputDocuments();  // show HTML is on by default
  EXPECT_TRUE(testunit_test::ViewedReports().empty());
}

// The default viewer: "xdg-open" found on PATH, here a script of ours that
// records its arguments, so no browser starts.
TEST_F(TestReportViewer, XdgOpenGetsThePathAsOneArgumentWithoutAShell) {
  REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
  const std::string record = tmp_.Host("args.txt");
  // The script writes to a .part file and renames it at the end. The wait further down only looks
  // for args.txt, so the name must not appear before the record is complete.
  tmp_.Write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" +
                                 record + ".part'\nmv '" + record + ".part' '" + record + "'\n");
  ASSERT_EQ(::chmod(tmp_.Host("bin/xdg-open").c_str(), 0755), 0);
  const char* oldPath = std::getenv("PATH");
  // Copied into a string because the pointer from getenv may become invalid once setenv changes
  // the variable.
  const std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", (tmp_.Host("bin") + ":" + savedPath).c_str(), 1);

  // A shell would split this name at the blank and run both touch commands.
  const std::string name = "a b;touch pwned;$(touch pwned2).htm";
  {
    OpenUnit unit(tmp_.Host().c_str());
    unit.SetOutput(VTESTOUTPUT_HTML, name.c_str());
    // Null selects the default viewer. The setting is static, so the recorder is put back right
    // after, or later cases would start a real viewer.
    VTestUnit::SetReportViewer(nullptr);
    unit.FinishOutputDocuments();
    VTestUnit::SetReportViewer(&testunit_test::RecordViewedReport);
  }
  ::setenv("PATH", savedPath.c_str(), 1);
  // The script runs on its own; wait for its record (bounded).
  for (int i = 0; i < 500 && !tmp_.Exists("args.txt"); ++i) ::usleep(10000);
  // One argument, every character as written: no shell split or ran it.
  EXPECT_EQ(tmp_.Read("args.txt"), "[" + tmp_.Host(name) + "]");
}

}  // namespace
