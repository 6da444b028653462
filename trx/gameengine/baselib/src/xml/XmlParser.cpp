// The text syntax of the document model: each node kind's Parse.
//
// The text is the document's own copy, ending at its first zero unit. A
// taken platform block is parsed in place of its parent: its start tag ends
// the block element, the parent reads the block's content as its own, and
// the block's end tag counts as white space.
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"
#include "xml/XmlChars.h"
#include "platform/TextCase.h"

#include <climits>
#include <cstddef>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

// The position after the start tag that begins at text ("<"), or of the end
// of the text; selfClosed tells whether it ends with "/>". Quoted values may
// hold ">".
char16_t* SkipTag(char16_t* text, bool* selfClosed) {
  char16_t* p = text + 1;
  while (*p != 0 && *p != u'>') {
    if (*p == u'"' || *p == u'\'') {
      const char16_t quote = *p++;
      while (*p != 0 && *p != quote) ++p;
      if (*p == 0) break;
    }
    ++p;
  }
  *selfClosed = *p == u'>' && p[-1] == u'/';
  return *p != 0 ? p + 1 : p;
}

// The position of the "</if>" that closes a platform block whose content
// starts at text, or of the end of the text. Every start tag of an element
// named "if" inside (a nested block, taken or not, or a plain "if" element)
// needs its own end tag first, unless it closes itself with "/>".
char16_t* FindBlockEnd(char16_t* text) {
  int depth = 0;
  char16_t* p = text;
  while (*p != 0) {
    if (*p != u'<') {
      ++p;
      continue;
    }
    if (platform::StartsWithNoCase(p, u"</if>")) {
      if (depth == 0) return p;
      --depth;
      p += 5;
      continue;
    }
    if (platform::StartsWithNoCase(p, u"<if") && (p[3] == u'>' || p[3] == u'/' || IsSpace(p[3]))) {
      bool selfClosed = false;
      p = SkipTag(p, &selfClosed);
      if (!selfClosed) ++depth;
      continue;
    }
    ++p;
  }
  return p;
}

// Any "<" at or after text.
bool HoldsTag(const char16_t* text) {
  for (; *text != 0; ++text) {
    if (*text == u'<') return true;
  }
  return false;
}

std::u16string_view NameView(const XmlString& name) {
  return std::u16string_view(name.C_Str(), static_cast<size_t>(name.Length()));
}

}  // namespace

// Reads a document's text into its tree without recursion: the elements
// whose content is being read are a stack of frames, so the nesting a text
// can hold costs memory, not stack. A taken platform block is a frame of its
// own inside its parent's content (the parent gets the block's nodes), which
// its "</if>" closes; the block's content is read once, however many blocks
// are nested.
//
// Errors: the construct that fails records its error, and every element
// around it then records error 6, because its content stopped at a failed
// child.
class XmlTreeReader {
 public:
  explicit XmlTreeReader(XmlDocument* document)
      : m_document(document), m_maxDepth(XmlDocument::MaxDepth()) {}

  char16_t* ReadDocument(char16_t* text);
  // Reads the element at text with everything nested in it. outerDepth
  // counts the levels open around it; when the element is a taken platform
  // block and takenBlocks is not null, it is counted there, because the
  // content after it is the caller's to read.
  char16_t* ReadElement(XmlElement* element, char16_t* text, int outerDepth, int* takenBlocks);

 private:
  enum class StartTag { kFailed, kComplete, kTakenBlock, kOpen };
  struct Frame {
    XmlElement* owner;  // the element whose content is read
    bool block;         // a taken platform block inside owner's content
  };

  // Reads the start tag at text ("<" after white space) into element.
  char16_t* ReadStartTag(XmlElement* element, char16_t* text, StartTag* kind);
  // The rest of a start tag whose first attribute is the platform attribute.
  char16_t* ReadPlatformBlock(XmlElement* element, char16_t* text, StartTag* kind);
  char16_t* Failed(StartTag* kind, int error) {
    m_document->SetError(error);
    *kind = StartTag::kFailed;
    return nullptr;
  }
  // The frames of the element on top: its own and the blocks in its content.
  void CloseTop() {
    XmlElement* owner = m_open.back().owner;
    while (!m_open.empty() && m_open.back().owner == owner) m_open.pop_back();
  }
  // The element on top failed (its error is recorded): the elements around
  // it fail as well.
  char16_t* Unwind() {
    CloseTop();
    if (!m_open.empty()) m_document->SetError(XmlDocument::kErrorReadingElementValue);
    m_open.clear();
    return nullptr;
  }

  XmlDocument* m_document;
  int m_maxDepth;
  std::vector<Frame> m_open;
};

namespace {

// The attributes of the start tag being read, by name, so that a tag with
// many attributes reads in linear time: a new name is looked up instead of
// compared with every name before it. A few attributes are simply walked.
class AttributeIndex {
 public:
  explicit AttributeIndex(const XmlElement* element) : m_element(element) {}

