// Console commands and aliases, executed from text: lines typed at the
// console, the start-up command line and scripts.
//
// A command line holds statements separated by "$ " (a dollar sign followed
// by a space). Outside double quotes "$name" inserts the value text of the
// console variable name (nothing when there is none; the name ends at a space,
// which is kept, or at a second dollar sign, which is not) and "$$" is one
// dollar sign; quoted text reaches the command as written, quotes included.
// Each statement starts with a name: an active command gets the text after
// the name and one space; an alias runs its text followed by the statement's
// arguments as a command line of its own.
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/console/BLConsoleVar.h"

#include <cstddef>
#include <map>

class BLCommand {
 public:
  // Receives the argument text; false fails the command line (the rest of
  // it does not run).
  using Handler = bool (*)(const BLString& args);

  // Registers the command at once; a command registered earlier under the
  // same name is replaced.
  BLCommand(const char* name, Handler handler);
  // Leaves the registry when it is the command registered under its name.
  virtual ~BLCommand();
  BLCommand(const BLCommand&) = delete;
  BLCommand& operator=(const BLCommand&) = delete;

  // Renames the command; the registry keeps the name it was registered by.
  void SetName(const char* name) { m_name = name; }
  const BLString& GetName() const { return m_name; }
  void SetHandler(Handler handler) { m_handler = handler; }
  // An inactive command is treated as absent by execution and listing.
  void SetActive(bool active) { m_active = active; }
  bool IsActive() const { return m_active; }
  // Calls the handler with a copy of args; false without a handler.
  bool Invoke(const BLString& args) const;

 private:
  Handler m_handler;
  BLString m_name;
  bool m_active = true;
};

// The registry of commands and aliases, both by name (case-insensitive);
// created on first use, normally by the first command's construction. All
// its messages go to the console with Print.
class BLCommandRegistry {
 public:
  // Nested executions beyond this fail with "?Recursive command sequence".
  static constexpr int kMaxNesting = 128;
  // Statements one entered line may run, counting those its aliases expand
  // to and the command lines its commands run. The statement beyond fails
  // with "?Command sequence too long: more than %d commands in one line",
  // and nothing more of that line runs.
  static constexpr int kMaxCommandsPerLine = 65536;
  // The statements of a line, with the variables' values inserted, may not
  // be longer than this or than the line as written: such a line fails with
  // "?Command line longer than %d characters after expansion" before any of
  // it runs.
  static constexpr size_t kMaxExpandedLength = 65536;

  static BLCommandRegistry* GetInstance();
  // Shut-down: forgets every command and alias; the next GetInstance makes a
  // new, empty registry.
  static void DestroyInstance();
  // The registry when it exists; never creates one.
  static BLCommandRegistry* Existing();

  // A command registered under the same name is removed first.
  void Register(BLCommand* command);
  // "?Cannot unregister unknown command %s" when the name is not registered.
  void Unregister(const char* name);
  // Removes command when it is the command registered under its name.
  void Unregister(const BLCommand* command);
  // "?Cannot activate unknown command %s" when the name is not registered.
  void SetActive(const char* name, bool active);
  // The command when it is registered and active, else null.
  BLCommand* FindActive(const char* name) const;

  // Runs a command line; false when a statement failed (earlier statements
  // have taken effect), the nesting went too deep or a limit above was
  // reached. Null and empty lines succeed.
  bool Execute(const char* line);

  // Prints every active command's name, in name order.
  void List() const;
  // False (and "?Invalid alias identifier '%s'") for the name of a registered
  // command; redefining an alias notes "Note: alias '%s' has been redefined".
  bool DefineAlias(const char* name, const char* text);
  // False when there is no such alias.
  bool RemoveAlias(const char* name);
  // Prints every alias as "name: text", refreshing the console once.
  void ListAliases() const;
  // The text of an alias, null when there is none.
  const BLString* FindAlias(const char* name) const;
  // Removes every alias (for tests).
  void ClearAliases() { m_aliases.clear(); }

  // The "alias" command: no argument lists the aliases; one removes that
  // alias ("?alias: unknown alias '%s'" and failure when there is none); more
  // define the alias named by the first argument as the raw text after it
  // and one separating character.
  bool AliasCommand(const BLString& args);

 private:
  BLCommandRegistry() = default;

  std::map<BLString, BLCommand*, BLNameLess> m_commands;
  std::map<BLString, BLString, BLNameLess> m_aliases;
};
