// Texts placed into the test reports. Messages, names and paths come from
// test code and files, so they are escaped: a '<', '&' or '"' in a message
// must not end an element or an attribute early.
#pragma once

#include <string>

namespace testunit {

// For element content and double-quoted attributes of the XML report, which
// declares UTF-8: the engine's Windows-1252 text converted, & < > " '
// escaped, and control characters that XML 1.0 cannot carry (below 0x20
// except tab, line feed, carriage return) replaced by '?'. Null gives "".
std::string XmlText(const char* text);

// For the HTML report: & < > " escaped, every other byte kept. Null gives "".
std::string HtmlText(const char* text);

// The debugger channel (the engine's debug output): standard error.
void DebugOutput(const std::string& line);

}  // namespace testunit
