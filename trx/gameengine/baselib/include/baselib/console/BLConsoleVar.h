// BLConsoleVar: a named, typed tunable. Variables are static objects that
// register themselves with the registry while they are constructed; code
// reads the cached values directly, the console sets them by name ("set").
//
// The value text is the authoritative value; after every successful set the
// int cache holds its integer value, the float cache its float value and the
// bool cache whether the int cache is not 0. The type tag ("?", "f", "i",
// "b", "s") decides how bool texts are read and how the variable is listed;
// it does not restrict what can be stored.
//
// Main thread only, like the commands that set them.
#pragma once

#include "baselib/text/BLString.h"

#include <functional>
#include <map>

class BLConsoleVar {
 public:
  enum Flags {
    kReadOnly = 1,     // "set" refuses it; code may still set it
    kPersistent = 2,   // saved in the configuration file
    kAutoVar = 0x8000  // created at run time by "set"; the registry owns it
  };
  // The phases of a change callback.
  static constexpr int kBeforeChange = 1;
  static constexpr int kAfterChange = 0;
  // Called with kBeforeChange and the new text before a change (false vetoes
  // it) and with kAfterChange and the stored value text after it (the result
  // is ignored then). The default given at construction calls nothing.
  using ChangeCallback = bool (*)(BLConsoleVar* var, int phase, const char* valueText);

  // Each registers the variable under name unless the registry already holds
  // a variable of that name (the first one stays). Untyped: value 0, type "?".
  BLConsoleVar(const char* name, int flags, ChangeCallback callback);
  BLConsoleVar(const char* name, float value, int flags, ChangeCallback callback);
  BLConsoleVar(const char* name, int value, int flags, ChangeCallback callback);
  BLConsoleVar(const char* name, bool value, int flags, ChangeCallback callback);
  BLConsoleVar(const char* name, const char* value, int flags, ChangeCallback callback);
  // Leaves the registry when it is the variable registered under its name.
  virtual ~BLConsoleVar();
  BLConsoleVar(const BLConsoleVar&) = delete;
  BLConsoleVar& operator=(const BLConsoleVar&) = delete;

  // Each returns false when the callback vetoes the change (nothing changes
  // then), true otherwise.
  // Text: the decimal form.
  bool SetInt(int value);
  // Text: "1" or "0".
  bool SetBool(bool value);
  // Text: 60 significant digits in the runtime's _gcvt form ("0.5",
  // "2000."); the int cache is the value truncated toward zero.
  bool SetFloat(float value);
  // For a bool variable "on", "enabled", "yes" and "1" (any case) are stored
  // as "1", every other text as "0"; the callback sees the text as given.
  // The caches are the text's leading integer and number (atoi, atof).
  bool SetString(const char* text);

  BLConsoleVar& operator=(int value);
  BLConsoleVar& operator=(bool value);
  BLConsoleVar& operator=(float value);
  BLConsoleVar& operator=(const char* text);

  bool operator==(int value) const { return m_intValue == value; }
  bool operator!=(int value) const { return m_intValue != value; }
  bool operator==(float value) const { return m_floatValue == value; }
  bool operator!=(float value) const { return m_floatValue != value; }
  bool operator==(bool value) const { return m_boolValue == value; }
  bool operator!=(bool value) const { return m_boolValue != value; }
  // The value text, compared without regard to case.
  bool operator==(const BLString& text) const { return m_valueText == text; }
  bool operator!=(const BLString& text) const { return m_valueText != text; }

  // The value text; valid until the next change.
  const char* GetString() const { return m_valueText.GetText(); }
  int GetInt() const { return m_intValue; }
  const BLString& GetName() const { return m_name; }
  const BLString& GetType() const { return m_type; }
  int GetFlags() const { return m_flags; }

  // For the registry and the script layer: the caches alone, no callback.
  void SetRawInt(int value) { m_intValue = value; }
  void SetRawFloat(float value) { m_floatValue = value; }
  void SetRawBool(bool value) { m_boolValue = value; }
  void SetCallback(ChangeCallback callback) { m_callback = callback; }
  // Renames the variable; the registry keeps the name it was registered by.
  void SetName(const char* name) { m_name = name; }

  // Read directly by the code that tunes with it.
  float m_floatValue = 0.0f;
  int m_intValue = 0;
  bool m_boolValue = false;

 private:
  void Register(ChangeCallback callback, const char* type);
  // The setter steps: veto, store, report.
  bool Change(const char* proposed, const char* stored, int intValue, float floatValue);

  int m_flags;
  ChangeCallback m_callback = nullptr;
  BLString m_name;
  BLString m_valueText;
  BLString m_type;
};

// The registry of console variables by name (case-insensitive), created on
// first use, normally by the first variable's construction.
class BLConsoleVarRegistry {
 public:
  static BLConsoleVarRegistry* GetInstance();
  // Shut-down: deletes the variables created at run time and forgets the
  // others (which then belong to no registry). The next GetInstance makes a
  // new, empty registry.
  static void DestroyInstance();
  // The registry when it exists; never creates one.
  static BLConsoleVarRegistry* Existing();

  // Null when no variable has that name.
  BLConsoleVar* Find(const char* name) const;
  // False when the name is taken (the registered variable stays).
  bool Register(BLConsoleVar* var);
  // Removes var when it is the variable registered under its name.
  void Unregister(BLConsoleVar* var);

  // The "set" command: no argument lists every variable; a name alone lists
  // that variable; a name and a value (everything after the first space,
  // quotes and spaces kept) sets it unless it is read-only; an unknown name
  // creates a string variable owned by the registry ("Created autovar"). A
  // value longer than kMaxValueLength characters is refused with "?Value for
  // %s longer than %d characters" and changes nothing.
  void Set(const BLString& line);
  static constexpr int kMaxValueLength = 65536;

  // Prints one variable: "[type][flags] name = value" with the flag letters
  // r, p and a; bools show "on" or "off", other values are quoted.
  void PrintVar(const BLConsoleVar& var) const;
  // Prints every variable in name order, refreshing the console once.
  void List() const;
  // Visits every variable in name order. The visitor must not register or
  // unregister variables.
  void ForEach(const std::function<void(BLConsoleVar&)>& visit) const;

  // Deletes every variable created at run time (for shut-down and tests).
  void DeleteAutoVars();

  // The configuration file "%s%s.cfg" (fs_execdir, s_modulename), kept with
  // the XML model (baselib/xml/BLConfigFile.h has the rules). LoadConfig sets
  // the variables the file names; SaveConfig writes every persistent one and
  // answers false, with a "?" line, when the file could not be written (the
  // old file then stays).
  void LoadConfig();
  bool SaveConfig();

 private:
  BLConsoleVarRegistry() = default;
  ~BLConsoleVarRegistry();

  std::map<BLString, BLConsoleVar*, BLNameLess> m_vars;
};
