// Commands that modules offer to a host's user interface: each is a static
// VCommandType with a relevance test, a second function for the host and four
// texts, linked into its module's command-type list when it is built. The
// VCommandManager collects them from whole modules, finds them by name and
// lists the ones that apply now, sorted for display.
#pragma once

#include "ostbase71/Oadt/VMapStrToPtr.h"
#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/core/VType.h"

class OSTBASE_API VCommandType {
 public:
  using Function = int (*)();

  // Stores the fields in order up to the first missing one: a null function
  // or a null or empty first text, name or third text leaves that field and
  // the rest null and the record unregistered. Complete, it is linked into
  // module's command types (when module is given) unless a command of the
  // same name, ASCII case ignored, is already there. The texts must outlive
  // the record.
  VCommandType(Function relevanceTest, Function secondFunction, const char* firstText,
               const char* name, const char* thirdText, const char* fourthText, VModule* module);
  VCommandType(const VCommandType& other) = default;
  VCommandType& operator=(const VCommandType& other) = default;

  Function m_pfnIsRelevant;      // nonzero when the command applies now
  Function m_pfnSecond;          // kept for the host, never called here
  const char* m_lpszFirstText;   // first sort key, ASCII case ignored
  const char* m_lpszName;        // unique key, ASCII case ignored; second sort key
  const char* m_lpszThirdText;   // for the host
  const char* m_lpszFourthText;  // for the host; may be null
  VCommandType* m_pNext;         // next in the module's list
  VModule* m_pModule;
};

class OSTBASE_API VCommandManager {
 public:
  VCommandManager();
  VCommandManager(const VCommandManager& other) = default;
  VCommandManager& operator=(const VCommandManager& other) = default;
  ~VCommandManager();

  // 0 for null or an already registered module; else takes every command of
  // the module whose name is not taken yet (the first registration wins), 1.
  int RegisterModule(VModule* module);
  // 0 for null or an unknown module; else drops the names that map to one of
  // the module's own commands, then the module, and 1.
  int UnregisterModule(VModule* module);
  VModuleList* GetModuleList() { return &m_Modules; }

  // The command of that name, ASCII case ignored; null for null, empty or
  // unknown names.
  VCommandType* FromName(const char* name);
  int GetCommandTypeCount() const { return m_CommandTypes.GetLength(); }
  // By registration order; null out of range.
  VCommandType* GetCommandType(unsigned index);
  // list becomes the commands whose relevance test returns nonzero (each test
  // called once, in registration order), sorted by first text and then by
  // name, ASCII case ignored.
  void GetRelevantCommandList(VPList& list);
  // The sort order of GetRelevantCommandList, for VPList::Sort.
  static int CommandTypeCompare(const void* a, const void* b);

 private:
  VMapStrToPtr m_NameMap;
  VTypedPList<VCommandType> m_CommandTypes;
  VModuleList m_Modules;
};
