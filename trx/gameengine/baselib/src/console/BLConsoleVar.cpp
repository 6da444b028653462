/*
 * Implements a named console variable that holds its value as text, int, float and bool at once.
 * The setters convert their input to these forms and pass them to Change, the one place that
 * stores them, where the callback can refuse. The constructors set the default first, then enter
 * the variable in the registry, which finds it by name.
 */
#include "baselib/console/BLConsoleVar.h"

#include "console/NumberText.h"

#include <cstdio>

namespace {

// Enough digits to write 0.1f out in full, as "0.100000001490116119384765625".
constexpr int kFloatDigits = 60;

bool IsOnWord(const char* text) {
  static const char* const kWords[] = {"on", "enabled", "yes", "1"};
  for (const char* word : kWords) {
    if (BLStrICmp(text, word) == 0) return true;
  }
  return false;
}

}  // namespace

// The default goes in through the setters before the callback is stored, so
// a default never reaches it.
BLConsoleVar::BLConsoleVar(const char* name, int flags, ChangeCallback callback) : m_flags(flags) {
  m_name = name;
  SetInt(0);
  Register(callback, "?");
}

BLConsoleVar::BLConsoleVar(const char* name, float value, int flags, ChangeCallback callback)
    : m_flags(flags) {
  m_name = name;
  SetFloat(value);
  Register(callback, "f");
}

BLConsoleVar::BLConsoleVar(const char* name, int value, int flags, ChangeCallback callback)
    : m_flags(flags) {
  m_name = name;
  SetInt(value);
  Register(callback, "i");
}

BLConsoleVar::BLConsoleVar(const char* name, bool value, int flags, ChangeCallback callback)
    : m_flags(flags) {
  m_name = name;
  SetBool(value);
  Register(callback, "b");
}

BLConsoleVar::BLConsoleVar(const char* name, const char* value, int flags, ChangeCallback callback)
    : m_flags(flags) {
  m_name = name;
  SetString(value);
  Register(callback, "s");
}

BLConsoleVar::~BLConsoleVar() {
  // Existing() is used because GetInstance() would create a new registry when a variable outlives
  // the old one.
  if (BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing()) registry->Unregister(this);
}

void BLConsoleVar::Register(ChangeCallback callback, const char* type) {
  // The registry does not replace an entry: if the name is taken, the earlier variable stays the
  // one found by it.
  BLConsoleVarRegistry::GetInstance()->Register(this);
  m_callback = callback;
  m_type = type;
}

bool BLConsoleVar::Change(const char* proposed, const char* stored, int intValue,
                          float floatValue) {
  // The callback sees the proposed text before anything is stored; a false return leaves all four
  // forms as they were. The result of the second call is ignored.
  if (m_callback && !m_callback(this, kBeforeChange, proposed)) return false;
  m_valueText = stored;
  m_intValue = intValue;
  m_floatValue = floatValue;
  // The bool follows the int, not the float: SetFloat(0.5f) stores "0.5", 0, 0.5 and false.
  m_boolValue = intValue != 0;
  if (m_callback) m_callback(this, kAfterChange, m_valueText.GetText());
  return true;
}

bool BLConsoleVar::SetInt(int value) {
  // The longest text, "-2147483648", needs 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return Change(text, text, value, static_cast<float>(value));
}

bool BLConsoleVar::SetBool(bool value) {
  const char* text = value ? "1" : "0";
  return Change(text, text, value ? 1 : 0, value ? 1.0f : 0.0f);
}

bool BLConsoleVar::SetFloat(float value) {
  const std::string text = bl_console::Gcvt(value, kFloatDigits);
  return Change(text.c_str(), text.c_str(), bl_console::TruncateToInt(value), value);
}

bool BLConsoleVar::SetString(const char* text) {
  if (text == nullptr) text = "";
  const char* stored = text;
  // A bool variable stores only "1" or "0", while the callback is still asked about the original
  // word: "yes" is proposed as "yes" and stored as "1".
  if (m_type == "b") stored = IsOnWord(text) ? "1" : "0";
  // The text is copied first: it may be the own value text, which the
  // callback or the store could replace.
  const BLString proposed(text);
  // This compares pointers, not contents: they are equal when no "1" or "0" was substituted above.
  const BLString value(stored == text ? proposed.GetText() : stored);
  return Change(proposed.GetText(), value.GetText(), bl_console::ToInt(value.GetText()),
                bl_console::ToFloat(value.GetText()));
}

BLConsoleVar& BLConsoleVar::operator=(int value) {
  SetInt(value);
  return *this;
}

BLConsoleVar& BLConsoleVar::operator=(bool value) {
  SetBool(value);
  return *this;
}

BLConsoleVar& BLConsoleVar::operator=(float value) {
  SetFloat(value);
  return *this;
}

BLConsoleVar& BLConsoleVar::operator=(const char* text) {
  SetString(text);
  return *this;
}
