// VModuleInfoList: the shared libraries loaded into this process, each with
// its version and folder.
#pragma once

#include "ostbase71/core/Ostbase.h"

// One loaded library. Texts are heap strings owned by the entry; a missing
// text is null.
class OSTBASE_API VModuleInfo {
 public:
  VModuleInfo() = default;
  VModuleInfo(const char* name, const char* version, const char* folder);
  VModuleInfo(const VModuleInfo& other);
  VModuleInfo& operator=(const VModuleInfo& other);
  ~VModuleInfo();

  // File name of the library in upper case ("LIBOSTBASE71.SO").
  const char* GetName() const { return m_pszName; }
  // Product version as "%d.%02d.%03d.%d" ("7.01.000.0"); empty when the
  // library carries none.
  const char* GetVersion() const { return m_pszVersion; }
  // The folder the library was loaded from, without a trailing '/'; null
  // when its path names no folder.
  const char* GetFolder() const { return m_pszFolder; }

 private:
  char* m_pszName = nullptr;
  char* m_pszVersion = nullptr;
  char* m_pszFolder = nullptr;
};

class OSTBASE_API VModuleInfoList {
 public:
  VModuleInfoList();
  ~VModuleInfoList();
  VModuleInfoList(const VModuleInfoList&) = delete;
  VModuleInfoList& operator=(const VModuleInfoList&) = delete;

  // Empties the list and fills it with every library loaded into this
  // process, in load order; the program itself is not listed. When memory
  // runs out part way, what was found so far stays.
  void Fill();

  int GetLength() const { return m_iCount; }
  // The entry at i; null when i is negative or not below the length.
  const VModuleInfo* GetModule(int i) const;

  // One line "name, version, folder\n" per entry, in order; the text is kept
  // by the list until the next call, Reset or destruction. Null for an empty
  // list.
  const char* AsString();

  // Frees the entries.
  void Reset();

 private:
  VModuleInfo** m_ppModules = nullptr;
  int m_iCount = 0;
  int m_iCapacity = 0;
  char* m_pszText = nullptr;

  bool Append(const VModuleInfo& info);
};

// Gives the shared library (or program) whose source file uses it a product
// version that VModuleInfoList reports: the four numbers are stored in an ELF
// note ("Tarvex", type 1) that the loader maps with the library. Use once per
// library, at file scope.
#define V_DECLARE_MODULE_VERSION(major, minor, build, revision) \
  __asm__(                                                      \
      ".pushsection .note.tarvex.version,\"a\",@note\n"         \
      ".balign 4\n"                                             \
      ".long 7\n"  /* name size, "Tarvex" and its NUL */        \
      ".long 16\n" /* four 32-bit numbers */                    \
      ".long 1\n"  /* note type: product version */             \
      ".asciz \"Tarvex\"\n"                                     \
      ".balign 4\n"                                             \
      ".long " #major ", " #minor ", " #build ", " #revision    \
      "\n"                                                      \
      ".popsection\n")
