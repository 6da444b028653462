// The tree operations of the document model: linking, cloning, lookups and
// the attribute list of elements.
#include "baselib/text/BLFormat.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"
#include "xml/XmlArena.h"

#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <new>
#include <string>

namespace {

// A node's name is its m_value, so the lookups below and FindAttribute share this one comparison,
// and a lookup by name works on nodes of every kind.
bool NameIs(const XmlString& value, const char16_t* name) {
  return value.Compare(name) == 0;
}

}  // namespace

// Runs after the destructor of the derived class, so an element has already given up its
// attributes when its children are deleted here.
XmlNode::~XmlNode() {
  Clear();
}

// An arena node only has its destructor run: its memory belongs to the arena and comes back when
// the document releases that as a whole. Passing such a node to delete would hand the heap a
// pointer it never gave out.
void XmlNode::Destroy(XmlNode* node) {
  if (node->m_inArena) {
    node->~XmlNode();
  } else {
    delete node;
  }
}

void XmlAttribute::Destroy(XmlAttribute* attribute) {
  if (attribute->m_inArena) {
    attribute->~XmlAttribute();
  } else {
    delete attribute;
  }
}

// Without recursion, so that a deep tree cannot exhaust the stack: before a
// node is deleted its children take its place in the chain still to delete,
// so every node is deleted without children of its own.
void XmlNode::Clear() {
  // With children A and D, where A holds B and C: at A the next node is D, so C is chained to D
  // and B becomes the next one. A is then destroyed childless, and B, C and D follow in turn.
  XmlNode* node = m_firstChild;
  m_firstChild = m_lastChild = nullptr;
  while (node != nullptr) {
    XmlNode* next = node->m_next;
    if (node->m_firstChild != nullptr) {
      node->m_lastChild->m_next = next;
      next = node->m_firstChild;
      node->m_firstChild = node->m_lastChild = nullptr;
    }
    Destroy(node);
    node = next;
  }
}

// Copies what all node kinds share and clones the children, which come back here through their own
// Clone, so the recursion is as deep as the tree. On false the target may hold some of the
// children already; the Clone methods delete it then, and those children go with it.
bool XmlNode::CopyInto(XmlNode* target) const {
  target->m_value = m_value;
  target->m_userData = m_userData;
  // The assignment returns no result, so a text that could not be copied is noticed by its
  // differing length.
  if (target->m_value.Length() != m_value.Length()) return false;
  for (const XmlNode* child = m_firstChild; child != nullptr; child = child->m_next) {
    XmlNode* copy = child->Clone();
    if (copy == nullptr) return false;
    target->AppendChild(copy);
  }
  return true;
}

namespace {

// A node from the heap linked under a document or a node read into its
// arena: the document must now walk its tree to delete it.
void NoteLink(const XmlNode* parent, bool parentInArena, bool nodeInArena) {
  // A heap node under a heap parent needs no note: if that parent hangs in a document's tree, the
  // link that brought its branch there was noted. The note makes the stamp comparison in
  // XmlDocument::ClearAll fail, which sends it to Clear instead of dropping the tree unwalked.
  if (!nodeInArena && (parentInArena || parent->Type() == XmlNode::kDocument)) {
    bl_xml::NoteArenaChange();
  }
}

}  // namespace

// Takes over node itself, not a copy, and the tree deletes it from then on. The node must not be
// null or still linked elsewhere, since its old neighbours are not updated.
XmlNode* XmlNode::AppendChild(XmlNode* node) {
  NoteLink(this, m_inArena, node->m_inArena);
  node->m_parent = this;
  node->m_prev = m_lastChild;
  node->m_next = nullptr;
  if (m_lastChild != nullptr) {
    m_lastChild->m_next = node;
  } else {
    m_firstChild = node;
  }
  m_lastChild = node;
  return node;
}

// The caller keeps its node; the tree gets a heap clone. Null means that the clone failed and
// nothing was linked.
XmlNode* XmlNode::InsertEndChild(const XmlNode& node) {
  XmlNode* copy = node.Clone();
  return copy != nullptr ? AppendChild(copy) : nullptr;
}

