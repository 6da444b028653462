/*
 * Turns an XML element into a configured UI object and supplies defaults for derived classes to
 * override. Load runs ParseWithId, SetDefaults and OnLoad in that order and stops at the first
 * failure. Parsing applies an element's attributes, then walks its child nodes recursively, with a
 * NodePath of the nested names to tell where an attribute belongs. Overrides take the names they
 * know and pass the rest to this class, where an unknown attribute or node is logged and ends the
 * load.
 */
#include "Gui/element/UIBase.h"

#include "Gui/element/UIDefine.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"

namespace {

// Levels of nested reading now open, over every element being loaded.
int g_nesting = 0;

BLString Narrow(const char16_t* text) {
  BLWString wide(text != nullptr ? text : u"");
  return wide.ToNarrow();
}

}  // namespace

// Counts up even when entry is refused, so the destructor can count down without a check. The
// counter is shared by all elements, so child loads and define calls add to one depth.
UIBase::NestingScope::NestingScope(const UIBase& element) : m_entered(g_nesting < kMaxNesting) {
  ++g_nesting;
  if (!m_entered)
    BLGetConsole()->PrintLog("?%s '%s': Nesting too deep\n", element.GetClassName(),
                             element.GetId());
}

UIBase::NestingScope::~NestingScope() {
  --g_nesting;
}

UIBase::~UIBase() = default;

bool UIBase::HandleEvent(const UIEvent& /*event*/) {
  return false;
}

bool UIBase::HandleFocusedEvent(const UIEvent& /*event*/) {
  return false;
}

void UIBase::LogContext(const NodePath& path, bool withLast) {
  BLConsole* console = BLGetConsole();
  console->PrintLog("Context:\n");
  // CheckSubNode names the last node in its own message, so it has that one left out here.
  int n = path.GetDepth() - (withLast ? 0 : 1);
  for (int i = 0; i < n; ++i) console->PrintLog("   '%S'\n", path.Get(i));
  console->PrintLog("--------\n");
}

bool UIBase::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  // ParseWithId has stored the id already; accepting it here keeps it from being reported as
  // unknown.
  if (path.GetDepth() == 0 && BLWcsICmp(name, u"id") == 0) return true;
  if (BLWcsICmp(name, u"call") == 0) return ApplyCall(path, value);
  BLGetConsole()->PrintLog("?Unknown attribute '%S' in %s '%s'\n", name, GetClassName(), GetId());
  if (path.GetDepth() > 0) LogContext(path, true);
  return false;
}

// Applies the defines named in a semicolon-separated list, left to right, as if their attributes
// stood on the element itself. Empty names are skipped: "a;;b" applies a and b. An unknown name or
// a rejected attribute fails the call.
bool UIBase::ApplyCall(NodePath& path, const char16_t* value) {
  BLString names = Narrow(value);
  const char* text = names.GetText();
  int start = 0;
  int length = names.Length();
  while (start <= length) {
    int end = start;
    while (end < length && text[end] != ';') ++end;
    if (end > start) {
      BLString name = names.Mid(start, end - start);
      UIDefine* define = FindDefine(name, true);
      if (define == nullptr) {
        BLGetConsole()->PrintLog("?Unknown define '%s' called in %s '%s'\n", name, GetClassName(),
                                 GetId());
        return false;
      }
      NestingScope scope(*this);
      if (!scope.Entered()) return false;
      // Each Enter that succeeds needs its Leave, on the failing path as well.
      if (!define->Enter()) return false;
      for (int i = 0; i < define->GetNumAttributes(); ++i) {
        const char16_t* pairName = nullptr;
        const char16_t* pairValue = nullptr;
        define->GetAttributePair(i, &pairName, &pairValue);
        // Goes through the virtual method, so derived classes see these pairs too. A pair named
        // call leads back into ApplyCall, and the nesting scope bounds that recursion.
        if (!ProcessAttribute(path, pairName, pairValue)) {
          define->Leave();
          return false;
        }
      }
      define->Leave();
    }
    start = end + 1;
  }
  return true;
}

