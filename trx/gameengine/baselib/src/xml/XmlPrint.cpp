// Writing the document model as text: Print (the layout of saved files) and
// StreamOut (the same constructs on one line).
#include "baselib/xml/XmlDocument.h"
#include "xml/XmlChars.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Four spaces per level, appended in runs.
void Indent(XmlString& out, int depth) {
  static const char16_t kSpaces[] =
      u"                                                                ";
  constexpr int kRun = static_cast<int>(sizeof(kSpaces) / sizeof(kSpaces[0])) - 1;
  for (int units = 4 * std::max(depth, 0); units > 0; units -= kRun) {
    out.Append(kSpaces, std::min(units, kRun));
  }
}

// Names, values and texts: controls become character references, the five
// markup characters their named references. A complete character reference
// already in the text is kept as it stands; any other "&" is escaped, so
// that no text can write markup into the file. The units between two that
// need escaping go out as one run.
// The units that Encode escapes, all below 64: the controls, '"', '&', '\''
// '<' and '>'.
constexpr uint64_t kEscaped =
    0xFFFFFFFFull | (1ull << '"') | (1ull << '&') | (1ull << '\'') | (1ull << '<') | (1ull << '>');

inline bool IsEscaped(char16_t c) {
  return c < 64 && ((kEscaped >> c) & 1) != 0;
}

void Encode(XmlString& out, const XmlString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  const int length = text.Length();
  const char16_t* s = text.C_Str();
  int runStart = 0;
  for (int i = 0; i < length; ++i) {
    const char16_t c = s[i];
    if (!IsEscaped(c)) continue;
    out.Append(s + runStart, i - runStart);
    if (c == u'&' && bl_xml::IsCharReference(s + i, length - i)) {
      out.Append(s + i, 6);
      i += 5;
    } else if (c < 32) {
      const char16_t reference[] = {u'&',
                                    u'#',
                                    u'x',
                                    static_cast<char16_t>(kHex[(c >> 4) & 0xF]),
                                    static_cast<char16_t>(kHex[c & 0xF]),
                                    u';'};
      out.Append(reference, 6);
    } else if (c == u'"') {
      out.Append(u"&quot;", 6);
    } else if (c == u'\'') {
      out.Append(u"&apos;", 6);
    } else if (c == u'<') {
      out.Append(u"&lt;", 4);
    } else if (c == u'>') {
      out.Append(u"&gt;", 4);
    } else {
      out.Append(u"&amp;", 5);
    }
    runStart = i + 1;
  }
  out.Append(s + runStart, length - runStart);
}

bool HasDoubleQuote(const XmlString& text) {
  for (int i = 0; i < text.Length(); ++i) {
    if (text[i] == u'"') return true;
  }
  return false;
}

void EndTag(XmlString& out, const XmlString& name) {
  out.AppendAscii("</");
  Encode(out, name);
  out.Append(u'>');
}

void QuotedPart(XmlString& out, const char* name, const XmlString& value) {
  if (value.Empty()) return;
  out.AppendAscii(name);
  out.AppendAscii("=\"");
  Encode(out, value);  // a quote inside must not end the value
  out.AppendAscii("\" ");
}

}  // namespace

void XmlAttribute::Print(XmlString& out) const {
  const char16_t quote = HasDoubleQuote(m_value) ? u'\'' : u'"';
  Encode(out, m_name);
  out.Append(u'=');
  out.Append(quote);
  Encode(out, m_value);
  out.Append(quote);
}

void XmlAttribute::StreamOut(XmlString& out) const {
  Print(out);
}

namespace {

// Elements are written without recursion: the elements whose children are
// being written are a stack, so a deep tree costs memory, not stack.
// Printing (layout true) indents every element, comment and unknown node by
// its level and puts line feeds between the children; streaming (layout
// false) writes the same constructs on one line.
class TreeWriter {
 public:
  TreeWriter(XmlString& out, bool layout) : m_out(out), m_layout(layout) {}