// Requires before to be a child of this node. With children A and B, linking X before B sets X
// between them and updates A's next and B's previous link. m_lastChild needs no update, because
// before still follows the new node.
void XmlNode::LinkBefore(XmlNode* before, XmlNode* node) {
  NoteLink(this, m_inArena, node->m_inArena);
  node->m_parent = this;
  node->m_next = before;
  node->m_prev = before->m_prev;
  if (before->m_prev != nullptr) {
    before->m_prev->m_next = node;
  } else {
    m_firstChild = node;
  }
  before->m_prev = node;
}

XmlNode* XmlNode::InsertChildBefore(XmlNode* child, const XmlNode& node) {
  // A child of another parent is refused before anything is cloned, as linking next to it would
  // mix two sibling chains.
  if (child == nullptr || child->m_parent != this) return nullptr;
  XmlNode* copy = node.Clone();
  if (copy == nullptr) return nullptr;
  LinkBefore(child, copy);
  return copy;
}

XmlNode* XmlNode::InsertChildAfter(XmlNode* child, const XmlNode& node) {
  if (child == nullptr || child->m_parent != this) return nullptr;
  XmlNode* copy = node.Clone();
  if (copy == nullptr) return nullptr;
  // After the last child there is no node to link before, and m_lastChild has to move, which
  // AppendChild does.
  if (child->m_next == nullptr) return AppendChild(copy);
  LinkBefore(child->m_next, copy);
  return copy;
}

XmlNode* XmlNode::ReplaceChild(XmlNode* child, const XmlNode& node) {
  if (child == nullptr || child->m_parent != this) return nullptr;
  // The clone is made while child is still intact, so a failure leaves the tree as it was, and
  // node may even be child itself or lie inside it.
  XmlNode* copy = node.Clone();
  if (copy == nullptr) return nullptr;
  // The old child marks the position, so the copy is linked in front of it before it is taken out.
  // The caller's child pointer is dead after this method.
  LinkBefore(child, copy);
  Unlink(child);
  Destroy(child);
  return copy;
}

// Takes child out of the chain without deleting it; the caller owns it afterwards. An only child
// has neither neighbour, so both ends of the list become null.
void XmlNode::Unlink(XmlNode* child) {
  if (child->m_prev != nullptr) {
    child->m_prev->m_next = child->m_next;
  } else {
    m_firstChild = child->m_next;
  }
  if (child->m_next != nullptr) {
    child->m_next->m_prev = child->m_prev;
  } else {
    m_lastChild = child->m_prev;
  }
  child->m_parent = child->m_prev = child->m_next = nullptr;
}

// Deletes child with everything below it. False means that child was null or belongs to another
// parent, and nothing changed.
bool XmlNode::RemoveChild(XmlNode* child) {
  if (child == nullptr || child->m_parent != this) return false;
  Unlink(child);
  Destroy(child);
  return true;
}

XmlNode* XmlNode::FirstChild(const char* name) const {
  // The temporary wide string lives until the call returns, so the pointer stays valid during the
  // search. The other narrow overloads rely on the same rule.
  return FirstChild(XmlString(name).C_Str());
}

// Compares the value of every child, whatever its kind, so the result need not be an element.
// FirstChildElement skips the other kinds.
XmlNode* XmlNode::FirstChild(const char16_t* name) const {
  for (XmlNode* node = m_firstChild; node != nullptr; node = node->m_next) {
    if (NameIs(node->m_value, name)) return node;
  }
  return nullptr;
}

XmlNode* XmlNode::LastChild(const char* name) const {
  return LastChild(XmlString(name).C_Str());
}

XmlNode* XmlNode::LastChild(const char16_t* name) const {
  for (XmlNode* node = m_lastChild; node != nullptr; node = node->m_prev) {
    if (NameIs(node->m_value, name)) return node;
  }
  return nullptr;
}

XmlNode* XmlNode::NextSibling(const char* name) const {
  return NextSibling(XmlString(name).C_Str());
}

XmlNode* XmlNode::NextSibling(const char16_t* name) const {
  for (XmlNode* node = m_next; node != nullptr; node = node->m_next) {
    if (NameIs(node->m_value, name)) return node;
  }
  return nullptr;
}

XmlNode* XmlNode::PreviousSibling(const char* name) const {
  return PreviousSibling(XmlString(name).C_Str());
}

XmlNode* XmlNode::PreviousSibling(const char16_t* name) const {
  for (XmlNode* node = m_prev; node != nullptr; node = node->m_prev) {
    if (NameIs(node->m_value, name)) return node;
  }
  return nullptr;
}