bool UIBase::ProcessAttributes(NodePath& path, const XmlElement* element) {
  for (const XmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
    if (!ProcessAttribute(path, a->Name().C_Str(), a->Value().C_Str())) return false;
  return true;
}

// This version accepts no child nodes. An override returns true for those it knows; the name is
// already pushed, so it is the path's last.
bool UIBase::CheckSubNode(NodePath& path) {
  BLGetConsole()->PrintLog("?Invalid node '%S' in %s '%s'\n", path.GetLast(), GetClassName(),
                           GetId());
  if (path.GetDepth() > 1) LogContext(path, false);
  return false;
}

bool UIBase::ProcessSubElement(NodePath& path, const XmlElement* node) {
  path.Push(node->Value().C_Str());
  if (!CheckSubNode(path)) return false;
  // On failure the name stays on the path, but its use ends there: false travels up to
  // ParseWithId, which owns the path.
  if (!Parse(path, node)) return false;
  path.Pop();
  return true;
}

bool UIBase::ProcessSubElements(NodePath& path, const XmlElement* element) {
  NestingScope scope(*this);
  if (!scope.Entered()) return false;
  for (const XmlElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement())
    if (!ProcessSubElement(path, child)) return false;
  return true;
}

bool UIBase::Parse(NodePath& path, const XmlElement* element) {
  if (!ProcessAttributes(path, element)) return false;
  return ProcessSubElements(path, element);
}

bool UIBase::ParseWithId(const XmlElement* element) {
  if (!IsStyleSheet()) {
    // Style sheets may come without an id; for others a missing one fails the load before any
    // attribute is applied. An empty id passes.
    const char16_t* id = element->Attribute("id");
    if (id == nullptr) {
      BLGetConsole()->PrintLog("%s: missing id\n", GetClassName());
      return false;
    }
    m_id = Narrow(id);
  }
  NodePath path;
  return Parse(path, element);
}

bool UIBase::OnLoad() {
  return true;
}

const char* UIBase::GetClassName() const {
  return "UIBase";
}

// The type queries from here on answer false and null. A derived class overrides those for its own
// kind, so callers can test the pointer instead of casting.
bool UIBase::IsElement() const {
  return false;
}
UIElement* UIBase::AsElement() {
  return nullptr;
}
const UIElement* UIBase::AsElement() const {
  return nullptr;
}
bool UIBase::IsSelectable() const {
  return false;
}
UISelectable* UIBase::AsSelectable() {
  return nullptr;
}
const UISelectable* UIBase::AsSelectable() const {
  return nullptr;
}
bool UIBase::IsSensitiveArea() const {
  return false;
}
UISensitiveArea* UIBase::AsSensitiveArea() {
  return nullptr;
}
const UISensitiveArea* UIBase::AsSensitiveArea() const {
  return nullptr;
}
bool UIBase::IsPage() const {
  return false;
}
UIPage* UIBase::AsPage() {
  return nullptr;
}
const UIPage* UIBase::AsPage() const {
  return nullptr;
}
bool UIBase::IsDefine() const {
  return false;
}
UIDefine* UIBase::AsDefine() {
  return nullptr;
}
const UIDefine* UIBase::AsDefine() const {
  return nullptr;
}
bool UIBase::IsStyleSheet() const {
  return false;
}
UIStyleSheet* UIBase::AsStyleSheet() {
  return nullptr;
}
const UIStyleSheet* UIBase::AsStyleSheet() const {
  return nullptr;
}
bool UIBase::IsGeneralButton() const {
  return false;
}
UIGeneralButton* UIBase::AsGeneralButton() {
  return nullptr;
}
const UIGeneralButton* UIBase::AsGeneralButton() const {
  return nullptr;
}

bool UIBase::SetDefaults() {
  return true;
}

void UIBase::Update() {}

void UIBase::Clear() {
  m_id = "";
}

// Null is treated as the empty id, which matches an element that has none, such as after Clear.
UIBase* UIBase::FindById(const char* id) {
  return BLStrICmp(m_id, id != nullptr ? id : "") == 0 ? this : nullptr;
}

UIDefine* UIBase::FindDefine(const char* /*name*/, bool /*searchParents*/) {
  return nullptr;
}

bool UIBase::Load(const XmlElement* element) {
  if (!ParseWithId(element)) return false;
  // Runs after parsing, so defaults can take account of what the layout has set.
  if (!SetDefaults()) return false;
  return OnLoad();
}

bool UIBase::ParseBool(const char16_t* value) {
  static const char16_t* const kTrue[] = {u"true", u"yes", u"on", u"1"};
  static const char16_t* const kFalse[] = {u"false", u"no", u"off", u"0"};
  const char16_t* text = value != nullptr ? value : u"";
  for (const char16_t* word : kTrue)
    if (BLWcsICmp(text, word) == 0) return true;
  for (const char16_t* word : kFalse)
    if (BLWcsICmp(text, word) == 0) return false;
  // Null and unknown words end up here: they are logged and read as false.
  BLGetConsole()->PrintLog("!Invalid boolean value '%S'\n", text);
  return false;
}

float UIBase::ParseFloat(const char16_t* value) {
  // The XML model's reading: C-locale decimal point whatever the process's
  // locale, as the data files write numbers.
  return static_cast<float>(XmlAttribute(u"", value != nullptr ? value : u"").DoubleValue());
}

int UIBase::ParseInt(const char16_t* value) {
  return XmlAttribute(u"", value != nullptr ? value : u"").IntValue();
}

int UIBase::ParseAlign(const char16_t* value) {
  struct Name {
    const char16_t* name;
    int align;
  };
  static const Name kNames[] = {{u"min", 0},    {u"left", 0},   {u"top", 0},
                                {u"center", 1}, {u"middle", 1}, {u"max", 2},
                                {u"right", 2},  {u"bottom", 2}, {u"fit", 3}};
  const char16_t* text = value != nullptr ? value : u"";
  for (const Name& n : kNames)
    if (BLWcsICmp(text, n.name) == 0) return n.align;
  // Unknown or null text counts as center, without a message.
  return 1;
}

// Has one name per value, so an alignment read from "left" or "top" comes back as "min".
const char* UIBase::AlignName(int align) {
  static const char* const kNames[] = {"min", "center", "max", "fit"};
  return align >= 0 && align < 4 ? kNames[align] : "?";
}
