// The text syntax of the document model: each node kind's Parse.
//
// The text ends at its first zero unit and is read either as UTF-16 units or
// as narrow Windows-1252 bytes (XmlTreeReader.h); every scanner compares the
// raw units with ASCII, which both forms hold as themselves, and decodes a
// unit only to classify it as a letter or to copy it. A name, value or text
// is measured first and then copied in one pass, references decoded on the
// way. A taken platform block is parsed in place of its parent: its start
// tag ends the block element, the parent reads the block's content as its
// own, and the block's end tag counts as white space.
#include "xml/XmlTreeReader.h"

#include "baselib/text/BLWString.h"
#include "platform/TextCase.h"
#include "xml/XmlChars.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

using bl_xml::TextBuilder;

namespace {

// Windows-1252 as the platform's text conversions decode it: Latin-1, except
// 0x80..0x9F, whose five undefined bytes keep the C1 control of their value.
// A table, because the reader decodes every byte it copies.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct Windows1252Table {
  char16_t units[256];
  constexpr Windows1252Table() : units() {
    for (int b = 0; b < 256; ++b) {
      units[b] = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : static_cast<char16_t>(b);
    }
  }
};
constexpr Windows1252Table kWindows1252;

inline char16_t Unit(char16_t c) {
  return c;
}
inline char16_t Unit(unsigned char c) {
  return kWindows1252.units[c];
}

template <class Char>
inline bool IsSpace(Char c) {
  return bl_xml::IsSpace(static_cast<char16_t>(c));
}

template <class Char>
inline Char* SkipSpace(Char* p) {
  while (*p != 0 && IsSpace(*p)) ++p;
  return p;
}

template <class Char>
inline bool Is(Char c, char ascii) {
  return static_cast<char16_t>(c) == static_cast<char16_t>(ascii);
}

// True when text begins with the ASCII word, case counting.
template <class Char>
inline bool StartsWith(const Char* text, const char* word) {
  for (; *word != 0; ++word, ++text) {
    if (*text == 0 || !Is(*text, *word)) return false;
  }
  return true;
}

// True when text begins with the ASCII word (in lower case) without regard
// to case.
template <class Char>
inline bool StartsWithNoCase(const Char* text, const char* lowerWord) {
  for (; *lowerWord != 0; ++lowerWord, ++text) {
    if (*text == 0 || platform::AsciiLower(Unit(*text)) != static_cast<char16_t>(*lowerWord)) {
      return false;
    }
  }
  return true;
}

// True when text begins with name, without regard to case.
template <class Char>
bool StartsWithName(const Char* text, const XmlString& name) {
  const char16_t* n = name.C_Str();
  for (int i = 0; i < name.Length(); ++i) {
    if (text[i] == 0 || platform::AsciiLower(Unit(text[i])) != platform::AsciiLower(n[i])) {
      return false;
    }
  }
  return true;
}

// What a unit below 256 may be in a name: bit 1 its first unit, bit 2 any
// other. Every unit from 256 on is a letter. Narrow bytes are looked up by
// the unit they decode to.
enum : unsigned char { kNameStart = 1, kNameUnit = 2 };
struct NameTable {
  unsigned char units[256];  // by UTF-16 unit
  unsigned char bytes[256];  // by Windows-1252 byte
  static constexpr unsigned char Classify(char16_t u) {
    const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                        (u >= 0xC0 && u != 0xD7 && u != 0xF7);
    const bool start = letter || u == u'_';
    const bool unit = start || (u >= u'0' && u <= u'9') || u == u'-' || u == u':';
    return static_cast<unsigned char>((start ? kNameStart : 0) | (unit ? kNameUnit : 0));
  }
  constexpr NameTable() : units(), bytes() {
    for (int c = 0; c < 256; ++c) {
      units[c] = Classify(static_cast<char16_t>(c));
      bytes[c] = Classify(kWindows1252.units[c]);
    }
  }
};
constexpr NameTable kNames;

inline unsigned NameClass(char16_t c) {
  return c < 256 ? kNames.units[c] : kNameStart | kNameUnit;
}
inline unsigned NameClass(unsigned char c) {
  return kNames.bytes[c];
}

