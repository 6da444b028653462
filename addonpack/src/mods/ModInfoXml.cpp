// A small reader of "txmod.info": it checks that the document is well-formed
// XML and takes the attributes of the first "mod" element inside the first
// element. That is all the installer needs of the XML model; the document
// model of the base library can take its place behind ParseModInfoText.
#include "addonpack/ModList.h"

#include "platform/Text.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace addonpack {
namespace {

// Counted in Windows-1252 bytes, after AttributeText has converted the value; longer text is cut,
// not refused.
constexpr size_t kMaxAttributeBytes = 65535;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes from 0x80 up count as name characters, so the bytes of a UTF-8 letter stay together
// without being decoded. The cast matters where char is signed: 0xC3 would be negative there and
// fail the last test.
bool IsNameStart(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Expects a code point that Reference has accepted, so not above 0x10FFFF and no surrogate. For
// example 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Walks the text once with p_, one piece of markup or run of text per turn of the loop in Read.
// The helpers that consume text move p_ past what they accept, and a false from one of them ends
// the whole reading.
class MiniXmlReader {
 public:
  explicit MiniXmlReader(const std::string& text) : s_(text) {}

  // True when the whole text is one well-formed document; *found tells
  // whether the first element holds a "mod" element, whose attributes are
  // then in *attributes (UTF-8, references resolved).
  bool Read(bool* found, std::map<std::string, std::string>* attributes) {
    *found = false;
    // After the mark p_ is 3, so an XML declaration behind it is not asked for its encoding and
    // the text stays UTF-8.
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) p_ = 3;
    int numRoots = 0;
    std::vector<std::string> open;
    while (p_ < s_.size()) {
      if (s_[p_] != '<') {
        size_t end = s_.find('<', p_);
        if (end == std::string::npos) end = s_.size();
        std::string text = s_.substr(p_, end - p_);
        if (open.empty()) {
          for (char c : text) {
            if (!IsSpace(c)) return false;
          }
        } else if (!CheckReferences(text)) {
          return false;
        }
        p_ = end;
        continue;
      }
      if (Starts("<?")) {
        size_t end = s_.find("?>", p_ + 2);
        if (end == std::string::npos) return false;
        if (Starts("<?xml") && p_ == 0) ReadEncoding(s_.substr(p_, end - p_));
        p_ = end + 2;
      } else if (Starts("<!--")) {
        size_t end = s_.find("-->", p_ + 4);
        if (end == std::string::npos) return false;
        p_ = end + 3;
      } else if (Starts("<![CDATA[")) {
        if (open.empty()) return false;
        size_t end = s_.find("]]>", p_ + 9);
        if (end == std::string::npos) return false;
        p_ = end + 3;
      } else if (Starts("<!DOCTYPE")) {
        if (!open.empty() || numRoots > 0 || !SkipDoctype()) return false;
      } else if (Starts("</")) {
        p_ += 2;
        std::string name;
        if (!ReadName(&name)) return false;
        SkipSpaces();
        if (p_ >= s_.size() || s_[p_] != '>' || open.empty() || open.back() != name) return false;
        ++p_;
        open.pop_back();
      } else {
        ++p_;
        std::string name;
        std::map<std::string, std::string> attrs;
        bool empty = false;
        if (!ReadStartTag(&name, &attrs, &empty)) return false;
        if (open.empty() && ++numRoots > 1) return false;
        // This element is not in open yet, so size 1 means a direct child of the root; the root
        // itself or a deeper mod is passed over. Later ones do not replace the first, but must
        // still be well-formed.
        if (open.size() == 1 && !*found && name == "mod") {
          *found = true;
          *attributes = std::move(attrs);
        }
        if (!empty) open.push_back(name);
      }
    }
    return numRoots == 1 && open.empty();
  }

 private:
  bool Starts(const char* prefix) const { return s_.compare(p_, std::char_traits<char>::length(prefix), prefix) == 0; }

  void SkipSpaces() {
    while (p_ < s_.size() && IsSpace(s_[p_])) ++p_;
  }

  bool ReadName(std::string* name) {
    if (p_ >= s_.size() || !IsNameStart(s_[p_])) return false;
    size_t start = p_;
    while (p_ < s_.size() && IsNameChar(s_[p_])) ++p_;
    *name = s_.substr(start, p_ - start);
    return true;
  }

  // Counts brackets so that a > inside the internal subset, such as the end of an entity
  // declaration, does not end the whole. Nothing declared there is kept: Reference knows just five
  // names, and a document using another is refused.
  bool SkipDoctype() {
    int brackets = 0;
    for (p_ += 9; p_ < s_.size(); ++p_) {
      char c = s_[p_];
      if (c == '[') ++brackets;
      if (c == ']') --brackets;
      if (c == '>' && brackets <= 0) {
        ++p_;
        return true;
      }
    }
    return false;
  }

  // Runs before the first attribute is decoded, as the declaration must stand at offset 0. A
  // missing or unlisted encoding name leaves the text taken as UTF-8.
  void ReadEncoding(const std::string& declaration) {
    size_t at = declaration.find("encoding");
    if (at == std::string::npos) return;
    size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string::npos) return;
    size_t end = declaration.find(declaration[quote], quote + 1);
    if (end == std::string::npos) return;
    std::string name;
    for (char c : declaration.substr(quote + 1, end - quote - 1)) {
      name.push_back(static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c));
    }
    singleByte_ = name == "windows-1252" || name == "iso-8859-1" || name == "latin1" ||
                  name == "cp1252" || name == "us-ascii";
  }

  // Starts just after the opening < and on success leaves p_ just after the closing >. *empty is
  // written only for a self-closing tag, so the caller must set it to false first.
  bool ReadStartTag(std::string* name, std::map<std::string, std::string>* attrs, bool* empty) {
    if (!ReadName(name)) return false;
    for (;;) {
      size_t before = p_;
      SkipSpaces();
      if (p_ >= s_.size()) return false;
      if (s_[p_] == '>') {
        ++p_;
        return true;
      }
      if (s_.compare(p_, 2, "/>") == 0) {
        p_ += 2;
        *empty = true;
        return true;
      }
      if (p_ == before) return false;  // attributes are separated by blanks
      std::string attrName;
      if (!ReadName(&attrName)) return false;
      SkipSpaces();
      if (p_ >= s_.size() || s_[p_] != '=') return false;
      ++p_;
      SkipSpaces();
      if (p_ >= s_.size() || (s_[p_] != '"' && s_[p_] != '\'')) return false;
      char quote = s_[p_++];
      size_t end = s_.find(quote, p_);
      if (end == std::string::npos) return false;
      std::string value;
      if (!Decode(s_.substr(p_, end - p_), &value)) return false;
      p_ = end + 1;
      // emplace fails when the name is already there: the same attribute twice makes the document
      // ill-formed.
      if (!attrs->emplace(attrName, value).second) return false;
    }
  }

  // Resolves references and normalises blanks as XML does for attributes.
  bool Decode(const std::string& raw, std::string* out) {
    // Bytes are converted before references are resolved, because AppendUtf8 already writes UTF-8:
    // &#233; gives C3 A9, which a later conversion would encode a second time.
    std::string text = singleByte_ ? platform::Windows1252ToUtf8(raw) : raw;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '<') return false;
      if (c != '&') {
        out->push_back(IsSpace(c) ? ' ' : c);
        continue;
      }
      size_t semi = text.find(';', i);
      if (semi == std::string::npos) return false;
      std::string ref = text.substr(i + 1, semi - i - 1);
      uint32_t cp = 0;
      if (!Reference(ref, &cp)) return false;
      // The resolved character is appended as it is, so &#10; stays a line break while a raw one
      // becomes a blank above. The result is not scanned again: &amp;lt; gives the four characters
      // &lt; and no angle bracket.
      AppendUtf8(cp, out);
      i = semi;
    }
    return true;
  }

  static bool Reference(const std::string& ref, uint32_t* cp) {
    if (ref == "amp") *cp = '&';
    else if (ref == "lt") *cp = '<';
    else if (ref == "gt") *cp = '>';
    else if (ref == "quot") *cp = '"';
    else if (ref == "apos") *cp = '\'';
    else if (ref.size() >= 2 && ref[0] == '#') {
      bool hex = ref[1] == 'x';
      size_t start = hex ? 2 : 1;
      // Eight digits bound the sum below to FFFFFFFF in hex or 99999999 in decimal, so value
      // cannot wrap in 32 bits and slip under the range test.
      if (start >= ref.size() || ref.size() - start > 8) return false;
      uint32_t value = 0;
      for (size_t i = start; i < ref.size(); ++i) {
        char c = ref[i];
        int digit = (c >= '0' && c <= '9') ? c - '0'
                    : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                     : -1;
        if (digit < 0) return false;
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      }
      if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
      *cp = value;
    } else {
      return false;
    }
    return true;
  }

  // Text content is checked but not kept. The run ends at the next <, so a reference cut by a tag
  // finds no semicolon, and a bare & with a later semicolon fails in Reference.
  static bool CheckReferences(const std::string& text) {
    for (size_t i = text.find('&'); i != std::string::npos; i = text.find('&', i + 1)) {
      size_t semi = text.find(';', i);
      uint32_t cp = 0;
      if (semi == std::string::npos || !Reference(text.substr(i + 1, semi - i - 1), &cp)) return false;
    }
    return true;
  }

  // Held by reference: the text must outlive the reader.
  const std::string& s_;
  size_t p_ = 0;
  bool singleByte_ = false;
};

std::string AttributeText(const std::map<std::string, std::string>& attrs, const char* name) {
  auto it = attrs.find(name);
  if (it == attrs.end()) return {};
  std::string text = platform::Utf8ToWindows1252(it->second);
  // The text is single-byte by now, so the cut cannot split a character.
  if (text.size() > kMaxAttributeBytes) text.resize(kMaxAttributeBytes);
  return text;
}

}  // namespace

// The description is emptied first, so a false return leaves no old text in it. A well-formed
// document without a mod element returns true with the fields empty.
bool ParseModInfoText(const std::string& xml, ModDescription* description) {
  *description = ModDescription();
  bool found = false;
  std::map<std::string, std::string> attrs;
  MiniXmlReader reader(xml);
  if (!reader.Read(&found, &attrs)) return false;
  if (found) {
    description->name = AttributeText(attrs, "name");
    description->author = AttributeText(attrs, "author");
    description->comment = AttributeText(attrs, "comment");
  }
  return true;
}

}  // namespace addonpack
