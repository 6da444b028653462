// The output side of a test unit: styled lines on the text channels and in
// the HTML report, the XML report, the closing statistics and the path
// helper every file name goes through.
#include "ostbase71/testunit/VTestUnit.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "platform/Files.h"
#include "testunit/ReportViewer.h"
#include "testunit/TestMarkup.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

using testunit::HtmlText;
using testunit::XmlText;

namespace {

// ANSI colours for the console channel; the reset gives the terminal's own
// colour back, as the Windows console's grey was its default.
const char* ConsoleColour(ePRINTFSTYLE style) {
  switch (style) {
    case PRINTF_ERROR:
      return "\033[91m";
    case PRINTF_SUCCESS:
      return "\033[92m";
    case PRINTF_BOLD:
      return "\033[97m";
    case PRINTF_HEADING:
      return "\033[94m";
    default:
      return nullptr;
  }
}
constexpr const char* kConsoleReset = "\033[0m";

void WriteOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The HTML markup of a style around already escaped text.
std::string HtmlLine(ePRINTFSTYLE style, const std::string& text) {
  switch (style) {
    case PRINTF_NORMAL:
      return text + "<BR>\n";
    case PRINTF_ERROR:
      return "<FONT COLOR=\"9f0000\">" + text + "</FONT><BR>\n";
    case PRINTF_SUCCESS:
      return "<FONT COLOR=\"00af00\">" + text + "</FONT><BR>\n";
    case PRINTF_BOLD:
      return "<B>" + text + "</B><BR>\n";
    case PRINTF_HEADING:
      return "<H1>" + text + "</H1>\n";
    case PRINTF_ITALIC:
      return "<I>" + text + "</I><BR>\n";
    default:
      return std::string();
  }
}

std::string Format(const char* format, va_list args) {
  if (!format) return std::string();
  VString text;
  text.FormatArgList(format, args);
  return text.AsChar();
}

const char* OnOff(int flag) {
  return flag ? "enabled" : "disabled";
}

// Report names come from the settings file too, so a name must not climb
// out of the test directory: a ".." part (between either separator) would
// let it create or truncate any file the user may write.
bool ClimbsOutOfTestDirectory(const std::string& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Opens the report file for name for writing and answers the name to keep:
// empty (and no file, said on the error stream) when the name leaves the
// test directory.
std::string OpenReport(VTestUnit& unit, const std::string& name, platform::FileHandle** file) {
  if (ClimbsOutOfTestDirectory(name)) {
    std::fprintf(stderr, "Report file '%s' lies outside the test directory!\n", name.c_str());
    *file = nullptr;
    return std::string();
  }
  *file = platform::FileOpen(unit.BuildTestFilePath(name.c_str()), "wb", nullptr);
  return name;
}

}  // namespace

void VTestUnit::WriteHTML(const char* text, size_t length) {
  if (m_pHTMLFile) platform::FileWrite(m_pHTMLFile, text, length);
}

void VTestUnit::WriteXML(const char* text, size_t length) {
  if (m_pXMLFile) platform::FileWrite(m_pXMLFile, text, length);
}

void VTestUnit::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  if (m_iOutputFlags & VTESTOUTPUT_STDOUT) WriteOut(text + "\n");
  if (m_iOutputFlags & VTESTOUTPUT_CONSOLE) WriteOut(text + "\n" + kConsoleReset);
  if ((m_iOutputFlags & VTESTOUTPUT_HTML) && m_pHTMLFile) {
    const std::string line = HtmlText(text.c_str()) + "<BR>\n";
    WriteHTML(line.data(), line.size());
  }
}

void VTestUnit::Printf(int indent, ePRINTFSTYLE style, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintfInternal(indent, style, format, args);
  va_end(args);
}

void VTestUnit::PrintfInternal(int indent, ePRINTFSTYLE style, const char* format, va_list args) {
  const std::string text = Format(format, args);
  const int steps = indent > 0 ? indent : 0;
  const std::string pad(static_cast<size_t>(steps) * 2, ' ');
  const char* extra = style == PRINTF_HEADING ? "\n" : "";
  if (m_iOutputFlags & VTESTOUTPUT_STDOUT) WriteOut(pad + text + "\n" + extra);
  if (m_iOutputFlags & VTESTOUTPUT_CONSOLE) {
    const char* colour = ConsoleColour(style);
    WriteOut(pad + (colour ? colour : "") + text + "\n" + kConsoleReset + extra);
  }
  if ((m_iOutputFlags & VTESTOUTPUT_HTML) && m_pHTMLFile) {
    std::string line;
    if (steps > 0) {
      line = "<FONT FACE=\"Courier\">";
      for (int i = 0; i < steps; ++i) line += "&nbsp;&nbsp;";
      line += "</FONT>";
    }
    line += HtmlLine(style, HtmlText(text.c_str()));
    WriteHTML(line.data(), line.size());
  }
}

void VTestUnit::HTMLPrintf(const char* format, ...) {
  if (!m_pHTMLFile) return;
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  WriteHTML(text.data(), text.size());
}

