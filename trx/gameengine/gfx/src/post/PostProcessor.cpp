/*
 * Holds the named text variables of a post processor and drives its life cycle through virtual
 * hooks. Initialize lets the derived class define its variables with defaults, then lays the
 * values of an optional XML file over them. After that the set of names is fixed and only values
 * change. Activate and Deactivate pair the load and unload hooks around the time the processor is
 * in use. Numbers are stored as text and parsed on each read, so derived classes keep their own
 * copies of values they need every frame.
 */
#include "gfx/post/PostProcessor.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlString.h"

namespace {

// GetFloat reads with atof (a double, then narrowed), so the text is the
// shortest one that comes back as the same float that way. The shortest
// round-trip form of to_chars does for every float but +-7.038531e-26,
// whose text reads through a double as the neighbouring float; there the
// shortest precision that does is taken (17 significant digits always read
// back exactly, a float being a double).
BLString FloatText(float value) {
  char text[64];
  char* const last = text + sizeof text - 1;
  *std::to_chars(text, last, value).ptr = 0;
  // NaN is unequal to everything, itself included, so without the isnan test it would run through
  // all 17 precisions for nothing.
  for (int precision = 1;
       !std::isnan(value) && static_cast<float>(std::atof(text)) != value && precision <= 17;
       ++precision)
    *std::to_chars(text, last, value, std::chars_format::general, precision).ptr = 0;
  return BLString(text);
}

BLString Narrow(const char16_t* wide) {
  return XmlString(wide).ToNarrow();
}

}  // namespace

PostProcessor::PostProcessor(const char* name, const char* configUrl)
    : m_name(name), m_configUrl(configUrl) {}

PostProcessor::~PostProcessor() = default;

void PostProcessor::SetVariable(const char* name, const char* text) {
  // A known name is overwritten in either mode, so defining it twice keeps the later text. The
  // hook is held back while defining, when other variables may not exist yet.
  if (auto* node = m_variables.Find(BLString(name))) {
    node->GetValue() = text;
    if (!m_defining) OnVariableChanged(name);
    return;
  }
  // New names are accepted only while Initialize runs DefineVariables; at other times an unknown
  // name is logged and dropped.
  if (m_defining) {
    m_variables.Insert(BLString(name), BLString(text));
    return;
  }
  BLGetConsole()->PrintLog("!VPostProcessor::SetVariable(): unrecognized variable '%s'", name);
}

void PostProcessor::SetVariable(const char* name, int value) {
  SetVariable(name, BLString("%d", value).GetText());
}

void PostProcessor::SetVariable(const char* name, float value) {
  SetVariable(name, FloatText(value).GetText());
}

// An unknown name gives the text "null", which GetInt and GetFloat both parse as 0. Use
// HasVariable to tell a missing variable from a zero.
BLString PostProcessor::GetVariable(const char* name) const {
  if (auto* node = m_variables.Find(BLString(name))) return node->GetValue();
  return BLString("null");
}

int PostProcessor::GetInt(const char* name) const {
  return std::atoi(GetVariable(name).GetText());
}

float PostProcessor::GetFloat(const char* name) const {
  return static_cast<float>(std::atof(GetVariable(name).GetText()));
}

bool PostProcessor::HasVariable(const char* name) const {
  return m_variables.Find(BLString(name)) != nullptr;
}

void PostProcessor::Initialize() {
  BLConsole* console = BLGetConsole();
  console->PrintLog("Initializing post processor '%s'", m_name.GetText());
  // DefineVariables is virtual and must run after construction, since a call from the base
  // constructor would not reach the derived override. The flag lets SetVariable add names during
  // this one call.
  m_defining = true;
  DefineVariables();
  m_defining = false;
  // A missing file is no error: the defaults just defined stay in force.
  if (!BLFileSystem::GetInstance()->Exists(m_configUrl.GetText(), true)) {
    console->PrintLog(" * Skipping config file");
    return;
  }
  ReadConfiguration(m_configUrl.GetText());
}

