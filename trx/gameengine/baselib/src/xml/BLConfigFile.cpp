/*
 * Reads and writes console-style variables as an XML file of var elements, each with a name and a
 * value, reaching them only through the BLConfigVariables interface. Load changes variables that
 * already exist and never creates one, so they must be registered before it runs. Save writes the
 * persistent ones in name order, and both find the file through Path.
 */
#include "baselib/xml/BLConfigFile.h"

#include "baselib/xml/XmlDocument.h"

#include <algorithm>

namespace {

BLString ValueOf(const BLConfigVariables& variables, const char* name) {
  BLString value;
  int flags = 0;
  if (!variables.FindVariable(name, &value, &flags)) return BLString();
  return value;
}

}  // namespace

BLString BLConfigFile::Path(const BLConfigVariables& variables) {
  const BLString folder = ValueOf(variables, "fs_execdir");
  const BLString module = ValueOf(variables, "s_modulename");
  // No separator is added, so the folder must end in one: "game/" and "demo" give "game/demo.cfg".
  // A variable that is not found contributes nothing.
  return BLString("%s%s.cfg", folder, module);
}

void BLConfigFile::Load(BLConfigVariables& variables) {
  XmlDocument document;
  if (!document.LoadFile(Path(variables).GetText())) return;
  const XmlNode* root = document.FirstChildElement("config");
  // Without a config element, var elements at the top level of the document are read instead.
  if (root == nullptr) root = &document;
  for (const XmlElement* var = root->FirstChildElement("var"); var != nullptr;
       var = var->NextSiblingElement("var")) {
    const char16_t* name = var->Attribute("name");
    if (name == nullptr) continue;
    const BLString narrowName = XmlString(name).ToNarrow();
    BLString current;
    int flags = 0;
    if (!variables.FindVariable(narrowName.GetText(), &current, &flags)) continue;
    // A read-only variable takes a value from the file only when it is also persistent.
    if ((flags & BLConfigVariables::kReadOnly) != 0 &&
        (flags & BLConfigVariables::kPersistent) == 0)
      continue;
    const char16_t* value = var->Attribute("value");
    // A missing value attribute sets the variable to an empty text; it does not skip it.
    const BLString narrowValue = XmlString(value != nullptr ? value : u"").ToNarrow();
    variables.SetVariable(narrowName.GetText(), narrowValue.GetText());
  }
}

bool BLConfigFile::Save(const BLConfigVariables& variables) {
  std::vector<BLConfigVariables::Entry> entries = variables.ListVariables();
  // Names that differ only in case compare equal and keep the order ListVariables gave them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const BLConfigVariables::Entry& a, const BLConfigVariables::Entry& b) {
                     return BLStrICmp(a.name.GetText(), b.name.GetText()) < 0;
                   });
  XmlDocument document;
  document.AppendChild(new XmlDeclaration("1.0", "", ""));
  XmlNode* config = document.AppendChild(new XmlElement("config"));
  for (const BLConfigVariables::Entry& entry : entries) {
    if ((entry.flags & BLConfigVariables::kPersistent) == 0) continue;
    auto* var = new XmlElement("var");
    var->SetAttribute("name", entry.name.GetText());
    var->SetAttribute("value", entry.value.GetText());
    config->AppendChild(var);
  }
  return document.SaveFile(Path(variables).GetText());
}
