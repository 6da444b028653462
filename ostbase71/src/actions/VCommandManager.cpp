/*
 * Keeps the command types of registered modules and finds them by name, by index or by current
 * relevance. A type links itself into its module's list when constructed, and RegisterModule
 * copies that list into the manager's name map and type list. A type therefore has to be linked
 * before its module is registered for the manager to see it.
 */
#include "ostbase71/actions/VCommandManager.h"

#include "ostbase71/Oadt/VStringUtil.h"

namespace {

bool IsMissing(const char* text) {
  return text == nullptr || *text == '\0';
}

// Registration, removal and lookup share this key, so names differing in case meet in one entry.
VString UpperCommandName(const char* name) {
  VString key(name);
  key.ToUpper();
  return key;
}

}  // namespace

// Arguments are taken in order up to the first missing one, and a type cut short this way never
// reaches its module. The fourth text may be missing. Texts are kept as pointers, so they must
// outlive the type.
VCommandType::VCommandType(Function relevanceTest, Function secondFunction, const char* firstText,
                           const char* name, const char* thirdText, const char* fourthText,
                           VModule* module)
    : m_pfnIsRelevant(nullptr),
      m_pfnSecond(nullptr),
      m_lpszFirstText(nullptr),
      m_lpszName(nullptr),
      m_lpszThirdText(nullptr),
      m_lpszFourthText(nullptr),
      m_pNext(nullptr),
      m_pModule(nullptr) {
  if (!relevanceTest) return;
  m_pfnIsRelevant = relevanceTest;
  if (!secondFunction) return;
  m_pfnSecond = secondFunction;
  if (IsMissing(firstText)) return;
  m_lpszFirstText = firstText;
  if (IsMissing(name)) return;
  m_lpszName = name;
  if (IsMissing(thirdText)) return;
  m_lpszThirdText = thirdText;
  m_lpszFourthText = fourthText;
  if (!module) return;
  m_pModule = module;
  module->RegisterCommandType(this);
}

void VModule::RegisterCommandType(VCommandType* c) {
  if (!c || !c->m_lpszName) return;
  for (VCommandType* e = m_pCommandTypes; e; e = e->m_pNext) {
    // Linking a type twice would overwrite its m_pNext and could close the list into a loop.
    if (e == c || (e->m_lpszName && vstricmp(e->m_lpszName, c->m_lpszName) == 0)) return;
  }
  c->m_pNext = m_pCommandTypes;
  m_pCommandTypes = c;
}

VCommandManager::VCommandManager() : m_NameMap(10) {}

VCommandManager::~VCommandManager() {}

int VCommandManager::RegisterModule(VModule* module) {
  if (!module || m_Modules.Find(module) >= 0) return 0;
  m_Modules.Append(module);
  for (VCommandType* c = module->GetCommandTypeList(); c; c = c->m_pNext) {
    if (IsMissing(c->m_lpszName)) continue;
    const VString key = UpperCommandName(c->m_lpszName);
    void* existing;
    // The first type to claim a name keeps it; a later one enters neither the map nor the list.
    if (m_NameMap.Lookup(key, existing)) continue;
    m_NameMap.SetAt(key, c);
    m_CommandTypes.Append(c);
  }
  return 1;
}

int VCommandManager::UnregisterModule(VModule* module) {
  if (!module || m_Modules.Find(module) < 0) return 0;
  for (VCommandType* c = module->GetCommandTypeList(); c; c = c->m_pNext) {
    if (IsMissing(c->m_lpszName)) continue;
    const VString key = UpperCommandName(c->m_lpszName);
    void* mapped;
    if (!m_NameMap.Lookup(key, mapped)) continue;
    VCommandType* type = static_cast<VCommandType*>(mapped);
    // The name may belong to another module that registered it earlier, whose entry has to stay.
    if (type->m_pModule != module) continue;
    m_NameMap.RemoveKey(key);
    m_CommandTypes.Remove(type);
  }
  m_Modules.Remove(module);
  return 1;
}

VCommandType* VCommandManager::FromName(const char* name) {
  if (IsMissing(name)) return nullptr;
  void* mapped;
  if (!m_NameMap.Lookup(UpperCommandName(name), mapped)) return nullptr;
  return static_cast<VCommandType*>(mapped);
}

VCommandType* VCommandManager::GetCommandType(unsigned index) {
  // A negative index passed in turns into a huge unsigned value and is refused here as well.
  if (index >= static_cast<unsigned>(m_CommandTypes.GetLength())) return nullptr;
  return m_CommandTypes.Get(static_cast<int>(index));
}

// The relevance tests run anew on every call, and a type without a test is left out.
void VCommandManager::GetRelevantCommandList(VPList& list) {
  list.Reset();
  for (int i = 0; i < m_CommandTypes.GetLength(); ++i) {
    VCommandType* c = m_CommandTypes.Get(i);
    if (c->m_pfnIsRelevant && c->m_pfnIsRelevant()) list.Append(c);
  }
  list.Sort(&CommandTypeCompare);
}

// Sort passes the addresses of the list's entries, hence the pointers to pointers. The first text
// decides and the name breaks ties, with null ordered as an empty text.
int VCommandManager::CommandTypeCompare(const void* a, const void* b) {
  const VCommandType* x = *static_cast<VCommandType* const*>(a);
  const VCommandType* y = *static_cast<VCommandType* const*>(b);
  const char* xFirst = x->m_lpszFirstText ? x->m_lpszFirstText : "";
  const char* yFirst = y->m_lpszFirstText ? y->m_lpszFirstText : "";
  const int byFirst = vstricmp(xFirst, yFirst);
  if (byFirst != 0) return byFirst;
  return vstricmp(x->m_lpszName ? x->m_lpszName : "", y->m_lpszName ? y->m_lpszName : "");
}
