// The text syntax of the document model: each node kind's Parse.
//
// The text is the document's own copy, ending at its first zero unit. A
// taken platform block is parsed in place of its parent: its start tag ends
// the block element, and its end tag is overwritten with spaces so that the
// parent reads the block's content as its own.
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"
#include "xml/XmlChars.h"
#include "platform/TextCase.h"

#include <climits>
#include <new>
#include <utility>

using bl_xml::IsSpace;
using bl_xml::SkipSpace;
using bl_xml::StartsWith;

namespace {

// Decodes the reference or the plain character at text (which holds "&")
// into out and answers the units it takes. Only a complete character
// reference counts as one: a "&#x" without two hexadecimal digits and the
// ";" is a plain "&".
int DecodeEntity(const char16_t* text, char16_t* out) {
  if (bl_xml::IsCharReference(text, INT_MAX)) {
    *out = static_cast<char16_t>(16 * bl_xml::HexValue(text[3]) + bl_xml::HexValue(text[4]));
    return 6;
  }
  struct Named {
    const char* text;
    int length;
    char16_t character;
  };
  static constexpr Named kNamed[] = {
      {"&amp;", 5, u'&'},  {"&lt;", 4, u'<'},    {"&gt;", 4, u'>'},
      {"&quot;", 6, u'"'}, {"&apos;", 6, u'\''},
  };
  for (const Named& named : kNamed) {
    if (StartsWith(text, named.text)) {
      *out = named.character;
      return named.length;
    }
  }
  *out = u'&';
  return 1;
}

// Appends the character at text (decoding a reference) and answers the
// position after it; null when memory ran out.
char16_t* AppendCharacter(char16_t* text, XmlString* out) {
  if (*text == u'&') {
    char16_t c = 0;
    const int used = DecodeEntity(text, &c);
    return out->Append(c) ? text + used : nullptr;
  }
  return out->Append(*text) ? text + 1 : nullptr;
}

// A name: a letter or "_", then letters, digits, "-", ":" and "_". Answers
// the position after it; name is empty when none starts at text.
char16_t* ReadName(char16_t* text, XmlString* name) {
  name->Clear();
  if (!bl_xml::IsLetter(*text) && *text != u'_') return text;
  char16_t* end = text;
  while (bl_xml::IsLetter(*end) || bl_xml::IsDigit(*end) || *end == u'-' || *end == u':' ||
         *end == u'_') {
    ++end;
  }
  name->Assign(text, static_cast<int>(end - text));
  return end;
}

// The position of the "</if>" that closes a platform block whose content
// starts at text, or of the end of the text. A "<if>" inside opens a nested
// block that needs its own end tag.
char16_t* FindBlockEnd(char16_t* text) {
  int depth = 0;
  for (; *text != 0; ++text) {
    if (*text != u'<') continue;
    if (platform::StartsWithNoCase(text, u"</if>")) {
      if (depth == 0) return text;
      --depth;
    } else if (platform::StartsWithNoCase(text, u"<if>")) {
      ++depth;
    }
  }
  return text;
}

}  // namespace

XmlNode* XmlNode::Identify(const char16_t* text, XmlDocument* document) {
  const char16_t* p = SkipSpace(const_cast<char16_t*>(text));
  if (*p != u'<') return nullptr;
  XmlNode* node = nullptr;
  if (StartsWith(p, "<?xml")) {
    node = new (std::nothrow) XmlDeclaration();
  } else if (bl_xml::IsLetter(p[1]) || p[1] == u'_') {
    node = new (std::nothrow) XmlElement(u"");
  } else if (StartsWith(p, "<!--")) {
    node = new (std::nothrow) XmlComment();
  } else {
    node = new (std::nothrow) XmlUnknown();
  }
  if (node == nullptr) document->SetError(XmlDocument::kErrorOutOfMemory);
  return node;
}

char16_t* XmlDocument::Parse(char16_t* text, XmlDocument* /*document*/) {
  if (*text == 0) {
    SetError(kErrorDocumentEmpty);
    return nullptr;
  }
  char16_t* p = SkipSpace(text);
  while (*p != 0) {
    XmlNode* node = Identify(p, this);
    if (node == nullptr) break;
    p = node->Parse(p, this);
    AppendChild(node);
    if (p == nullptr) break;
    p = SkipSpace(p);
  }
  return p;
}

