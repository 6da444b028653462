// Localised string tables: every user-visible text is looked up by key
// ("ID_LOAD_MAP") in tables read from XML files. A meta list names the
// table files (a root element whose "file" children carry the attribute
// "name"); a table file is an element "strings" whose "string" children
// carry the key in "name" and the text as their first child. Keys compare
// without regard to case; the first definition of a key, in load order,
// wins. A key without a text looks itself up, so a missing translation
// shows its key.
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <map>
#include <vector>

// Where the string tables write their log lines: the console's PrintLog
// (console and log file) and DebugLog (log file only, while s_debug is on).
class StringTableLog {
 public:
  virtual ~StringTableLog() = default;
  virtual void PrintLog(const char* line) = 0;
  virtual bool DebugEnabled() const = 0;
  virtual void DebugLog(const char* line) = 0;
};

// The program's console (BLGetConsole at each line), with s_debug deciding
// DebugEnabled. Every new manager logs here.
StringTableLog& StringTableConsoleLog();

class StringTableManager {
 public:
  // The instance, created on first use.
  static StringTableManager& GetInstance();
  // Deletes the instance (shut-down, tests); the next GetInstance makes a
  // new, empty one.
  static void DestroyInstance();

  virtual ~StringTableManager();

  // Lines go to log (null: nowhere) instead of the console. The log must
  // outlive its use here.
  void SetLog(StringTableLog* log) { m_log = log; }

  // Loads every table file the meta list at path names, logging "Loaded
  // %S" or "Failed to load %S" for each. A meta list that cannot be loaded
  // loads nothing, silently.
  void LoadMetaList(const char* path);
  // Adds the strings of one table file; keys already known keep their
  // text. False (and nothing changed) when the file does not load.
  bool LoadFile(const char* path);
  // The text of key, or key itself when it has none.
  const char16_t* GetString(const char16_t* key) const;
  // The text of key, or null.
  const char16_t* FindString(const char16_t* key) const;
  // Empties the table and loads the loaded files again, in their order;
  // true only when every file loaded. The console command "reload" calls it
  // and always succeeds.
  bool Reload();
  // Empties the table and the list of loaded files.
  void Clear();

  // The paths loaded, in load order.
  const std::vector<BLString>& LoadedFiles() const { return m_files; }

 private:
  StringTableManager();

  struct NoCaseLess {
    bool operator()(const BLWString& a, const BLWString& b) const {
      return BLWcsICmp(a.GetText(), b.GetText()) < 0;
    }
  };

  void Log(const BLString& line) const;

  std::map<BLWString, BLWString, NoCaseLess> m_table;
  std::vector<BLString> m_files;
  StringTableLog* m_log;
};