// Steps through the children: null gives the first, each result passed back gives the one after
// it, and null comes after the last. Passing that null again starts over. The step reads previous,
// so a loop that removes nodes must fetch the next one first.
XmlNode* XmlNode::NextChild(const XmlNode* previous) const {
  return previous == nullptr ? m_firstChild : previous->m_next;
}

XmlElement* XmlNode::FirstChildElement() const {
  for (XmlNode* node = m_firstChild; node != nullptr; node = node->m_next) {
    if (XmlElement* element = node->ToElement()) return element;
  }
  return nullptr;
}

XmlElement* XmlNode::FirstChildElement(const char* name) const {
  return FirstChildElement(XmlString(name).C_Str());
}

XmlElement* XmlNode::FirstChildElement(const char16_t* name) const {
  for (XmlNode* node = m_firstChild; node != nullptr; node = node->m_next) {
    XmlElement* element = node->ToElement();
    // The kind is tested before the name, so a node of another kind with the same value does not
    // end the search.
    if (element != nullptr && NameIs(element->m_value, name)) return element;
  }
  return nullptr;
}

XmlElement* XmlNode::NextSiblingElement() const {
  for (XmlNode* node = m_next; node != nullptr; node = node->m_next) {
    if (XmlElement* element = node->ToElement()) return element;
  }
  return nullptr;
}

XmlElement* XmlNode::NextSiblingElement(const char* name) const {
  return NextSiblingElement(XmlString(name).C_Str());
}

XmlElement* XmlNode::NextSiblingElement(const char16_t* name) const {
  for (XmlNode* node = m_next; node != nullptr; node = node->m_next) {
    XmlElement* element = node->ToElement();
    if (element != nullptr && NameIs(element->m_value, name)) return element;
  }
  return nullptr;
}

XmlDocument* XmlNode::GetDocument() const {
  // The walk begins at the node itself, so a document returns itself. A branch that is not linked
  // under a document ends at its topmost node and gives null.
  for (const XmlNode* node = this; node != nullptr; node = node->m_parent) {
    if (node->Type() == kDocument) return const_cast<XmlNode*>(node)->ToDocument();
  }
  return nullptr;
}

XmlElement* XmlNode::ToElement() {
  // The kind given to the constructor decides the cast, so it must match the real class. The other
  // conversions below work the same way, and each gives null for a node of another kind.
  return Type() == kElement ? static_cast<XmlElement*>(this) : nullptr;
}
const XmlElement* XmlNode::ToElement() const {
  return Type() == kElement ? static_cast<const XmlElement*>(this) : nullptr;
}
XmlText* XmlNode::ToText() {
  return Type() == kText ? static_cast<XmlText*>(this) : nullptr;
}
const XmlText* XmlNode::ToText() const {
  return Type() == kText ? static_cast<const XmlText*>(this) : nullptr;
}
XmlDocument* XmlNode::ToDocument() {
  return Type() == kDocument ? static_cast<XmlDocument*>(this) : nullptr;
}
const XmlDocument* XmlNode::ToDocument() const {
  return Type() == kDocument ? static_cast<const XmlDocument*>(this) : nullptr;
}
XmlDeclaration* XmlNode::ToDeclaration() {
  return Type() == kDeclaration ? static_cast<XmlDeclaration*>(this) : nullptr;
}
const XmlDeclaration* XmlNode::ToDeclaration() const {
  return Type() == kDeclaration ? static_cast<const XmlDeclaration*>(this) : nullptr;
}

// ---- clones

XmlNode* XmlElement::Clone() const {
  // Starts with an empty name because CopyInto brings the real one along with the value.
  auto* copy = new (std::nothrow) XmlElement(u"");
  if (copy == nullptr) return nullptr;
  bool ok = CopyInto(copy);
  for (const XmlAttribute* a = m_firstAttribute; ok && a != nullptr; a = a->m_next) {
    auto* attribute = new (std::nothrow) XmlAttribute(a->m_name.C_Str(), a->m_value.C_Str());
    if (attribute == nullptr) {
      ok = false;
      break;
    }
    attribute->m_name = a->m_name;  // keeps a zero unit inside the texts
    attribute->m_value = a->m_value;
    // Linking appends, so the attributes keep their order.
    copy->LinkAttribute(attribute);
  }
  if (!ok) {
    // The destructor also frees the attributes and children that the copy had received so far.
    delete copy;
    return nullptr;
  }
  return copy;
}

