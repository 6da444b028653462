#include "baselib/xml/StringTableManager.h"

#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"

#include <memory>

namespace {

std::unique_ptr<StringTableManager>& Instance() {
  // Destroyed at exit when shut-down did not.
  static std::unique_ptr<StringTableManager> instance;
  return instance;
}

}  // namespace

StringTableManager& StringTableManager::GetInstance() {
  std::unique_ptr<StringTableManager>& instance = Instance();
  if (!instance) instance.reset(new StringTableManager());
  return *instance;
}

void StringTableManager::DestroyInstance() {
  Instance().reset();
}

StringTableManager::StringTableManager() : m_log(&StringTableConsoleLog()) {}

StringTableManager::~StringTableManager() = default;

void StringTableManager::Log(const BLString& line) const {
  if (m_log != nullptr) m_log->PrintLog(line.GetText());
}

void StringTableManager::LoadMetaList(const char* path) {
  Log("Loading strings meta list...");
  XmlDocument document;
  if (!document.LoadFile(path)) return;
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return;
  for (const XmlElement* file = root->FirstChildElement("file"); file != nullptr;
       file = file->NextSiblingElement("file")) {
    const char16_t* name = file->Attribute("name");
    if (name == nullptr) continue;
    // A table the list names may be one a modification need not have (its
    // table of a language): one that is not there fails without the file
    // system's error line.
    const BLString table = XmlString(name).ToNarrow();
    const bool loaded = XmlGetFileAccess().Exists(table.GetText()) && LoadFile(table.GetText());
    Log(BLString(loaded ? "Loaded %S" : "Failed to load %S", name));
  }
}

bool StringTableManager::LoadFile(const char* path) {
  XmlDocument document;
  if (!document.LoadFile(path)) return false;
  if (const XmlElement* strings = document.FirstChildElement("strings")) {
    for (const XmlElement* entry = strings->FirstChildElement("string"); entry != nullptr;
         entry = entry->NextSiblingElement("string")) {
      const char16_t* key = entry->Attribute("name");
      const XmlNode* body = entry->FirstChild();
      // An element without a key or with no text as its first child (an
      // empty body) defines nothing, so its key resolves to itself.
      if (key == nullptr || body == nullptr || body->Type() != XmlNode::kText) continue;
      m_table.emplace(BLWString(key), BLWString(body->Value().C_Str()));
    }
  }
  if (m_log != nullptr && m_log->DebugEnabled()) {
    for (const auto& [key, text] : m_table) m_log->DebugLog(BLString("%S=%S", key, text).GetText());
  }
  m_files.emplace_back(path);
  return true;
}

const char16_t* StringTableManager::FindString(const char16_t* key) const {
  const auto it = m_table.find(BLWString(key));
  return it != m_table.end() ? it->second.GetText() : nullptr;
}

const char16_t* StringTableManager::GetString(const char16_t* key) const {
  const char16_t* text = FindString(key);
  return text != nullptr ? text : key;
}

bool StringTableManager::Reload() {
  const std::vector<BLString> files = m_files;
  Clear();
  bool all = true;
  for (const BLString& file : files) {
    if (!LoadFile(file.GetText())) all = false;
  }
  return all;
}

void StringTableManager::Clear() {
  m_table.clear();
  m_files.clear();
}