  void Write(const XmlElement& root, int depth) {
    const XmlNode* node = &root;
    for (;;) {
      const int level = depth + static_cast<int>(m_open.size());
      const XmlElement* element = node->ToElement();
      if (element != nullptr && Open(*element, level)) {
        m_open.push_back(element);
        node = element->FirstChild();
        BeforeChild(*node);
        continue;
      }
      if (element == nullptr) Leaf(*node, level);
      // node is complete: on to its next sibling, closing each element whose
      // last child was written.
      for (;;) {
        if (m_open.empty()) return;
        if (const XmlNode* next = node->NextSibling()) {
          node = next;
          BeforeChild(*node);
          break;
        }
        node = m_open.back();
        m_open.pop_back();
        Close(*node->ToElement(), depth + static_cast<int>(m_open.size()));
      }
    }
  }

 private:
  // Writes the start tag; true when the children follow, each on a line of
  // its own (not before text), false when the element is complete.
  bool Open(const XmlElement& element, int level) {
    if (m_layout) Indent(m_out, level);
    m_out.Append(u'<');
    Encode(m_out, element.Value());
    for (const XmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
      m_out.Append(u' ');
      if (m_layout) {
        a->Print(m_out);
      } else {
        a->StreamOut(m_out);
      }
    }
    const XmlNode* first = element.FirstChild();
    if (first == nullptr) {
      m_out.AppendAscii(" />");
      return false;
    }
    m_out.Append(u'>');
    if (m_layout && first == element.LastChild() && first->Type() == XmlNode::kText) {
      first->Print(m_out, level + 1);
      EndTag(m_out, element.Value());
      return false;
    }
    return true;
  }

  void BeforeChild(const XmlNode& child) {
    if (m_layout && child.Type() != XmlNode::kText) m_out.Append(u'\n');
  }

  void Leaf(const XmlNode& node, int level) {
    if (m_layout) {
      node.Print(m_out, level);
    } else {
      node.StreamOut(m_out);
    }
  }

  void Close(const XmlElement& element, int level) {
    if (m_layout) {
      m_out.Append(u'\n');
      Indent(m_out, level);
    }
    EndTag(m_out, element.Value());
  }

  XmlString& m_out;
  bool m_layout;
  std::vector<const XmlElement*> m_open;
};

}  // namespace

void XmlElement::Print(XmlString& out, int depth) const {
  TreeWriter(out, true).Write(*this, depth);
}

void XmlElement::StreamOut(XmlString& out) const {
  TreeWriter(out, false).Write(*this, 0);
}

void XmlComment::Print(XmlString& out, int depth) const {
  Indent(out, depth);
  StreamOut(out);
}

void XmlComment::StreamOut(XmlString& out) const {
  out.AppendAscii("<!--");
  // The text is written as it stands, except a "-->" inside (the reader
  // decodes "&gt;" in comments to one), which would end the comment early
  // and spill the rest as markup.
  for (int i = 0; i < m_value.Length(); ++i) {
    if (m_value[i] == u'>' && i >= 2 && m_value[i - 1] == u'-' && m_value[i - 2] == u'-') {
      out.AppendAscii("&gt;");
    } else {
      out.Append(m_value[i]);
    }
  }
  out.AppendAscii("-->");
}

void XmlUnknown::Print(XmlString& out, int depth) const {
  Indent(out, depth);
  StreamOut(out);
}

void XmlUnknown::StreamOut(XmlString& out) const {
  out.Append(u'<');
  out.Append(m_value);
  out.Append(u'>');
}

void XmlText::Print(XmlString& out, int /*depth*/) const {
  Encode(out, m_value);
}

void XmlText::StreamOut(XmlString& out) const {
  Encode(out, m_value);
}

void XmlDeclaration::Print(XmlString& out, int /*depth*/) const {
  out.AppendAscii("<?xml ");
  QuotedPart(out, "version", m_version);
  QuotedPart(out, "standalone", m_standalone);
  out.AppendAscii("?>");
}

void XmlDeclaration::StreamOut(XmlString& out) const {
  out.AppendAscii("<?xml ");
  QuotedPart(out, "version", m_version);
  QuotedPart(out, "encoding", m_encoding);
  QuotedPart(out, "standalone", m_standalone);
  out.AppendAscii("?>");
}

void XmlDocument::Print(XmlString& out, int /*depth*/) const {
  for (const XmlNode* child = FirstChild(); child != nullptr; child = child->NextSibling()) {
    child->Print(out, 0);
    out.Append(u'\n');
  }
}

void XmlDocument::StreamOut(XmlString& out) const {
  for (const XmlNode* child = FirstChild(); child != nullptr; child = child->NextSibling()) {
    child->StreamOut(out);
    if (child->Type() == kElement) break;
  }
}