char16_t* XmlElement::Parse(char16_t* text, XmlDocument* document) {
  char16_t* p = SkipSpace(text);
  if (*p != u'<') {
    document->SetError(XmlDocument::kErrorParsingElement);
    return nullptr;
  }
  p = ReadName(p + 1, &m_value);
  if (m_value.Empty()) {
    document->SetError(XmlDocument::kErrorReadingElementName);
    return nullptr;
  }
  // Only an element named "if" can be a platform block: the block ends at
  // "</if>", which would never close a longer name such as "ifdef", and the
  // block would swallow the rest of the document.
  const bool mayBeBlock = m_value == u"if";
  for (;;) {
    if (*p == 0) return p;
    p = SkipSpace(p);
    if (*p == 0) {
      document->SetError(XmlDocument::kErrorReadingAttributes);
      return nullptr;
    }
    if (*p == u'/') {
      if (p[1] == u'>') return p + 2;
      document->SetError(XmlDocument::kErrorEmptyTag);
      return nullptr;
    }
    if (*p == u'>') {
      p = ReadContent(p + 1, document);
      if (p == nullptr) return nullptr;
      if (*p == 0) return p;
      // The end tag: "</" + name + ">", the name compared without case.
      if (p[0] == u'<' && p[1] == u'/' &&
          platform::StartsWithNoCase(
              p + 2, std::u16string_view(m_value.C_Str(), static_cast<size_t>(m_value.Length()))) &&
          p[2 + m_value.Length()] == u'>') {
        return p + 3 + m_value.Length();
      }
      document->SetError(XmlDocument::kErrorReadingEndTag);
      return nullptr;
    }
    if (mayBeBlock && m_firstAttribute == nullptr) {
      XmlString name;
      ReadName(p, &name);
      if (name == u"platform") return ParsePlatformBlock(p, document);
    }
    auto* attribute = new (std::nothrow) XmlAttribute();
    if (attribute == nullptr) {
      document->SetError(XmlDocument::kErrorOutOfMemory);
      return nullptr;
    }
    p = attribute->Parse(p, document);
    if (p == nullptr) {
      delete attribute;
      document->SetError(XmlDocument::kErrorParsingElement);
      return nullptr;
    }
    if (XmlAttribute* existing = FindAttribute(attribute->m_name.C_Str())) {
      existing->m_value = std::move(attribute->m_value);
      delete attribute;
    } else {
      LinkAttribute(attribute);
    }
  }
}

char16_t* XmlElement::ParsePlatformBlock(char16_t* text, XmlDocument* document) {
  auto* attribute = new (std::nothrow) XmlAttribute();
  if (attribute == nullptr) {
    document->SetError(XmlDocument::kErrorOutOfMemory);
    return nullptr;
  }
  bool taken = false;
  char16_t* p = attribute->Parse(text, document, &taken);
  if (p == nullptr) {
    delete attribute;
    document->SetError(XmlDocument::kErrorParsingElement);
    return nullptr;
  }
  LinkAttribute(attribute);
  // A block closed in its start tag holds nothing. This is how a document
  // saved with a block in it writes the block, so it must read back.
  char16_t* close = SkipSpace(p);
  if (close[0] == u'/' && close[1] == u'>') return close + 2;
  if (taken) {
    // The block's nodes belong to the parent: the element ends with its
    // start tag, and the end tag is blanked out for the parent's reader.
    if (*p != u'>') {
      document->SetError(XmlDocument::kErrorParsingElement);
      return nullptr;
    }
    char16_t* end = FindBlockEnd(p + 1);
    if (*end != 0) {
      for (int i = 0; i < 5; ++i) end[i] = u' ';
    }
    return p + 1;
  }
  // Not taken: further attributes and the content are skipped.
  while (*p != 0 && *p != u'>') ++p;
  if (*p == 0) return p;
  if (p[-1] == u'/') return p + 1;
  char16_t* content = p + 1;
  char16_t* end = FindBlockEnd(content);
  // A text after the content's last tag (or all of a content without tags)
  // stays with the block element, as its text child, which a saved block
  // writes back as its content.
  char16_t* textStart = content;
  for (char16_t* q = content; q < end; ++q) {
    if (*q == u'>') textStart = q + 1;
  }
  auto* after = new (std::nothrow) XmlText();
  if (after == nullptr) {
    document->SetError(XmlDocument::kErrorOutOfMemory);
    return nullptr;
  }
  const char16_t saved = *end;
  *end = 0;  // the text ends at the block's end tag, whatever it holds
  after->Parse(textStart, document);
  *end = saved;
  if (after->Value().Empty()) {
    delete after;
  } else {
    AppendChild(after);
  }
  return *end != 0 ? end + 5 : end;
}

char16_t* XmlElement::ReadContent(char16_t* text, XmlDocument* document) {
  char16_t* p = text;
  for (;;) {
    if (p == nullptr || *p == 0) {
      document->SetError(XmlDocument::kErrorReadingElementValue);
      return nullptr;
    }
    p = SkipSpace(p);
    if (*p == 0) return p;
    if (p[0] == u'<' && p[1] == u'/') return p;
    if (*p == u'<') {
      XmlNode* node = Identify(p, document);
      if (node == nullptr) return p;
      p = node->Parse(p, document);
      AppendChild(node);
      continue;
    }
    auto* node = new (std::nothrow) XmlText();
    if (node == nullptr) {
      document->SetError(XmlDocument::kErrorOutOfMemory);
      return nullptr;
    }
    p = node->Parse(p, document);
    if (node->Value().Empty()) {
      delete node;
    } else {
      AppendChild(node);
    }
  }
}

