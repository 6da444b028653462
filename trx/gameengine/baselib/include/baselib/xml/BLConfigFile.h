// The configuration file: the persistent console variables, kept from one
// run to the next in one XML file, "%s%s.cfg" with the values of fs_execdir
// and s_modulename. It holds a declaration and one element "config" with
// one element "var" (attributes "name" and "value") per saved variable;
// element and attribute names are looked up without regard to case.
//
// The variables themselves live in the console-variable registry, which
// these functions reach through BLConfigVariables; the registry's LoadConfig
// and SaveConfig run them on BLConsoleConfigVariables.
#pragma once

#include "baselib/text/BLString.h"

#include <vector>

class BLConsoleVarRegistry;

// What the configuration file needs of the registered console variables.
class BLConfigVariables {
 public:
  static constexpr int kReadOnly = 1;
  static constexpr int kPersistent = 2;

  struct Entry {
    BLString name;
    BLString value;
    int flags = 0;
  };

  virtual ~BLConfigVariables() = default;
  // The value text and flags of the variable of that name (compared
  // without regard to case); false when there is none.
  virtual bool FindVariable(const char* name, BLString* value, int* flags) const = 0;
  // Sets the variable from a value text, with its change callbacks.
  virtual void SetVariable(const char* name, const char* value) = 0;
  // Every registered variable, in any order.
  virtual std::vector<Entry> ListVariables() const = 0;
};

// The variables of a console-variable registry, which must outlive this.
// The registry's read-only and persistent flags map to kReadOnly and
// kPersistent; SetVariable is the variable's SetString, change callbacks and
// all, and does nothing for a name that is not registered.
class BLConsoleConfigVariables final : public BLConfigVariables {
 public:
  explicit BLConsoleConfigVariables(BLConsoleVarRegistry& registry) : m_registry(registry) {}

  bool FindVariable(const char* name, BLString* value, int* flags) const override;
  void SetVariable(const char* name, const char* value) override;
  // In the registry's order (by name without regard to case).
  std::vector<Entry> ListVariables() const override;

 private:
  BLConsoleVarRegistry& m_registry;
};

class BLConfigFile {
 public:
  // fs_execdir + s_modulename + ".cfg" (a missing variable counts as empty).
  static BLString Path(const BLConfigVariables& variables);

  // Sets the variables the file names, in the file's order, from their
  // "value" (a missing one counts as empty). Names without a variable are
  // skipped, and so are read-only variables that are not persistent: the
  // file is the user's to edit, and what the program fixes (its folders, its
  // module name) must not change through it. A read-only persistent
  // variable is one the program saves here to read it back, so it is set.
  // A missing or broken file changes nothing.
  static void Load(BLConfigVariables& variables);

  // Writes every persistent variable, sorted by name without regard to
  // case, as UTF-16 with its byte-order mark. False when the file could not
  // be written completely; the old file then stays as it was.
  static bool Save(const BLConfigVariables& variables);
};