  XmlAttribute* Find(const XmlString& name) {
    if (m_numAdded < kWalked) return m_element->FindAttribute(name.C_Str());
    const auto it = m_byName.find(NameView(name));
    return it != m_byName.end() ? it->second : nullptr;
  }
  // Call after linking attribute to the element.
  void Added(XmlAttribute* attribute) {
    if (++m_numAdded < kWalked) return;
    if (m_numAdded == kWalked) {
      for (XmlAttribute* a = m_element->FirstAttribute(); a != nullptr; a = a->Next()) {
        m_byName.emplace(NameView(a->Name()), a);
      }
    } else {
      m_byName.emplace(NameView(attribute->Name()), attribute);
    }
  }

 private:
  static constexpr int kWalked = 16;
  const XmlElement* m_element;
  int m_numAdded = 0;
  std::unordered_map<std::u16string_view, XmlAttribute*, platform::HashNoCase,
                     platform::EqualToNoCase>
      m_byName;
};

}  // namespace

char16_t* XmlTreeReader::ReadDocument(char16_t* text) {
  if (*text == 0) {
    m_document->SetError(XmlDocument::kErrorDocumentEmpty);
    return nullptr;
  }
  char16_t* p = SkipSpace(text);
  int takenBlocks = 0;  // taken platform blocks open at the top level
  bool madeNode = false;
  while (*p != 0) {
    if (takenBlocks > 0 && platform::StartsWithNoCase(p, u"</if>")) {
      --takenBlocks;
      p = SkipSpace(p + 5);
      continue;
    }
    XmlNode* node = XmlNode::Identify(p, m_document);
    if (node == nullptr) {
      // Text in which no tag begins is no document at all.
      if (!madeNode && !HoldsTag(p)) m_document->SetError(XmlDocument::kErrorDocumentEmpty);
      break;
    }
    madeNode = true;
    m_document->AppendChild(node);
    if (XmlElement* element = node->ToElement()) {
      p = ReadElement(element, p, takenBlocks, &takenBlocks);
    } else {
      p = node->Parse(p, m_document);
    }
    if (p == nullptr) break;
    p = SkipSpace(p);
  }
  return p;
}

char16_t* XmlTreeReader::ReadElement(XmlElement* root, char16_t* text, int outerDepth,
                                     int* takenBlocks) {
  StartTag kind = StartTag::kFailed;
  char16_t* p = ReadStartTag(root, text, &kind);
  if (kind == StartTag::kFailed) return p;
  if (outerDepth >= m_maxDepth) return Failed(&kind, XmlDocument::kErrorParsingElement);
  if (kind == StartTag::kComplete) return p;
  if (kind == StartTag::kTakenBlock) {
    if (takenBlocks != nullptr) ++*takenBlocks;
    return p;
  }
  m_open.clear();
  m_open.push_back({root, false});
  // After white space (or a block's end tag, which stands for white space)
  // the end of the text ends the content quietly.
  bool afterSpace = false;
  for (;;) {
    if (!afterSpace && (p == nullptr || *p == 0)) {
      // A child failed, or the text ends right after the last construct.
      m_document->SetError(XmlDocument::kErrorReadingElementValue);
      return Unwind();
    }
    afterSpace = false;
    p = SkipSpace(p);
    const Frame top = m_open.back();
    XmlElement* owner = top.owner;
    if (*p == 0) {
      // The element ends with the text, without an error; the element around
      // it then finds the text ended right after its child.
      CloseTop();
      if (m_open.empty()) return p;
      continue;
    }
    if (p[0] == u'<' && p[1] == u'/') {
      if (top.block && platform::StartsWithNoCase(p, u"</if>")) {
        m_open.pop_back();
        p += 5;
        afterSpace = true;
        continue;
      }
      // The end tag: "</" + name + ">", the name compared without case. It
      // also ends blocks in the content that were never closed.
      const int length = owner->m_value.Length();
      if (!platform::StartsWithNoCase(
              p + 2, std::u16string_view(owner->m_value.C_Str(), static_cast<size_t>(length))) ||
          p[2 + length] != u'>') {
        m_document->SetError(XmlDocument::kErrorReadingEndTag);
        return Unwind();
      }
      p += 3 + length;
      CloseTop();
      if (m_open.empty()) return p;
      continue;
    }
    if (*p == u'<') {
      XmlNode* node = XmlNode::Identify(p, m_document);
      if (node == nullptr) {
        // Memory ran out: the content stops here, which is no end tag.
        m_document->SetError(XmlDocument::kErrorReadingEndTag);
        return Unwind();
      }
      owner->AppendChild(node);
      XmlElement* child = node->ToElement();
      if (child == nullptr) {
        p = node->Parse(p, m_document);
        continue;
      }
      p = ReadStartTag(child, p, &kind);
      if (kind == StartTag::kFailed) continue;
      if (outerDepth + static_cast<int>(m_open.size()) >= m_maxDepth) {
        p = Failed(&kind, XmlDocument::kErrorParsingElement);
      } else if (kind == StartTag::kOpen) {
        m_open.push_back({child, false});
      } else if (kind == StartTag::kTakenBlock) {
        m_open.push_back({owner, true});
      }
      continue;
    }
    auto* node = new (std::nothrow) XmlText();
    if (node == nullptr) {
      m_document->SetError(XmlDocument::kErrorOutOfMemory);
      return Unwind();
    }
    p = node->Parse(p, m_document);
    if (node->Value().Empty()) {
      delete node;
    } else {
      owner->AppendChild(node);
    }
  }
}