template <class Char>
inline bool IsNameStart(Char c) {
  return (NameClass(c) & kNameStart) != 0;
}

template <class Char>
inline bool IsNameUnit(Char c) {
  return (NameClass(c) & kNameUnit) != 0;
}

template <class Char>
inline bool IsHexDigit(Char c) {
  return bl_xml::IsHexDigit(static_cast<char16_t>(c));
}

// Decodes the reference or the plain "&" at text into out and answers the
// units it takes. Only a complete character reference counts as one: a
// "&#x" without two hexadecimal digits and the ";" is a plain "&". No
// reference holds a quote, "<", "-" or a zero, so one never runs over the
// end of the value, text or comment it is in.
template <class Char>
int DecodeEntity(const Char* text, char16_t* out) {
  if (Is(text[1], '#') && Is(text[2], 'x') && IsHexDigit(text[3]) && IsHexDigit(text[4]) &&
      Is(text[5], ';')) {
    *out = static_cast<char16_t>(16 * bl_xml::HexValue(static_cast<char16_t>(text[3])) +
                                 bl_xml::HexValue(static_cast<char16_t>(text[4])));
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

// Copies the units from begin to end into out as they stand; false when
// memory ran out (out then holds nothing).
template <class Char>
bool CopyRaw(TextBuilder& builder, XmlString* out, const Char* begin, const Char* end) {
  const auto length = static_cast<size_t>(end - begin);
  if (length == 0) {
    out->Clear();
    return true;
  }
  char16_t* units = builder.Begin(out, length);
  if (units == nullptr) {
    out->Clear();
    return false;
  }
  for (size_t i = 0; i < length; ++i) units[i] = Unit(begin[i]);
  builder.End(out, units, length, length);
  return true;
}

// Copies the units from begin to end into out with their references
// decoded (when hasReference says there is an "&" among them); false when
// memory ran out.
template <class Char>
bool CopyDecoded(TextBuilder& builder, XmlString* out, const Char* begin, const Char* end,
                 bool hasReference) {
  if (!hasReference) return CopyRaw(builder, out, begin, end);
  const auto length = static_cast<size_t>(end - begin);
  char16_t* units = builder.Begin(out, length);
  if (units == nullptr) {
    out->Clear();
    return false;
  }
  size_t n = 0;
  for (const Char* p = begin; p < end;) {
    if (Is(*p, '&')) {
      p += DecodeEntity(p, &units[n++]);
    } else {
      units[n++] = Unit(*p++);
    }
  }
  builder.End(out, units, length, n);
  return true;
}

// A name: a letter or "_", then letters, digits, "-", ":" and "_". Answers
// the position after it; name is empty when none starts at text (or memory
// ran out).
template <class Char>
Char* ReadName(Char* text, XmlString* name, TextBuilder& builder) {
  if (!IsNameStart(*text)) {
    name->Clear();
    return text;
  }
  Char* end = text + 1;
  while (IsNameUnit(*end)) ++end;
  CopyRaw(builder, name, text, end);
  return end;
}

// The position after the start tag that begins at text ("<"), or of the end
// of the text; selfClosed tells whether it ends with "/>". Quoted values may
// hold ">".
template <class Char>
Char* SkipTag(Char* text, bool* selfClosed) {
  Char* p = text + 1;
  while (*p != 0 && !Is(*p, '>')) {
    if (Is(*p, '"') || Is(*p, '\'')) {
      const Char quote = *p++;
      while (*p != 0 && *p != quote) ++p;
      if (*p == 0) break;
    }
    ++p;
  }
  *selfClosed = Is(*p, '>') && Is(p[-1], '/');
  return *p != 0 ? p + 1 : p;
}

// The position of the "</if>" that closes a platform block whose content
// starts at text, or of the end of the text. Every start tag of an element
// named "if" inside (a nested block, taken or not, or a plain "if" element)
// needs its own end tag first, unless it closes itself with "/>".
template <class Char>
Char* FindBlockEnd(Char* text) {
  int depth = 0;
  Char* p = text;
  while (*p != 0) {
    if (!Is(*p, '<')) {
      ++p;
      continue;
    }
    if (StartsWithNoCase(p, "</if>")) {
      if (depth == 0) return p;
      --depth;
      p += 5;
      continue;
    }
    if (StartsWithNoCase(p, "<if") && (Is(p[3], '>') || Is(p[3], '/') || IsSpace(p[3]))) {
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
template <class Char>
bool HoldsTag(const Char* text) {
  for (; *text != 0; ++text) {
    if (Is(*text, '<')) return true;
  }
  return false;
}

// Whether the name at text is "platform", without regard to case.
template <class Char>
bool IsPlatformName(const Char* text) {
  if (!IsNameStart(*text)) return false;
  const Char* end = text + 1;
  while (IsNameUnit(*end)) ++end;
  return end - text == 8 && StartsWithNoCase(text, "platform");
}

std::u16string_view NameView(const XmlString& name) {
  return std::u16string_view(name.C_Str(), static_cast<size_t>(name.Length()));
}

// The attributes of the start tag being read, by name, so that a tag with
// many attributes reads in linear time: a new name is looked up instead of
// compared with every name before it. A few attributes are simply walked.
class AttributeIndex {
 public:
  explicit AttributeIndex(const XmlElement* element) : m_element(element) {}

  // Names read by the reader hold no zero, so comparing them as views finds
  // what FindAttribute would.
  XmlAttribute* Find(const XmlString& name) {
    if (m_numAdded < kWalked) {
      const std::u16string_view wanted = NameView(name);
      for (XmlAttribute* a = m_element->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (a->Name().Length() == name.Length() &&
            platform::EqualNoCase(NameView(a->Name()), wanted)) {
          return a;
        }
      }
      return nullptr;
    }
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

template <class Char>
Char* XmlTreeReader::ReadDocument(XmlDocument* document, Char* text) {
  if (document->m_arena == nullptr) document->m_arena = new (std::nothrow) bl_xml::XmlArena();
  // Only a tree read into an empty document is known to hold nothing but
  // what the arena holds.
  const bool fresh = document->FirstChild() == nullptr && document->m_arena != nullptr;
  const uint64_t stamp = bl_xml::ArenaChanges();
  Char* end = XmlTreeReader(document, document->m_arena).Document(text);
  document->m_readStamp = fresh ? stamp : XmlDocument::kNoStamp;
  return end;
}

template char16_t* XmlTreeReader::ReadDocument(XmlDocument*, char16_t*);
template unsigned char* XmlTreeReader::ReadDocument(XmlDocument*, unsigned char*);

char16_t* XmlTreeReader::ReadElement(XmlElement* element, char16_t* text, XmlDocument* document) {
  return XmlTreeReader(document, nullptr).Element(element, text, 0, nullptr);
}

namespace {

template <class T>
T* Construct(void* memory) {
  return new (memory) T();
}

template <>
XmlElement* Construct<XmlElement>(void* memory) {
  return new (memory) XmlElement(u"");
}

}  // namespace

template <class T>
T* XmlTreeReader::Make() {
  bl_xml::XmlArena* arena = m_builder.Arena();
  if (arena == nullptr) {
    void* memory = ::operator new(sizeof(T), std::nothrow);
    return memory != nullptr ? Construct<T>(memory) : nullptr;
  }
  void* memory = arena->Allocate(sizeof(T));
  if (memory == nullptr) return nullptr;
  T* made = Construct<T>(memory);
  made->m_inArena = true;
  if constexpr (std::is_same_v<T, XmlAttribute>) {
    TextBuilder::Adopt(&made->m_name);
    TextBuilder::Adopt(&made->m_value);
  } else {
    TextBuilder::Adopt(&made->m_value);
  }
  if constexpr (std::is_same_v<T, XmlDeclaration>) {
    TextBuilder::Adopt(&made->m_version);
    TextBuilder::Adopt(&made->m_encoding);
    TextBuilder::Adopt(&made->m_standalone);
  }
  return made;
}

template <class Char>
XmlNode* XmlTreeReader::Identify(const Char* text) {
  const Char* p = SkipSpace(text);
  if (!Is(*p, '<')) return nullptr;
  XmlNode* node = nullptr;
  if (StartsWith(p, "<?xml")) {
    node = Make<XmlDeclaration>();
  } else if (IsNameStart(p[1])) {
    node = Make<XmlElement>();
  } else if (StartsWith(p, "<!--")) {
    node = Make<XmlComment>();
  } else {
    node = Make<XmlUnknown>();
  }
  if (node == nullptr) m_document->SetError(XmlDocument::kErrorOutOfMemory);
  return node;
}

template <class Char>
Char* XmlTreeReader::ReadLeaf(XmlNode* node, Char* text) {
  switch (node->Type()) {
    case XmlNode::kDeclaration:
      return ReadDeclaration(node->ToDeclaration(), text, m_document, m_builder);
    case XmlNode::kComment:
      return ReadComment(node, text, m_document, m_builder);
    case XmlNode::kText:
      return ReadText(node, text, m_document, m_builder);
    default:
      return ReadUnknown(node, text, m_document, m_builder);
  }
}

template <class Char>
Char* XmlTreeReader::Document(Char* text) {
  if (*text == 0) {
    m_document->SetError(XmlDocument::kErrorDocumentEmpty);
    return nullptr;
  }
  Char* p = SkipSpace(text);
  int takenBlocks = 0;  // taken platform blocks open at the top level
  bool madeNode = false;
  while (*p != 0) {
    if (takenBlocks > 0 && StartsWithNoCase(p, "</if>")) {
      --takenBlocks;
      p = SkipSpace(p + 5);
      continue;
    }
    XmlNode* node = Identify(p);
    if (node == nullptr) {
      // Text in which no tag begins is no document at all.
      if (!madeNode && !HoldsTag(p)) m_document->SetError(XmlDocument::kErrorDocumentEmpty);
      break;
    }
    madeNode = true;
    m_document->AppendChild(node);
    if (XmlElement* element = node->ToElement()) {
      p = Element(element, p, takenBlocks, &takenBlocks);
    } else {
      p = ReadLeaf(node, p);
    }
    if (p == nullptr) break;
    p = SkipSpace(p);
  }
  return p;
}

template <class Char>
Char* XmlTreeReader::Element(XmlElement* root, Char* text, int outerDepth, int* takenBlocks) {
  StartTag kind = StartTag::kFailed;
  Char* p = ReadStartTag(root, text, &kind);
  if (kind == StartTag::kFailed) return p;
  if (outerDepth >= m_maxDepth) return Failed<Char>(&kind, XmlDocument::kErrorParsingElement);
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
      return Unwind<Char>();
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
    if (Is(p[0], '<') && Is(p[1], '/')) {
      if (top.block && StartsWithNoCase(p, "</if>")) {
        m_open.pop_back();
        p += 5;
        afterSpace = true;
        continue;
      }
      // The end tag: "</" + name + ">", the name compared without case. It
      // also ends blocks in the content that were never closed.
      const int length = owner->m_value.Length();
      if (!StartsWithName(p + 2, owner->m_value) || !Is(p[2 + length], '>')) {
        m_document->SetError(XmlDocument::kErrorReadingEndTag);
        return Unwind<Char>();
      }
      p += 3 + length;
      CloseTop();
      if (m_open.empty()) return p;
      continue;
    }
    if (Is(*p, '<')) {
      XmlNode* node = Identify(p);
      if (node == nullptr) {
        // Memory ran out: the content stops here, which is no end tag.
        m_document->SetError(XmlDocument::kErrorReadingEndTag);
        return Unwind<Char>();
      }
      owner->AppendChild(node);
      XmlElement* child = node->ToElement();
      if (child == nullptr) {
        p = ReadLeaf(node, p);
        continue;
      }
      p = ReadStartTag(child, p, &kind);
      if (kind == StartTag::kFailed) continue;
      if (outerDepth + static_cast<int>(m_open.size()) >= m_maxDepth) {
        p = Failed<Char>(&kind, XmlDocument::kErrorParsingElement);
      } else if (kind == StartTag::kOpen) {
        m_open.push_back({child, false});
      } else if (kind == StartTag::kTakenBlock) {
        m_open.push_back({owner, true});
      }
      continue;
    }
    XmlText* node = Make<XmlText>();
    if (node == nullptr) {
      m_document->SetError(XmlDocument::kErrorOutOfMemory);
      return Unwind<Char>();
    }
    p = ReadText(node, p, m_document, m_builder);
    if (node->Value().Empty()) {
      XmlNode::Destroy(node);
    } else {
      owner->AppendChild(node);
    }
  }
}

template <class Char>
Char* XmlTreeReader::ReadStartTag(XmlElement* element, Char* text, StartTag* kind) {
  Char* p = SkipSpace(text);
  if (!Is(*p, '<')) return Failed<Char>(kind, XmlDocument::kErrorParsingElement);
  p = ReadName(p + 1, &element->m_value, m_builder);
  if (element->m_value.Empty()) return Failed<Char>(kind, XmlDocument::kErrorReadingElementName);
  // Only an element named "if" can be a platform block: the block ends at
  // "</if>", which would never close a longer name such as "ifdef", and the
  // block would swallow the rest of the document.
  const bool mayBeBlock = element->m_value == u"if";
  AttributeIndex index(element);
  for (;;) {
    p = SkipSpace(p);
    // A text that ends inside a start tag is damaged, not an element.
    if (*p == 0) return Failed<Char>(kind, XmlDocument::kErrorReadingAttributes);
    if (Is(*p, '/')) {
      if (!Is(p[1], '>')) return Failed<Char>(kind, XmlDocument::kErrorEmptyTag);
      *kind = StartTag::kComplete;
      return p + 2;
    }
    if (Is(*p, '>')) {
      *kind = StartTag::kOpen;
      return p + 1;
    }
    if (mayBeBlock && element->m_firstAttribute == nullptr && IsPlatformName(p)) {
      return ReadPlatformBlock(element, p, kind);
    }
    XmlAttribute* attribute = Make<XmlAttribute>();
    if (attribute == nullptr) return Failed<Char>(kind, XmlDocument::kErrorOutOfMemory);
    p = ReadAttribute(attribute, p, m_document, m_builder, nullptr);
    if (p == nullptr) {
      XmlAttribute::Destroy(attribute);
      return Failed<Char>(kind, XmlDocument::kErrorParsingElement);
    }
    if (XmlAttribute* existing = index.Find(attribute->m_name)) {
      existing->m_value = std::move(attribute->m_value);
      XmlAttribute::Destroy(attribute);
    } else {
      element->LinkAttribute(attribute);
      index.Added(attribute);
    }
  }
}

template <class Char>
Char* XmlTreeReader::ReadPlatformBlock(XmlElement* element, Char* text, StartTag* kind) {
  XmlAttribute* attribute = Make<XmlAttribute>();
  if (attribute == nullptr) return Failed<Char>(kind, XmlDocument::kErrorOutOfMemory);
  bool taken = false;
  Char* p = ReadAttribute(attribute, text, m_document, m_builder, &taken);
  if (p == nullptr) {
    XmlAttribute::Destroy(attribute);
    return Failed<Char>(kind, XmlDocument::kErrorParsingElement);
  }
  element->LinkAttribute(attribute);
  // A block closed in its start tag holds nothing. This is how a document
  // saved with a block in it writes the block, so it must read back.
  Char* close = SkipSpace(p);
  if (Is(close[0], '/') && Is(close[1], '>')) {
    *kind = StartTag::kComplete;
    return close + 2;
  }
  if (taken) {
    // The block's nodes belong to the parent: the element ends with its
    // start tag, and the reader takes its "</if>" for white space.
    if (!Is(*p, '>')) return Failed<Char>(kind, XmlDocument::kErrorParsingElement);
    *kind = StartTag::kTakenBlock;
    return p + 1;
  }
  // Not taken: further attributes and the content are skipped.
  while (*p != 0 && !Is(*p, '>')) ++p;
  if (*p == 0) return Failed<Char>(kind, XmlDocument::kErrorReadingAttributes);
  *kind = StartTag::kComplete;
  if (Is(p[-1], '/')) return p + 1;
  Char* content = p + 1;
  Char* end = FindBlockEnd(content);
  // A text after the content's last tag (or all of a content without tags)
  // stays with the block element, as its text child, which a saved block
  // writes back as its content.
  Char* textStart = content;
  for (Char* q = content; q < end; ++q) {
    if (Is(*q, '>')) textStart = q + 1;
  }
  XmlText* after = Make<XmlText>();
  if (after == nullptr) return Failed<Char>(kind, XmlDocument::kErrorOutOfMemory);
  const Char saved = *end;
  *end = 0;  // the text ends at the block's end tag, whatever it holds
  ReadText(after, textStart, m_document, m_builder);
  *end = saved;
  if (after->Value().Empty()) {
    XmlNode::Destroy(after);
  } else {
    element->AppendChild(after);
  }
  return *end != 0 ? end + 5 : end;
}

template <class Char>
Char* XmlTreeReader::ReadAttribute(XmlAttribute* attribute, Char* text, XmlDocument* document,
                                   TextBuilder& builder, bool* platformMatch) {
  Char* p = SkipSpace(text);
  p = ReadName(p, &attribute->m_name, builder);
  // A value without a name cannot be looked up or written back: refused
  // like a missing "=".
  if (attribute->m_name.Empty()) {
    document->SetError(XmlDocument::kErrorReadingAttributes);
    return nullptr;
  }
  if (platformMatch != nullptr) *platformMatch = StartsWithNoCase(p, "=\"windows");
  p = SkipSpace(p);
  if (!Is(*p, '=')) {
    document->SetError(XmlDocument::kErrorReadingAttributes);
    return nullptr;
  }
  p = SkipSpace(p + 1);
  if (Is(*p, '"') || Is(*p, '\'')) {
    const Char quote = *p++;
    Char* end = p;
    bool hasReference = false;
    for (; *end != 0 && *end != quote; ++end) hasReference |= Is(*end, '&');
    if (!CopyDecoded(builder, &attribute->m_value, p, end, hasReference)) {
      document->SetError(XmlDocument::kErrorOutOfMemory);
      return nullptr;
    }
    if (*end == 0) {
      document->SetError(XmlDocument::kErrorReadingAttributes);
      return nullptr;
    }
    return end + 1;
  }
  Char* end = p;
  while (*end != 0 && !IsSpace(*end) && !Is(*end, '/') && !Is(*end, '>')) ++end;
  if (!CopyRaw(builder, &attribute->m_value, p, end)) {
    document->SetError(XmlDocument::kErrorOutOfMemory);
    return nullptr;
  }
  return end;
}

template <class Char>
Char* XmlTreeReader::ReadText(XmlNode* node, Char* text, XmlDocument* document,
                              TextBuilder& builder) {
  Char* p = SkipSpace(text);
  Char* end = p;
  while (*end != 0 && !Is(*end, '<')) ++end;
  XmlString* out = &node->m_value;
  const auto maxUnits = static_cast<size_t>(end - p);
  if (maxUnits == 0) {
    out->Clear();
    return p;
  }
  char16_t* units = builder.Begin(out, maxUnits);
  if (units == nullptr) {
    out->Clear();
    document->SetError(XmlDocument::kErrorOutOfMemory);
    return nullptr;
  }
  // White space condenses to one space between words and goes at the ends.
  size_t n = 0;
  bool pendingSpace = false;
  while (p < end) {
    if (IsSpace(*p)) {
      pendingSpace = true;
      ++p;
      continue;
    }
    if (pendingSpace) units[n++] = u' ';
    pendingSpace = false;
    if (Is(*p, '&')) {
      p += DecodeEntity(p, &units[n++]);
    } else {
      units[n++] = Unit(*p++);
    }
  }
  builder.End(out, units, maxUnits, n);
  return p;
}

template <class Char>
Char* XmlTreeReader::ReadComment(XmlNode* node, Char* text, XmlDocument* document,
                                 TextBuilder& builder) {
  Char* p = SkipSpace(text);
  if (!StartsWith(p, "<!--")) {
    document->SetError(XmlDocument::kErrorParsingComment);
    return nullptr;
  }
  p += 4;
  Char* end = p;
  while (*end != 0 && !(Is(end[0], '-') && Is(end[1], '-') && Is(end[2], '>'))) ++end;
  if (!CopyDecoded(builder, &node->m_value, p, end, true)) {
    document->SetError(XmlDocument::kErrorOutOfMemory);
    return nullptr;
  }
  return *end != 0 ? end + 3 : end;
}

template <class Char>
Char* XmlTreeReader::ReadUnknown(XmlNode* node, Char* text, XmlDocument* document,
                                 TextBuilder& builder) {
  Char* p = SkipSpace(text);
  if (!Is(*p, '<')) {
    document->SetError(XmlDocument::kErrorParsingUnknown);
    return nullptr;
  }
  ++p;
  Char* end = p;
  while (*end != 0 && !Is(*end, '>')) ++end;
  if (!CopyRaw(builder, &node->m_value, p, end)) {
    document->SetError(XmlDocument::kErrorOutOfMemory);
    return nullptr;
  }
  return *end != 0 ? end + 1 : end;
}

template <class Char>
Char* XmlTreeReader::ReadDeclaration(XmlDeclaration* node, Char* text, XmlDocument* document,
                                     TextBuilder& builder) {
  Char* p = SkipSpace(text);
  if (!StartsWith(p, "<?xml")) {
    document->SetError(XmlDocument::kErrorParsingDeclaration);
    return nullptr;
  }
  p += 5;
  node->m_version.Clear();
  node->m_encoding.Clear();
  node->m_standalone.Clear();
  // The three names are read with any case of their first letter only.
  struct Field {
    char16_t first;
    const char* rest;
    XmlString* value;
  };
  const Field fields[] = {{u'v', "ersion", &node->m_version},
                          {u'e', "ncoding", &node->m_encoding},
                          {u's', "tandalone", &node->m_standalone}};
  for (;;) {
    p = SkipSpace(p);
    if (*p == 0) return p;
    if (Is(*p, '>')) return p + 1;
    const Field* field = nullptr;
    for (const Field& f : fields) {
      if (platform::AsciiLower(Unit(*p)) == f.first && StartsWith(p + 1, f.rest)) field = &f;
    }
    if (field == nullptr) {
      while (*p != 0 && !IsSpace(*p) && !Is(*p, '>')) ++p;
      continue;
    }
    // The value's units go where the declaration's texts live.
    XmlAttribute attribute;
    if (builder.Arena() != nullptr) {
      TextBuilder::Adopt(&attribute.m_name);
      TextBuilder::Adopt(&attribute.m_value);
    }
    p = ReadAttribute(&attribute, p, document, builder, nullptr);
    if (p == nullptr) return nullptr;
    *field->value = std::move(attribute.m_value);
  }
}

XmlNode* XmlNode::Identify(const char16_t* text, XmlDocument* document) {
  const char16_t* p = SkipSpace(text);
  if (*p != u'<') return nullptr;
  XmlNode* node = nullptr;
  if (StartsWith(p, "<?xml")) {
    node = new (std::nothrow) XmlDeclaration();
  } else if (IsNameStart(p[1])) {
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
  return XmlTreeReader::ReadDocument(this, text);
}

char16_t* XmlElement::Parse(char16_t* text, XmlDocument* document) {
  return XmlTreeReader::ReadElement(this, text, document);
}

char16_t* XmlAttribute::Parse(char16_t* text, XmlDocument* document) {
  return Parse(text, document, nullptr);
}

char16_t* XmlAttribute::Parse(char16_t* text, XmlDocument* document, bool* platformMatch) {
  TextBuilder heap(nullptr);
  return XmlTreeReader::ReadAttribute(this, text, document, heap, platformMatch);
}

char16_t* XmlText::Parse(char16_t* text, XmlDocument* document) {
  TextBuilder heap(nullptr);
  return XmlTreeReader::ReadText(this, text, document, heap);
}

char16_t* XmlComment::Parse(char16_t* text, XmlDocument* document) {
  TextBuilder heap(nullptr);
  return XmlTreeReader::ReadComment(this, text, document, heap);
}

char16_t* XmlUnknown::Parse(char16_t* text, XmlDocument* document) {
  TextBuilder heap(nullptr);
  return XmlTreeReader::ReadUnknown(this, text, document, heap);
}

char16_t* XmlDeclaration::Parse(char16_t* text, XmlDocument* document) {
  TextBuilder heap(nullptr);
  return XmlTreeReader::ReadDeclaration(this, text, document, heap);
}
