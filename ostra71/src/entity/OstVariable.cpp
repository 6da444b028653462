/*
 * Describes entity members that can be set from text. NewVariable checks the description of a
 * member and copies its texts, which the destructor frees; SetValue then finds the member inside a
 * given entity, parses the text by the variable's type and writes the result. Text that doesn't
 * parse returns false and leaves the member as it was.
 */
#include "ostra71/entity/OstVariable.h"

#include "platform/TextCase.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ostra71/entity/OstBase.h"

namespace {

// The caller owns the copy and frees it with delete[]; null stays null.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

// A whole decimal number in the range of int, blanks around it allowed.
bool ParseInt(const char* text, long& value) {
  // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
  // number. The INT_MIN and INT_MAX tests matter where long is wider than int.
  errno = 0;
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

// The index of name in the list "A/B/C", without case; -1 when it is none.
long ChoiceIndex(const char* choices, const char* name) {
  long index = 0;
  const char* p = choices;
  for (;;) {
    const char* slash = std::strchr(p, '/');
    // Compares whole entries: in "Off/Low/High" the name "low" gives 1, while "Lo" gives -1.
    const size_t n = slash ? static_cast<size_t>(slash - p) : std::strlen(p);
    if (platform::CompareNoCase(std::string_view(p, n), std::string_view(name)) == 0) return index;
    if (!slash) return -1;
    p = slash + 1;
    ++index;
  }
}

long CountChoices(const char* choices) {
  long n = 1;
  for (const char* p = choices; *p; ++p)
    if (*p == '/') ++n;
  return n;
}

}  // namespace

void OstEntityVariable_t::Apply(OstBaseEntity_cl* entity, const char* value) const {
  // A Variable takes precedence over the apply function, and its success or failure is not passed
  // on.
  if (variable)
    variable->SetValue(entity, value);
  else if (apply)
    apply(entity, value);
}

Variable* Variable::NewVariable(const char* name, const char* description, int type,
                                OstVariableMember_t member, const char* defaultValue,
                                const char* choices, int size) {
  if (!name || !member) return nullptr;
  if (type < OST_VARTYPE_BOOL || type > OST_VARTYPE_ENTITY_KEY) return nullptr;
  if (type == OST_VARTYPE_ENUM && !choices) return nullptr;
  // SetValue keeps one byte for the terminator, so a size below 1 would give it a negative length.
  if (type == OST_VARTYPE_STRING && size < 1) return nullptr;
  Variable* v = new Variable;
  v->m_pszName = CopyText(name);
  v->m_pszDescription = CopyText(description ? description : name);
  v->m_iType = type;
  v->m_pMember = member;
  v->m_pszDefault = CopyText(defaultValue ? defaultValue : "");
  v->m_pszChoices = type == OST_VARTYPE_ENUM ? CopyText(choices) : nullptr;
  v->m_iSize = type == OST_VARTYPE_STRING       ? size
               : type == OST_VARTYPE_ENTITY_KEY ? OST_VARIABLE_KEY_SIZE
                                                : 0;
  return v;
}

void Variable::DeleteVariable(Variable* variable) {
  delete variable;
}

Variable::~Variable() {
  delete[] m_pszName;
  delete[] m_pszDescription;
  delete[] m_pszDefault;
  delete[] m_pszChoices;
}

bool Variable::SetValue(OstBaseEntity_cl* entity, const char* text) const {
  if (!entity || !text) return false;
  void* member = m_pMember(entity);
  long value = 0;
  switch (m_iType) {
    case OST_VARTYPE_BOOL:
      // Takes the two words in any case; a number such as "1" is refused. The member is written as
      // an int.
      if (platform::EqualNoCase(text, "TRUE"))
        value = 1;
      else if (!platform::EqualNoCase(text, "FALSE"))
        return false;
      *static_cast<int*>(member) = static_cast<int>(value);
      return true;
    case OST_VARTYPE_INT:
      if (!ParseInt(text, value)) return false;
      *static_cast<int*>(member) = static_cast<int>(value);
      return true;
    case OST_VARTYPE_ENUM:
      value = ChoiceIndex(m_pszChoices, text);
      // Names come first, then numbers: "Off/Low/High" has 3 choices, so "2" is taken and "3"
      // refused.
      if (value < 0 && (!ParseInt(text, value) || value < 0 || value >= CountChoices(m_pszChoices)))
        return false;
      *static_cast<unsigned*>(member) = static_cast<unsigned>(value);
      return true;
    case OST_VARTYPE_STRING:
    case OST_VARTYPE_ENTITY_KEY: {
      // Cut to the member: a longer text never runs past it.
      const size_t n = strnlen(text, static_cast<size_t>(m_iSize - 1));
      char* out = static_cast<char*>(member);
      // A size of 8 keeps at most 7 characters before the terminator. memmove allows text to point
      // into the member itself.
      std::memmove(out, text, n);
      out[n] = '\0';
      return true;
    }
    default:
      return false;
  }
}
