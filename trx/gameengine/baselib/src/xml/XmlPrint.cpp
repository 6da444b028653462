// Writing the document model as text: Print (the layout of saved files) and
// StreamOut (the same constructs on one line).
#include "baselib/xml/XmlDocument.h"
#include "xml/XmlChars.h"

namespace {

void Indent(XmlString& out, int depth) {
  for (int i = 0; i < depth; ++i) out.AppendAscii("    ");
}

// Names, values and texts: controls become character references, the five
// markup characters their named references. A complete character reference
// already in the text is kept as it stands; any other "&" is escaped, so
// that no text can write markup into the file.
void Encode(XmlString& out, const XmlString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  const int length = text.Length();
  const char16_t* s = text.C_Str();
  for (int i = 0; i < length; ++i) {
    const char16_t c = s[i];
    if (c == u'&' && bl_xml::IsCharReference(s + i, length - i)) {
      out.Append(s + i, 6);
      i += 5;
    } else if (c < 32) {
      const char reference[] = {'&', '#', 'x', kHex[(c >> 4) & 0xF], kHex[c & 0xF], ';', 0};
      out.AppendAscii(reference);
    } else if (c == u'"') {
      out.AppendAscii("&quot;");
    } else if (c == u'\'') {
      out.AppendAscii("&apos;");
    } else if (c == u'<') {
      out.AppendAscii("&lt;");
    } else if (c == u'>') {
      out.AppendAscii("&gt;");
    } else if (c == u'&') {
      out.AppendAscii("&amp;");
    } else {
      out.Append(c);
    }
  }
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

void XmlElement::Print(XmlString& out, int depth) const {
  Indent(out, depth);
  out.Append(u'<');
  Encode(out, m_value);
  for (const XmlAttribute* a = m_firstAttribute; a != nullptr; a = a->Next()) {
    out.Append(u' ');
    a->Print(out);
  }
  const XmlNode* first = FirstChild();
  if (first == nullptr) {
    out.AppendAscii(" />");
    return;
  }
  out.Append(u'>');
  if (first == LastChild() && first->Type() == kText) {
    first->Print(out, depth + 1);
    EndTag(out, m_value);
    return;
  }
  for (const XmlNode* child = first; child != nullptr; child = child->NextSibling()) {
    if (child->Type() != kText) out.Append(u'\n');
    child->Print(out, depth + 1);
  }
  out.Append(u'\n');
  Indent(out, depth);
  EndTag(out, m_value);
}

void XmlElement::StreamOut(XmlString& out) const {
  out.Append(u'<');
  Encode(out, m_value);
  for (const XmlAttribute* a = m_firstAttribute; a != nullptr; a = a->Next()) {
    out.Append(u' ');
    a->StreamOut(out);
  }
  if (FirstChild() == nullptr) {
    out.AppendAscii(" />");
    return;
  }
  out.Append(u'>');
  for (const XmlNode* child = FirstChild(); child != nullptr; child = child->NextSibling()) {
    child->StreamOut(out);
  }
  EndTag(out, m_value);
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