char16_t* XmlAttribute::Parse(char16_t* text, XmlDocument* document) {
  return Parse(text, document, nullptr);
}

char16_t* XmlAttribute::Parse(char16_t* text, XmlDocument* document, bool* platformMatch) {
  char16_t* p = SkipSpace(text);
  p = ReadName(p, &m_name);
  // A value without a name cannot be looked up or written back: refused
  // like a missing "=".
  if (m_name.Empty()) {
    document->SetError(XmlDocument::kErrorReadingAttributes);
    return nullptr;
  }
  if (platformMatch != nullptr) *platformMatch = platform::StartsWithNoCase(p, u"=\"windows");
  p = SkipSpace(p);
  if (*p != u'=') {
    document->SetError(XmlDocument::kErrorReadingAttributes);
    return nullptr;
  }
  p = SkipSpace(p + 1);
  m_value.Clear();
  if (*p == u'"' || *p == u'\'') {
    const char16_t quote = *p++;
    while (*p != 0 && *p != quote) {
      p = AppendCharacter(p, &m_value);
      if (p == nullptr) {
        document->SetError(XmlDocument::kErrorOutOfMemory);
        return nullptr;
      }
    }
    if (*p == 0) {
      document->SetError(XmlDocument::kErrorReadingAttributes);
      return nullptr;
    }
    return p + 1;
  }
  char16_t* end = p;
  while (*end != 0 && !IsSpace(*end) && *end != u'/' && *end != u'>') ++end;
  if (!m_value.Assign(p, static_cast<int>(end - p))) {
    document->SetError(XmlDocument::kErrorOutOfMemory);
    return nullptr;
  }
  return end;
}

char16_t* XmlText::Parse(char16_t* text, XmlDocument* document) {
  char16_t* p = SkipSpace(text);
  m_value.Clear();
  bool pendingSpace = false;
  while (*p != 0 && *p != u'<') {
    if (IsSpace(*p)) {
      pendingSpace = true;
      ++p;
      continue;
    }
    if (pendingSpace && !m_value.Append(u' ')) p = nullptr;
    pendingSpace = false;
    if (p != nullptr) p = AppendCharacter(p, &m_value);
    if (p == nullptr) {
      document->SetError(XmlDocument::kErrorOutOfMemory);
      return nullptr;
    }
  }
  return p;
}

char16_t* XmlComment::Parse(char16_t* text, XmlDocument* document) {
  char16_t* p = SkipSpace(text);
  if (!StartsWith(p, "<!--")) {
    document->SetError(XmlDocument::kErrorParsingComment);
    return nullptr;
  }
  p += 4;
  m_value.Clear();
  while (*p != 0 && !StartsWith(p, "-->")) {
    p = AppendCharacter(p, &m_value);
    if (p == nullptr) {
      document->SetError(XmlDocument::kErrorOutOfMemory);
      return nullptr;
    }
  }
  return *p != 0 ? p + 3 : p;
}

char16_t* XmlUnknown::Parse(char16_t* text, XmlDocument* document) {
  char16_t* p = SkipSpace(text);
  if (*p != u'<') {
    document->SetError(XmlDocument::kErrorParsingUnknown);
    return nullptr;
  }
  ++p;
  char16_t* end = p;
  while (*end != 0 && *end != u'>') ++end;
  if (!m_value.Assign(p, static_cast<int>(end - p))) {
    document->SetError(XmlDocument::kErrorOutOfMemory);
    return nullptr;
  }
  return *end != 0 ? end + 1 : end;
}

char16_t* XmlDeclaration::Parse(char16_t* text, XmlDocument* document) {
  char16_t* p = SkipSpace(text);
  if (!StartsWith(p, "<?xml")) {
    document->SetError(XmlDocument::kErrorParsingDeclaration);
    return nullptr;
  }
  p += 5;
  m_version.Clear();
  m_encoding.Clear();
  m_standalone.Clear();
  // The three names are read with any case of their first letter only.
  struct Field {
    char16_t first;
    const char* rest;
    XmlString* value;
  };
  const Field fields[] = {{u'v', "ersion", &m_version},
                          {u'e', "ncoding", &m_encoding},
                          {u's', "tandalone", &m_standalone}};
  for (;;) {
    p = SkipSpace(p);
    if (*p == 0) return p;
    if (*p == u'>') return p + 1;
    const Field* field = nullptr;
    for (const Field& f : fields) {
      if (platform::AsciiLower(*p) == f.first && StartsWith(p + 1, f.rest)) field = &f;
    }
    if (field == nullptr) {
      while (*p != 0 && !IsSpace(*p) && *p != u'>') ++p;
      continue;
    }
    XmlAttribute attribute;
    p = attribute.Parse(p, document);
    if (p == nullptr) return nullptr;
    *field->value = attribute.Value();
  }
}