void PostProcessor::ReadConfiguration(const char* url) {
  BLConsole* console = BLGetConsole();
  XmlDocument document;
  if (!document.LoadFile(url)) {
    console->PrintLog("?PostProcessor::Initialize(): config file '%s' not found", url);
    return;
  }
  console->PrintLog(" * Parsing '%s'", url);
  XmlNode* rootNode = document.FirstChild("postprocessor");
  const XmlElement* root = rootNode ? rootNode->ToElement() : nullptr;
  if (root == nullptr) {
    console->PrintLog("?PostProcessor::Initialize(): missing 'postprocessor' tag in '%s'", url);
    return;
  }
  int version = 0;
  if (root->Attribute("version", &version) == nullptr) {
    console->PrintLog(
        "?PostProcessor::Initialize(): missing 'version' attribute of 'postprocessor' tag in '%s'",
        url);
    return;
  }
  // An older file is only warned about and still read. A newer one is refused before any variable
  // is touched, so the defaults stay.
  if (version < kConfigVersion) {
    console->PrintLog("!PostProcessor::Initialize(): '%s' has outdated version '%d' should be '%d'",
                      url, version, kConfigVersion);
  } else if (version > kConfigVersion) {
    console->PrintLog("?PostProcessor::Initialize(): '%s' has invalid version '%d' should be '%d'",
                      url, version, kConfigVersion);
    return;
  }
  for (const XmlElement* element = root->FirstChildElement(); element != nullptr;
       element = element->NextSiblingElement()) {
    // From here on a bad element is logged and skipped by itself, and the elements after it still
    // apply.
    if (!(element->Value() == u"variable")) {
      console->PrintLog("!PostProcessor::Initialize(): unrecognized '%s' tag in '%s'",
                        element->Value().ToNarrow().GetText(), url);
      continue;
    }
    const char16_t* name = element->Attribute("name");
    if (name == nullptr) {
      console->PrintLog(
          "!PostProcessor::Initialize(): missing 'name' attribute of 'variable' tag in '%s'", url);
      continue;
    }
    const BLString narrowName = Narrow(name);
    const char16_t* value = element->Attribute("value");
    if (value == nullptr) {
      console->PrintLog(
          "!PostProcessor::Initialize(): missing 'value' attribute of 'variable'(%s) tag in '%s'",
          narrowName.GetText(), url);
      continue;
    }
    auto* node = m_variables.Find(narrowName);
    if (node == nullptr) {
      console->PrintLog("!PostProcessor::Initialize(): unrecognized variable '%s' in '%s'",
                        narrowName.GetText(), url);
      continue;
    }
    // Written straight into the entry, without OnVariableChanged. A processor that keeps a parsed
    // copy therefore has to read the variable again in OnActivate.
    node->GetValue() = Narrow(value);
  }
}

bool PostProcessor::Activate() {
  if (!OnLoad()) {
    // OnLoad may have stopped half way, so each OnUnload must cope with resources that were not
    // made. OnActivate is not reached in this case.
    OnUnload();
    return false;
  }
  OnActivate();
  m_active = true;
  return true;
}

void PostProcessor::Deactivate() {
  // The order mirrors Activate: OnDeactivate can still use what OnLoad made, and OnUnload then
  // frees it.
  OnDeactivate();
  OnUnload();
  m_active = false;
}

void PostProcessor::PrintConfiguration() const {
  BLConsole* console = BLGetConsole();
  console->PrintLog("postprocessor: configuration of processor '%s'", m_name.GetText());
  for (auto* node = m_variables.GetFirst(); node != nullptr; node = m_variables.GetNext(node))
    console->PrintLog(" - %s = %s", node->GetKey().GetText(), node->GetValue().GetText());
}

bool PostProcessor::OnLoad() {
  return true;
}
void PostProcessor::OnUnload() {}
void PostProcessor::OnActivate() {}
void PostProcessor::OnDeactivate() {}
void PostProcessor::PreRender() {}
void PostProcessor::PostRender() {}
void PostProcessor::OnVariableChanged(const char*) {}