char16_t* XmlTreeReader::ReadStartTag(XmlElement* element, char16_t* text, StartTag* kind) {
  char16_t* p = SkipSpace(text);
  if (*p != u'<') return Failed(kind, XmlDocument::kErrorParsingElement);
  p = ReadName(p + 1, &element->m_value);
  if (element->m_value.Empty()) return Failed(kind, XmlDocument::kErrorReadingElementName);
  // Only an element named "if" can be a platform block: the block ends at
  // "</if>", which would never close a longer name such as "ifdef", and the
  // block would swallow the rest of the document.
  const bool mayBeBlock = element->m_value == u"if";
  AttributeIndex index(element);
  for (;;) {
    p = SkipSpace(p);
    // A text that ends inside a start tag is damaged, not an element.
    if (*p == 0) return Failed(kind, XmlDocument::kErrorReadingAttributes);
    if (*p == u'/') {
      if (p[1] != u'>') return Failed(kind, XmlDocument::kErrorEmptyTag);
      *kind = StartTag::kComplete;
      return p + 2;
    }
    if (*p == u'>') {
      *kind = StartTag::kOpen;
      return p + 1;
    }
    if (mayBeBlock && element->m_firstAttribute == nullptr) {
      XmlString name;
      ReadName(p, &name);
      if (name == u"platform") return ReadPlatformBlock(element, p, kind);
    }
    auto* attribute = new (std::nothrow) XmlAttribute();
    if (attribute == nullptr) return Failed(kind, XmlDocument::kErrorOutOfMemory);
    p = attribute->Parse(p, m_document);
    if (p == nullptr) {
      delete attribute;
      return Failed(kind, XmlDocument::kErrorParsingElement);
    }
    if (XmlAttribute* existing = index.Find(attribute->m_name)) {
      existing->m_value = std::move(attribute->m_value);
      delete attribute;
    } else {
      element->LinkAttribute(attribute);
      index.Added(attribute);
    }
  }
}

char16_t* XmlTreeReader::ReadPlatformBlock(XmlElement* element, char16_t* text, StartTag* kind) {
  auto* attribute = new (std::nothrow) XmlAttribute();
  if (attribute == nullptr) return Failed(kind, XmlDocument::kErrorOutOfMemory);
  bool taken = false;
  char16_t* p = attribute->Parse(text, m_document, &taken);
  if (p == nullptr) {
    delete attribute;
    return Failed(kind, XmlDocument::kErrorParsingElement);
  }
  element->LinkAttribute(attribute);
  // A block closed in its start tag holds nothing. This is how a document
  // saved with a block in it writes the block, so it must read back.
  char16_t* close = SkipSpace(p);
  if (close[0] == u'/' && close[1] == u'>') {
    *kind = StartTag::kComplete;
    return close + 2;
  }
  if (taken) {
    // The block's nodes belong to the parent: the element ends with its
    // start tag, and the reader takes its "</if>" for white space.
    if (*p != u'>') return Failed(kind, XmlDocument::kErrorParsingElement);
    *kind = StartTag::kTakenBlock;
    return p + 1;
  }
  // Not taken: further attributes and the content are skipped.
  while (*p != 0 && *p != u'>') ++p;
  if (*p == 0) return Failed(kind, XmlDocument::kErrorReadingAttributes);
  *kind = StartTag::kComplete;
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
  if (after == nullptr) return Failed(kind, XmlDocument::kErrorOutOfMemory);
  const char16_t saved = *end;
  *end = 0;  // the text ends at the block's end tag, whatever it holds
  after->Parse(textStart, m_document);
  *end = saved;
  if (after->Value().Empty()) {
    delete after;
  } else {
    element->AppendChild(after);
  }
  return *end != 0 ? end + 5 : end;
}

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
  return XmlTreeReader(this).ReadDocument(text);
}

char16_t* XmlElement::Parse(char16_t* text, XmlDocument* document) {
  return XmlTreeReader(document).ReadElement(this, text, 0, nullptr);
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
