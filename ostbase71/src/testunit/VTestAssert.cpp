// Assertions of a test: counting, and reporting a failure on every channel.
#include "ostbase71/testunit/VTestClass.h"

#include "ostbase71/Oadt/VString.h"
#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/graphics/image/VImageComparison.h"
#include "ostbase71/testunit/VTestUnit.h"
#include "platform/Files.h"
#include "testunit/TestMarkup.h"

#include <string>

using testunit::DebugOutput;
using testunit::HtmlText;
using testunit::XmlText;

namespace {

// The text is copied into the returned string before the local VString, which owns the characters,
// goes away.
std::string AssertLine(const char* file, int line) {
  VString text;
  text.Format("%s(%i) : Test assertion failed\n", file, line);
  return text.AsChar();
}

std::string ImageLine(const char* file, int line) {
  VString text;
  text.Format("%s (%i) : Image Comparison failed\n", file, line);
  return text.AsChar();
}

// A browser on this host reads the report's links as host paths
// ("/tmp/run/a.REF.bmp"), not as engine paths ("C:\tmp\run\a.REF.bmp").
std::string HostPathOf(const std::string& path) {
  // When no host path can be resolved the engine path goes into the link unchanged.
  std::string host;
  return platform::ResolveHostPath(path.c_str(), &host) ? host : path;
}

}  // namespace

// Gives nonzero only when the condition fails while the unit's m_bBreakOnAssert is set. Without a
// unit nothing is counted or reported, and a passing assertion only raises the assertion counter.
int VTestClass::AssertTest(int condition, const char* file, int line, const char* message) {
  if (!m_pUnit) return 0;
  ++m_iAssertions;
  if (condition) return 0;
  ++m_iErrors;
  // A null file becomes an empty string here because the name goes on to "%s" and to the escaping
  // helpers.
  const char* fileName = file ? file : "";
  m_pUnit->Printf(4, PRINTF_ERROR, "%s(%i): Test assertion failed", fileName, line);
  // The message is passed as an argument, not as the format, so a percent sign in it is printed as
  // it stands.
  if (message) m_pUnit->Printf(4, PRINTF_ITALIC, "%s", message);
  DebugOutput(AssertLine(fileName, line));
  // During a sub-test this element lands inside the testcase element that RunSubTests has opened.
  m_pUnit->XMLPrintf(
      "    <failure message=\"%s!\" type=\"Error\">\n      %s (%d) : Assertion failed\n"
      "    </failure>\n",
      XmlText(message ? message : "Unknown").c_str(), XmlText(fileName).c_str(), line);
  return m_pUnit->m_bBreakOnAssert;
}

// Counts one assertion and, on a failed comparison, one error. The reference and bad pictures are
// saved only after a failure; the result follows the same break rule as AssertTest.
int VTestClass::AssertImage(VImageComparison& comparison, const char* path, int maxAverage,
                            int maxMaximum, const char* file, int line) {
  if (!m_pUnit) return 0;
  ++m_iAssertions;
  VString base;
  // A drive letter ("C:\a") or a double backslash ("\\host\a") marks a full path; a single leading
  // backslash still counts as relative. Testing path[0] first keeps an empty string from being
  // read past its end.
  const bool fullPath = path && path[0] && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
  if (fullPath) {
    base = path;
  } else {
    base = m_pUnit->GetTestDirectory();
    AppendRelativePath(base, path);
  }
  // The endings are added to the whole name, so "a" gives "a.BAD.bmp" and "a.bmp" gives
  // "a.bmp.BAD.bmp".
  const std::string badName = std::string(base.AsChar()) + ".BAD.bmp";
  const std::string refName = std::string(base.AsChar()) + ".REF.bmp";
  const std::string diffName = std::string(base.AsChar()) + ".DIFF.bmp";

  int average = 0;
  int maximum = 0;
  if (comparison.CompareBitmapsAndSave(diffName.c_str(), average, maximum, maxAverage,
                                       maxMaximum)) {
    return 0;
  }
  ++m_iErrors;
  const char* fileName = file ? file : "";
  DebugOutput(ImageLine(fileName, line));
  VString message;
  message.Format("Result of image comp: %i average, %i max error", average, maximum);
  m_pUnit->XMLPrintf(
      "    <failure message=\"%s!\" type=\"Error\">\n      %s (%d) : Image comparison failed\n"
      "    </failure>\n",
      XmlText(message.AsChar()).c_str(), XmlText(fileName).c_str(), line);
  m_pUnit->Printf(4, PRINTF_ERROR, "Image comparison failed in %s, line #%i", fileName, line);
  Printf("%s", message.AsChar());

  // The comparison's source is the reference picture and its target the one under test; swapping
  // them would mislabel the report.
  comparison.SaveSourceBitmap(refName.c_str());
  comparison.SaveTargetBitmap(badName.c_str());

  // The path is resolved before it is escaped, since markup escapes inside it would name a
  // different file.
  const std::string ref = HtmlText(HostPathOf(refName).c_str());
  const std::string bad = HtmlText(HostPathOf(badName).c_str());
  const std::string diff = HtmlText(HostPathOf(diffName).c_str());
  m_pUnit->HTMLPrintf("<FONT FACE=\"Courier\">");
  // Ten spaces are the width PrintfInternal gives indent 5, one step deeper than the messages
  // above at indent 4.
  for (int i = 0; i < 10; ++i) m_pUnit->HTMLPrintf("&nbsp;");
  m_pUnit->HTMLPrintf("</FONT>");
  m_pUnit->HTMLPrintf(
      "<a href=\"%s\" target=_blank><img src=\"%s\" alt=\"Good Image\" height=120 "
      "width=160></a>\n",
      ref.c_str(), ref.c_str());
  m_pUnit->HTMLPrintf(
      "<a href=\"%s\" target=_blank><img src=\"%s\" alt=\"Bad Image\" height=120 width=160></a>",
      bad.c_str(), bad.c_str());
  m_pUnit->HTMLPrintf(
      "\n&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"%s\" target=_blank><img src=\"%s\" "
      "alt=\"Difference Image\" height=120 width=160></a><BR>\n",
      diff.c_str(), diff.c_str());
  return m_pUnit->m_bBreakOnAssert;
}