void VTestUnit::XMLPrintf(const char* format, ...) {
  if (!m_pXMLFile) return;
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  WriteXML(text.data(), text.size());
}

void VTestUnit::SetOutput(int flags, const char* htmlName) {
  m_iOutputFlags = flags;
  HTMLEndDoc();
  if (flags & VTESTOUTPUT_HTML) {
    if (htmlName) {
      // The name may be our own stored one; keep a copy before replacing it.
      const std::string name = htmlName;
      m_HTMLFileName = OpenReport(*this, name, &m_pHTMLFile).c_str();
    } else {
      m_HTMLFileName = "";
    }
    if (!m_pHTMLFile) m_iOutputFlags &= ~VTESTOUTPUT_HTML;
  }
  HTMLStartDoc();
}

void VTestUnit::SetXMLOutput(int enable, const char* xmlName) {
  if (!enable) {
    XMLEndDoc();
    m_XMLFileName = "";
    return;
  }
  if (!xmlName) {
    m_XMLFileName = "";
    return;
  }
  const std::string name = xmlName;
  XMLEndDoc();
  m_XMLFileName = OpenReport(*this, name, &m_pXMLFile).c_str();
  XMLPrintf("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
  XMLPrintf("<testsuite name=\"%s\">\n\n", XmlText(name.c_str()).c_str());
}

void VTestUnit::XMLEndDoc() {
  if (!m_pXMLFile) return;
  XMLPrintf("</testsuite>\n");
  platform::FileClose(m_pXMLFile);
  m_pXMLFile = nullptr;
}

void VTestUnit::HTMLStartDoc() {
  HTMLPrintf("<HTML>\n");
  HTMLPrintf("<HEAD>\n");
  HTMLPrintf("<TITLE>Automated Test Report</TITLE>\n");
  HTMLPrintf("</HEAD>\n");
  HTMLPrintf(
      "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" VLINK=\"#800080\" "
      "ALINK=\"#000080\">\n");
}

void VTestUnit::HTMLEndDoc() {
  if (!m_pHTMLFile) return;
  HTMLPrintf("</BODY>\n");
  HTMLPrintf("</HTML>\n");
  platform::FileFlush(m_pHTMLFile);
  platform::FileClose(m_pHTMLFile);
  m_pHTMLFile = nullptr;
}

void VTestUnit::HTMLShowDoc() {
  testunit::ShowReport(BuildTestFilePath(m_HTMLFileName.AsChar()));
}

void VTestUnit::SetReportViewer(VTestReportViewer viewer) {
  testunit::SetReportViewer(viewer);
}

void VTestUnit::DoOutputStatistics() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  char time[16];
  std::strftime(date, sizeof(date), "%m/%d/%y", &local);
  std::strftime(time, sizeof(time), "%H:%M:%S", &local);
  int enabled = 0;
  for (int i = 0; i < m_iTestCount; ++i) {
    if (!m_pTests[i]->m_bDisabled) ++enabled;
  }
  Printf(1, PRINTF_NORMAL, "Date: %s", date);
  Printf(1, PRINTF_NORMAL, "Time: %s", time);
  Printf(1, PRINTF_NORMAL, "Used TestDirectory: %s", m_TestDirectory.AsChar());
  Printf(1, PRINTF_NORMAL, "Total enabled tests: %i (of %i)", enabled, m_iTestCount);
  if (m_iFailedTests != 0) {
    Printf(1, PRINTF_ERROR, "Failed: %i", m_iFailedTests);
  } else {
    Printf(1, PRINTF_SUCCESS, "And all passed!");
  }
  Printf(1, PRINTF_NORMAL, "Exception handling was: %s", OnOff(m_bHandleExceptions));
  Printf(1, PRINTF_NORMAL, "Break on assert was: %s", OnOff(m_bBreakOnAssert));
}

void VTestUnit::FinishOutputDocuments() {
  Printf(0, PRINTF_HEADING, "Statistics");
  DoOutputStatistics();
  const unsigned int ms = m_uiElapsedTime;
  Printf(1, PRINTF_NORMAL, "Time taken: %ih:%im:%is", static_cast<int>(ms / 3600000),
         static_cast<int>((ms / 60000) % 60), static_cast<int>((ms / 1000) % 60));
  m_uiElapsedTime = ms / 1000;
  HTMLEndDoc();
  XMLEndDoc();
  m_XMLFileName = "";
  if (m_bShowHTML) HTMLShowDoc();
}

const char* VTestUnit::BuildTestFilePath(const char* name) {
  // One text for every unit, as callers expect; the name may point into it.
  static VString s_path;
  const std::string relative = name ? name : "";
  s_path = m_TestDirectory.AsChar();
  AppendRelativePath(s_path, name ? relative.c_str() : nullptr);
  return s_path.AsChar();
}

void VTestUnit::FixString(char* text) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    if (std::strchr("/\\:*?\"<>|&=!", *p)) *p = '_';
  }
}