XmlNode* XmlComment::Clone() const {
  auto* copy = new (std::nothrow) XmlComment();
  if (copy != nullptr && !CopyInto(copy)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

XmlNode* XmlUnknown::Clone() const {
  auto* copy = new (std::nothrow) XmlUnknown();
  if (copy != nullptr && !CopyInto(copy)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

XmlNode* XmlText::Clone() const {
  auto* copy = new (std::nothrow) XmlText();
  if (copy != nullptr && !CopyInto(copy)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

XmlNode* XmlDeclaration::Clone() const {
  auto* copy = new (std::nothrow) XmlDeclaration();
  if (copy == nullptr) return nullptr;
  // These three texts exist only in declarations, so CopyInto does not bring them.
  copy->m_version = m_version;
  copy->m_encoding = m_encoding;
  copy->m_standalone = m_standalone;
  if (!CopyInto(copy)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// The error state is copied, but the arena and its read stamp are not: the cloned nodes come from
// the heap, so the copy does not depend on this document's arena.
XmlNode* XmlDocument::Clone() const {
  auto* copy = new (std::nothrow) XmlDocument();
  if (copy == nullptr) return nullptr;
  copy->m_error = m_error;
  copy->m_errorId = m_errorId;
  copy->m_errorDesc = m_errorDesc;
  if (!CopyInto(copy)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// ---- declarations

XmlDeclaration::XmlDeclaration(const char* version, const char* encoding, const char* standalone)
    : XmlNode(kDeclaration), m_version(version), m_encoding(encoding), m_standalone(standalone) {}

XmlDeclaration::XmlDeclaration(const char16_t* version, const char16_t* encoding,
                               const char16_t* standalone)
    : XmlNode(kDeclaration), m_version(version), m_encoding(encoding), m_standalone(standalone) {}

// ---- attributes

namespace {

// The runtime's _wtoi: white space, a sign and the longest run of digits;
// values beyond the int range saturate.
int WideToInt(const XmlString& text) {
  const char16_t* p = text.C_Str();
  while (*p == ' ' || (*p >= 9 && *p <= 13)) ++p;
  bool negative = false;
  // One sign at most is taken: "-12px" gives -12, while "+-5" stops at the second sign and gives
  // 0, as does text without digits.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // The cap keeps value * 10 within long long however many digits follow, yet lies beyond both
    // int limits. "99999999999" is held at 4294967296 and ends as 2147483647; with a minus sign it
    // ends as -2147483648.
    if (value > 1LL << 32) value = 1LL << 32;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

XmlString Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

XmlString Formatted(const char* format, ...) {
  // The longest text made here is a double near its limit: a sign, 309 digits, the point and six
  // decimals are 317 characters.
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = BLVsnprintf(buffer, sizeof(buffer) - 1, format, args);
  va_end(args);
  // A negative result gives no length, so the terminator then goes into the last element, index
  // 511.
  buffer[n < 0 ? sizeof(buffer) - 1 : static_cast<size_t>(n)] = 0;
  return XmlString(buffer);
}

}  // namespace

int XmlAttribute::IntValue() const {
  return WideToInt(m_value);
}

double XmlAttribute::DoubleValue() const {
  // Read with the C locale's decimal point whatever the process's locale
  // says, as the data files write numbers.
  static const locale_t classic = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  // The locale is created once and kept for later calls; without it every value reads as 0.
  if (classic == static_cast<locale_t>(0)) return 0.0;
  const BLString narrow = m_value.ToNarrow();
  // Text after the number is ignored, and text that starts with no number gives 0.
  return strtod_l(narrow.GetText(), nullptr, classic);
}

void XmlAttribute::SetIntValue(int value) {
  m_value = Formatted("%d", value);
}

void XmlAttribute::SetDoubleValue(double value) {
  // Six decimals are kept, so 0.5 is stored with five zeros after the 5, and 0.0000001 becomes
  // zero.
  m_value = Formatted("%lf", value);
}

// ---- elements

XmlElement::XmlElement(const char* name) : XmlNode(kElement) {
  SetValue(name);
}

XmlElement::XmlElement(const char16_t* name) : XmlNode(kElement) {
  SetValue(name);
}

XmlElement::~XmlElement() {
  XmlAttribute* attribute = m_firstAttribute;
  m_firstAttribute = m_lastAttribute = nullptr;
  while (attribute != nullptr) {
    // The next link is read first, because Destroy ends the attribute that holds it.
    XmlAttribute* next = attribute->m_next;
    XmlAttribute::Destroy(attribute);
    attribute = next;
  }
}

// Appends without looking for an equal name and without noting an arena change; SetAttribute does
// both before it calls this.
void XmlElement::LinkAttribute(XmlAttribute* attribute) {
  attribute->m_prev = m_lastAttribute;
  attribute->m_next = nullptr;
  if (m_lastAttribute != nullptr) {
    m_lastAttribute->m_next = attribute;
  } else {
    m_firstAttribute = attribute;
  }
  m_lastAttribute = attribute;
}

XmlAttribute* XmlElement::FindAttribute(const char16_t* name) const {
  for (XmlAttribute* a = m_firstAttribute; a != nullptr; a = a->m_next) {
    if (NameIs(a->m_name, name)) return a;
  }
  return nullptr;
}

const char16_t* XmlElement::Attribute(const char* name) const {
  return Attribute(XmlString(name).C_Str());
}

// Null means that there is no such attribute, unlike an empty text. The text belongs to the
// attribute, so it must not be used after the attribute is removed or given a new value.
const char16_t* XmlElement::Attribute(const char16_t* name) const {
  const XmlAttribute* a = FindAttribute(name);
  return a != nullptr ? a->m_value.C_Str() : nullptr;
}

const char16_t* XmlElement::Attribute(const char* name, int* value) const {
  return Attribute(XmlString(name).C_Str(), value);
}

const char16_t* XmlElement::Attribute(const char16_t* name, int* value) const {
  const XmlAttribute* a = FindAttribute(name);
  // A missing attribute writes 0 as well, so only the returned pointer tells it from one that
  // holds "0".
  if (value != nullptr) *value = a != nullptr ? a->IntValue() : 0;
  return a != nullptr ? a->m_value.C_Str() : nullptr;
}

void XmlElement::SetAttribute(const char* name, const char* value) {
  SetAttribute(XmlString(name).C_Str(), XmlString(value).C_Str());
}

void XmlElement::SetAttribute(const char* name, const char16_t* value) {
  SetAttribute(XmlString(name).C_Str(), value);
}

void XmlElement::SetAttribute(const char* name, int value) {
  SetAttribute(XmlString(name).C_Str(), Formatted("%d", value).C_Str());
}

void XmlElement::SetAttribute(const char16_t* name, const char16_t* value) {
  if (XmlAttribute* existing = FindAttribute(name)) {
    // An existing attribute keeps its place in the list and only its value changes, so setting a
    // name twice adds no second entry.
    existing->m_value = value;
    return;
  }
  auto* attribute = new (std::nothrow) XmlAttribute(name, value);
  if (attribute == nullptr) {
    // The method returns nothing, so a failed allocation is recorded in the document that the
    // element belongs to, if there is one.
    if (XmlDocument* document = GetDocument()) document->SetError(XmlDocument::kErrorOutOfMemory);
    return;
  }
  // The new attribute is from the heap and is freed only by the element's destructor, so the
  // document may no longer drop its arena without walking the tree.
  if (InArena()) bl_xml::NoteArenaChange();
  LinkAttribute(attribute);
}

void XmlElement::RemoveAttribute(const char* name) {
  RemoveAttribute(XmlString(name).C_Str());
}

void XmlElement::RemoveAttribute(const char16_t* name) {
  XmlAttribute* a = FindAttribute(name);
  if (a == nullptr) return;
  // The neighbours, or the ends of the list, are joined around the attribute before it is
  // destroyed; a name that is not found changes nothing.
  if (a->m_prev != nullptr) {
    a->m_prev->m_next = a->m_next;
  } else {
    m_firstAttribute = a->m_next;
  }
  if (a->m_next != nullptr) {
    a->m_next->m_prev = a->m_prev;
  } else {
    m_lastAttribute = a->m_prev;
  }
  XmlAttribute::Destroy(a);
}
